#pragma once

// What the level-play tests share: a zubble that records what level play asks
// of it (the zubble's own play belongs to the characters), and a scoped
// installation of its creator.

#include "Code/Input/OZInputEvent.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Level/OZLevelPlayMode.h"

#include <vector>

namespace oztest {

/// A zubble that notes the hits and touches it is handed and answers touches
/// as told. Its state is set by the test.
class TestZubble : public OZZubbleActor {
public:
    struct Hit {
        OZVector2 mImpulse;
        int mDamage;
    };

    explicit TestZubble(int playerIndex) : OZZubbleActor(playerIndex) {}

    static OZZubbleActor* Make(int playerIndex) { return new TestZubble(playerIndex); }

    /// The tests place the zubble by hand: its body hangs where it is put.
    void OnAddedToScene(OZScene* scene) override
    {
        OZZubbleActor::OnAddedToScene(scene);
        if (OZPhysicsObject* body = GetPhysicsObject()) {
            body->SetGravityScale(0.0f);
        }
    }

    void TakeHit(const OZVector2& impulse, int damage) override { mHits.push_back({impulse, damage}); }
    bool IsHeldByHand() const override { return mpHand != nullptr; }
    OZActor* GetUsedActor() const override { return mpHand; }
    bool OnTouchBegan(OZInputEvent* event) override { return Note(event, mBegan); }
    bool OnTouchMoved(OZInputEvent* event) override { return Note(event, mMoved); }
    bool OnTouchEnded(OZInputEvent* event) override { return Note(event, mEnded); }

    void SetPowerUpTime(int powerUp, float seconds) { mPowerUpTimers[powerUp] = seconds; }
    void SetHidden(bool hidden) { mHidden = hidden; }

    std::vector<Hit> mHits;
    /// The x of each touch handed over, per phase.
    std::vector<int> mBegan;
    std::vector<int> mMoved;
    std::vector<int> mEnded;
    bool mTakesTouches = true;
    OZActor* mpHand = nullptr;

private:
    bool Note(const OZInputEvent* event, std::vector<int>& list)
    {
        list.push_back(event != nullptr ? static_cast<int>(event->mX) : -1);
        return mTakesTouches;
    }
};

/// Installs a zubble creator for the life of the object.
class ScopedZubbleCreator {
public:
    explicit ScopedZubbleCreator(OZZubbleActor::Creator creator = &TestZubble::Make) : mOld(OZZubbleActor::GetCreator())
    {
        OZZubbleActor::SetCreator(creator);
    }
    ~ScopedZubbleCreator() { OZZubbleActor::SetCreator(mOld); }
    ScopedZubbleCreator(const ScopedZubbleCreator&) = delete;
    ScopedZubbleCreator& operator=(const ScopedZubbleCreator&) = delete;

private:
    OZZubbleActor::Creator mOld;
};

/// Play shows no HUD while it lives (for tests that look at the scene, which
/// the HUD's views would cover in a small window); the maker found before is
/// put back after.
class ScopedNoHUD {
public:
    ScopedNoHUD() : mOld(OZLevelPlayMode::GetHUDCreator()) { OZLevelPlayMode::SetHUDCreator(&NoHUD); }
    ~ScopedNoHUD()
    {
        if (OZLevelPlayMode::GetHUDCreator() == &NoHUD) {
            OZLevelPlayMode::SetHUDCreator(mOld);
        }
    }
    ScopedNoHUD(const ScopedNoHUD&) = delete;
    ScopedNoHUD& operator=(const ScopedNoHUD&) = delete;
    static OZILevelHUD* NoHUD(bool /*twoPlayers*/) { return nullptr; }

private:
    OZLevelPlayMode::HUDCreator mOld;
};

} // namespace oztest
