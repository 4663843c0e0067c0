#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;

/// A pool of fluid of density 1 whose surface is at y = 0, as the game's water
/// actor makes it: a sensor on a static body.
class OZPhysicsBuoyancyTest : public oztest::PhysicsWorldTest {
protected:
    void SetUp() override
    {
        OZFixtureDef water = BoxFixture(OZVector2(40, 20), 1.0f);
        water.mSensor = true;
        mpWater = Add(BodyDef(OZPhysicsObjectDef::Static, water, "Water"), OZVector2(0, -10));
    }
    /// A 1 x 1 box of the density at the position, floating in the pool. The
    /// fluid's drag is light: damping lets the box come to rest.
    OZPhysicsObject* AddFloater(float density, const OZVector2& position, float damping = 0.0f)
    {
        OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1), density), "Box");
        def.mLinearDamping = damping;
        def.mAngularDamping = damping;
        OZPhysicsObject* box = Add(def, position);
        mWorld.AddBuoyancyPair(Fixture(mpWater), Fixture(box));
        return box;
    }
    static b2Fixture* Fixture(OZPhysicsObject* object) { return object->GetBody()->GetFixtureList(); }

    OZPhysicsObject* mpWater = nullptr;
};

TEST_F(OZPhysicsBuoyancyTest, HalfAsDenseAsTheFluidFloatsHalfSubmerged)
{
    OZPhysicsObject* box = AddFloater(0.5f, OZVector2(0, 1), 2.0f);
    RunSteps(800);
    // Its centre settles on the surface: half of it below.
    EXPECT_NEAR(BodyPosition(box).y, 0.0f, 0.05f);
    EXPECT_NEAR(box->GetLinearVelocity().y, 0.0f, 0.05f);
}

TEST_F(OZPhysicsBuoyancyTest, ForceScaleZeroSinks)
{
    OZPhysicsObject* box = AddFloater(0.5f, OZVector2(0, 1));
    box->mForceScale = 0.0f;
    RunSteps(80);
    // Free fall: no buoyancy and no drag.
    EXPECT_LT(BodyPosition(box).y, -5.0f);
    EXPECT_NEAR(box->GetLinearVelocity().y, 80 * OZPhysicsWorld::kStep * OZPhysicsWorld::kGravityY, 0.01f);
}

TEST_F(OZPhysicsBuoyancyTest, LightBodiesFloatAtTheirCentreHeavierOnesAtTheSubmergedCentroid)
{
    // A box tilted by 30 degrees, half in: the submerged part's centroid lies
    // off the centre, so only a body heavier than 0.2 kg is turned by it.
    struct Case {
        float density; // kg for the unit box
        bool turns;
    };
    for (const Case& c : {Case{0.2f, false}, Case{0.21f, true}}) {
        OZPhysicsWorld world;
        OZFixtureDef water = BoxFixture(OZVector2(40, 20), 1.0f);
        water.mSensor = true;
        OZPhysicsObject pool(BodyDef(OZPhysicsObjectDef::Static, water, "Water"));
        world.AddObject(&pool, OZVector2(0, -10), OZAngle());
        OZPhysicsObject box(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1), c.density), "Box"));
        world.AddObject(&box, OZVector2(0.3f, 0.1f), OZAngle::FromDegrees(30));
        world.AddBuoyancyPair(Fixture(&pool), Fixture(&box));
        EXPECT_NEAR(box.GetMass(), c.density, 1e-6f);
        // Forces found after one step act in the next.
        mClock.Clock().SetFixedDelta(OZPhysicsWorld::kStep);
        for (int i = 0; i < 2; ++i) {
            mClock.Advance(OZPhysicsWorld::kStep);
            world.Step();
        }
        mClock.Clock().SetFixedDelta(0.0);
        if (c.turns) {
            EXPECT_GT(std::fabs(box.GetBody()->GetAngularVelocity()), 0.01f) << c.density;
        } else {
            EXPECT_EQ(box.GetBody()->GetAngularVelocity(), 0.0f) << c.density;
        }
        // Buoyancy pushed it up against gravity.
        EXPECT_GT(box.GetLinearVelocity().y, 2 * OZPhysicsWorld::kStep * OZPhysicsWorld::kGravityY + 0.1f) << c.density;
        world.RemoveObject(&box);
        world.RemoveObject(&pool);
    }
}

TEST_F(OZPhysicsBuoyancyTest, AboveTheSurfaceNothingActs)
{
    OZPhysicsObject* box = AddFloater(0.5f, OZVector2(0, 10));
    RunSteps(4);
    EXPECT_NEAR(box->GetLinearVelocity().y, 4 * OZPhysicsWorld::kStep * OZPhysicsWorld::kGravityY, 1e-4f);
}

TEST_F(OZPhysicsBuoyancyTest, RemovingEitherBodyErasesItsPairs)
{
    OZPhysicsObject* first = AddFloater(0.5f, OZVector2(-2, 0));
    OZPhysicsObject* second = AddFloater(0.5f, OZVector2(2, 0));
    ASSERT_EQ(mWorld.GetBuoyancyPairs().size(), 2u);
    mWorld.RemoveObject(first);
    EXPECT_EQ(mWorld.GetBuoyancyPairs().size(), 1u);
    RunSteps(2);
    Delete(second);
    EXPECT_TRUE(mWorld.GetBuoyancyPairs().empty());
    // The fluid going takes its pairs with it too.
    OZPhysicsObject* third = AddFloater(0.5f, OZVector2(0, 0));
    ASSERT_EQ(mWorld.GetBuoyancyPairs().size(), 1u);
    mWorld.RemoveObject(mpWater);
    EXPECT_TRUE(mWorld.GetBuoyancyPairs().empty());
    RunSteps(2);
    EXPECT_LT(third->GetLinearVelocity().y, 0.0f);
}

TEST_F(OZPhysicsBuoyancyTest, PairsActInTheOrderTheyWereAddedWhereverTheirFixturesLie)
{
    // One box in three overlapping pools: the forces are summed on its body
    // pair by pair, and a float sum depends on its order. The pairs are added
    // against the order of the pools' fixture addresses.
    OZPhysicsObject* box = AddFloater(0.5f, OZVector2(0, 0));
    std::vector<b2Fixture*> pools = {Fixture(mpWater)};
    for (int i = 0; i < 2; ++i) {
        OZFixtureDef water = BoxFixture(OZVector2(40, 20), 1.0f);
        water.mSensor = true;
        pools.push_back(Fixture(Add(BodyDef(OZPhysicsObjectDef::Static, water, "Water"), OZVector2(0, -10))));
    }
    mWorld.RemoveBuoyancyPair(Fixture(mpWater), Fixture(box));
    std::sort(pools.begin(), pools.end(), std::greater<b2Fixture*>());
    for (b2Fixture* pool : pools) {
        mWorld.AddBuoyancyPair(pool, Fixture(box));
    }
    mWorld.AddBuoyancyPair(pools.front(), Fixture(box));
    std::vector<b2Fixture*> order;
    for (const auto& pair : mWorld.GetBuoyancyPairs()) {
        EXPECT_EQ(pair.second, Fixture(box));
        order.push_back(pair.first);
    }
    EXPECT_EQ(order, pools) << "each pair once, in the order added";

    mWorld.RemoveBuoyancyPair(pools[1], Fixture(box));
    order.clear();
    for (const auto& pair : mWorld.GetBuoyancyPairs()) {
        order.push_back(pair.first);
    }
    EXPECT_EQ(order, (std::vector<b2Fixture*>{pools[0], pools[2]}));
}

} // namespace
