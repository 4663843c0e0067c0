/*
 * Drops balls on a ground, and sends a bullet through a sensor, to check what each object's
 * delegate hears of a contact and when. Begin, pre-solve and post-solve calls arrive inside the
 * step while the Box2D world is locked, and the collision records queued there are delivered once
 * the solver is done. The later tests make changes from inside those calls: body changes wait for
 * the step's end, a removal detaches the object at once but leaves its body until then, and a
 * joint or a nested step is refused. Handlers are set before the steps run, and the recorded lists
 * are read afterwards.
 */
#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::CircleFixture;
using oztest::RecordingDelegate;

class OZPhysicsContactTest : public oztest::PhysicsWorldTest {
protected:
    /// A ball of diameter 1 whose bottom is 0.5 above the ground, falling.
    OZPhysicsObject* AddFallingBall(OZPhysicsObject::Delegate* delegate)
    {
        return Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f), "Ball"), OZVector2(0, 1.0f), delegate);
    }
    /// Runs steps until the delegate heard a contact begin, at most `limit`.
    void RunUntilContact(const RecordingDelegate& delegate, int limit = 80)
    {
        // Stepping singly stops the loop right after the step in which the contact began, when
        // that step's collisions have been delivered too. Reaching the limit is not reported here,
        // so a caller has to check mBegins itself before it indexes into it.
        for (int i = 0; i < limit && delegate.mBegins.empty(); ++i) {
            RunSteps(1);
        }
    }
};

