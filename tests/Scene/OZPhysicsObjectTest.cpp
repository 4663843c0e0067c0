/*
 * Tests a physics object in its two states: outside a world, where it holds only the values it was
 * given, and inside one, where it also drives a Box2D body. The first tests build objects on their
 * own and check the copied description, the calls passed to the delegate and the refusal of values
 * that are not finite. The tests on the world fixture add objects to mWorld, change them through
 * their setters and read the result back from the body and its fixtures. Several of them pin down
 * where the stored values and the body's values differ.
 */
#include "Code/Scene/OZPhysicsObject.h"

#include "Code/Scene/OZPhysicsWorld.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::CircleFixture;
using oztest::RecordingDelegate;

TEST(OZPhysicsObject, CopiesItsDescriptionAndSharesVertexLists)
{
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Kinematic;
    def.mGravityScale = 0.5f;
    def.mFixedRotation = true;
    def.mName = "Crate";
    OZFixtureDef chain = oztest::ChainFixture(OZPolygon{OZVector2(0, 0), OZVector2(1, 0)}, false);
    def.mFixtureDefs.Append(chain);
    // A weak pointer watches the list without adding to its use count.
    std::weak_ptr<OZPolygon> vertices = chain.mVertices;
    {
        OZPhysicsObject object(def);
        EXPECT_EQ(object.GetBodyType(), OZPhysicsObjectDef::Kinematic);
        EXPECT_EQ(object.GetGravityScale(), 0.5f);
        EXPECT_TRUE(object.IsFixedRotation());
        EXPECT_EQ(object.GetName(), "Crate");
        // From here to GetBody, the values an object has before anyone sets them or adds it to a
        // world.
        EXPECT_EQ(object.mForceScale, 1.0f);
        EXPECT_TRUE(object.IsCollisionEnabled());
        EXPECT_FALSE(object.IsActorCollider());
        EXPECT_EQ(object.GetArea(), nullptr);
        EXPECT_EQ(object.GetCollisionCategory(), 0);
        EXPECT_EQ(object.GetWorld(), nullptr);
        EXPECT_EQ(object.GetBody(), nullptr);
        ASSERT_EQ(object.GetFixtureDefs().Size(), 1u);
        // The list is shared by every copy of the description.
        EXPECT_EQ(object.GetFixtureDefs()[0].mVertices, chain.mVertices);
        // One use each for chain, the copy inside def and the copy inside the object. Copying the
        // points themselves would leave the count at 2.
        EXPECT_EQ(chain.mVertices.use_count(), 3);
    }
    // Releasing the last copy frees it.
    def.mFixtureDefs.Clear();
    // The object went with its block and def's copy with Clear, so this is the last use.
    chain.mVertices.reset();
    EXPECT_TRUE(vertices.expired());
}

TEST(OZPhysicsObject, ForwardsToItsDelegate)
{
    OZPhysicsObject object(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1)));
    OZCollisionInfo info;
    info.mNormal = OZVector2(0, 1);
    OZPreSolveInfo preSolve;
    // Without a delegate: neutral answers.
    EXPECT_FALSE(object.IsInGroup(3));
    // False is also the answer without a delegate, which is why the delegate below answers true:
    // only then can a passed-on call be told from the default.
    EXPECT_FALSE(object.OnPreSolve(preSolve));
    object.OnCollision(info);
    object.OnPostSolve(nullptr, nullptr, nullptr);

    RecordingDelegate delegate;
    delegate.mGroup = 3;
    delegate.mOnPreSolve = [](const OZPreSolveInfo&) { return true; };
    object.SetDelegate(&delegate);
    EXPECT_EQ(object.GetDelegate(), &delegate);
    EXPECT_TRUE(object.IsInGroup(3));
    EXPECT_FALSE(object.IsInGroup(4));
    EXPECT_TRUE(object.OnPreSolve(preSolve));
    object.OnCollision(info);
    object.OnPostSolve(nullptr, nullptr, nullptr);
    // OnCollision was called twice, but the first call came before the delegate was set and went
    // nowhere.
    ASSERT_EQ(delegate.mCollisions.size(), 1u);
    EXPECT_EQ(delegate.mCollisions[0].mNormal, OZVector2(0, 1));
    EXPECT_EQ(delegate.mPostSolves, 1);

    // The engine's delegate defaults are neutral.
    OZPhysicsObject::Delegate neutral;
    EXPECT_FALSE(neutral.IsInGroup(0));
    EXPECT_FALSE(neutral.OnPreSolve(preSolve));
}

