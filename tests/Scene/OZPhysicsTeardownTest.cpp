/*
 * Checks who lets go of whom when a physics world, an object or a ground object goes away. Two
 * cases delete the world while objects are still in it, one deletes an object while its world
 * lives on, and the last replaces the ground object. The world only borrows what AddObject is
 * given but owns what SetGroundObject is given. Objects tell their delegates of lost joints, so
 * the delegates are declared first and outlive them.
 */
#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::CircleFixture;
using oztest::RecordingDelegate;

// Worlds are deleted with their scene, often before the actors' objects; and
// objects die in any order. Each case runs under AddressSanitizer.

TEST(OZPhysicsTeardown, AWorldDeletedWithLiveObjectsLetsThemGo)
{
    oztest::PhysicsClock clock;
    RecordingDelegate crateHears;
    RecordingDelegate floorHears;
    OZPhysicsObject crate(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1), 0.5f), "Crate"));
    OZPhysicsObject floor(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(20, 2), 1.0f), "Floor"));
    crate.SetDelegate(&crateHears);
    floor.SetDelegate(&floorHears);
    {
        auto world = std::make_unique<OZPhysicsWorld>();
        world->AddObject(&floor, OZVector2(0, -1), OZAngle());
        // The crate's bottom is at 0.4 - 0.5 = -0.1 and the floor's top at -1 + 1 = 0, so the
        // boxes overlap and touch in the first step.
        world->AddObject(&crate, OZVector2(0, 0.4f), OZAngle());
        world->SetGroundObject(new OZPhysicsObject(BodyDef(OZPhysicsObjectDef::Static, CircleFixture(0.1f), "G")));
        ASSERT_NE(world->CreateWeldJoint(nullptr, &crate, OZVector2(0, 0.4f), 1, 1), nullptr);
        ASSERT_NE(world->CreateWeldJoint(&floor, &crate, OZVector2(0, 0), 1, 1), nullptr);
        world->AddBuoyancyPair(floor.GetBody()->GetFixtureList(), crate.GetBody()->GetFixtureList());
        // 0.05 s is worth two steps of 0.025 s, so the world goes away after contacts, joints and
        // buoyancy have been in use.
        clock.Advance(0.05);
        world->Step();
        world.reset();
    }
    // Not told, and not deleted, but let go of.
    EXPECT_TRUE(crateHears.mJointsDestroyed.empty());
    EXPECT_TRUE(floorHears.mJointsDestroyed.empty());
    // With no body left, these calls must do nothing rather than reach into the deleted world.
    for (OZPhysicsObject* object : {&crate, &floor}) {
        EXPECT_EQ(object->GetWorld(), nullptr);
        EXPECT_EQ(object->GetBody(), nullptr);
        object->SetTransform(OZVector2(1, 1), OZAngle());
        object->ApplyImpulse(OZVector2(1, 1));
        object->SetBodyType(OZPhysicsObjectDef::Kinematic);
        EXPECT_FALSE(object->IsAwake());
    }
    // They may join another world.
    OZPhysicsWorld next;
    // The new world is declared last and so destroyed first, which lets go of the crate once more.
    next.AddObject(&crate, OZVector2(), OZAngle());
    EXPECT_TRUE(next.HasObject(&crate));
}

TEST(OZPhysicsTeardown, ADeletedObjectLeavesItsWorld)
{
    oztest::PhysicsClock clock;
    OZPhysicsWorld world;
    RecordingDelegate anchorHears;
    OZPhysicsObject anchor(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(1, 1), 0.0f), "Anchor"));
    anchor.SetDelegate(&anchorHears);
    world.AddObject(&anchor, OZVector2(0, 5), OZAngle());
    {
        // The inner block ends the ball's life while the world and the anchor it is joined to are
        // still there.
        OZPhysicsObject ball(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1), "Ball"));
        world.AddObject(&ball, OZVector2(0, 0), OZAngle());
        ASSERT_NE(world.CreateRevoluteJoint(&anchor, &ball, OZVector2(0, 5), nullptr), nullptr);
        EXPECT_EQ(world.GetB2World()->GetBodyCount(), 2);
    }
    EXPECT_EQ(world.GetObjects().Size(), 1u);
    EXPECT_EQ(world.GetB2World()->GetBodyCount(), 1);
    EXPECT_EQ(world.GetB2World()->GetJointCount(), 0);
    // The joint's other owner heard of it, with no object for the dead side.
    ASSERT_EQ(anchorHears.mJointsDestroyed.size(), 1u);
    EXPECT_EQ(anchorHears.mJointsDestroyed[0], nullptr);
    // A step after the deletion would run into anything the world still kept of the ball.
    clock.Advance(0.05);
    world.Step();
    world.RemoveObject(&anchor);
}

TEST(OZPhysicsTeardown, AnObjectDeletedAfterItsWorldTouchesNothing)
{
    auto world = std::make_unique<OZPhysicsWorld>();
    auto ball = std::make_unique<OZPhysicsObject>(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1)));
    world->AddObject(ball.get(), OZVector2(), OZAngle());
    world.reset();
    // There is nothing to expect here: the case passes if the ball's destructor does not reach for
    // the freed world.
    ball.reset();
}

TEST(OZPhysicsTeardown, AGroundObjectIsReplacedAndDeletedByItsWorld)
{
    OZPhysicsWorld world;
    world.SetGroundObject(new OZPhysicsObject(BodyDef(OZPhysicsObjectDef::Static, CircleFixture(1), "First")));
    OZPhysicsObject* first = world.GetGroundObject();
    EXPECT_TRUE(world.HasObject(first));
    world.SetGroundObject(new OZPhysicsObject(BodyDef(OZPhysicsObjectDef::Static, CircleFixture(1), "Second")));
    // Still one object and one body, so the first ground object left when the second came.
    EXPECT_EQ(world.GetObjects().Size(), 1u);
    EXPECT_EQ(world.GetGroundObject()->GetName(), "Second");
    EXPECT_EQ(world.GetB2World()->GetBodyCount(), 1);
    // Setting the same object again must keep it, not delete it as a replaced one.
    world.SetGroundObject(world.GetGroundObject());
    EXPECT_EQ(world.GetB2World()->GetBodyCount(), 1);
}

} // namespace
