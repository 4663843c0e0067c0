/*
 * Plays a row of wheels, each set up for one behaviour, and compares their joints and Box2D bodies
 * with what the scene data asks for. Play has to succeed before any lookup, since the wheels are
 * found by key in the running scene. The motor and fall tests let frames pass so that the physics
 * can act, while the rest test sets up the body by hand and calls Update itself, so that no
 * physics step blurs the result.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZWheelActor.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

// Wheels in a level scene played on the real engine with a real Box2D world:
// their revolute joints, motors, break codes and rest nudges.

namespace {

class OZWheelActorTest : public oztest::GadgetTestEnv {
protected:
    OZLevelScene* Play()
    {
        Start();
        // Free has neither torque nor speed, while Strong and Weak ask for the same speed with
        // very different torques. Tyre's position is relative to Cart, which puts it at (11, 2) in
        // the world.
        WriteScene(
            "Wheels",
            "\"Children\": ["
            "{ \"Key\": \"Free\", \"Class\": \"OZWheelActor\", \"Position\": [3, 6], \"Size\": [2, 2],"
            "  \"PhysicsShape\": \"Circle\", \"Density\": 1, \"PhysicsMask\": 0 },"
            "{ \"Key\": \"Strong\", \"Class\": \"OZWheelActor\", \"Position\": [7, 6], \"Size\": [2, 2],"
            "  \"PhysicsShape\": \"Circle\", \"Density\": 1, \"PhysicsMask\": 0, \"MaxTorque\": 1000, \"Speed\": 2 },"
            "{ \"Key\": \"Weak\", \"Class\": \"OZWheelActor\", \"Position\": [11, 6], \"Size\": [2, 2],"
            "  \"PhysicsShape\": \"Circle\", \"Density\": 1, \"PhysicsMask\": 0, \"MaxTorque\": 0.25, \"Speed\": 2 },"
            "{ \"Key\": \"Breaks\", \"Class\": \"OZWheelActor\", \"Position\": [15, 6], \"Size\": [1, 1],"
            "  \"PhysicsShape\": \"Circle\", \"PhysicsMask\": 0, \"BreakCode\": \"Snap\", \"HasZone\": true },"
            "{ \"Key\": \"Rest\", \"Class\": \"OZWheelActor\", \"Position\": [19, 6], \"Size\": [1, 1],"
            "  \"PhysicsShape\": \"Circle\", \"PhysicsMask\": 0, \"EnsureRestsAtZeroDegrees\": true },"
            "{ \"Key\": \"Cart\", \"Class\": \"OZWheelActor\", \"Position\": [10, 2], \"Size\": [4, 1],"
            "  \"PhysicsMask\": 0, \"Children\": ["
            "  { \"Key\": \"Tyre\", \"Class\": \"OZWheelActor\", \"Position\": [1, 0], \"Size\": [1, 1],"
            "    \"PhysicsShape\": \"Circle\", \"PhysicsMask\": 0, \"JointToParent\": true, \"JointOffset\": [0, 0.5] "
            "} ] } ]");
        OZLevelScene* scene = PlayScene("Wheels");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZWheelActor* Wheel(const char* path) const { return Find<OZWheelActor>(path); }
    // Box2D's own value in radians per second, positive anticlockwise, the opposite sense to the
    // actor's rotation. The wheel must have a body.
    static float Spin(const OZWheelActor* wheel) { return wheel->GetPhysicsObject()->GetBody()->GetAngularVelocity(); }
};

TEST_F(OZWheelActorTest, AMotorTurnsTheWheelClockwiseAtItsSpeedAsFarAsItsTorqueAllows)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* free = Wheel("Free");
    OZWheelActor* strong = Wheel("Strong");
    OZWheelActor* weak = Wheel("Weak");
    ASSERT_NE(free, nullptr);
    ASSERT_NE(strong, nullptr);
    ASSERT_NE(weak, nullptr);
    for (OZWheelActor* wheel : {free, strong, weak}) {
        ASSERT_NE(wheel->GetJoint(), nullptr) << wheel->GetKeyPath();
    }
    EXPECT_FALSE(static_cast<b2RevoluteJoint*>(free->GetJoint())->IsMotorEnabled()) << "no torque, no motor";
    EXPECT_TRUE(static_cast<b2RevoluteJoint*>(strong->GetJoint())->IsMotorEnabled());
    // With no motor the spin is given by hand, and it must still be there 16 frames later: the
    // joint itself brakes nothing.
    free->GetPhysicsObject()->SetAngularVelocity(3.0f);
    Frames(16);
    EXPECT_NEAR(Spin(free), 3.0f, 1e-3f) << "spins freely";
    // The wheel's angle counts from the ground body: speed 2 turns it clockwise.
    EXPECT_NEAR(Spin(strong), -2.0f, 1e-3f);
    // At 2 radians per second, 16 frames of 1/64 s give 0.5 radians, about 28.6 degrees, so 20
    // leaves room for the motor's run-up.
    EXPECT_GT(strong->GetRotation().GetDegrees(), 20.0f) << "rotations read positive clockwise";
    // A disc of radius 1 and density 1 has a moment of inertia of about 1.57, so a torque of 0.25
    // speeds it up by about 0.16 a second: after a quarter of a second it turns, but far below 2.
    EXPECT_LT(Spin(weak), 0.0f);
    EXPECT_GT(Spin(weak), -1.0f) << "a weak motor has not reached its speed yet";
    for (OZWheelActor* wheel : {free, strong, weak}) {
        EXPECT_NEAR(wheel->GetWorldPosition().y, 6.0f, 0.01f) << wheel->GetKeyPath() << ": pinned against gravity";
    }
}

TEST_F(OZWheelActorTest, TheBreakCodeBreaksTheJointOnceAndTheWheelFalls)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* wheel = Wheel("Breaks");
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->GetJoint(), nullptr);
    EXPECT_TRUE(wheel->IsListening());
    // "Snapped" begins with "Snap", so this also shows that the whole code is compared and not
    // just its start.
    OZSwitchCode::Post("Snapped", OZMessageMgr::Immediate);
    EXPECT_NE(wheel->GetJoint(), nullptr) << "another code";
    OZSwitchCode::Post("Snap", OZMessageMgr::Immediate);
    // The joint is gone as soon as the post returns, with no frame in between.
    EXPECT_EQ(wheel->GetJoint(), nullptr);
    OZSwitchCode::Post("Snap", OZMessageMgr::Immediate);
    EXPECT_EQ(wheel->GetJoint(), nullptr) << "the second is ignored";
    Frames(32);
    EXPECT_LT(wheel->GetWorldPosition().y, 5.0f) << "falls free";
    const auto* zone = dynamic_cast<const OZCircleArea*>(wheel->GetOverlapArea());
    ASSERT_NE(zone, nullptr) << "HasZone";
    // Half of the wheel's size of 1; breaking the joint leaves the zone in place.
    EXPECT_FLOAT_EQ(zone->GetRadius(), 0.5f);
}

TEST_F(OZWheelActorTest, AWheelWithoutABreakCodeNeverListens)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* wheel = Wheel("Free");
    EXPECT_EQ(wheel->GetBreakCode(), "None") << "the schema's default";
    EXPECT_FALSE(wheel->IsListening());
    OZSwitchCode::Post("None", OZMessageMgr::Immediate);
    EXPECT_NE(wheel->GetJoint(), nullptr);
    EXPECT_EQ(wheel->GetOverlapArea(), nullptr) << "no zone";
}

TEST_F(OZWheelActorTest, AWheelRestingTiltedBeyondFiveDegreesIsNudgedTowardsItsTilt)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* wheel = Wheel("Rest");
    ASSERT_NE(wheel, nullptr);
    OZPhysicsObject* body = wheel->GetPhysicsObject();
    // The limit itself does not count: 5.0 degrees gives nothing, 5.1 gives 0.5 along x with the
    // sign of the tilt. The last case is tilted far more but awake, and only a sleeping body is
    // nudged.
    const struct {
        float mDegrees;
        bool mAsleep;
        float mExpected;
    } cases[] = {
        {5.0f, true, 0.0f}, {5.1f, true, 0.5f}, {-5.1f, true, -0.5f}, {-5.0f, true, 0.0f}, {30.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        // The body's angle has the opposite sign to the actor's, so a tilt of 5.1 is -5.1 on the
        // body. Both are set, so that they agree when Update runs.
        body->SetTransform(wheel->GetWorldPosition(), OZAngle(-c.mDegrees, OZAngle::Degrees));
        body->SetLinearVelocity(OZVector2());
        wheel->SetRotationDegrees(c.mDegrees);
        wheel->ApplyTransform(false);
        // Comes after the moves, so that none of them can change the sleep state before Update
        // reads it.
        body->SetAwake(!c.mAsleep);
        // Called directly and not through a frame, so gravity adds nothing to the velocity read
        // below.
        wheel->Update();
        EXPECT_NEAR(body->GetLinearVelocity().x, c.mExpected, 1e-6f) << c.mDegrees;
        EXPECT_EQ(body->GetLinearVelocity().y, 0.0f) << c.mDegrees;
        EXPECT_EQ(body->IsAwake(), !c.mAsleep || c.mExpected != 0.0f) << c.mDegrees << ": a nudge wakes it";
    }
}

TEST_F(OZWheelActorTest, AWheelJointedToItsParentTurnsOnTheParentsBodyAtItsOffset)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* cart = Wheel("Cart");
    OZWheelActor* tyre = Wheel("Cart/Tyre");
    ASSERT_NE(cart, nullptr);
    ASSERT_NE(tyre, nullptr);
    ASSERT_NE(tyre->GetJoint(), nullptr);
    EXPECT_EQ(tyre->GetJoint()->GetBodyA(), tyre->GetPhysicsObject()->GetBody());
    EXPECT_EQ(tyre->GetJoint()->GetBodyB(), cart->GetPhysicsObject()->GetBody());
    const b2Vec2 anchor = tyre->GetJoint()->GetAnchorA();
    // The cart's 10 plus the tyre's 1 gives 11; below, 2 plus the joint offset of 0.5 gives 2.5.
    EXPECT_NEAR(anchor.x, 11.0f, 1e-4f);
    EXPECT_NEAR(anchor.y, 2.5f, 1e-4f);

    // The cart's body goes: Box2D takes the joint with it and the tyre forgets
    // it instead of keeping a dangling handle.
    cart->RecreatePhysicsBody();
    EXPECT_EQ(tyre->GetJoint(), nullptr);
    // Neither a post nor further frames may reach for the joint that went with the cart's body.
    OZSwitchCode::Post("None", OZMessageMgr::Immediate);
    Frames(2);
}

} // namespace