// An object without a body has nowhere to keep its awake state, velocity or spin, so those setters
// do nothing. Position, angle, gravity scale, type and constant force are kept in the object
// itself.
TEST(OZPhysicsObject, OutsideAWorldOnlyTheStoredValuesChange)
{
    OZPhysicsObject object(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1)));
    EXPECT_FALSE(object.IsAwake());
    object.SetAwake(true);
    // Being awake belongs to the body, so the request leaves no trace.
    EXPECT_FALSE(object.IsAwake());
    object.SetActive(false);
    object.SetLinearVelocity(OZVector2(1, 2));
    object.SetAngularVelocity(3);
    object.ApplyImpulse(OZVector2(1, 1));
    object.SetCollisionsDisabled(true);
    object.ScaleVelocityAndSpin(2, 1);
    EXPECT_EQ(object.GetMass(), 0.0f);
    // The velocity (1, 2) set above was not kept for later.
    EXPECT_EQ(object.GetLinearVelocity(), OZVector2());

    object.SetPosition(OZVector2(3, 4));
    EXPECT_EQ(object.GetPosition(), OZVector2(3, 4));
    object.SetTransform(OZVector2(5, 6), OZAngle::FromDegrees(90));
    EXPECT_EQ(object.GetPosition(), OZVector2(5, 6));
    // The angle is stored in radians: 90 degrees come to about 1.5708.
    EXPECT_FLOAT_EQ(object.GetAngle(), 90 * 0.017453292f);
    object.SetGravityScale(0.25f);
    EXPECT_EQ(object.GetGravityScale(), 0.25f);

    // The type is only recorded, and the constant force cleared.
    object.SetConstantForce(OZVector2(1, 0));
    EXPECT_EQ(object.GetConstantForce(), OZVector2(1, 0));
    object.SetBodyType(OZPhysicsObjectDef::Static);
    EXPECT_EQ(object.GetBodyType(), OZPhysicsObjectDef::Static);
    // Changing the type drops the force that was set while the object was dynamic.
    EXPECT_EQ(object.GetConstantForce(), OZVector2());
    // Static and kinematic objects take no constant force.
    object.SetConstantForce(OZVector2(1, 0));
    EXPECT_EQ(object.GetConstantForce(), OZVector2());
    object.SetBodyType(OZPhysicsObjectDef::Kinematic);
    object.SetConstantForce(OZVector2(1, 0));
    EXPECT_EQ(object.GetConstantForce(), OZVector2());
}

TEST(OZPhysicsObject, NonFiniteValuesAreRefused)
{
    oztest::LogCapture log;
    // Forgets which once-only lines were already logged, so that an earlier test cannot silence
    // the one expected here.
    OZResetLogOnce();
    OZPhysicsObject object(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1), "Odd"));
    // A good position first, so that a refused one can be seen to leave it in place.
    object.SetPosition(OZVector2(1, 1));
    object.SetPosition(OZVector2(NAN, 0));
    // The position here is fine, but the infinite angle refuses the whole call: the object stays
    // at (1, 1) and does not move to (0, 0).
    object.SetTransform(OZVector2(0, 0), OZAngle(INFINITY));
    // One bad component is enough to refuse the vector.
    object.SetConstantForce(OZVector2(NAN, 1));
    object.SetGravityScale(NAN);
    EXPECT_EQ(object.GetPosition(), OZVector2(1, 1));
    EXPECT_EQ(object.GetAngle(), 0.0f);
    EXPECT_EQ(object.GetConstantForce(), OZVector2());
    EXPECT_EQ(object.GetGravityScale(), 1.0f);
    EXPECT_TRUE(log.Contains("Body Odd: position (nan, 0) is not finite; ignored"));
}

