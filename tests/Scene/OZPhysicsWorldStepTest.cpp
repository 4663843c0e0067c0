#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::CircleFixture;

class OZPhysicsWorldStepTest : public oztest::PhysicsWorldTest {
protected:
    /// A kinematic body moving at (1, 0) m/s: its x is the time stepped.
    OZPhysicsObject* AddMover()
    {
        OZPhysicsObject* mover =
            Add(BodyDef(OZPhysicsObjectDef::Kinematic, BoxFixture(OZVector2(1, 1), 0.0f)), OZVector2());
        mover->SetLinearVelocity(OZVector2(1, 0));
        return mover;
    }
};

TEST_F(OZPhysicsWorldStepTest, SubStepsFollowTheScaledFrameTime)
{
    struct Case {
        float timeScale;
        float stepRate;
        int steps; // 64 frames of 1/64 s: one second of frames
    };
    const Case cases[] = {
        {1.0f, 40.0f, 40},     // 0.025 s steps
        {0.2f, 100.0f, 20},    // slow motion: 0.2 s in 0.01 s steps
        {0.9999f, 100.0f, 99}, // not exactly 1: the slow-motion step already
    };
    for (const Case& c : cases) {
        OZPhysicsWorld world;
        mClock.Clock().SetTimeScale(c.timeScale);
        EXPECT_FLOAT_EQ(world.GetStepRate(), c.stepRate) << c.timeScale;
        int steps = 0;
        int mostInOneFrame = 0;
        for (int frame = 0; frame < 64; ++frame) {
            mClock.Advance(1.0 / 64.0);
            world.Step();
            steps += world.GetLastStepCount();
            mostInOneFrame = std::max(mostInOneFrame, world.GetLastStepCount());
        }
        // The float accumulator may leave the last step for the next frame.
        EXPECT_NEAR(steps, c.steps, 1) << c.timeScale;
        if (c.timeScale == 0.2f) {
            // About one frame in three runs a step, never two.
            EXPECT_EQ(mostInOneFrame, 1);
        }
    }
}

TEST_F(OZPhysicsWorldStepTest, AFrameRunsAtMostFourStepsAtFullSpeed)
{
    // The clock limits a frame to 0.1 s.
    mClock.Advance(5.0);
    mWorld.Step();
    EXPECT_EQ(mWorld.GetLastStepCount(), 4);
}

TEST_F(OZPhysicsWorldStepTest, PosesAreInterpolatedBetweenSteps)
{
    OZPhysicsObject* mover = AddMover();
    // 0.03 s: one step of 0.025 s, 0.005 s left over (alpha 0.2).
    Frame(0.03);
    EXPECT_EQ(mWorld.GetLastStepCount(), 1);
    EXPECT_NEAR(BodyPosition(mover).x, 0.025f, 1e-6f);
    EXPECT_NEAR(mover->GetPosition().x, 0.005f, 1e-6f);
    // 0.01 s more: no step; the blend starts from the last interpolated pose.
    Frame(0.01);
    EXPECT_EQ(mWorld.GetLastStepCount(), 0);
    EXPECT_NEAR(BodyPosition(mover).x, 0.025f, 1e-6f);
    EXPECT_NEAR(mover->GetPosition().x, 0.017f, 1e-6f);
    // The angle is blended the same way.
    mover->SetAngularVelocity(1.0f);
    Frame(0.015);
    EXPECT_EQ(mWorld.GetLastStepCount(), 1);
    EXPECT_NEAR(mover->GetBody()->GetAngle(), 0.025f, 1e-6f);
    EXPECT_NEAR(mover->GetAngle(), 0.025f * 0.2f, 1e-5f);
}

TEST_F(OZPhysicsWorldStepTest, StaticObjectsKeepTheirPose)
{
    OZPhysicsObject* wall =
        Add(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(1, 1), 0.0f)), OZVector2(3, 4));
    Frame(0.03);
    EXPECT_EQ(wall->GetPosition(), OZVector2(3, 4));
}

TEST_F(OZPhysicsWorldStepTest, AConstantForceLastsOneFrame)
{
    OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f));
    OZPhysicsObject* ball = Add(def, OZVector2());
    ball->SetGravityScale(0.0f);
    const float mass = ball->GetMass();
    ASSERT_GT(mass, 0.0f);

    ball->SetConstantForce(OZVector2(mass * 4.0f, 0));
    EXPECT_EQ(ball->GetConstantForce(), OZVector2(mass * 4.0f, 0));
    RunSteps(1);
    // a = 4 m/s^2 for 0.025 s.
    EXPECT_NEAR(ball->GetLinearVelocity().x, 0.1f, 1e-5f);
    EXPECT_EQ(ball->GetConstantForce(), OZVector2());
    RunSteps(1);
    EXPECT_NEAR(ball->GetLinearVelocity().x, 0.1f, 1e-5f);

    // The force scale multiplies it; 0 leaves the body alone.
    ball->mForceScale = 0.0f;
    ball->SetConstantForce(OZVector2(mass * 4.0f, 0));
    RunSteps(1);
    EXPECT_NEAR(ball->GetLinearVelocity().x, 0.1f, 1e-5f);
    ball->mForceScale = 2.0f;
    ball->SetConstantForce(OZVector2(mass * 4.0f, 0));
    RunSteps(1);
    EXPECT_NEAR(ball->GetLinearVelocity().x, 0.3f, 1e-5f);
}

TEST_F(OZPhysicsWorldStepTest, AConstantForceWakesASleepingBody)
{
    OZPhysicsObject* ball = Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f)), OZVector2());
    ball->SetGravityScale(0.0f);
    ball->SetAwake(false);
    EXPECT_FALSE(ball->IsAwake());
    ball->SetConstantForce(OZVector2(1, 0));
    RunSteps(1);
    EXPECT_TRUE(ball->IsAwake());
    EXPECT_GT(ball->GetLinearVelocity().x, 0.0f);
}

TEST_F(OZPhysicsWorldStepTest, GravityPullsDynamicBodies)
{
    OZPhysicsObject* ball = Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f)), OZVector2());
    EXPECT_EQ(mWorld.GetGravity(), OZVector2(0, OZPhysicsWorld::kGravityY));
    RunSteps(40);
    EXPECT_NEAR(ball->GetLinearVelocity().y, -14.7f, 0.01f);
}

TEST_F(OZPhysicsWorldStepTest, WithoutAClockNothingSteps)
{
    OZPhysicsObject* mover = AddMover();
    oztest::ScopedGlobal<OZFrameClock> noClock(gpFrameClock, nullptr);
    mWorld.Step();
    EXPECT_EQ(mWorld.GetLastStepCount(), 0);
    EXPECT_EQ(BodyPosition(mover).x, 0.0f);
    EXPECT_FLOAT_EQ(mWorld.GetStepRate(), 40.0f);
}

} // namespace
