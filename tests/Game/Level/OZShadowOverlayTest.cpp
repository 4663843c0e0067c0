#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDrawnArea.h"
#include "Game/Level/OZShadowOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Where the shadow overlay may change pixels: the cast pass's texels of the
// shadow target, with a texel of filtering, through the quad's texture
// coordinates to the screen, as the renderer's top-left scissor corners.

namespace {

/// A 512 x 512 target under a quad of world (0, 0)-(100, 50), drawn by a
/// projection that maps that rectangle onto a 200 x 100 viewport.
constexpr float kTarget = 512.0f;
constexpr float kScreenHeight = 100.0f;
const OZRect kViewport(0.0f, 0.0f, 200.0f, 100.0f);

OZMatrix4 Projection()
{
    // World x 0..100 and y 0..50 to -1..1 on both axes.
    OZMatrix4 m;
    m.m[0] = 2.0f / 100.0f;
    m.m[5] = 2.0f / 50.0f;
    m.m[12] = -1.0f;
    m.m[13] = -1.0f;
    return m;
}

/// The quad's corners as the sprite actor makes them: (-w/2, -h/2),
/// (-w/2, h/2), (w/2, -h/2), (w/2, h/2) about its middle; v runs with y unless
/// flipped.
OZShadowOverlayActor::View MakeView(const OZDrawnArea& area, bool flipV)
{
    OZShadowOverlayActor::View view;
    view.mpCastArea = std::make_shared<OZDrawnArea>(area);
    view.mTargetWidth = kTarget;
    view.mTargetHeight = kTarget;
    view.mHasCorners = true;
    const float x[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    const float y[4] = {0.0f, 50.0f, 0.0f, 50.0f};
    const float u[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float v[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        view.mCorners[i].x = x[i];
        view.mCorners[i].y = y[i];
        view.mCorners[i].u = u[i];
        view.mCorners[i].v = flipV ? 1.0f - v[i] : v[i];
    }
    return view;
}

OZDrawnArea Bounded(float minX, float minY, float maxX, float maxY)
{
    OZDrawnArea area;
    area.mKind = OZDrawnArea::Bounded;
    area.mMinX = minX;
    area.mMinY = minY;
    area.mMaxX = maxX;
    area.mMaxY = maxY;
    return area;
}

struct Case {
    const char* mName;
    OZDrawnArea mArea;
    bool mFlipV;
    bool mLimited;
    bool mScissored;
    /// The box expected, top-left corners (when scissored).
    float mMinX, mMinY, mMaxX, mMaxY;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.mName;
}

// Texels 128..256 across and 256..384 up, one texel more each side: u
// 127/512..257/512 is x 49.6..100.4 pixels, floored and ceiled with a pixel
// more: 48..102. v 255/512..385/512 is y 49.8..75.2 up from the bottom, 48..77,
// so 23..52 down from the top.
const Case kCases[] = {
    {"a shadow in the middle", Bounded(128, 256, 256, 384), false, true, true, 48, 23, 102, 52},
    {"the same under a quad whose v runs down", Bounded(128, 256, 256, 384), true, true, true, 48, 48, 102, 77},
    {"a shadow at the left edge takes the width whole", Bounded(0, 256, 64, 384), false, true, true, 0, 23, 200, 52},
    {"a shadow at the top edge takes the height whole", Bounded(128, 448, 256, 512), false, true, true, 48, 0, 102,
     100},
    {"no shadow draws no pixel", OZDrawnArea(), false, true, true, 0, 0, 0, 0},
    {"an unbounded area draws the quad whole", OZDrawnArea::UnboundedArea(), false, true, false, 0, 0, 0, 0},
    {"an overlay not limited draws whole", Bounded(128, 256, 256, 384), false, false, false, 0, 0, 0, 0},
};

class OZShadowOverlayScissorTest : public ::testing::TestWithParam<Case> {};

TEST_P(OZShadowOverlayScissorTest, TheBoxHoldsEveryPixelTheCastTexelsReach)
{
    const Case& c = GetParam();
    OZShadowOverlayActor::View view = MakeView(c.mArea, c.mFlipV);
    view.mLimited = c.mLimited;
    OZVector2 minCorner(-1.0f, -1.0f);
    OZVector2 maxCorner(-1.0f, -1.0f);
    const bool scissored = OZShadowOverlayActor::ComputeScissor(view, Projection(), OZMatrix4(), kViewport,
                                                                kScreenHeight, minCorner, maxCorner);
    ASSERT_EQ(scissored, c.mScissored);
    if (!scissored) {
        return;
    }
    EXPECT_FLOAT_EQ(minCorner.x, c.mMinX);
    EXPECT_FLOAT_EQ(minCorner.y, c.mMinY);
    EXPECT_FLOAT_EQ(maxCorner.x, c.mMaxX);
    EXPECT_FLOAT_EQ(maxCorner.y, c.mMaxY);
}

INSTANTIATE_TEST_SUITE_P(Cases, OZShadowOverlayScissorTest, ::testing::ValuesIn(kCases));

TEST(OZShadowOverlayScissor, WithoutCornersOrATargetSizeTheQuadIsDrawnWhole)
{
    OZShadowOverlayActor::View view = MakeView(Bounded(128, 256, 256, 384), false);
    OZVector2 minCorner;
    OZVector2 maxCorner;
    view.mHasCorners = false;
    EXPECT_FALSE(OZShadowOverlayActor::ComputeScissor(view, Projection(), OZMatrix4(), kViewport, kScreenHeight,
                                                      minCorner, maxCorner));
    view = MakeView(Bounded(128, 256, 256, 384), false);
    view.mTargetWidth = 0.0f;
    EXPECT_FALSE(OZShadowOverlayActor::ComputeScissor(view, Projection(), OZMatrix4(), kViewport, kScreenHeight,
                                                      minCorner, maxCorner));
    // A quad folded to a line has no map from its texture coordinates.
    view = MakeView(Bounded(128, 256, 256, 384), false);
    for (OZVertex& corner : view.mCorners) {
        corner.v = 0.5f;
    }
    EXPECT_FALSE(OZShadowOverlayActor::ComputeScissor(view, Projection(), OZMatrix4(), kViewport, kScreenHeight,
                                                      minCorner, maxCorner));
}

} // namespace