class OZPhysicsObjectWorldTest : public oztest::PhysicsWorldTest {
protected:
    // A ball of radius 0.5 without gravity, so its velocity changes only when a test changes it,
    // even across steps.
    OZPhysicsObject* AddBall(const OZVector2& position = OZVector2(), bool fixedRotation = false)
    {
        OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f), "Ball");
        def.mGravityScale = 0.0f;
        def.mFixedRotation = fixedRotation;
        return Add(def, position);
    }
};

TEST_F(OZPhysicsObjectWorldTest, AddingMakesTheBodyFromTheDescription)
{
    // The values below differ from Box2D's own defaults, so a field that was not carried over to
    // the body would show.
    OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Kinematic, BoxFixture(OZVector2(2, 1)));
    def.mGravityScale = 0.5f;
    def.mLinearDamping = 0.25f;
    def.mAngularDamping = 0.75f;
    def.mBullet = true;
    def.mAllowSleep = false;
    def.mFixedRotation = true;
    // The object lives on the stack, so the test has to take it out of mWorld before it returns.
    OZPhysicsObject object(def);
    mWorld.AddObject(&object, OZVector2(1, 2), OZAngle::FromDegrees(45));
    b2Body* body = object.GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(object.GetWorld(), &mWorld);
    EXPECT_TRUE(mWorld.HasObject(&object));
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(1, 2));
    EXPECT_FLOAT_EQ(body->GetAngle(), 45 * 0.017453292f);
    EXPECT_EQ(object.GetPosition(), OZVector2(1, 2));
    EXPECT_FLOAT_EQ(object.GetAngle(), 45 * 0.017453292f);
    EXPECT_EQ(body->GetGravityScale(), 0.5f);
    EXPECT_EQ(body->GetLinearDamping(), 0.25f);
    EXPECT_EQ(body->GetAngularDamping(), 0.75f);
    EXPECT_TRUE(body->IsBullet());
    EXPECT_FALSE(body->IsSleepingAllowed());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_TRUE(body->IsAwake());
    // The body's user data leads back to the object.
    EXPECT_EQ(reinterpret_cast<OZPhysicsObject*>(body->GetUserData().pointer), &object);

    mWorld.RemoveObject(&object);
    EXPECT_EQ(object.GetBody(), nullptr);
    EXPECT_EQ(object.GetWorld(), nullptr);
    EXPECT_FALSE(mWorld.HasObject(&object));
    // The body is destroyed with the removal, not merely let go.
    EXPECT_EQ(mWorld.GetB2World()->GetBodyCount(), 0);
    // Removing again, or an object never added, changes nothing; it may be added again.
    mWorld.RemoveObject(&object);
    mWorld.RemoveObject(nullptr);
    mWorld.AddObject(&object, OZVector2(), OZAngle());
    EXPECT_TRUE(mWorld.HasObject(&object));
    mWorld.RemoveObject(&object);
}

TEST_F(OZPhysicsObjectWorldTest, FixturesTakeTheirFilterAndMaterial)
{
    OZFixtureDef fixture = BoxFixture(OZVector2(1, 1), 2.0f);
    fixture.mGroup = -7;
    fixture.mCategory = 0x0004;
    fixture.mMask = 0x00F0;
    fixture.mFriction = 0.6f;
    fixture.mRestitution = 0.3f;
    fixture.mSensor = true;
    OZPhysicsObject* box = Add(BodyDef(OZPhysicsObjectDef::Dynamic, fixture), OZVector2());
    const b2Fixture* made = box->GetBody()->GetFixtureList();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFilterData().groupIndex, -7);
    EXPECT_EQ(made->GetFilterData().categoryBits, 0x0004);
    EXPECT_EQ(made->GetFilterData().maskBits, 0x00F0);
    EXPECT_EQ(made->GetFriction(), 0.6f);
    EXPECT_EQ(made->GetRestitution(), 0.3f);
    EXPECT_EQ(made->GetDensity(), 2.0f);
    EXPECT_TRUE(made->IsSensor());
    // An area of 1 times a density of 2. Box2D counts a sensor's mass like any other fixture's.
    EXPECT_FLOAT_EQ(box->GetMass(), 2.0f);
}