// The ball's centre starts at y = 1 with radius 0.5 and the ground's top is at 0, so the ball lies
// above the ground. Its normal therefore points down, (0, -1), and the ground's points up, (0, 1):
// the same contact normal, turned round for one of the two.
TEST_F(OZPhysicsContactTest, EachSideHearsTheContactWithItsOwnNormal)
{
    RecordingDelegate& groundHears = Hears();
    RecordingDelegate& ballHears = Hears();
    OZPhysicsObject* ground = AddGround(&groundHears);
    OZPhysicsObject* ball = AddFallingBall(&ballHears);
    // During the step each side only hears the contact begin.
    ballHears.mOnBegin = [&](OZPhysicsObject*) {
        EXPECT_TRUE(ballHears.mCollisions.empty());
        EXPECT_TRUE(groundHears.mCollisions.empty());
    };
    RunUntilContact(ballHears);

    ASSERT_EQ(ballHears.mBegins.size(), 1u);
    ASSERT_EQ(groundHears.mBegins.size(), 1u);
    EXPECT_EQ(ballHears.mBegins[0].mpOther, ground);
    EXPECT_EQ(groundHears.mBegins[0].mpOther, ball);
    // Every normal points from the receiver towards the other.
    EXPECT_NEAR(ballHears.mBegins[0].mNormal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(groundHears.mBegins[0].mNormal.y, 1.0f, 1e-4f);

    // After the step: one collision per side, with the receiver's velocity.
    ASSERT_EQ(ballHears.mCollisions.size(), 1u);
    ASSERT_EQ(groundHears.mCollisions.size(), 1u);
    EXPECT_EQ(ballHears.mCollisions[0].mpOther, ground);
    EXPECT_EQ(groundHears.mCollisions[0].mpOther, ball);
    EXPECT_NEAR(ballHears.mCollisions[0].mNormal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(groundHears.mCollisions[0].mNormal.y, 1.0f, 1e-4f);
    // The ball is still falling in this record although the solver has stopped its approach by the
    // time of delivery. The velocity is thus the one at impact; one read after the step would not
    // be below -1. The ground is static, so its own velocity is exactly zero.
    EXPECT_LT(ballHears.mCollisions[0].mVelocity.y, -1.0f);
    EXPECT_EQ(groundHears.mCollisions[0].mVelocity, OZVector2());

    // A resting contact begins once.
    RunSteps(20);
    EXPECT_EQ(ballHears.mCollisions.size(), 1u);
    EXPECT_EQ(groundHears.mCollisions.size(), 1u);
    // Pre-solve and post-solve repeat in the steps where the contact persists, while begin and
    // collision stay at one. Work that must happen once per touch belongs in the latter two.
    EXPECT_GT(ballHears.mPreSolves.size(), 1u);
    EXPECT_GT(ballHears.mPostSolves, 1);
}

TEST_F(OZPhysicsContactTest, ACollisionIsDeliveredOnlyWhenEnabled)
{
    RecordingDelegate& ballHears = Hears();
    AddGround();
    OZPhysicsObject* ball = AddFallingBall(&ballHears);
    // The flag holds back only the collision delivered after the step. The begin call inside the
    // step still comes.
    ball->mCollisionEnabled = false;
    RunUntilContact(ballHears);
    EXPECT_EQ(ballHears.mBegins.size(), 1u);
    EXPECT_TRUE(ballHears.mCollisions.empty());
}

TEST_F(OZPhysicsContactTest, ABodyWithoutAnObjectReachesOnlyTheOtherSide)
{
    // This body is made directly in Box2D, so no OZPhysicsObject belongs to it. The box has half
    // sizes 50 and 1 about (0, -1), which puts its top at y = 0, where the ball expects the
    // ground.
    b2BodyDef groundDef;
    b2Body* bare = mWorld.GetB2World()->CreateBody(&groundDef);
    b2PolygonShape box;
    box.SetAsBox(50, 1, b2Vec2(0, -1), 0);
    bare->CreateFixture(&box, 0.0f);

    RecordingDelegate& ballHears = Hears();
    AddFallingBall(&ballHears);
    RunUntilContact(ballHears);
    ASSERT_EQ(ballHears.mBegins.size(), 1u);
    // A delegate has to expect a null other object, both during the step and at delivery.
    EXPECT_EQ(ballHears.mBegins[0].mpOther, nullptr);
    ASSERT_EQ(ballHears.mCollisions.size(), 1u);
    EXPECT_EQ(ballHears.mCollisions[0].mpOther, nullptr);
}

TEST_F(OZPhysicsContactTest, ABulletThroughAThinSensorWithinOneFrameIsRecorded)
{
    RecordingDelegate& sensorHears = Hears();
    RecordingDelegate& bulletHears = Hears();
    // The sensor is 0.2 wide about x = 5, so it spans 4.9 to 5.1. The bullet has radius 0.05 and
    // starts at 4.5, so it touches from about 4.85 and is clear again at about 5.15.
    OZFixtureDef thin = BoxFixture(OZVector2(0.2f, 4), 0.0f);
    thin.mSensor = true;
    OZPhysicsObject* sensor = Add(BodyDef(OZPhysicsObjectDef::Static, thin, "Sensor"), OZVector2(5, 0), &sensorHears);
    OZPhysicsObjectDef bulletDef = BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.1f), "Bullet");
    bulletDef.mBullet = true;
    // Without gravity the bullet keeps to y = 0 and its speed stays 10, which lets the checks
    // below compare it closely.
    bulletDef.mGravityScale = 0.0f;
    OZPhysicsObject* bullet = Add(bulletDef, OZVector2(4.5f, 0), &bulletHears);
    bullet->SetLinearVelocity(OZVector2(10, 0));

    // One frame of four steps: the bullet enters and leaves the sensor.
    Frame(0.1);
    ASSERT_EQ(mWorld.GetLastStepCount(), 4);
    // Past 5.3 the bullet has left the sensor, so a look at the contacts after the frame would
    // find none. The record queued at the begin is what preserves the touch, and the contact's end
    // does not cancel it.
    EXPECT_GT(BodyPosition(bullet).x, 5.3f);
    EXPECT_EQ(bulletHears.mBegins.size(), 1u);
    EXPECT_EQ(bulletHears.mEnds.size(), 1u);
    ASSERT_EQ(bulletHears.mCollisions.size(), 1u);
    ASSERT_EQ(sensorHears.mCollisions.size(), 1u);
    EXPECT_EQ(bulletHears.mCollisions[0].mpOther, sensor);
    EXPECT_EQ(sensorHears.mCollisions[0].mpOther, bullet);
    // A sensor contact has no manifold: the normal is zero, not garbage.
    EXPECT_EQ(bulletHears.mCollisions[0].mNormal, OZVector2());
    EXPECT_NEAR(bulletHears.mCollisions[0].mVelocity.x, 10.0f, 1e-4f);
    // A sensor takes no response.
    EXPECT_NEAR(bullet->GetLinearVelocity().x, 10.0f, 1e-4f);
}

