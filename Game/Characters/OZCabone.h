#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Characters/OZWalkingBoss.h"
#include "Game/Core/OZGameEnums.h"

#include <cstdint>

class OZAnimation;
class OZCallbackData;
class OZObstacleActor;
class OZSpawnerActor;
class OZSpriteActor;
class OZZubbleActor;

/// The walking gangster boss with a tommy gun, fought over several platforms.
/// The level moves it between boss nodes and tells it to walk (single shots at
/// the zubble), attack (a burst with a muzzle flash) or fall. A fast wrecking
/// ball stuns it; while stunned the zubble bashes its head, which throws the
/// zubble back and reports "BossHeadHit" + n. After "ReleaseLoot" the next
/// fast wrecking ball kills it: it falls and posts "DropFloor". Main thread.
class OZCabone : public OZFightingBoss {
public:
    /// The Cabone's states beside the fight's: a stun, its hit reaction and
    /// the stunned wait.
    enum StunState : int { Stun = 4, HitReact = 5, Stunned = 6 };
    static constexpr float kModelWidth = 2.0f;
    static constexpr float kModelHeight = 4.0f;
    static constexpr int kHeadNode = 9;
    static constexpr int kAimNode = 23;
    static constexpr int kGunNode = 24;
    static constexpr int kTrackedNode = 29;
    /// The break category of a wrecking ball, and the speed above which it hurts.
    static constexpr unsigned kWreckingBall = OZBreakFlag::WreckingBall;
    static constexpr float kWreckingSpeed = 3.0f;

    OZCabone();
    /// A copy of the fight as it stands (state, timers, counts, flags, flash,
    /// code text) with tracked references of its own to the same spawner and
    /// obstacles; no figure, head, gun point, aim layer, muzzle flash, gun loop,
    /// fall body or listeners of the source's.
    OZCabone(const OZCabone& source);
    OZCabone& operator=(const OZCabone&) = delete;
    ~OZCabone() override;

    // Actor.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    void Update() override;
    void OnAnimationFinished(OZAnimMeshActor* actor) override;
    /// Wrecking balls, head hits and the zubble's touch on the body `ownBody`
    /// of the Cabone; true disables the contact.
    bool OnContact(OZActor* other, OZPhysicsObject* ownBody) override;

    // Messages.
    void OnSwitchTriggered(const OZCallbackData* data);
    void OnGamePaused(const OZCallbackData* data);
    void OnGameResumed(const OZCallbackData* data);

    /// Nothing when the state is the current one and `force` is false.
    void SetState(int state, bool force = false);
    /// From the aim point on the Cabone's body to the zubble of player 0.
    OZVector2 GetAimVector();
    /// The spawner fires one shot along the aim.
    void FireGun(const OZCallbackData* data = nullptr);

    int GetPlatform() const { return mPlatform; }
    int GetHeadHitCount() const { return mHeadHitCount; }
    bool IsLootReleased() const { return mLootReleased; }
    bool HasStunKickback() const { return mStunKickback; }
    float GetStunTimer() const { return mStunTimer; }
    float GetHitLock() const { return mHitLock; }
    uint32_t GetGunLoopSound() const { return mGunLoopSound; }
    OZSpriteActor* GetMuzzleFlash() const { return mpMuzzleFlash; }
    bool IsFlashing() const { return !mHitFlash.IsFinished(); }

protected:
    float StepFactor(float dx) const override;
    /// Walks "Walk", "Idle" from where the Cabone stands.
    void StartWalkCycle() override;
    /// In Walk the speed factor (0.6 times on Casual); in HitReact the
    /// kick-back as authored.
    bool RootMotionFactor(float* factor) const override;
    void EnterState(int state) override { SetState(state); }

private:
    void TakeChildren();
    void BuildGunPoint();
    void StartAim();
    void UpdateAim();
    void RemoveAim();
    void UpdateSpawner();
    void CreateMuzzleFlash();
    void MakeBody();
    void RemoveBody();
    void OnHeadHit(OZZubbleActor* zubble);

    float mStunTimer = 0.0f;
    float mHitLock = 0.0f;
    int mPlatform = 0;
    int mHeadHitCount = 0;
    bool mLootReleased = false;
    bool mStunKickback = false;
    bool mBegan = false;
    OZEase<float> mHitFlash;
    uint32_t mGunLoopSound = 0;
    /// A child of the spawner while the Cabone attacks, or null.
    OZSpriteActor* mpMuzzleFlash = nullptr;

    /// The holder's child on the gun node; a part of the figure.
    OZActor* mpGunPoint = nullptr;
};

template <> struct OZParentClassOf<OZCabone> {
    using Type = OZLevelActor;
};
