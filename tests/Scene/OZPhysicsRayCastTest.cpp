#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;

/// Three unit boxes along the x axis, at x = 2 (group 1), 4 (group 2, a
/// sensor) and 6 (group -3). A ray from the origin meets their near faces at
/// 1.5, 3.5 and 5.5.
class OZPhysicsRayCastTest : public oztest::PhysicsWorldTest {
protected:
    void SetUp() override
    {
        AddBox(2, 1, false);
        AddBox(4, 2, true);
        AddBox(6, -3, false);
    }
    void AddBox(float x, int group, bool sensor)
    {
        OZFixtureDef box = BoxFixture(OZVector2(1, 1), 0.0f);
        box.mGroup = group;
        box.mSensor = sensor;
        Add(BodyDef(OZPhysicsObjectDef::Static, box), OZVector2(x, 0));
    }
};

TEST_F(OZPhysicsRayCastTest, GroupListsChooseTheFixturesARayMeets)
{
    struct Case {
        const char* name;
        bool withList;
        OZArray<int16_t> groups;
        bool hit;
        float x;
        int16_t group;
    };
    const Case cases[] = {
        {"no list: the nearest of any group", false, {}, true, 1.5f, 1},
        {"an empty list: nothing", true, {}, false, 0.0f, 0},
        {"a sensor counts", true, {2}, true, 3.5f, 2},
        {"the nearest of the listed groups", true, {-3, 2}, true, 3.5f, 2},
        {"a negative group", true, {-3}, true, 5.5f, -3},
        {"a group no fixture has", true, {7}, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        OZVector2 point(-100, -100);
        int16_t group = 99;
        const bool hit =
            mWorld.RayCast(OZVector2(0, 0), OZVector2(10, 0), &point, &group, c.withList ? &c.groups : nullptr);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(point.x, c.x, 1e-4f) << c.name;
            EXPECT_NEAR(point.y, 0.0f, 1e-4f) << c.name;
            EXPECT_EQ(group, c.group) << c.name;
        } else {
            // A miss leaves the outputs alone.
            EXPECT_EQ(point, OZVector2(-100, -100)) << c.name;
            EXPECT_EQ(group, 99) << c.name;
        }
    }
}

TEST_F(OZPhysicsRayCastTest, RaysThatMissOrHaveNoLengthAnswerFalse)
{
    OZVector2 point;
    int16_t group = 0;
    // Above the boxes.
    EXPECT_FALSE(mWorld.RayCast(OZVector2(0, 5), OZVector2(10, 5), &point, &group, nullptr));
    // Box2D aborts on a ray without length; here it is simply no hit.
    EXPECT_FALSE(mWorld.RayCast(OZVector2(2, 0), OZVector2(2, 0), &point, &group, nullptr));
    EXPECT_FALSE(mWorld.RayCast(OZVector2(0, 0), OZVector2(NAN, 0), &point, &group, nullptr));
    // Outputs may be left out.
    EXPECT_TRUE(mWorld.RayCast(OZVector2(10, 0), OZVector2(0, 0), nullptr, nullptr, nullptr));
    // From the other end the nearest box is the last one.
    EXPECT_TRUE(mWorld.RayCast(OZVector2(10, 0), OZVector2(0, 0), &point, &group, nullptr));
    EXPECT_NEAR(point.x, 6.5f, 1e-4f);
    EXPECT_EQ(group, -3);
}

} // namespace
