/*
 * Tests the joints a physics world makes between its objects: ropes, welds, wheels, pins and
 * sliders, then the ones it refuses, then how they end. Each test adds objects to mWorld, joins
 * their bodies, runs steps and measures distances, angles or recorded callbacks. Objects have to
 * be in a world before they are joined, since that is what gives them the Box2D body a joint holds
 * on to. The last two tests follow a joint's removal, first between steps and then from inside a
 * contact callback, and use recording delegates to see who is told.
 */
#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::CircleFixture;
using oztest::RecordingDelegate;

class OZPhysicsJointTest : public oztest::PhysicsWorldTest {
protected:
    // CircleFixture takes a diameter, so this ball has a radius of 0.25.
    OZPhysicsObject* AddBall(const OZVector2& position, OZPhysicsObject::Delegate* delegate = nullptr)
    {
        return Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.5f), "Ball"), position, delegate);
    }
    OZPhysicsObject* AddAnchor(const OZVector2& position, OZPhysicsObject::Delegate* delegate = nullptr)
    {
        return Add(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(0.2f, 0.2f), 0.0f), "Anchor"), position,
                   delegate);
    }
    static float Distance(const OZVector2& a, const OZVector2& b) { return (b - a).Length(); }
};

// The ball starts sqrt(2), about 1.41, from the anchor, well inside the rope's 3, so the rope is
// slack at first and both states are seen.
TEST_F(OZPhysicsJointTest, ARopeHoldsAtItsLengthAndGoesSlack)
{
    OZPhysicsObject* anchor = AddAnchor(OZVector2(0, 10));
    OZPhysicsObject* ball = AddBall(OZVector2(1, 9));
    OZRopeJointDef rope;
    rope.mpBodyA = anchor->GetBody();
    rope.mpBodyB = ball->GetBody();
    rope.mMaxLength = 3.0f;
    b2Joint* joint = mWorld.CreateRopeJoint(rope);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetType(), e_distanceJoint);
    // Box2D raises a distance joint's minimum length to its linear slop, so this value means there
    // is no lower limit in practice.
    EXPECT_EQ(static_cast<b2DistanceJoint*>(joint)->GetMinLength(), b2_linearSlop);

    // The ball falls until the rope is taut, then swings on it.
    float longest = 0.0f;
    // Steps run one at a time so that the greatest distance on the way is caught, not only the
    // last one.
    for (int i = 0; i < 200; ++i) {
        RunSteps(1);
        longest = std::max(longest, Distance(BodyPosition(anchor), BodyPosition(ball)));
    }
    EXPECT_NEAR(longest, 3.0f, 0.05f);
    EXPECT_NEAR(Distance(BodyPosition(anchor), BodyPosition(ball)), 3.0f, 0.05f);
    // Thrown up towards the anchor, the rope goes slack: no minimum length.
    ball->SetLinearVelocity(OZVector2(0, 0));
    // An impulse of mass times 8 changes the velocity by 8 whatever the ball weighs. With the
    // swing stopped just before, the ball sets off straight up.
    ball->ApplyImpulse(OZVector2(0, ball->GetMass() * 8.0f));
    // Starts above the rope's length, so the first measurement replaces it.
    float shortest = 10.0f;
    for (int i = 0; i < 20; ++i) {
        RunSteps(1);
        shortest = std::min(shortest, Distance(BodyPosition(anchor), BodyPosition(ball)));
    }
    // A rigid rod of length 3 could not let the ball come this near.
    EXPECT_LT(shortest, 2.0f);
}