// Returning true from the pre-solve handler disables the contact, and false keeps it solid. Box2D
// enables a contact again in each step, so the handler must go on answering true until the ball is
// clear of the platform.
TEST_F(OZPhysicsContactTest, PreSolveCanLetABallThroughAPlatform)
{
    for (bool letThrough : {false, true}) {
        SCOPED_TRACE(letThrough);
        OZPhysicsWorld world;
        OZPhysicsObject platform(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(10, 0.5f), 0.0f)));
        world.AddObject(&platform, OZVector2(0, 0), OZAngle());
        OZPhysicsObjectDef ballDef = BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.5f), "Ball");
        ballDef.mGravityScale = 0.0f;
        OZPhysicsObject ball(ballDef);
        RecordingDelegate& ballHears = Hears();
        ballHears.mOnPreSolve = [&](const OZPreSolveInfo& info) {
            EXPECT_EQ(info.mpSelf, &ball);
            EXPECT_EQ(info.mpOther, &platform);
            // With the contact disabled the ball keeps its velocity along the normal, so the
            // product stays nonzero on the way through and the answer stays true.
            return letThrough && info.mRelativeVelocity.Dot(info.mNormal) != 0.0f;
        };
        ball.SetDelegate(&ballHears);
        world.AddObject(&ball, OZVector2(0, -1.5f), OZAngle());
        ball.SetLinearVelocity(OZVector2(0, 5));
        mClock.Clock().SetFixedDelta(OZPhysicsWorld::kStep);
        // This world is local to the pass, so the clock and the step are driven by hand here: the
        // clock moves on by one step's time before each Step.
        for (int i = 0; i < 40; ++i) {
            mClock.Advance(OZPhysicsWorld::kStep);
            world.Step();
        }
        mClock.Clock().SetFixedDelta(0.0);

        ASSERT_FALSE(ballHears.mPreSolves.empty());
        const OZPreSolveInfo& first = ballHears.mPreSolves.front();
        EXPECT_NEAR(first.mApproachSpeed, 5.0f, 0.05f);
        // Only the size of the normal is checked. Unlike the begin and collision normals, the one
        // before solving is not turned towards the receiver, and both sides get the same vector.
        EXPECT_NEAR(std::fabs(first.mNormal.y), 1.0f, 1e-4f);
        const float y = ball.GetBody()->GetPosition().y;
        if (letThrough) {
            // Platform and ball each reach 0.25 from their centres, so they touch at y = -0.5. A
            // blocked ball stays near there, below -0.4, while one let through crosses 0 and goes
            // on at nearly its full speed of 5.
            EXPECT_GT(y, 1.0f);
            EXPECT_GT(ball.GetLinearVelocity().y, 4.9f);
        } else {
            EXPECT_LT(y, -0.4f);
        }
        world.RemoveObject(&ball);
        world.RemoveObject(&platform);
    }
}

// One true answer is enough to disable the contact, yet it must not cut the questions short: equal
// counts show that the ball was asked each time the ground was.
TEST_F(OZPhysicsContactTest, BothObjectsAreAskedBeforeSolving)
{
    RecordingDelegate& groundHears = Hears();
    RecordingDelegate& ballHears = Hears();
    // The ground lets everything through; the ball is still asked.
    groundHears.mOnPreSolve = [](const OZPreSolveInfo&) { return true; };
    AddGround(&groundHears);
    OZPhysicsObject* ball = AddFallingBall(&ballHears);
    RunSteps(40);
    EXPECT_FALSE(groundHears.mPreSolves.empty());
    EXPECT_EQ(ballHears.mPreSolves.size(), groundHears.mPreSolves.size());
    // Both see the same normal and relative velocity.
    EXPECT_EQ(ballHears.mPreSolves[0].mNormal, groundHears.mPreSolves[0].mNormal);
    EXPECT_EQ(ballHears.mPreSolves[0].mRelativeVelocity, groundHears.mPreSolves[0].mRelativeVelocity);
    // A ball at rest on the ground would have its centre near 0.5, so below -1 it has fallen
    // through.
    EXPECT_LT(BodyPosition(ball).y, -1.0f);
}

