#include "Code/Core/OZPolygon.h"

#include <gtest/gtest.h>

namespace {

// A U shape: a notch from x = 1 to 2 open at the top (y = 1 to 3).
const OZPolygon kU{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

TEST(OZPolygonQueryTest, ContainsPointEvenOdd)
{
    const std::pair<OZVector2, bool> cases[] = {
        {{0.5f, 2}, true},     {{2.5f, 2}, true}, {{1.5f, 0.5f}, true}, {{1.5f, 2}, false}, // in the notch
        {{-1, 1}, false},                                                                   // left of the bounding box
        {{1.5f, 3.5f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kU.ContainsPoint(c.first), c.second) << c.first.x << ", " << c.first.y;
    }
    EXPECT_FALSE(OZPolygon().ContainsPoint(OZVector2::Zero));
}

TEST(OZPolygonQueryTest, NearPoint)
{
    EXPECT_TRUE(kU.IsNearPoint(OZVector2(1.5f, 2), 0.6f));     // half a unit from both arms
    EXPECT_FALSE(kU.IsNearPoint(OZVector2(1.5f, 2), 0.5f));    // strict
    EXPECT_TRUE(kU.IsNearPoint(OZVector2(0.5f, 0.5f), 0));     // inside counts at any distance
    EXPECT_TRUE(kU.IsNearPoint(OZVector2(-0.5f, 1.5f), 0.6f)); // near the closing edge
    EXPECT_FALSE(OZPolygon().IsNearPoint(OZVector2::Zero, 10));
    // A repeated point makes an edge of no length, which is never near.
    OZPolygon dot{{5, 5}, {5, 5}};
    EXPECT_FALSE(dot.IsNearPoint(OZVector2(5, 5), 1));
}

TEST(OZPolygonQueryTest, ClosestPoint)
{
    // Equally far from both arms of the notch: the earlier edge wins.
    OZVector2 closest = kU.GetClosestPoint(OZVector2(1.5f, 2.5f));
    EXPECT_EQ(closest, OZVector2(2, 2.5f));
    EXPECT_EQ(kU.GetClosestPoint(OZVector2(1.5f, 1.2f)), OZVector2(1.5f, 1));
    EXPECT_EQ(kU.GetClosestPoint(OZVector2(4, -1)), OZVector2(3, 0));
    EXPECT_EQ(kU.GetClosestPoint(OZVector2(0.5f, 0.5f)), OZVector2(0.5f, 0.5f)); // inside: itself
    OZPolygon repeated{{0, 0}, {0, 0}, {2, 0}, {2, 2}};
    EXPECT_EQ(repeated.GetClosestPoint(OZVector2(1, -1)), OZVector2(1, 0));
}

} // namespace
