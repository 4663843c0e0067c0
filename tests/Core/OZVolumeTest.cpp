/*
 * Checks axis-aligned boxes, which are kept as a centre and half extents, and frustums, whose
 * planes are taken from a matrix. The box tests cover both ways of building one, point and ray
 * queries, and debug drawing through the global drawer pointer. The frustum tests read planes back
 * by index and then query points and boxes against them.
 */
#include "Code/Core/OZVolume.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZFrustum.h"
#include "Code/Core/OZIDebugDrawer.h"
#include "Code/Core/OZMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(OZVolumeTest, BoxShape)
{
    OZBoxVolume centred(4, 2, 6);
    EXPECT_EQ(centred.mCenter, OZVector3(0, 0, 0));
    EXPECT_EQ(centred.mHalfExtents, OZVector3(2, 1, 3));
    EXPECT_EQ(centred.GetSize(), OZVector3(4, 2, 6));

    // Built from two corners: the centre is their mean, (1 + 5) / 2 = 3 in x, and the half extent
    // half their distance, (5 - 1) / 2 = 2.
    OZBoxVolume box(OZVector3(1, 2, 3), OZVector3(5, 4, 7));
    EXPECT_EQ(box.mCenter, OZVector3(3, 3, 5));
    EXPECT_EQ(box.mHalfExtents, OZVector3(2, 1, 2));
    OZVector3 min;
    OZVector3 max;
    box.GetMinMax(min, max);
    EXPECT_EQ(min, OZVector3(1, 2, 3));
    EXPECT_EQ(max, OZVector3(5, 4, 7));
    // The rectangle is position then size, with z dropped: width 5 - 1 = 4, height 4 - 2 = 2.
    EXPECT_EQ(box.GetRect(), OZRect(1, 2, 4, 2));

    EXPECT_TRUE(box.ContainsPoint(OZVector3(5, 4, 7))); // inclusive corner
    EXPECT_TRUE(box.ContainsPoint(OZVector3(3, 3, 5)));
    EXPECT_FALSE(box.ContainsPoint(OZVector3(5.01f, 3, 5)));
    // Moving the box replaces its centre and keeps the half extents (2, 1, 2), so the opposite
    // corner now lies at (-2, -1, -2).
    box.SetPosition(OZVector3(0, 0, 0));
    EXPECT_TRUE(box.ContainsPoint(OZVector3(-2, -1, -2)));
}

TEST(OZVolumeTest, RayAgainstBox)
{
    const OZBoxVolume box(OZVector3(-1, -1, -1), OZVector3(1, 1, 1));
    struct Case {
        const char* mName;
        OZRay mRay;
        bool mHit;
        // Counted in multiples of the direction vector, not in units of length: 4 units away with
        // a direction of length 2 gives 2. It is negative when the ray starts inside the box.
        float mEntry; // checked when not NaN
    };
    // NaN marks "do not check", since -1 is a real entry value here.
    const float none = std::nanf("");
    // The last case is a miss by distance alone: the line does meet the box, and the entry of 1000
    // is still written.
    const Case cases[] = {
        {"from the left", {{-5, 0, 0}, {1, 0, 0}}, true, 4},
        {"from the right", {{5, 0.5f, 0.5f}, {-1, 0, 0}}, true, 4},
        {"long direction", {{-5, 0, 0}, {2, 0, 0}}, true, 2},
        {"diagonal", {{-3, -3, -3}, {1, 1, 1}}, true, 2},
        {"from inside", {{0, 0, 0}, {0, 0, 1}}, true, -1},
        {"pointing away", {{-5, 0, 0}, {-1, 0, 0}}, false, none},
        {"passing above", {{-5, 2, 0}, {1, 0, 0}}, false, none},
        {"passing in front", {{-5, 0, 3}, {1, 0, 0}}, false, none},
        {"too far", {{-1001, 0, 0}, {1, 0, 0}}, false, 1000},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so an entry left unwritten shows up.
        float entry = 12345;
        EXPECT_EQ(box.IntersectRay(c.mRay, &entry), c.mHit) << c.mName;
        if (!std::isnan(c.mEntry)) {
            EXPECT_NEAR(entry, c.mEntry, 1e-5f) << c.mName;
        }
        EXPECT_EQ(box.IntersectRay(c.mRay, nullptr), c.mHit) << c.mName;
    }
}