// SetPosition turns the body back to angle 0 but leaves the object's stored angle alone, so the
// two disagree until a step copies the body's angle back.
TEST_F(OZPhysicsObjectWorldTest, SetPositionResetsTheBodyAngleButNotTheStoredOne)
{
    OZPhysicsObject* ball = AddBall();
    ball->SetTransform(OZVector2(1, 1), OZAngle(0.5f));
    EXPECT_FLOAT_EQ(ball->GetBody()->GetAngle(), 0.5f);
    ball->SetPosition(OZVector2(2, 3));
    EXPECT_EQ(ball->GetBody()->GetPosition(), b2Vec2(2, 3));
    EXPECT_EQ(ball->GetBody()->GetAngle(), 0.0f);
    // Still the angle from SetTransform, while the body is already at 0.
    EXPECT_FLOAT_EQ(ball->GetAngle(), 0.5f);
    // A moving body's next step records the body's own angle.
    ball->SetLinearVelocity(OZVector2(1, 0));
    RunSteps(1);
    EXPECT_EQ(ball->GetAngle(), 0.0f);
}

TEST_F(OZPhysicsObjectWorldTest, VelocitiesWakeTheBodyAndImpulsesMoveOnlyDynamicOnes)
{
    OZPhysicsObject* ball = AddBall();
    ball->SetAwake(false);
    EXPECT_FALSE(ball->IsAwake());
    ball->SetLinearVelocity(OZVector2());
    // A zero velocity does not wake a sleeping body; the nonzero one below does.
    EXPECT_FALSE(ball->IsAwake());
    ball->SetLinearVelocity(OZVector2(2, 0));
    EXPECT_TRUE(ball->IsAwake());
    EXPECT_EQ(ball->GetLinearVelocity(), OZVector2(2, 0));
    ball->SetAwake(false);
    ball->SetAngularVelocity(1.5f);
    EXPECT_TRUE(ball->IsAwake());
    EXPECT_EQ(ball->GetBody()->GetAngularVelocity(), 1.5f);

    ball->SetLinearVelocity(OZVector2());
    // The mass cancels out: an impulse of mass times 3 adds 3 to the velocity.
    ball->ApplyImpulse(OZVector2(ball->GetMass() * 3.0f, 0));
    EXPECT_NEAR(ball->GetLinearVelocity().x, 3.0f, 1e-5f);
    ball->SetBodyType(OZPhysicsObjectDef::Kinematic);
    EXPECT_EQ(ball->GetBody()->GetType(), b2_kinematicBody);
    // Clears the velocity left from the impulse above, so that any motion seen next could come
    // only from the new impulse.
    ball->SetLinearVelocity(OZVector2());
    // Box2D gives impulses to dynamic bodies only.
    ball->ApplyImpulse(OZVector2(10, 0));
    EXPECT_EQ(ball->GetLinearVelocity(), OZVector2());
    ball->SetBodyType(OZPhysicsObjectDef::Static);
    EXPECT_EQ(ball->GetBody()->GetType(), b2_staticBody);
    ball->SetActive(false);
    // Active on the object is what Box2D calls enabled on the body.
    EXPECT_FALSE(ball->GetBody()->IsEnabled());
    ball->SetGravityScale(2.0f);
    EXPECT_EQ(ball->GetBody()->GetGravityScale(), 2.0f);
}

