#include "Code/Render/OZDrawnArea.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZTransform.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZCustomDrawObject.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZOffScreenDrawTarget.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "tests/Render/OZMeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Where a run of draw calls put pixels: the rectangle a model-space box covers
// through the matrices and the viewport, the box of indexed triangles, and the
// area a draw layer collects from its draws, checked against the pixels a real
// GL drew into the layer's target.

namespace {

using oztest::Rgba;

// ---------------------------------------------------------------------------
// AddBox

/// Maps [0, width] x [0, height] (y up) onto the clip square, as a 2-D camera of
/// pixels does.
OZMatrix4 PixelProjection(float width, float height)
{
    OZMatrix4 projection;
    projection.m[0] = 2.0f / width;
    projection.m[5] = 2.0f / height;
    projection.m[12] = -1.0f;
    projection.m[13] = -1.0f;
    return projection;
}

/// A perspective looking down -z: clip w is -z (the eye at the origin), x and y
/// unchanged, so a point lands on x / -z, y / -z of the clip square.
OZMatrix4 Perspective()
{
    OZMatrix4 projection;
    projection.m[10] = -1.0f;
    projection.m[11] = -1.0f;
    projection.m[14] = -0.25f;
    projection.m[15] = 0.0f;
    return projection;
}

OZMatrix4 ScaleThenMove(float scale, float x, float y)
{
    OZMatrix4 move;
    move.SetTranslation(x, y, 0.0f);
    OZMatrix4 size;
    size.SetScale(scale, scale, 1.0f);
    return move * size;
}

struct BoxAdd {
    OZVector3 low;
    OZVector3 high;
    OZMatrix4 projection;
    OZMatrix4 modelView;
    OZRect viewport;
};

/// A rectangle of pixels: [minX, maxX) x [minY, maxY).
struct PixelRect {
    float minX, minY, maxX, maxY;
};

constexpr OZDrawnArea::Kind kNothing = OZDrawnArea::Nothing;
constexpr OZDrawnArea::Kind kBounded = OZDrawnArea::Bounded;
constexpr OZDrawnArea::Kind kUnbounded = OZDrawnArea::Unbounded;

TEST(OZDrawnAreaTest, AddBoxCoversTheWholePixelsOfTheProjectedBoxOrBecomesUnbounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const OZMatrix4 identity;
    const OZRect screen(0.0f, 0.0f, 128.0f, 128.0f);
    // The box through the pixel projection of the 128 x 128 screen.
    auto pixels = [&](const OZVector3& low, const OZVector3& high) {
        return BoxAdd{low, high, PixelProjection(128.0f, 128.0f), identity, screen};
    };
    // The same under a model-view that scales by 2, then moves by (5, -3).
    auto scaled = [&](const OZVector3& low, const OZVector3& high) {
        return BoxAdd{low, high, PixelProjection(128.0f, 128.0f), ScaleThenMove(2.0f, 5.0f, -3.0f), screen};
    };
    // Clip coordinates straight into a viewport 64 x 32 at (16, 8).
    auto offset = [&](const OZVector3& low, const OZVector3& high) {
        return BoxAdd{low, high, identity, identity, OZRect(16, 8, 64, 32)};
    };
    auto perspective = [&](const OZVector3& low, const OZVector3& high) {
        return BoxAdd{low, high, Perspective(), identity, screen};
    };
    struct Case {
        const char* name;
        bool startUnbounded;
        std::vector<BoxAdd> adds;
        OZDrawnArea::Kind kind;
        PixelRect expected;
    };
    // Every coordinate is binary-exact, so the floors and ceilings land where
    // the arithmetic says.
    const Case cases[] = {
        {"nothing added", false, {}, kNothing, {}},
        // x 10.25 .. 30.75 floors to 10 and ceils to 31, one pixel more each side.
        {"pixels", false, {pixels({10.25f, 20.5f, 0}, {30.75f, 40, 0})}, kBounded, {9, 19, 32, 41}},
        // (1, 2) .. (3, 4) lands on (7, 1) .. (11, 5) before the projection.
        {"model-view under the projection", false, {scaled({1, 2, 0}, {3, 4, 0})}, kBounded, {6, 0, 12, 6}},
        // Clip x -0.5 .. 0.25 lands on 32 .. 56, clip y -0.5 .. 1 on 16 .. 40.
        {"viewport off the origin", false, {offset({-0.5f, -0.5f, 0}, {0.25f, 1, 0})}, kBounded, {31, 15, 57, 41}},
        {"union of two boxes",
         false,
         {pixels({10, 10, 0}, {20, 20, 0}), pixels({50, 5, 0}, {60, 15.5f, 0})},
         kBounded,
         {9, 4, 61, 21}},
        // x / -z spans -0.5 .. 0.5 (the near side, z = -2, is the wider): 32 .. 96.
        {"perspective in front of the eye", false, {perspective({-1, -1, -4}, {1, 1, -2})}, kBounded, {31, 31, 97, 97}},
        {"perspective with a corner behind the eye", false, {perspective({-1, -1, -4}, {1, 1, 1})}, kUnbounded, {}},
        {"perspective with a corner on the eye's plane", false, {perspective({-1, -1, -4}, {1, 1, 0})}, kUnbounded, {}},
        {"a NaN corner after a box",
         false,
         {pixels({10, 10, 0}, {20, 20, 0}), pixels({nan, 10, 0}, {20, 20, 0})},
         kUnbounded,
         {}},
        {"an infinite corner", false, {pixels({10, 10, 0}, {20, inf, 0})}, kUnbounded, {}},
        {"a box after an unknown draw", true, {pixels({10, 10, 0}, {20, 20, 0})}, kUnbounded, {}},
        {"a box after an unbounded box",
         false,
         {perspective({-1, -1, -4}, {1, 1, 1}), pixels({10, 10, 0}, {20, 20, 0})},
         kUnbounded,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZDrawnArea area;
        if (c.startUnbounded) {
            area.AddUnknown();
        }
        for (const BoxAdd& add : c.adds) {
            area.AddBox(add.low, add.high, add.projection, add.modelView, add.viewport);
        }
        EXPECT_EQ(area.mKind, c.kind);
        if (c.kind == kBounded) {
            EXPECT_EQ(area.mMinX, c.expected.minX);
            EXPECT_EQ(area.mMinY, c.expected.minY);
            EXPECT_EQ(area.mMaxX, c.expected.maxX);
            EXPECT_EQ(area.mMaxY, c.expected.maxY);
        }
    }
}

// ---------------------------------------------------------------------------
// BoxOfTriangles

TEST(OZDrawnAreaTest, BoxOfTrianglesSpansTheCornersOfTheTrianglesThatCoverPixels)
{
    // Five floats a vertex (position, then two more that are not positions), so
    // the stride is 20 bytes and not the 12 of a position.
    // clang-format off
    const std::vector<float> vertices = {
        2,   3,  -1, 99, 99, // 0
        8,   4,  0,  99, 99, // 1
        5,   9,  2,  99, 99, // 2
        0,   0,  0,  0,  0,  // 3: zeroed, as a freed run
        0,   0,  0,  0,  0,  // 4
        0,   0,  0,  0,  0,  // 5
        -50, 70, 7,  99, 99, // 6: used by no triangle
        4,   4,  4,  99, 99, // 7
        12,  1,  -3, 99, 99, // 8
    };
    // clang-format on
    const int stride = 5 * static_cast<int>(sizeof(float));
    const int vertexCount = 9;
    enum Data { Whole, NoVertices, NoIndices, ShortStride };
    struct Case {
        const char* name;
        std::vector<uint16_t> indices;
        Data data;
        bool known;
        bool anyTriangle;
        OZVector3 low;
        OZVector3 high;
    };
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, Whole, true, true, {2, 3, -1}, {8, 9, 2}},
        {"two triangles", {0, 1, 2, 1, 8, 7}, Whole, true, true, {2, 1, -3}, {12, 9, 4}},
        {"a zeroed triangle left out", {3, 4, 5, 0, 1, 2, 5, 5, 5}, Whole, true, true, {2, 3, -1}, {8, 9, 2}},
        // Two corners on one point still make a line through pixels: kept.
        {"a line kept", {0, 0, 8}, Whole, true, true, {2, 1, -3}, {12, 3, -1}},
        {"only zeroed triangles", {3, 4, 5, 3, 3, 3}, Whole, true, false, {}, {}},
        {"no indices", {}, Whole, true, false, {}, {}},
        {"an index at the vertex count", {0, 1, 9}, Whole, false, false, {}, {}},
        {"an index far past the vertices after a good triangle", {0, 1, 2, 0, 40000, 1}, Whole, false, false, {}, {}},
        {"no vertex data", {0, 1, 2}, NoVertices, false, false, {}, {}},
        {"no index data", {0, 1, 2}, NoIndices, false, false, {}, {}},
        {"a stride shorter than a position", {0, 1, 2}, ShortStride, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(vertices.size() * sizeof(float));
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
        // One index more than counted, so that even no indices have data.
        std::vector<uint16_t> indices = c.indices;
        indices.push_back(0);
        OZVector3 low(-1000, -1000, -1000);
        OZVector3 high(1000, 1000, 1000);
        bool anyTriangle = true;
        const bool known = OZDrawnArea::BoxOfTriangles(
            c.data == NoVertices ? nullptr : bytes.data(), c.data == ShortStride ? 8 : stride, vertexCount,
            c.data == NoIndices ? nullptr : indices.data(), static_cast<int>(c.indices.size()), low, high, anyTriangle);
        EXPECT_EQ(known, c.known);
        if (!c.known) {
            continue;
        }
        EXPECT_EQ(anyTriangle, c.anyTriangle);
        if (c.anyTriangle) {
            EXPECT_EQ(low, c.low);
            EXPECT_EQ(high, c.high);
        }
    }
}

// ---------------------------------------------------------------------------
// The area a layer collects, on a real GL

/// The pixels of a target that differ from its clear colour: their bounds,
/// inclusive, in GL window coordinates (y up).
struct DrawnPixels {
    bool any = false;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
};

const OZColor kClear(0, 0, 64);
constexpr unsigned kClearPixel = Rgba(0, 0, 64);
/// The layer that collects.
constexpr const char* kCast = "Cast";

class OZDrawnAreaGLTest : public oztest::MeshGLTest {
protected:
    void SetUp() override
    {
        // The projection is the mesh fixture's: pixels of the 128 x 128 target,
        // y up, z from -10 to 10 in view.
        MeshGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        mpTexture = MakeSolidTexture(Rgba(255, 255, 255));
    }

