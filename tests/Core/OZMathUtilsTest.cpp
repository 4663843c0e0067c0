/*
 * Checks plane geometry helpers and random seeding against results worked out by hand. Inputs are
 * small, simple numbers, so many comparisons can be exact, while areas and centroids get a
 * tolerance. Polygons meant to have an area run counter-clockwise, because the area is signed and
 * the opposite order is reported as 0. The tests share no state except the C library's rand
 * sequence, which the last one reseeds.
 */
#include "Code/Core/Math/OZMathUtils.h"

#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(OZMathUtilsTest, SegmentPoints)
{
    const OZVector2 a(0, 0);
    const OZVector2 b(4, 0);
    // The perpendicular from (1, 3) meets the segment at (1, 0). The other two points project to x
    // = -2 and x = 9, outside 0..4, so the nearer end is the answer.
    EXPECT_EQ(OZMathUtils::GetClosestPointOnSegment(a, b, OZVector2(1, 3)), OZVector2(1, 0));
    EXPECT_EQ(OZMathUtils::GetClosestPointOnSegment(a, b, OZVector2(-2, 1)), a);
    EXPECT_EQ(OZMathUtils::GetClosestPointOnSegment(a, b, OZVector2(9, -1)), b);

    OZVector2 out;
    OZMathUtils::ProjectPointOnSegment(a, b, OZVector2(3, -2), out);
    EXPECT_EQ(out, OZVector2(3, 0));
    OZMathUtils::ProjectPointOnSegment(a, b, OZVector2(-1, 0), out);
    EXPECT_EQ(out, a);
    OZMathUtils::ProjectPointOnSegment(a, b, OZVector2(5, 0), out);
    EXPECT_EQ(out, b);

    EXPECT_TRUE(OZMathUtils::IsPointNearSegment(a, b, OZVector2(2, 0.9f), 1));
    EXPECT_FALSE(OZMathUtils::IsPointNearSegment(a, b, OZVector2(2, 1), 1)); // strict
    // Half a unit past b along the line: the ends count too, not just the stretch between them.
    EXPECT_TRUE(OZMathUtils::IsPointNearSegment(a, b, OZVector2(4.5f, 0), 1));
    EXPECT_FALSE(OZMathUtils::IsPointNearSegment(a, a, a, 1)); // no length: never near
}

TEST(OZMathUtilsTest, SegmentsIntersect)
{
    struct Case {
        OZVector2 a1, a2, b1, b2;
        bool mExpected;
    };
    // In the last case the lines would cross at (1, 0), but the second segment starts at y = 0.5
    // and never reaches the first.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},  // crossing
        {{0, 0}, {2, 0}, {2, 0}, {3, 1}, true},  // touching ends
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},  // collinear overlap
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false}, // collinear apart
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false}, // parallel
        {{0, 0}, {2, 0}, {1, 0.5f}, {1, 3}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OZMathUtils::SegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.mExpected);
        // Swapping the two segments must not change the answer.
        EXPECT_EQ(OZMathUtils::SegmentsIntersect(c.b1, c.b2, c.a1, c.a2), c.mExpected);
    }
}

