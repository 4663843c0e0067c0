/*
 * Checks vector transforms, per-component limits and arithmetic against results worked by hand.
 * The transforms' expected values are spelled out as sums of matrix elements, so a failure can be
 * traced to the element that was picked wrongly.
 */
#include "Code/Core/OZMatrix3.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"

#include <gtest/gtest.h>

namespace {

// A matrix whose every element differs, so a transposed or shifted index shows.
OZMatrix4 Distinct()
{
    const float values[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    return OZMatrix4(values);
}

} // namespace

TEST(OZVector2, TransformsUseColumnMajorElements)
{
    // Only x and y enter: x gathers elements 0, 4 and 12, giving 2 + 22 + 41 = 65.
    OZVector2 p(1, 2);
    p.TransformPoint(Distinct());
    EXPECT_EQ(p, OZVector2(2 + 11 * 2 + 41, 3 + 13 * 2 + 43));

    // Here x takes elements 0 and 3, 2 + 14 = 16, and the third column adds nothing.
    OZMatrix3 m(2, 3, 5, 7, 11, 13, 17, 19, 23);
    OZVector2 q(1, 2);
    q.TransformByMatrix3(m);
    EXPECT_EQ(q, OZVector2(2 + 7 * 2, 3 + 11 * 2));
}

TEST(OZVector3, Transforms)
{
    const OZMatrix4 m = Distinct();
    OZVector3 point(1, 2, 3);
    point.TransformPoint(m);
    EXPECT_EQ(point, OZVector3(2 + 22 + 69 + 41, 3 + 26 + 87 + 43, 5 + 34 + 93 + 47));

    // A normal is a direction, so the translation 41, 43, 47 must stay out.
    OZVector3 normal(1, 2, 3);
    normal.TransformNormal(m);
    EXPECT_EQ(normal, OZVector3(2 + 22 + 69, 3 + 26 + 87, 5 + 34 + 93));

    OZVector3 h(1, 2, 3);
    // The w passed in scales the translation, 41 * 2 = 82; the returned w comes from the fourth
    // row.
    float w = h.TransformHomogeneous(m, 2.0f);
    EXPECT_EQ(h, OZVector3(2 + 22 + 69 + 82, 3 + 26 + 87 + 86, 5 + 34 + 93 + 94)); // not divided by w
    EXPECT_EQ(w, 7 + 38 + 111 + 106.0f);

    OZVector3 r(1, 2, 3);
    r.TransformByMatrix3(OZMatrix3(2, 3, 5, 7, 11, 13, 17, 19, 23));
    EXPECT_EQ(r, OZVector3(2 + 14 + 51, 3 + 22 + 57, 5 + 26 + 69));
}

TEST(OZVector3, MinAndMaxPerComponent)
{
    OZVector3 lo(1, 5, -2);
    OZVector3 hi(1, 5, -2);
    lo.SetMin(OZVector3(0, 6, -3));
    hi.SetMax(OZVector3(0, 6, -3));
    EXPECT_EQ(lo, OZVector3(0, 5, -3));
    EXPECT_EQ(hi, OZVector3(1, 6, -2));
}

TEST(OZVector2, Arithmetic)
{
    OZVector2 v(3, 4);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.Dot(OZVector2(2, -1)), 2.0f);
    // 3 * 0 - 4 * 1 = -4; swapped operands would flip the sign.
    EXPECT_EQ(v.Cross(OZVector2(1, 0)), -4.0f);
    EXPECT_EQ(v + OZVector2(1, 1), OZVector2(4, 5));
    EXPECT_EQ(2.0f * v - OZVector2(1, 1), OZVector2(5, 7));
    EXPECT_EQ(v.Normalize(), 5.0f);
    EXPECT_EQ(v, OZVector2(0.6f, 0.8f));
    OZVector2 zero;
    // A zero vector has no direction: it stays zero and 0 is returned.
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, OZVector2::Zero);
}