    void TearDown() override
    {
        if (mpTexture != nullptr) {
            mpTexture->Release();
            mpTexture = nullptr;
        }
        OZDrawTarget::SetMainTarget(nullptr);
        OZDrawTarget::ResetPostProcessTarget();
        MeshGLTest::TearDown();
    }

    /// A layer "Cast" of the manager drawing into a target of its own, cleared
    /// to kClear, collecting its drawn area.
    static OZDrawLayer* AddCastLayer(OZDrawMgr& mgr)
    {
        OZRenderTarget* image = new OZRenderTarget();
        image->Init(kScreen, kScreen, OZTextureFormat::RGBA8888, true);
        OZDrawLayer* layer = new OZDrawLayer(kCast, new OZOffScreenDrawTarget(image, nullptr, kClear, 1.0f));
        image->Release();
        layer->SetCollectsDrawnArea(true);
        mgr.AddDrawLayer(layer);
        return layer;
    }

    /// An opaque state of the solid white texture in "Cast", drawn under the
    /// transform (null for none).
    OZDrawState* CastState(OZTransform* transform)
    {
        OZMaterial* material = OZMaterial::Create();
        material->InitWithTexture(mpTexture);
        material->SetOpaque(true);
        OZDrawState* state = OZDrawState::CreateWithMaterial(material, transform, false, 0.0f);
        material->Release();
        state->AddLayerKey(kCast);
        return state;
    }