// Keeps the arguments of the latest wire box and counts the calls, so that a box drawn twice is
// noticed as well.
struct BoxDrawer : OZIDebugDrawer {
    void DrawCircle(const OZVector2&, const OZColor&, bool, float) override {}
    void DrawRect(const OZRect&, const OZColor&) override {}
    void DrawPolygon(const OZVector2*, int, const OZColor&, bool) override {}
    void DrawWireBox(const OZVector3& centre, const OZVector3& size, const OZColor& color) override
    {
        ++mBoxes;
        mCentre = centre;
        mSize = size;
        mColor = color;
    }
    int mBoxes = 0;
    OZVector3 mCentre;
    OZVector3 mSize;
    OZColor mColor;
};

TEST(OZVolumeTest, BoxDebugDrawsItsFullSize)
{
    BoxDrawer drawer;
    gpDebugDrawer = &drawer;
    OZBoxVolume(OZVector3(0, 0, 0), OZVector3(2, 4, 6)).DebugDraw(OZColor::Red);
    // The drawer lives on this test's stack, so the global must not keep pointing to it after the
    // test.
    gpDebugDrawer = nullptr;
    EXPECT_EQ(drawer.mBoxes, 1);
    EXPECT_EQ(drawer.mCentre, OZVector3(1, 2, 3));
    EXPECT_EQ(drawer.mSize, OZVector3(2, 4, 6));
    EXPECT_EQ(drawer.mColor, OZColor::Red);
}

TEST(OZFrustumTest, PlanesOfAnOrthographicMatrix)
{
    // Clip space [-1, 1] on each axis of the matrix scale(0.1, 0.5, 1): x in
    // [-10, 10], y in [-2, 2], z in [-1, 1].
    OZMatrix4 m;
    m.SetScale(0.1f, 0.5f, 1);
    OZFrustum frustum;
    frustum.SetFromMatrix(m);
    // Right: d = 1 / |(-0.1, 0, 0)| = 10, normal (-1, 0, 0).
    EXPECT_NEAR(frustum.GetPlane(0).d, 10, 1e-4f);
    EXPECT_NEAR(frustum.GetPlane(0).nx, -1, 1e-6f);
    // Plane 3 bounds y from above: its normal points inward, down the y axis, and d = 1 / 0.5 = 2.
    EXPECT_NEAR(frustum.GetPlane(3).ny, -1, 1e-6f);
    EXPECT_NEAR(frustum.GetPlane(3).d, 2, 1e-5f);

    EXPECT_TRUE(frustum.ContainsPoint(OZVector3(9, 1.5f, 0.5f)));
    EXPECT_FALSE(frustum.ContainsPoint(OZVector3(11, 0, 0)));
    EXPECT_FALSE(frustum.ContainsPoint(OZVector3(0, 0, -1.5f)));

    EXPECT_TRUE(frustum.IntersectsBox(OZBoxVolume(OZVector3(9, -1, -1), OZVector3(12, 1, 1)))); // straddles
    EXPECT_TRUE(frustum.IntersectsBox(OZBoxVolume(OZVector3(-1, -1, -0.5f), OZVector3(1, 1, 0.5f))));
    // Starts at x = 11, wholly beyond the right plane at 10, whereas the box from 9 to 12 crosses
    // it.
    EXPECT_FALSE(frustum.IntersectsBox(OZBoxVolume(OZVector3(11, -1, -1), OZVector3(12, 1, 1))));
}

// A distance of exactly zero counts as inside for that plane only; the remaining planes still have
// their say.
TEST(OZFrustumTest, PointOnAPlaneStillMeetsTheOthers)
{
    OZFrustum frustum;
    frustum.SetFromMatrix(OZMatrix4::Identity);
    // On the right plane (x = 1) and inside every other.
    EXPECT_TRUE(frustum.ContainsPoint(OZVector3(1, 0, 0)));
    // On the right plane but far above the top one: outside.
    EXPECT_FALSE(frustum.ContainsPoint(OZVector3(1, 5, 0)));
    // On the far plane but left of the left one.
    EXPECT_FALSE(frustum.ContainsPoint(OZVector3(-3, 0, 1)));
    // A corner lies on three planes.
    EXPECT_TRUE(frustum.ContainsPoint(OZVector3(-1, 1, -1)));
}

TEST(OZFrustumTest, NewFrustumHasZeroPlanes)
{
    OZFrustum frustum;
    for (int i = 0; i < OZFrustum::kPlaneCount; ++i) {
        EXPECT_EQ(frustum.GetPlane(i).nx, 0);
        EXPECT_EQ(frustum.GetPlane(i).ny, 0);
        EXPECT_EQ(frustum.GetPlane(i).nz, 0);
    }
}

} // namespace