TEST_F(OZPhysicsJointTest, AWeldKeepsTwoBodiesTogether)
{
    AddGround();
    OZPhysicsObject* left = Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1))), OZVector2(0, 3));
    OZPhysicsObject* right =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1))), OZVector2(1.5f, 3.5f));
    // The weld point is midway between the centres (0, 3) and (1.5, 3.5). Zero frequency and
    // damping ratio leave the weld rigid.
    ASSERT_NE(mWorld.CreateWeldJoint(left, right, OZVector2(0.75f, 3.25f), 0.0f, 0.0f), nullptr);
    // Taken before the first step, as the measure to compare with: sqrt(1.5 * 1.5 + 0.5 * 0.5),
    // about 1.58.
    const OZVector2 offset = BodyPosition(right) - BodyPosition(left);
    RunSteps(120);
    // They fell and landed as one piece.
    EXPECT_LT(BodyPosition(left).y, 2.0f);
    // Lengths are compared, not vectors, because the welded pair may tip over as a whole when it
    // lands. The angle check below rules out one box turning against the other.
    EXPECT_NEAR((BodyPosition(right) - BodyPosition(left)).Length(), offset.Length(), 0.02f);
    EXPECT_NEAR(right->GetBody()->GetAngle() - left->GetBody()->GetAngle(), 0.0f, 0.01f);

    // Welded to the ground object (a null first object), a box hangs in the air.
    mWorld.SetGroundObject(new OZPhysicsObject(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(1, 1), 0))));
    OZPhysicsObject* held = Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1))), OZVector2(5, 5));
    b2Joint* soft = mWorld.CreateWeldJoint(nullptr, held, OZVector2(5, 5), 4.0f, 0.7f);
    ASSERT_NE(soft, nullptr);
    // The null first object was replaced by the body of the world's ground object.
    EXPECT_EQ(soft->GetBodyA(), mWorld.GetGroundObject()->GetBody());
    // The frequency and damping ratio became a stiffness and a damping.
    EXPECT_GT(static_cast<b2WeldJoint*>(soft)->GetStiffness(), 0.0f);
    EXPECT_GT(static_cast<b2WeldJoint*>(soft)->GetDamping(), 0.0f);
    RunSteps(80);
    // A soft weld gives like a spring, so the box may sag a little under its weight.
    EXPECT_NEAR(BodyPosition(held).y, 5.0f, 0.1f);
}

TEST_F(OZPhysicsJointTest, AWheelTurnsOnItsAxle)
{
    AddGround();
    OZPhysicsObject* chassis =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(2, 0.5f)), "Chassis"), OZVector2(0, 1.5f));
    OZPhysicsObject* wheel =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f), "Wheel"), OZVector2(0.8f, 0.8f));
    b2WheelJointDef def;
    // The anchor is the wheel's own centre and the axis is vertical: the wheel may spin and move
    // up and down on its spring, but not along the chassis.
    def.Initialize(chassis->GetBody(), wheel->GetBody(), wheel->GetBody()->GetPosition(), b2Vec2(0, 1));
    def.enableMotor = true;
    // Negative is clockwise, which rolls a wheel on the ground towards positive x.
    def.motorSpeed = -5.0f;
    def.maxMotorTorque = 50.0f;
    // Turns 4 Hz and a damping ratio of 0.7 into a stiffness and damping for these two masses, so
    // both bodies must exist by now.
    b2LinearStiffness(def.stiffness, def.damping, 4.0f, 0.7f, chassis->GetBody(), wheel->GetBody());
    b2Joint* joint = mWorld.CreateWheelJoint(def);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetType(), e_wheelJoint);
    RunSteps(80);
    // The motor turns the wheel, which drives the chassis along.
    EXPECT_NEAR(wheel->GetBody()->GetAngularVelocity(), -5.0f, 0.5f);
    EXPECT_GT(BodyPosition(chassis).x, 0.5f);
    // The axle keeps the wheel's place along the chassis.
    const b2Vec2 local = chassis->GetBody()->GetLocalPoint(wheel->GetBody()->GetPosition());
    // Measured in the chassis's own frame, where travel and tilt drop out. The wheel began at x =
    // 0.8 with the chassis at 0.
    EXPECT_NEAR(local.x, 0.8f, 0.05f);
}