    /// A sprite of the state over [x0, x1] x [y0, y1] (model space, y up) in one colour.
    static OZSprite* Quad(OZDrawMgr& mgr, OZDrawState* state, float x0, float y0, float x1, float y1,
                          unsigned rgba = Rgba(255, 200, 0))
    {
        OZSprite* sprite = mgr.CreateSpriteForState(state);
        sprite->SetColor(rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF, 255, true);
        sprite->SetQuadFrame(OZPolygon{OZVector2(x0, y1), OZVector2(x0, y0), OZVector2(x1, y0), OZVector2(x1, y1)}, 0);
        return sprite;
    }

    /// A transform that scales about the origin, then moves; owned by the caller (count 1).
    static OZTransform* MakeTransform(const OZVector2& scale, const OZVector2& position)
    {
        OZTransform* transform = new OZTransform();
        transform->SetScale(scale);
        transform->SetPosition(position);
        return transform;
    }

    static DrawnPixels ReadDrawn(OZDrawLayer& layer)
    {
        OZRenderTarget* image = layer.GetTarget()->GetRenderTarget();
        DrawnPixels drawn;
        unsigned char* texels = image->ReadBack();
        if (texels == nullptr) {
            return drawn;
        }
        const int width = static_cast<int>(image->GetWidth());
        const int height = static_cast<int>(image->GetHeight());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = texels + (static_cast<size_t>(y) * width + x) * 4;
                const unsigned rgba = p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24;
                if (rgba == kClearPixel) {
                    continue;
                }
                drawn.minX = drawn.any ? std::min(drawn.minX, x) : x;
                drawn.minY = drawn.any ? std::min(drawn.minY, y) : y;
                drawn.maxX = drawn.any ? std::max(drawn.maxX, x) : x;
                drawn.maxY = drawn.any ? std::max(drawn.maxY, y) : y;
                drawn.any = true;
            }
        }
        std::free(texels);
        return drawn;
    }

    /// The layer's area is bounded, holds every pixel its target took (all that
    /// differ from the clear colour), and reaches no more than 2 pixels past them.
    static ::testing::AssertionResult HoldsTheDrawnPixels(OZDrawLayer& layer)
    {
        const OZDrawnArea& area = *layer.GetDrawnArea();
        if (area.mKind != kBounded) {
            return ::testing::AssertionFailure() << "the area is not bounded (kind " << area.mKind << ")";
        }
        const DrawnPixels drawn = ReadDrawn(layer);
        if (!drawn.any) {
            return ::testing::AssertionFailure() << "no pixel was drawn";
        }
        const float low[2] = {area.mMinX, area.mMinY};
        const float high[2] = {area.mMaxX, area.mMaxY};
        // The drawn pixels [first, last] cover [first, last + 1) of window coordinates.
        const float first[2] = {static_cast<float>(drawn.minX), static_cast<float>(drawn.minY)};
        const float end[2] = {static_cast<float>(drawn.maxX + 1), static_cast<float>(drawn.maxY + 1)};
        for (int axis = 0; axis < 2; ++axis) {
            if (low[axis] > first[axis] || high[axis] < end[axis] || first[axis] - low[axis] > 2.0f ||
                high[axis] - end[axis] > 2.0f) {
                return ::testing::AssertionFailure()
                       << "the area [" << area.mMinX << ", " << area.mMaxX << ") x [" << area.mMinY << ", "
                       << area.mMaxY << ") does not hold the drawn pixels [" << drawn.minX << ", " << drawn.maxX + 1
                       << ") x [" << drawn.minY << ", " << drawn.maxY + 1 << ") closely";
            }
        }
        return ::testing::AssertionSuccess();
    }

    OZTexture* mpTexture = nullptr;
};

