#pragma once

// What the physics tests share: a frame clock over a time the test moves, a
// world with helpers to make bodies and run frames, and a delegate that
// records what it is told (with hooks to act from inside the callbacks).

#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "tests/support/OZTestUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace oztest {

/// A frame clock over a time the test advances, installed as gpFrameClock.
class PhysicsClock {
public:
    PhysicsClock() : mClock([this] { return mNow; }), mSetClock(gpFrameClock, &mClock) {}

    /// Moves the time on and ticks: the next gameplay step is `seconds` (at most
    /// 0.1) times the time scale.
    void Advance(double seconds)
    {
        mNow += seconds;
        mClock.Tick();
    }
    OZFrameClock& Clock() { return mClock; }

private:
    double mNow = 0.0;
    OZFrameClock mClock;
    ScopedGlobal<OZFrameClock> mSetClock;
};

/// Everything a delegate is told, in order, with hooks that run inside the calls.
class RecordingDelegate : public OZPhysicsObject::Delegate {
public:
    struct Begin {
        OZVector2 mNormal;
        OZPhysicsObject* mpOther;
    };

    bool IsInGroup(int groupId) override { return groupId == mGroup; }
    void OnPostSolve(b2Contact*, const b2ContactImpulse*, OZPhysicsObject*) override { ++mPostSolves; }
    bool OnPreSolve(const OZPreSolveInfo& info) override
    {
        mPreSolves.push_back(info);
        return mOnPreSolve ? mOnPreSolve(info) : false;
    }
    void OnPhysicsCollision(const OZCollisionInfo& info) override
    {
        mCollisions.push_back(info);
        if (mOnCollision) {
            mOnCollision(info);
        }
    }
    void OnBeginContact(b2Contact*, const OZVector2& normal, OZPhysicsObject* other) override
    {
        mBegins.push_back(Begin{normal, other});
        if (mOnBegin) {
            mOnBegin(other);
        }
    }
    void OnEndContact(b2Contact*, OZPhysicsObject* other) override { mEnds.push_back(other); }
    void OnJointDestroyed(OZPhysicsObject* other) override { mJointsDestroyed.push_back(other); }

    int mGroup = -1;
    int mPostSolves = 0;
    std::vector<OZPreSolveInfo> mPreSolves;
    std::vector<OZCollisionInfo> mCollisions;
    std::vector<Begin> mBegins;
    std::vector<OZPhysicsObject*> mEnds;
    std::vector<OZPhysicsObject*> mJointsDestroyed;
    std::function<bool(const OZPreSolveInfo&)> mOnPreSolve;
    std::function<void(const OZCollisionInfo&)> mOnCollision;
    std::function<void(OZPhysicsObject*)> mOnBegin;
};

inline OZFixtureDef BoxFixture(const OZVector2& size, float density = 1.0f, const OZVector2& offset = OZVector2())
{
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Box;
    fixture.mSize = size;
    fixture.mOffset = offset;
    fixture.mDensity = density;
    return fixture;
}

inline OZFixtureDef CircleFixture(float diameter, float density = 1.0f)
{
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Circle;
    fixture.mSize = OZVector2(diameter, diameter);
    fixture.mDensity = density;
    return fixture;
}

inline OZFixtureDef ChainFixture(const OZPolygon& points, bool loop)
{
    OZFixtureDef fixture;
    fixture.mShape = loop ? OZFixtureDef::ChainLoop : OZFixtureDef::Chain;
    fixture.mVertices = std::make_shared<OZPolygon>(points);
    return fixture;
}

inline OZPhysicsObjectDef BodyDef(int32_t bodyType, const OZFixtureDef& fixture, const char* name = "Test")
{
    OZPhysicsObjectDef def;
    def.mBodyType = bodyType;
    def.mFixtureDefs.Append(fixture);
    def.mName = name;
    return def;
}

/// A world with a clock; objects made through it are deleted before the world.
class PhysicsWorldTest : public ::testing::Test {
protected:
    /// A new object of the description, added at the position (angle 0).
    OZPhysicsObject* Add(const OZPhysicsObjectDef& def, const OZVector2& position,
                         OZPhysicsObject::Delegate* delegate = nullptr)
    {
        mObjects.push_back(std::make_unique<OZPhysicsObject>(def));
        OZPhysicsObject* object = mObjects.back().get();
        object->SetDelegate(delegate);
        mWorld.AddObject(object, position, OZAngle());
        return object;
    }
    /// A static box ground whose top is at y = 0.
    OZPhysicsObject* AddGround(OZPhysicsObject::Delegate* delegate = nullptr)
    {
        return Add(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(100, 2), 0.0f), "Ground"), OZVector2(0, -1),
                   delegate);
    }
    /// Deletes an object made by Add (it leaves the world on its own).
    void Delete(OZPhysicsObject* object)
    {
        for (auto& owned : mObjects) {
            if (owned.get() == object) {
                owned.reset();
            }
        }
    }
    /// One frame of `seconds` of gameplay time, then the world's step.
    void Frame(double seconds)
    {
        mClock.Advance(seconds);
        mWorld.Step();
    }
    /// Frames of exactly one fixed step each (0.025 s at time scale 1).
    void RunSteps(int steps)
    {
        mClock.Clock().SetFixedDelta(OZPhysicsWorld::kStep);
        for (int i = 0; i < steps; ++i) {
            Frame(OZPhysicsWorld::kStep);
        }
        mClock.Clock().SetFixedDelta(0.0);
    }
    /// A delegate that outlives every object made by Add.
    RecordingDelegate& Hears()
    {
        mDelegates.emplace_back();
        return mDelegates.back();
    }
    static OZVector2 BodyPosition(const OZPhysicsObject* object)
    {
        const b2Vec2& p = object->GetBody()->GetPosition();
        return OZVector2(p.x, p.y);
    }

    PhysicsClock mClock;
    OZPhysicsWorld mWorld;
    std::deque<RecordingDelegate> mDelegates;
    std::vector<std::unique_ptr<OZPhysicsObject>> mObjects;
};

} // namespace oztest