TEST_F(OZPhysicsJointTest, RevoluteAndPrismaticJointsAreInitialisedForTheCaller)
{
    OZPhysicsObject* anchor = AddAnchor(OZVector2(0, 5));
    OZPhysicsObject* ball = AddBall(OZVector2(2, 5));
    // The pin sits at the anchor's centre, 2 away from the ball, and no joint definition is
    // passed.
    b2Joint* pin = mWorld.CreateRevoluteJoint(anchor, ball, OZVector2(0, 5), nullptr);
    ASSERT_NE(pin, nullptr);
    RunSteps(40);
    // The ball swings like a pendulum, so its height changes while its distance from the pin stays
    // 2.
    EXPECT_NEAR(Distance(BodyPosition(ball), OZVector2(0, 5)), 2.0f, 0.02f);

    OZPhysicsObject* slider = AddBall(OZVector2(10, 5));
    // Rail and slider overlap at the same place. Box2D does not let joined bodies collide unless
    // the definition asks for it, and this one does not.
    OZPhysicsObject* rail = AddAnchor(OZVector2(10, 5));
    b2PrismaticJointDef def;
    def.enableLimit = true;
    def.lowerTranslation = -1.0f;
    def.upperTranslation = 1.0f;
    ASSERT_NE(mWorld.CreatePrismaticJoint(rail, slider, OZVector2(10, 5), OZVector2(0, 1), &def), nullptr);
    // The bodies are written into the caller's own definition, not into a copy.
    EXPECT_EQ(def.bodyA, rail->GetBody());
    RunSteps(40);
    // It slides down its vertical axis to the lower limit.
    EXPECT_NEAR(BodyPosition(slider).x, 10.0f, 0.01f);
    // The start height of 5 less the lower limit of 1.
    EXPECT_NEAR(BodyPosition(slider).y, 4.0f, 0.02f);
}

TEST_F(OZPhysicsJointTest, JointsBox2DWouldAbortOnAreRefused)
{
    oztest::LogCapture log;
    OZPhysicsObject* ball = AddBall(OZVector2(0, 0));
    OZPhysicsObject* other = AddBall(OZVector2(3, 0));
    // Not in any world yet, so it has no body to join.
    OZPhysicsObject outside(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.5f)));
    // A body to itself, a missing body, no ground object for a null first one.
    EXPECT_EQ(mWorld.CreateWeldJoint(ball, ball, OZVector2(), 0, 0), nullptr);
    EXPECT_TRUE(log.Contains("cannot join a body to itself"));
    EXPECT_EQ(mWorld.CreateRevoluteJoint(ball, &outside, OZVector2(), nullptr), nullptr);
    // A null first object stands for the ground object, and none is set in this test.
    EXPECT_EQ(mWorld.CreateRevoluteJoint(nullptr, ball, OZVector2(), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("needs two bodies in the world"));
    OZRopeJointDef rope;
    // The second body stays unset.
    rope.mpBodyA = ball->GetBody();
    EXPECT_EQ(mWorld.CreateRopeJoint(rope), nullptr);
    b2WheelJointDef wheel;
    wheel.bodyA = ball->GetBody();
    wheel.bodyB = ball->GetBody();
    EXPECT_EQ(mWorld.CreateWheelJoint(wheel), nullptr);
    // A body of another world.
    OZPhysicsWorld elsewhere;
    // This gives the object a body, which Initialize below needs to work out the local anchors.
    elsewhere.AddObject(&outside, OZVector2(), OZAngle());
    b2RevoluteJointDef revolute;
    revolute.Initialize(ball->GetBody(), outside.GetBody(), b2Vec2(0, 0));
    EXPECT_EQ(mWorld.CreateRevoluteJointFromDef(revolute), nullptr);
    EXPECT_TRUE(log.Contains("joins a body of another world"));
    // The second world ends before the object, which was declared earlier, so the object is taken
    // out while both exist.
    elsewhere.RemoveObject(&outside);
    // Prismatic limits the wrong way round.
    b2PrismaticJointDef prismatic;
    // Refused although enableLimit keeps its default of false: the order of the limits counts even
    // when they are off.
    prismatic.lowerTranslation = 1.0f;
    prismatic.upperTranslation = -1.0f;
    EXPECT_EQ(mWorld.CreatePrismaticJoint(ball, other, OZVector2(), OZVector2(1, 0), &prismatic), nullptr);
    EXPECT_TRUE(log.Contains("prismatic joint with limits"));
    // No refused call left a joint behind.
    EXPECT_EQ(mWorld.GetB2World()->GetJointCount(), 0);
}

