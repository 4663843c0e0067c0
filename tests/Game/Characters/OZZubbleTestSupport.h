#pragma once

// What the zubble tests share: a level mode whose scene the test hands it, a
// level scene with a real Box2D world and a camera of 64 pixels a unit, the
// actor factory with the engine's and the game's classes, a frame clock
// stepped by hand and the game's data records the zubble reads.

#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZRect.h"
#include "Code/App/OZAchievementInfo.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Registration/OZRegisterGameClasses.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace oztest {

/// A level mode whose scene the test hands it.
class ZubbleLevelMode : public OZLevelMode {
public:
    void SetScene(OZLevelScene* scene) { mpScene = scene; }
};

/// Notes the subjects of the messages of the keys it listens to.
class MessageLog {
public:
    void OnMessage(const OZCallbackData* data) { mSubjects.push_back(data != nullptr ? data->mpSender : nullptr); }
    std::vector<void*> mSubjects;
};

/// An actor that stands for a level actor of a class the zubble tells apart
/// (a hand, a rail, a spring ...) by its class key, and notes what the zubble
/// asks of it.
class UsableActor : public OZActor {
public:
    explicit UsableActor(const char* className, float reattachDelay = 0.0f) : mReattachDelay(reattachDelay)
    {
        SetClassKey(OZHashKey(className));
        SetFlag(AttachableFlag, true);
        SetFlag(CanAttachFlag, true);
    }
    float GetReattachDelay() override { return mReattachDelay; }
    void OnAttach(OZActor*) override { ++mAttaches; }
    /// Moves the attached zubble to this actor when mCarries is set, as hands and rails do.
    void UpdateAttached(OZActor* other) override
    {
        ++mAttachedUpdates;
        if (mCarries) {
            other->SetWorldPosition(GetWorldPosition());
        }
    }
    void OnDetach(OZActor*) override { ++mDetaches; }
    void OnInteract(OZActor*) override { ++mInteractions; }

    float mReattachDelay;
    int mAttaches = 0;
    int mAttachedUpdates = 0;
    int mDetaches = 0;
    int mInteractions = 0;
    bool mCarries = false;
};

class ZubbleSceneTest : public GameDataTestEnv {
protected:
    /// Pixels a world unit of the test camera.
    static constexpr float kPixelsPerUnit = 64.0f;

    ZubbleSceneTest()
    {
        gPlatformSettings.mScreenWidth = 1136.0f;
        gPlatformSettings.mScreenHeight = 640.0f;
        OZRegisterActorClasses(mActors);
        OZRegisterGameActorClasses(mActors);
        WriteInfo("Worlds", R"({"1_One": {"Active": true}})");
        WriteInfo("Levels", R"({"101_A": {"UnlockIndex": 1}, "10001_Duel": {"Multiplayer": true}})");
        mLevels.LoadFile("Levels");
        mWorlds.LoadFile("Worlds");
        mMode = std::make_unique<ZubbleLevelMode>();
        mMode->SetLevel(mLevels.FindInfo("A"));
    }
    ~ZubbleSceneTest() override
    {
        mScene.reset();
        mMode.reset();
        OZObject::ProcessDeferredReleases();
    }

    /// A fresh level scene with a physics world, the given start nodes (key,
    /// position) and the test camera, active and handed to the level mode.
    void MakeScene(const std::vector<std::pair<const char*, OZVector2>>& nodes = {{"StartNode", OZVector2(2, 3)}})
    {
        mScene.reset();
        mScene = std::make_unique<OZLevelScene>();
        mScene->CreatePhysicsWorld();
        for (const auto& node : nodes) {
            OZActor* actor = new OZActor();
            actor->SetInfoKey(node.first);
            actor->SetPosition(node.second);
            mScene->AddActor(actor);
        }
        mScene->SetCamera(new OZCamera2D(OZRect(0.0f, 10.0f, 17.75f, -10.0f), OZRect(0.0f, 0.0f, 1136.0f, 640.0f)));
        mScene->Activate();
        mMode->SetScene(mScene.get());
    }
    /// The next player's zubble, added to the scene.
    OZZubbleActor* AddZubble()
    {
        OZZubbleActor* zubble = mScene->AddPlayerZubble();
        EXPECT_NE(zubble, nullptr);
        return zubble;
    }
    /// One frame of `seconds` (binary exact): the clock, the scene, the queued messages.
    void Frame(double seconds = 1.0 / 64.0)
    {
        mNow += seconds;
        mClock.Tick();
        mScene->Update();
        mMessages.Flush();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    /// Lets the level start, so that the zubbles take touches.
    void StartLevel() { mMessages.PostMessage(OZGameMsg::LevelStarted(), nullptr, OZMessageMgr::Immediate); }

    /// A touch event in pixels of the test screen.
    OZInputEvent* Touch(int type, int x, int y, uint64_t id = 7)
    {
        mEvents.push_back(std::make_unique<OZInputEvent>());
        OZInputEvent* event = mEvents.back().get();
        event->mType = type;
        event->mTouchId = id;
        event->mX = x;
        event->mY = y;
        return event;
    }
    /// The pixel point of a world point under the test camera (y down from 10).
    static void Pixels(const OZVector2& world, int& x, int& y)
    {
        x = static_cast<int>(world.x * kPixelsPerUnit);
        y = static_cast<int>((10.0f - world.y) * kPixelsPerUnit);
    }
    void Listen(const OZHashKey& key, MessageLog& log)
    {
        mMessages.AddListener(key, OZMakeCallback(&log, &MessageLog::OnMessage));
    }

    OZClassFactory<OZActor> mActors{OZClassKeyOf<OZActor>()};
    OZZubblePlayer mPlayer{0};
    ScopedGlobal<OZZubblePlayer> mSetPlayer{gpZubblePlayer, &mPlayer};
    ScopedGlobal<OZPlayerInfo> mSetProfile{gpCurrentPlayerInfo, &mPlayer};
    OZTypedInfoMgr<OZLevelInfo> mLevels{OZHashKey::Null};
    ScopedGlobal<OZTypedInfoMgr<OZLevelInfo>> mSetLevels{gpLevelInfoMgr, &mLevels};
    OZWorldMgr mWorlds;
    ScopedGlobal<OZWorldMgr> mSetWorlds{gpWorldMgr, &mWorlds};
    double mNow = 1000.0;
    OZFrameClock mClock{[this] { return mNow; }};
    ScopedGlobal<OZFrameClock> mSetClock{gpFrameClock, &mClock};
    std::unique_ptr<ZubbleLevelMode> mMode;
    std::unique_ptr<OZLevelScene> mScene;
    std::vector<std::unique_ptr<OZInputEvent>> mEvents;
    /// The tests run without a texture cache: the sprites say so.
    LogCapture mLog;
};

} // namespace oztest
