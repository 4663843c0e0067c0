#pragma once

// What scene tests run against: a message manager, a frame clock stepped by hand
// (binary-exact steps), the screen size, and the actor factory with the engine's
// actor classes registered as the game registers them, so that IsKindOf
// follows their parents. Everything is
// put back afterwards.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZObject.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace oztest {

/// The services of a scene. Step advances the clock and ticks it.
class SceneEnv {
public:
    explicit SceneEnv(float screenWidth = 1136.0f, float screenHeight = 640.0f) : mOldSettings(gPlatformSettings)
    {
        gPlatformSettings.mScreenWidth = screenWidth;
        gPlatformSettings.mScreenHeight = screenHeight;
        mOldLookup = OZClassInfo::SetSchemaLookup(nullptr);
        mActors.reset(new OZClassFactory<OZActor>(OZClassKeyOf<OZActor>()));
        OZRegisterActorClasses(*mActors);
    }
    ~SceneEnv()
    {
        OZObject::ProcessDeferredReleases();
        mActors.reset();
        OZClassInfo::SetSchemaLookup(mOldLookup);
        gPlatformSettings = mOldSettings;
    }
    SceneEnv(const SceneEnv&) = delete;
    SceneEnv& operator=(const SceneEnv&) = delete;

    /// Advances the clock by `seconds` (at most 0.1 a step) and ticks it.
    void Step(double seconds)
    {
        mNow += seconds;
        mClock.Tick();
    }
    /// Steps the clock, then updates the scene: one frame.
    void Frame(OZScene& scene, double seconds = 0.0625)
    {
        Step(seconds);
        scene.Update();
    }

    double mNow = 1000.0;
    OZMessageMgr mMessages;
    OZFrameClock mClock{[this] { return mNow; }};
    ScopedGlobal<OZMessageMgr> mSetMessages{gpMessageMgr, &mMessages};
    ScopedGlobal<OZFrameClock> mSetClock{gpFrameClock, &mClock};

private:
    OZPlatformSettings mOldSettings;
    OZClassInfo::SchemaLookup mOldLookup = nullptr;
    std::unique_ptr<OZClassFactory<OZActor>> mActors;
};

/// The calls a test wants to see, in order.
using CallLog = std::vector<std::string>;

/// An actor that writes its calls into a log under its name.
class LogActor : public OZActor {
public:
    LogActor(CallLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
    ~LogActor() override
    {
        if (mpLog != nullptr) {
            mpLog->push_back("delete " + mName);
        }
    }
    void Update() override
    {
        OZActor::Update();
        ++mUpdates;
        Note("update");
        if (mOnUpdate) {
            mOnUpdate(*this);
        }
    }
    void OnWorldTransformChanged(const OZMatrix4& world) override
    {
        OZActor::OnWorldTransformChanged(world);
        ++mTransforms;
        Note("transform");
    }
    void OnVisibilityChanged() override
    {
        ++mVisibilityChanges;
        Note(mVisible ? "visible" : "hidden");
        if (mOnVisibility) {
            mOnVisibility(*this);
        }
    }
    void OnCollision(const OZCollisionInfo& info) override
    {
        ++mCollisions;
        Note("collision");
        if (mOnCollision) {
            mOnCollision(*this, info);
        }
    }
    void OnGroupEnteredView() override { Note("entered view"); }
    void OnGroupLeftView() override { Note("left view"); }
    bool ContainsPoint(const OZVector2& point) override
    {
        return point.x >= mTouchRect.x && point.x <= mTouchRect.GetMaxX() && point.y >= mTouchRect.y &&
               point.y <= mTouchRect.GetMaxY();
    }
    bool IsTouchable() override { return mTouchable; }
    bool IntersectRay(const OZRay&, float* distance) override
    {
        if (mRayDistance < 0.0f) {
            return false;
        }
        *distance = mRayDistance;
        return true;
    }

    void Note(const std::string& what)
    {
        if (mpLog != nullptr && mLogCalls) {
            mpLog->push_back(what + " " + mName);
        }
    }

    CallLog* mpLog;
    std::string mName;
    bool mLogCalls = true;
    int mUpdates = 0;
    int mTransforms = 0;
    int mVisibilityChanges = 0;
    int mCollisions = 0;
    std::function<void(LogActor&)> mOnUpdate;
    std::function<void(LogActor&)> mOnVisibility;
    std::function<void(LogActor&, const OZCollisionInfo&)> mOnCollision;
    OZRect mTouchRect{0.0f, 0.0f, -1.0f, -1.0f};
    bool mTouchable = true;
    float mRayDistance = -1.0f;
};

} // namespace oztest
