/*
 * Checks how rectangles are built, joined and rotated. A rectangle is an origin with a width and
 * height, and rotation is about the coordinate origin, not the rectangle's centre, so a rotated
 * rectangle also moves. RotateBounds gives the upright box around the corners that
 * GetRotatedCorners returns.
 */
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"

#include <gtest/gtest.h>

TEST(OZRect, Construction)
{
    EXPECT_EQ(OZRect(), OZRect(0, 0, 0, 0));
    EXPECT_EQ(OZRect(OZVector2(1, 2), OZSize(3, 4)), OZRect(1, 2, 3, 4));
    EXPECT_EQ(OZRect::Zero, OZRect(0, 0, 0, 0));
    EXPECT_EQ(OZRect::Unit, OZRect(0, 0, 1, 1));
    EXPECT_EQ(OZRect(1, 2, 3, 4).GetCenter(), OZVector2(2.5f, 4));
}

TEST(OZRect, Union)
{
    // The result spans the lowest and highest edges of both. In the last row x runs from 0 to 0.5
    // + 3 = 3.5 and y from -0.5 to 1, hence the height of 1.5.
    struct Case {
        OZRect start;
        OZRect other;
        OZRect result;
    } cases[] = {
        // A zero rectangle is not empty: it keeps the origin.
        {OZRect(0, 0, 0, 0), OZRect(10, 10, 5, 5), OZRect(0, 0, 15, 15)},
        {OZRect(10, 10, 5, 5), OZRect(0, 0, 0, 0), OZRect(0, 0, 15, 15)},
        {OZRect(5, 5, 10, 10), OZRect(0, 0, 2, 2), OZRect(0, 0, 15, 15)},
        {OZRect(0, 0, 10, 10), OZRect(2, 3, 4, 5), OZRect(0, 0, 10, 10)},
        {OZRect(0, 0, 10, 10), OZRect(-2, 8, 4, 4), OZRect(-2, 0, 12, 12)},
        {OZRect(0, 0, 1, 1), OZRect(0.5f, -0.5f, 3, 1), OZRect(0, -0.5f, 3.5f, 1.5f)},
    };
    for (const Case& c : cases) {
        OZRect r = c.start;
        r.Union(c.other);
        EXPECT_EQ(r, c.result) << c.start.x << "," << c.start.y << " with " << c.other.x << "," << c.other.y;
    }
}

TEST(OZRect, RotatedCornersRotateAboutTheOriginInOrder)
{
    OZRect r(1, 2, 3, 4);
    // The corners start at the origin and go along the height first: (1, 2), (1, 2 + 4), (1 + 3,
    // 6), (4, 2).
    OZPolygon unrotated = r.GetRotatedCorners(OZAngle::Zero);
    EXPECT_EQ(unrotated, OZPolygon({OZVector2(1, 2), OZVector2(1, 6), OZVector2(4, 6), OZVector2(4, 2)}));

    // 90 degrees: (px, py) -> (py, -px).
    OZPolygon turned = r.GetRotatedCorners(OZAngle(90.0f, OZAngle::Degrees));
    const OZVector2 want[] = {OZVector2(2, -1), OZVector2(6, -1), OZVector2(6, -4), OZVector2(2, -4)};
    ASSERT_EQ(turned.Size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(turned[i].x, want[i].x, 1e-5f) << i;
        EXPECT_NEAR(turned[i].y, want[i].y, 1e-5f) << i;
    }

    // The turned corners span x from 2 to 6 and y from -4 to -1, so the width and height of 3 and
    // 4 change places.
    r.RotateBounds(OZAngle(90.0f, OZAngle::Degrees));
    EXPECT_NEAR(r.x, 2.0f, 1e-5f);
    EXPECT_NEAR(r.y, -4.0f, 1e-5f);
    EXPECT_NEAR(r.width, 4.0f, 1e-5f);
    EXPECT_NEAR(r.height, 3.0f, 1e-5f);

    // 45 degrees: the unit square about the origin grows to its diagonal.
    OZRect square(-0.5f, -0.5f, 1, 1);
    // The corners are 0.7071 from the origin and land on the axes, so each side becomes twice
    // that, 1.4142.
    square.RotateBounds(OZAngle(45.0f, OZAngle::Degrees));
    EXPECT_NEAR(square.x, -0.70710677f, 1e-6f);
    EXPECT_NEAR(square.width, 1.4142135f, 1e-6f);
    EXPECT_NEAR(square.height, 1.4142135f, 1e-6f);
}