TEST_F(OZPhysicsJointTest, OwnersHearOfEveryJointThatGoes)
{
    RecordingDelegate& ballHears = Hears();
    RecordingDelegate& otherHears = Hears();
    OZPhysicsObject* ball = AddBall(OZVector2(0, 0), &ballHears);
    OZPhysicsObject* other = AddBall(OZVector2(3, 0), &otherHears);

    // Destroyed on purpose: both owners are told, then the joint goes.
    b2Joint* weld = mWorld.CreateWeldJoint(ball, other, OZVector2(1.5f, 0), 0, 0);
    ASSERT_NE(weld, nullptr);
    mWorld.DestroyJoint(weld);
    // A null joint is ignored, and nobody is told of it: the counts below stay at one.
    mWorld.DestroyJoint(nullptr);
    ASSERT_EQ(ballHears.mJointsDestroyed.size(), 1u);
    // Each owner is given the object at the other end of the joint, not its own.
    EXPECT_EQ(ballHears.mJointsDestroyed[0], other);
    ASSERT_EQ(otherHears.mJointsDestroyed.size(), 1u);
    EXPECT_EQ(otherHears.mJointsDestroyed[0], ball);
    EXPECT_EQ(mWorld.GetB2World()->GetJointCount(), 0);

    // Destroyed with a body: Box2D says goodbye, and both owners hear it too.
    ASSERT_NE(mWorld.CreateWeldJoint(ball, other, OZVector2(1.5f, 0), 0, 0), nullptr);
    // Taking the object out destroys its body, and Box2D destroys the joints of a body along with
    // it.
    mWorld.RemoveObject(ball);
    EXPECT_EQ(ballHears.mJointsDestroyed.size(), 2u);
    ASSERT_EQ(otherHears.mJointsDestroyed.size(), 2u);
    EXPECT_EQ(otherHears.mJointsDestroyed[1], ball);
    EXPECT_EQ(mWorld.GetB2World()->GetJointCount(), 0);

    // With a body that is deleted: the survivor hears of it without the dead one.
    mWorld.AddObject(ball, OZVector2(0, 0), OZAngle());
    ASSERT_NE(mWorld.CreateWeldJoint(ball, other, OZVector2(1.5f, 0), 0, 0), nullptr);
    Delete(ball);
    ASSERT_EQ(otherHears.mJointsDestroyed.size(), 3u);
    // Null takes the place of the deleted object, so the survivor is never handed a dangling
    // pointer.
    EXPECT_EQ(otherHears.mJointsDestroyed[2], nullptr);
    // The deleted ball's delegate outlives it but is not told of this third joint.
    EXPECT_EQ(ballHears.mJointsDestroyed.size(), 2u);
}

// Box2D locks its world during a step, and bodies and joints may not be destroyed from a contact
// callback. The requests have to wait until the step is over.
TEST_F(OZPhysicsJointTest, AJointDestroyedInsideACallbackGoesAfterTheStep)
{
    RecordingDelegate& ballHears = Hears();
    AddGround();
    OZPhysicsObject* anchor = AddAnchor(OZVector2(5, 5));
    OZPhysicsObject* ball = AddBall(OZVector2(0, 0.5f), &ballHears);
    b2Joint* rope = nullptr;
    {
        OZRopeJointDef def;
        def.mpBodyA = anchor->GetBody();
        def.mpBodyB = ball->GetBody();
        // The ends are about 6.7 apart, so the rope is slack and does not stop the ball from
        // falling to the ground.
        def.mMaxLength = 10.0f;
        rope = mWorld.CreateRopeJoint(def);
    }
    ASSERT_NE(rope, nullptr);
    // Destroying it twice from the callback, and the anchor's removal too.
    ballHears.mOnBegin = [&](OZPhysicsObject*) {
        mWorld.DestroyJoint(rope);
        mWorld.DestroyJoint(rope);
        mWorld.RemoveObject(anchor);
        // Three requests so far, yet the joint is still there while the step runs.
        EXPECT_EQ(mWorld.GetB2World()->GetJointCount(), 1);
        ballHears.mOnBegin = nullptr;
    };
    // Stops right after the step with the first contact, so the checks below see the world as that
    // step left it.
    for (int i = 0; i < 40 && ballHears.mBegins.empty(); ++i) {
        RunSteps(1);
    }
    ASSERT_FALSE(ballHears.mBegins.empty());
    EXPECT_EQ(mWorld.GetB2World()->GetJointCount(), 0);
    // Told once, though two requests named the joint and a third took away the body it hung from.
    EXPECT_EQ(ballHears.mJointsDestroyed.size(), 1u);
}

} // namespace