// Changes asked for from inside the contact callbacks, while the world is
// locked: Box2D aborts on each of them, so they wait for the step to end.
TEST_F(OZPhysicsContactTest, BodyChangesInsideCallbacksWaitForTheStep)
{
    oztest::LogCapture log;
    RecordingDelegate& groundHears = Hears();
    RecordingDelegate& ballHears = Hears();
    OZPhysicsObject* ground = AddGround(&groundHears);
    OZPhysicsObject* ball = AddFallingBall(&ballHears);
    OZPhysicsObject late(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.5f), "Late"));
    b2Joint* joint = nullptr;
    ballHears.mOnBegin = [&](OZPhysicsObject*) {
        EXPECT_TRUE(mWorld.IsLocked());
        ball->SetTransform(OZVector2(20, 10), OZAngle::FromDegrees(90));
        ball->SetBodyType(OZPhysicsObjectDef::Kinematic);
        ground->SetActive(false);
        mWorld.AddObject(&late, OZVector2(-20, 10), OZAngle());
        // An addition is not visible until the step ends, unlike a removal, which HasObject
        // reflects at once.
        EXPECT_FALSE(mWorld.HasObject(&late));
        joint = mWorld.CreateWeldJoint(ground, ball, OZVector2(), 0, 0);
    };
    RunUntilContact(ballHears);
    ASSERT_EQ(ballHears.mBegins.size(), 1u);
    EXPECT_FALSE(mWorld.IsLocked());
    // RunUntilContact returns after the step has ended, so the changes that waited have been
    // applied by now.
    EXPECT_NEAR(BodyPosition(ball).x, 20.0f, 1e-4f);
    EXPECT_NEAR(ball->GetBody()->GetAngle(), 1.5707963f, 1e-5f);
    EXPECT_EQ(ball->GetBody()->GetType(), b2_kinematicBody);
    EXPECT_FALSE(ground->GetBody()->IsEnabled());
    EXPECT_TRUE(mWorld.HasObject(&late));
    EXPECT_EQ(late.GetWorld(), &mWorld);
    // A joint cannot wait (its caller wants it now): it is refused.
    EXPECT_EQ(joint, nullptr);
    EXPECT_TRUE(log.Contains("weld joint asked for while the world is locked"));
    // The object is local to this test while the world belongs to the fixture, so it is taken out
    // before it goes out of scope.
    mWorld.RemoveObject(&late);
}

TEST_F(OZPhysicsContactTest, AnObjectRemovedInsideACallbackStillHearsItsCollision)
{
    RecordingDelegate& groundHears = Hears();
    RecordingDelegate& ballHears = Hears();
    OZPhysicsObject* ground = AddGround(&groundHears);
    OZPhysicsObject* ball = AddFallingBall(&ballHears);
    const int bodies = mWorld.GetB2World()->GetBodyCount();
    // The removal has two stages: the links between object, body and world are cut inside the
    // callback, while the b2Body stays counted because a locked Box2D world cannot destroy it.
    ballHears.mOnBegin = [&](OZPhysicsObject*) {
        mWorld.RemoveObject(ball);
        // Out of the world at once; the body goes when the step ends.
        EXPECT_FALSE(mWorld.HasObject(ball));
        EXPECT_EQ(ball->GetBody(), nullptr);
        EXPECT_EQ(ball->GetWorld(), nullptr);
        EXPECT_EQ(mWorld.GetB2World()->GetBodyCount(), bodies);
    };
    // The queued collision reaches the removed object, whose body operations
    // then do nothing.
    ballHears.mOnCollision = [&](const OZCollisionInfo&) {
        // The object has no body any more, so these calls must tolerate that: the setters have no
        // effect, and the getters answer false and zero.
        ball->ApplyImpulse(OZVector2(0, 10));
        ball->SetLinearVelocity(OZVector2(1, 1));
        ball->SetTransform(OZVector2(1, 1), OZAngle());
        ball->SetAwake(true);
        ball->SetCollisionsDisabled(true);
        ball->ScaleVelocityAndSpin(2.0f, 1.0f);
        EXPECT_FALSE(ball->IsAwake());
        EXPECT_EQ(ball->GetMass(), 0.0f);
    };
    RunUntilContact(ballHears);
    EXPECT_EQ(ballHears.mCollisions.size(), 1u);
    EXPECT_EQ(groundHears.mCollisions.size(), 1u);
    EXPECT_EQ(mWorld.GetB2World()->GetBodyCount(), bodies - 1);
    // The ground heard the contact end when the body went.
    ASSERT_EQ(groundHears.mEnds.size(), 1u);
    // The end call still names the ball, since the object was only removed and is still alive. A
    // deleted object is treated differently, as the next test shows.
    EXPECT_EQ(groundHears.mEnds[0], ball);
    RunSteps(5);
    EXPECT_EQ(ground->GetBody()->GetContactList(), nullptr);
}