TEST(OZMathUtilsTest, ClipPolygon)
{
    const OZPolygon subject{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const OZPolygon clip{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    OZPolygon out{{9, 9}}; // replaced, not appended to
    ASSERT_TRUE(OZMathUtils::ClipPolygon(subject, clip, out));
    EXPECT_EQ(out, (OZPolygon{{1, 1}, {2, 1}, {2, 2}, {1, 2}}));

    // Wholly inside: unchanged. Wholly outside: nothing left.
    const OZPolygon big{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    ASSERT_TRUE(OZMathUtils::ClipPolygon(subject, big, out));
    EXPECT_EQ(out, subject);
    const OZPolygon far{{10, 10}, {11, 10}, {11, 11}, {10, 11}};
    // out still holds the previous result here, so a failed clip must also empty it.
    EXPECT_FALSE(OZMathUtils::ClipPolygon(subject, far, out));
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_FALSE(OZMathUtils::ClipPolygon(OZPolygon(), clip, out));

    // A triangle cut by a half-plane square: a quadrilateral.
    const OZPolygon triangle{{0, 0}, {4, 0}, {0, 4}};
    // Only the top edge, y = 1, cuts the triangle. It leaves (0, 0), (4, 0), (3, 1), (0, 1), whose
    // area is (4 + 3) / 2 x 1 = 3.5 and whose centroid is about (1.76, 0.48).
    const OZPolygon lower{{-1, -1}, {5, -1}, {5, 1}, {-1, 1}};
    ASSERT_TRUE(OZMathUtils::ClipPolygon(triangle, lower, out));
    float area = 0;
    OZVector2 centre = OZMathUtils::computeCentroid(out, &area);
    EXPECT_NEAR(area, 3.5f, 1e-4f);
    EXPECT_GT(centre.x, 1.0f);
    EXPECT_LT(centre.y, 0.5f);
}

TEST(OZMathUtilsTest, Centroid)
{
    // Starts at a value no call reports, so an area left unwritten would show.
    float area = -1;
    OZVector2 c = OZMathUtils::computeCentroid(OZPolygon{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, &area);
    EXPECT_NEAR(c.x, 0.5f, 1e-6f);
    EXPECT_NEAR(c.y, 0.5f, 1e-6f);
    EXPECT_NEAR(area, 1.0f, 1e-6f);

    // Clockwise: negative area, reported as 0.
    OZMathUtils::computeCentroid(OZPolygon{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, &area);
    EXPECT_EQ(area, 0.0f);

    // The centroid of a triangle is the mean of its corners: (2 + 5 + 2) / 3 = 3 on both axes. The
    // area is 3 x 3 / 2 = 4.5.
    c = OZMathUtils::computeCentroid(OZPolygon{{2, 2}, {5, 2}, {2, 5}}, &area);
    EXPECT_NEAR(c.x, 3.0f, 1e-5f);
    EXPECT_NEAR(c.y, 3.0f, 1e-5f);
    EXPECT_NEAR(area, 4.5f, 1e-5f);

    // Too few points, and a null area pointer.
    area = -1;
    EXPECT_EQ(OZMathUtils::computeCentroid(OZPolygon{{1, 1}, {2, 2}}, &area), OZVector2::Zero);
    EXPECT_EQ(area, 0.0f);
    OZMathUtils::computeCentroid(OZPolygon{{0, 0}, {1, 0}, {1, 1}}, nullptr);
}

TEST(OZMathUtilsTest, RectHelpers)
{
    const OZRect r(0, 0, 10, 5);
    // Each coordinate is clamped on its own: 12 comes down to 10 and -3 goes up to 0.
    EXPECT_EQ(OZMathUtils::ClosestPointInRect(r, OZVector2(12, -3)), OZVector2(10, 0));
    EXPECT_EQ(OZMathUtils::ClosestPointInRect(r, OZVector2(3, 4)), OZVector2(3, 4));
    // The far corner counts as inside.
    EXPECT_TRUE(OZMathUtils::RectContainsPoint(r, OZVector2(10, 5)));
    // The closest point of the rectangle is (10, 2), exactly 2 away: a circle that only touches
    // does not intersect, one slightly larger does.
    EXPECT_FALSE(OZMathUtils::RectIntersectsCircle(r, OZVector2(12, 2), 2));
    EXPECT_TRUE(OZMathUtils::RectIntersectsCircle(r, OZVector2(12, 2), 2.01f));
    EXPECT_EQ(OZMathUtils::RectCorners(r), (OZPolygon{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
}

TEST(OZMathUtilsTest, SeedingRepeatsTheSequence)
{
    OZMathUtils::SeedRandom(1234);
    const int first = rand();
    const int second = rand();
    OZMathUtils::SeedRandom(1234);
    EXPECT_EQ(rand(), first);
    EXPECT_EQ(rand(), second);

    // The clock can tick between this read and the one inside the call, hence a range of a few
    // seconds instead of equality.
    const unsigned int before = static_cast<unsigned int>(time(nullptr));
    const unsigned int seed = OZMathUtils::SeedRandomWithTime();
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, before + 5);
    const int timed = rand();
    // The returned seed must be the one really used, so seeding with it again has to replay the
    // same number.
    OZMathUtils::SeedRandom(seed);
    EXPECT_EQ(rand(), timed);
}

} // namespace