TEST_F(OZPhysicsObjectWorldTest, ScaleVelocityAndSpin)
{
    // At rest: nothing changes, not even the spin.
    OZPhysicsObject* resting = AddBall(OZVector2(0, 0));
    resting->SetAngularVelocity(1.0f);
    resting->ScaleVelocityAndSpin(2.0f, 3.0f);
    EXPECT_EQ(resting->GetLinearVelocity(), OZVector2());
    // With no linear velocity the call leaves the spin of 1 as it was, and does not set it to
    // speed x spin, which would be 0.
    EXPECT_EQ(resting->GetBody()->GetAngularVelocity(), 1.0f);

    // With fixed rotation only the velocity is scaled.
    OZPhysicsObject* fixed = AddBall(OZVector2(5, 0), true);
    fixed->SetLinearVelocity(OZVector2(3, 4));
    // The velocity is halved, (3, 4) to (1.5, 2), and the spin factor of 2 has no effect.
    fixed->ScaleVelocityAndSpin(0.5f, 2.0f);
    EXPECT_EQ(fixed->GetLinearVelocity(), OZVector2(1.5f, 2.0f));
    EXPECT_EQ(fixed->GetBody()->GetAngularVelocity(), 0.0f);

    // Otherwise the spin is speed x spin, either way round.
    OZPhysicsObject* free = AddBall(OZVector2(10, 0));
    bool positive = false;
    bool negative = false;
    // A fixed seed for rand makes the run of directions the same each time.
    srand(7);
    for (int i = 0; i < 40; ++i) {
        // Set anew on each pass, or the factor of 2 would pile up: (6, 8), then (12, 16).
        free->SetLinearVelocity(OZVector2(3, 4));
        free->ScaleVelocityAndSpin(2.0f, 0.5f);
        EXPECT_EQ(free->GetLinearVelocity(), OZVector2(6, 8));
        const float spin = free->GetBody()->GetAngularVelocity();
        // The speed before scaling counts: (3, 4) has length 5, times 0.5 is 2.5. The scaled speed
        // of 10 would give 5.
        EXPECT_FLOAT_EQ(std::fabs(spin), 2.5f);
        positive = positive || spin > 0;
        negative = negative || spin < 0;
    }
    EXPECT_TRUE(positive);
    EXPECT_TRUE(negative);
}

// Disabling clears the filter on each fixture. Enabling again writes the filter of the first
// fixture definition to all of them, so a second fixture with a filter of its own does not get it
// back.
TEST_F(OZPhysicsObjectWorldTest, ReEnabledCollisionsTakeTheFirstFixturesFilter)
{
    OZFixtureDef first = BoxFixture(OZVector2(1, 1));
    first.mCategory = 0x0002;
    first.mMask = 0x0003;
    first.mGroup = 5;
    OZFixtureDef second = CircleFixture(1);
    second.mCategory = 0x0100;
    second.mMask = 0x0200;
    second.mGroup = -2;
    OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Dynamic, first);
    def.mFixtureDefs.Append(second);
    OZPhysicsObject* body = Add(def, OZVector2());

    body->SetCollisionsDisabled(true);
    for (const b2Fixture* f = body->GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 0);
        EXPECT_EQ(f->GetFilterData().maskBits, 0);
        // The group has to go too: in Box2D two fixtures sharing a nonzero group ignore category
        // and mask, and a positive group would still collide.
        EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    }
    body->SetCollisionsDisabled(false);
    for (const b2Fixture* f = body->GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        // Holds for the second fixture as well, which began with 0x0100, 0x0200 and -2.
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0002);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0003);
        EXPECT_EQ(f->GetFilterData().groupIndex, 5);
    }

    // Without fixture definitions: Box2D's default filter.
    OZPhysicsObject* bare = Add(OZPhysicsObjectDef(), OZVector2(5, 0));
    // Made directly on the body, so the object has no definition to take a filter from.
    b2FixtureDef extra;
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    // Box2D clones the shape in CreateFixture, so a local one will do.
    extra.shape = &circle;
    // Not the default category, so the check below shows that it was overwritten.
    extra.filter.categoryBits = 0x0008;
    bare->GetBody()->CreateFixture(&extra);
    // Collisions were never disabled here; the call rewrites the filter all the same.
    bare->SetCollisionsDisabled(false);
    EXPECT_EQ(bare->GetBody()->GetFixtureList()->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(bare->GetBody()->GetFixtureList()->GetFilterData().maskBits, 0xFFFF);
}

TEST_F(OZPhysicsObjectWorldTest, DisabledCollisionsLetBodiesThrough)
{
    AddGround();
    OZPhysicsObject* ball = Add(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1.0f), "Ball"), OZVector2(0, 1));
    // Set before the first step, so no contact with the ground is ever made.
    ball->SetCollisionsDisabled(true);
    RunSteps(40);
    // Well below the ground, which would have held a ball that collides.
    EXPECT_LT(BodyPosition(ball).y, -2.0f);
}

} // namespace