TEST_F(OZPhysicsContactTest, AnObjectDeletedInsideACallbackIsForgotten)
{
    RecordingDelegate& groundHears = Hears();
    RecordingDelegate& ballHears = Hears();
    OZPhysicsObject* ground = AddGround(&groundHears);
    OZPhysicsObject* ball = AddFallingBall(&ballHears);
    // The ground deletes the ball when they touch, before the ball hears of it.
    groundHears.mOnBegin = [&](OZPhysicsObject* other) {
        EXPECT_EQ(other, ball);
        Delete(ball);
    };
    RunUntilContact(groundHears);
    // The ground's queued record no longer names the deleted ball.
    ASSERT_EQ(groundHears.mCollisions.size(), 1u);
    // The record itself survives the deletion and only its pointer is cleared, so the ground still
    // learns that it was hit.
    EXPECT_EQ(groundHears.mCollisions[0].mpOther, nullptr);
    EXPECT_EQ(mWorld.GetObjects().Size(), 1u);
    EXPECT_EQ(mWorld.GetB2World()->GetBodyCount(), 1);
    RunSteps(5);
    EXPECT_EQ(ground->GetBody()->GetContactList(), nullptr);
}

// Both balls start at the same height and land in the same step, which queues four records: two
// for the ground and one for each ball.
TEST_F(OZPhysicsContactTest, DeliveryHandlersMayDeleteObjectsStillQueued)
{
    RecordingDelegate& groundHears = Hears();
    RecordingDelegate& leftHears = Hears();
    RecordingDelegate& rightHears = Hears();
    AddGround(&groundHears);
    OZPhysicsObject* left =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f), "Left"), OZVector2(-3, 1.0f), &leftHears);
    OZPhysicsObject* right =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f), "Right"), OZVector2(3, 1.0f), &rightHears);
    // The first record delivered deletes both balls: their later records are skipped.
    auto deleteBoth = [&](const OZCollisionInfo&) {
        Delete(left);
        Delete(right);
    };
    groundHears.mOnCollision = deleteBoth;
    leftHears.mOnCollision = deleteBoth;
    rightHears.mOnCollision = deleteBoth;
    RunUntilContact(groundHears);
    ASSERT_EQ(groundHears.mCollisions.size(), 2u);
    // If a ball's own record comes first, it is heard before the deletion, which allows one here.
    // After that neither ball can hear anything.
    EXPECT_LE(leftHears.mCollisions.size() + rightHears.mCollisions.size(), 1u);
    // The ground's later record names no deleted ball.
    EXPECT_EQ(groundHears.mCollisions[1].mpOther, nullptr);
    EXPECT_EQ(mWorld.GetObjects().Size(), 1u);
    RunSteps(2);
}

TEST_F(OZPhysicsContactTest, AStepFromInsideAStepIsRefused)
{
    oztest::LogCapture log;
    RecordingDelegate& ballHears = Hears();
    AddGround();
    AddFallingBall(&ballHears);
    // A step is asked for from both stages, inside the locked Box2D step and during delivery.
    // Running either would re-enter the world in the middle of its work; refused, they leave the
    // single collision delivered once.
    ballHears.mOnBegin = [&](OZPhysicsObject*) { mWorld.Step(); };
    ballHears.mOnCollision = [&](const OZCollisionInfo&) { mWorld.Step(); };
    RunUntilContact(ballHears);
    EXPECT_EQ(ballHears.mCollisions.size(), 1u);
    EXPECT_TRUE(log.Contains("a step asked for inside a step"));
}

} // namespace