// Sprites of one batch drawn under the transform of their draw state, and a
// mesh under its own transform, into a layer that collects.
TEST_F(OZDrawnAreaGLTest, TheAreaALayerCollectsHoldsWhatItsBatchesAndMeshesDrewUnderTheirTransforms)
{
    PutFixture("Chain", "parent_chain.pod");
    // A camera of the layer: 64 x 64 pixels seen from (8, 4), twice as large.
    struct Camera : OZDrawLayer::TransformDelegate {
        OZMatrix4 projection = PixelProjection(64.0f, 64.0f);
        OZMatrix4 view = ScaleThenMove(1.0f, -8.0f, -4.0f);
        const OZMatrix4* GetProjectionMatrix() override { return &projection; }
        const OZMatrix4* GetViewMatrix() override { return &view; }
    } camera;
    enum What { Sprites, Mesh };
    struct Case {
        const char* name;
        What what;
        OZVector2 scale;
        OZVector2 position;
        bool camera;
    };
    const Case cases[] = {
        {"sprites as placed", Sprites, OZVector2(1, 1), OZVector2(0, 0), false},
        {"sprites scaled and moved", Sprites, OZVector2(1.5f, 0.5f), OZVector2(20.5f, 37.25f), false},
        {"sprites moved", Sprites, OZVector2(1, 1), OZVector2(-5.5f, 60.75f), false},
        {"sprites moved under the layer's camera", Sprites, OZVector2(1, 1), OZVector2(2, -3), true},
        {"mesh as placed", Mesh, OZVector2(1, 1), OZVector2(0, 0), false},
        {"mesh scaled and moved", Mesh, OZVector2(0.75f, 2.5f), OZVector2(30.5f, 50.25f), false},
        {"mesh scaled under the layer's camera", Mesh, OZVector2(1, 2), OZVector2(0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZDrawMgr mgr;
        OZDrawLayer* layer = AddCastLayer(mgr);
        if (c.camera) {
            layer->SetTransformDelegate(&camera);
        }
        OZTransform* transform = MakeTransform(c.scale, c.position);
        std::unique_ptr<OZSprite> left;
        std::unique_ptr<OZSprite> right;
        std::unique_ptr<OZSkinnedMesh> mesh;
        if (c.what == Sprites) {
            // One batch; each edge of the batch's box is an edge of one quad.
            OZDrawState* state = CastState(transform);
            left.reset(Quad(mgr, state, 10.25f, 10, 30, 20.5f));
            right.reset(Quad(mgr, state, 40, 30, 50.75f, 60, Rgba(0, 255, 128)));
            ASSERT_EQ(left->GetBatch(), right->GetBatch());
        } else {
            mesh.reset(mgr.CreateSkinnedMesh("Chain", false, 0.0f));
            ASSERT_TRUE(mesh->HasScene());
            mesh->SetTransform(transform);
            mesh->SetDrawLayer(kCast);
        }
        transform->Release();
        OZObject::ProcessDeferredReleases();
        mgr.Render(OZRenderer::ClearColorDepth);
        EXPECT_FALSE(gpRenderer->IsCollectingDrawnArea());
        EXPECT_TRUE(HoldsTheDrawnPixels(*layer));
    }
}

// The triangles of freed sprites are zeroed, and those of cleared quads put on
// one point: they cover no pixel and add nothing.
TEST_F(OZDrawnAreaGLTest, FreedAndClearedSpritesAddNothingToTheArea)
{
    struct Case {
        const char* name;
        bool freeLeft;
        bool freeRight;
        bool clearLeft;
        bool clearRight;
        OZDrawnArea::Kind kind;
    };
    const Case cases[] = {
        {"every sprite freed", true, true, false, false, kNothing},
        {"one of two freed", false, true, false, false, kBounded},
        {"the first of two freed", true, false, false, false, kBounded},
        {"one of two cleared", false, false, false, true, kBounded},
        // The batch still draws, and says that its draw covers no pixel.
        {"every sprite cleared", false, false, true, true, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZDrawMgr mgr;
        OZDrawLayer* layer = AddCastLayer(mgr);
        OZDrawState* state = CastState(nullptr);
        std::unique_ptr<OZSprite> left(Quad(mgr, state, 10, 10, 30, 20));
        // Far from the other, so that a rectangle holding it would be seen.
        std::unique_ptr<OZSprite> right(Quad(mgr, state, 90, 80, 120, 120));
        OZObject::ProcessDeferredReleases();
        mgr.Render(OZRenderer::ClearColorDepth);
        ASSERT_TRUE(HoldsTheDrawnPixels(*layer));
        if (c.freeLeft) {
            left.reset();
        }
        if (c.freeRight) {
            right.reset();
        }
        if (c.clearLeft) {
            left->ClearQuad(0);
        }
        if (c.clearRight) {
            right->ClearQuad(0);
        }
        mgr.Render(OZRenderer::ClearColorDepth);
        EXPECT_EQ(layer->GetDrawnArea()->mKind, c.kind);
        if (c.kind == kBounded) {
            EXPECT_TRUE(HoldsTheDrawnPixels(*layer));
        }
    }
}

// A custom draw object beside a batch in the collecting layer: draws that give
// no box and clears make the area unbounded; a box given is used by its own
// draw call only, in the viewport that call draws into.
TEST_F(OZDrawnAreaGLTest, AGivenBoxHoldsOneDrawCallAndDrawsWithoutABoxOrClearsMakeTheAreaUnbounded)
{
    // A quad over [x0, x1] x [y0, y1] through the layer's matrices.
    auto drawQuad = [](float x0, float y0, float x1, float y1) {
        const float positions[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
        gpRenderer->mpStates->SetGlobalColor(Rgba(255, 0, 255));
        // Client arrays: the batch drawn before leaves its buffer object bound.
        gpRenderer->SetArrayBuffer(0);
        gpRenderer->DisableVertexArray(OZRenderer::Colors);
        gpRenderer->DisableVertexArray(OZRenderer::TexCoords);
        gpRenderer->SetVertexArray(OZRenderer::Position2, 0, positions);
        gpRenderer->DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    };
    auto quadWithBox = [&](float x0, float y0, float x1, float y1) {
        gpRenderer->SetNextDrawBox(OZVector3(x0, y0, 0), OZVector3(x1, y1, 0));
        drawQuad(x0, y0, x1, y1);
    };
    struct Case {
        const char* name;
        std::function<void()> draw;
        OZDrawnArea::Kind kind;
    };
    const Case cases[] = {
        {"debug drawing", [] { OZDebugDraw::DrawCube(OZVector3(64, 64, 0), OZColor(0, 255, 0), 8); }, kUnbounded},
        {"arrays without a box", [&] { drawQuad(60, 60, 70, 70); }, kUnbounded},
        {"a clear", [] { gpRenderer->Clear(OZRenderer::ClearColorDepth); }, kUnbounded},
        {"a deferred clear", [] { gpRenderer->DeferClear(OZRenderer::ClearColorDepth); }, kUnbounded},
        {"a second draw after the one the box was for",
         [&] {
             quadWithBox(60, 60, 70, 70);
             drawQuad(60, 60, 70, 70);
         },
         kUnbounded},
        {"arrays with their box", [&] { quadWithBox(60.5f, 70, 100, 90.25f); }, kBounded},
        {"a draw said to be empty",
         [&] {
             gpRenderer->SetNextDrawEmpty();
             drawQuad(64, 64, 64, 64);
         },
         kBounded},
        // The box seen through a viewport of half the target's size off its
        // corner: model (64, 64) .. (128, 96) lands on (72, 56) .. (104, 72).
        {"a box in a viewport off the origin",
         [&] {
             gpRenderer->SetViewport(OZRect(40, 24, 64, 64));
             quadWithBox(64, 64, 128, 96);
             gpRenderer->SetViewport(OZRect(0, 0, kScreen, kScreen));
         },
         kBounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZDrawMgr mgr;
        OZDrawLayer* layer = AddCastLayer(mgr);
        std::unique_ptr<OZSprite> sprite(Quad(mgr, CastState(nullptr), 10, 10, 30, 20));
        std::unique_ptr<OZCustomDrawObject> custom(
            mgr.CreateCustomDrawObject(new oztest::DrawCallback(c.draw), true, nullptr, 0.0f));
        custom->SetDrawLayer(kCast);
        OZObject::ProcessDeferredReleases();
        mgr.Render(OZRenderer::ClearColorDepth);
        EXPECT_EQ(layer->GetDrawnArea()->mKind, c.kind);
        if (c.kind == kBounded) {
            EXPECT_TRUE(HoldsTheDrawnPixels(*layer));
        }
    }
}

// What a layer's shared area reads through its life: it is collected anew at
// every render of a collecting layer, kept by a skipped one, and unbounded
// while the layer does not collect and once it is gone.
TEST_F(OZDrawnAreaGLTest, ALayersSharedAreaFollowsItsRendersAndIsUnboundedWhenItStopsCollectingOrGoes)
{
    std::unique_ptr<OZDrawMgr> mgr(new OZDrawMgr());
    OZDrawLayer* layer = AddCastLayer(*mgr);
    layer->SetCollectsDrawnArea(false);
    const std::shared_ptr<const OZDrawnArea> kept = layer->GetDrawnArea();
    EXPECT_EQ(kept->mKind, kUnbounded);

    bool collectingWhileDrawn = true;
    std::unique_ptr<OZCustomDrawObject> probe(mgr->CreateCustomDrawObject(
        new oztest::DrawCallback([&] { collectingWhileDrawn = gpRenderer->IsCollectingDrawnArea(); }), true, nullptr,
        0.0f));
    probe->SetDrawLayer(kCast);
    // Held here: the batch that holds it goes once its sprite is gone.
    OZDrawState* state = CastState(nullptr);
    state->Retain();
    std::unique_ptr<OZSprite> sprite(Quad(*mgr, state, 10, 10, 30, 20));
    OZObject::ProcessDeferredReleases();

    // Not collecting: the renderer is not collecting while the layer draws.
    mgr->Render(OZRenderer::ClearColorDepth);
    EXPECT_FALSE(collectingWhileDrawn);
    EXPECT_EQ(kept->mKind, kUnbounded);

    // Collecting: while the layer draws, and no longer after it.
    layer->SetCollectsDrawnArea(true);
    mgr->Render(OZRenderer::ClearColorDepth);
    EXPECT_TRUE(collectingWhileDrawn);
    EXPECT_FALSE(gpRenderer->IsCollectingDrawnArea());
    EXPECT_EQ(gpRenderer->EndDrawnArea().mKind, kNothing);
    EXPECT_TRUE(HoldsTheDrawnPixels(*layer));
    EXPECT_EQ(kept->mKind, kBounded);

    // Each render starts from nothing: the gone sprite is not remembered.
    sprite.reset();
    mgr->Render(OZRenderer::ClearColorDepth);
    EXPECT_EQ(kept->mKind, kNothing);

    // A skipped layer draws nothing new and keeps what it had.
    sprite.reset(Quad(*mgr, state, 40, 40, 60, 60));
    layer->SetSkipped(true);
    mgr->Render(OZRenderer::ClearColorDepth);
    EXPECT_EQ(kept->mKind, kNothing);
    layer->SetSkipped(false);
    mgr->Render(OZRenderer::ClearColorDepth);
    EXPECT_TRUE(HoldsTheDrawnPixels(*layer));

    // Collecting stopped: unbounded at once and after a render.
    layer->SetCollectsDrawnArea(false);
    EXPECT_EQ(kept->mKind, kUnbounded);
    mgr->Render(OZRenderer::ClearColorDepth);
    EXPECT_FALSE(collectingWhileDrawn);
    EXPECT_EQ(kept->mKind, kUnbounded);

    // The layer gone with its manager: the reader's copy is unbounded.
    layer->SetCollectsDrawnArea(true);
    mgr->Render(OZRenderer::ClearColorDepth);
    ASSERT_EQ(kept->mKind, kBounded);
    sprite.reset();
    probe.reset();
    mgr.reset();
    state->Release();
    EXPECT_EQ(kept->mKind, kUnbounded);
}

} // namespace
