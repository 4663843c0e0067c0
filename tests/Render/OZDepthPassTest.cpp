#include "Code/Core/OZColor.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZTextureFormat.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Render/OZTextureGLSupport.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The depth test of draws that do not write depth. A draw testing depth against
// a buffer that holds only its clear value 1.0 passes every fragment, so the
// renderer draws it with the test off (the rasterizer then skips reading depth);
// the picture must stay what the depth test draws: opaque sprites hide the
// translucent ones behind them, translucent ones blend over what is in front of
// nothing, and a clear value that rejects fragments still rejects them.

namespace {

using oztest::GLHarness;
using oztest::Near;
using oztest::Rgba;
namespace RS = OZRenderState;

unsigned Count(OZGLCall call)
{
    return OZGLCallCounter::Get(call);
}

class OZDepthPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness.reset(new GLHarness(32, 32));
        if (!mpHarness->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
    }

    void TearDown() override
    {
        OZDrawTarget::GetScreenTarget()->mClearDepth = 1.0f;
        for (OZTexture* texture : mTextures) {
            texture->Release();
        }
        mTextures.clear();
        OZObject::ProcessDeferredReleases();
        mpHarness.reset();
    }

    /// Pixels with y up; depth d lies at z = -d / 100 (greater depths in front,
    /// as under the 2D camera).
    void UseDepthProjection()
    {
        OZMatrix4 projection;
        projection.m[0] = 2.0f / 32.0f;
        projection.m[5] = 2.0f / 32.0f;
        projection.m[10] = -0.01f;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        OZRenderer& renderer = mpHarness->Renderer();
        renderer.SetMatrixMode(0);
        renderer.LoadMatrix(projection);
        renderer.SetMatrixMode(1);
        renderer.LoadMatrix(OZMatrix4());
    }

    /// A 4 x 4 texture of one colour: RGB (opaque) or RGBA.
    OZTexture* SolidTexture(bool opaque, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i) {
            texels.insert(texels.end(), {r, g, b});
            if (!opaque) {
                texels.push_back(a);
            }
        }
        OZTexture* texture = new OZTexture();
        const std::string name = "Solid" + std::to_string(mTextures.size());
        texture->InitWithPixels(4, 4, opaque ? OZTextureFormat::RGB888 : OZTextureFormat::RGBA8888,
                                OZString(name.c_str()), texels.data());
        mTextures.push_back(texture);
        return texture;
    }

    /// A white-tinted sprite of the texture over [x0, x1) x [y0, y1) at the depth.
    OZSprite* Square(OZDrawMgr& mgr, OZTexture* texture, float depth, float x0, float y0, float x1, float y1)
    {
        OZSprite* sprite = mgr.CreateSprite(texture, nullptr, false, OZDrawObject::DefaultLayer(), depth);
        sprite->SetUVRect(OZRect(0, 0, 1, 1), false, false);
        sprite->SetColor(255, 255, 255, 255, true);
        OZPolygon frame{OZVector2(x0, y1), OZVector2(x0, y0), OZVector2(x1, y0), OZVector2(x1, y1)};
        sprite->SetQuadFrame(frame, 0);
        return sprite;
    }

    std::unique_ptr<GLHarness> mpHarness;
    std::vector<OZTexture*> mTextures;
};

// A red opaque square over [4, 20)^2 and a half-transparent blue one over
// [12, 28)^2, through the draw manager, on black.
TEST_F(OZDepthPassTest, OpaqueAndTranslucentBatchesDrawWhatTheDepthTestDraws)
{
    struct Case {
        const char* name;
        bool withOpaque;
        float opaqueDepth;
        float translucentDepth;
        float clearDepth;
        oztest::RGBA8 blueOnly; // at (24, 24)
        oztest::RGBA8 overlap;  // at (16, 16)
    };
    const oztest::RGBA8 black{0, 0, 0, 255};
    const oztest::RGBA8 red{255, 0, 0, 255};
    // Alpha blends too: 128 / 255 of 128 over 255.
    const oztest::RGBA8 blueOverBlack{0, 0, 128, 191};
    const oztest::RGBA8 blueOverRed{127, 0, 128, 191};
    const Case cases[] = {
        {"translucent alone", false, 0, 0, 1.0f, blueOverBlack, blueOverBlack},
        {"opaque in front", true, 10, 0, 1.0f, blueOverBlack, red},
        {"translucent in front", true, 0, 10, 1.0f, blueOverBlack, blueOverRed},
        // Cleared to 0.25 (window depth): depth 0 lies at 0.5, behind it, and is rejected.
        {"behind the clear depth", false, 0, 0, 0.25f, black, black},
        {"in front of the clear depth", false, 0, 80, 0.25f, blueOverBlack, blueOverBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZDrawTarget::GetScreenTarget()->mClearDepth = c.clearDepth;
        OZTexture* redTexture = SolidTexture(true, 255, 0, 0, 255);
        OZTexture* blueTexture = SolidTexture(false, 0, 0, 255, 128);
        OZDrawMgr mgr{OZString("Depth")};
        std::unique_ptr<OZSprite> opaque;
        if (c.withOpaque) {
            opaque.reset(Square(mgr, redTexture, c.opaqueDepth, 4, 4, 20, 20));
        }
        std::unique_ptr<OZSprite> translucent(Square(mgr, blueTexture, c.translucentDepth, 12, 12, 28, 28));
        OZObject::ProcessDeferredReleases();
        UseDepthProjection();
        mgr.Render(OZRenderer::ClearColorDepth);
        mpHarness->ReadScreen();
        EXPECT_TRUE(Near(mpHarness->PixelUp(24, 24), c.blueOnly, 1));
        EXPECT_TRUE(Near(mpHarness->PixelUp(16, 16), c.overlap, 1));
        EXPECT_TRUE(Near(mpHarness->PixelUp(8, 8), c.withOpaque ? red : black, 1));
        EXPECT_TRUE(Near(mpHarness->PixelUp(2, 30), black, 0));
        // The table and GL agree after the frame.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), mpHarness->States().GetState(RS::DepthTest) == 1 ? GL_TRUE : GL_FALSE);
        translucent.reset();
        opaque.reset();
        mgr.RemoveEmptyBatches(false);
    }
}

// When a draw goes without the depth test: counted GL switches around one draw.
TEST_F(OZDepthPassTest, OnlyDrawsThatCannotBeRejectedGoWithoutTheDepthTest)
{
    OZRendererOpenGL& renderer = mpHarness->Renderer();
    OZRenderStateMgr& states = mpHarness->States();
    auto clear = [&](float depth) {
        OZDrawTarget* screen = OZDrawTarget::GetScreenTarget();
        screen->mClearDepth = depth;
        OZDrawTarget::Clear(screen, OZRenderer::ClearColorDepth);
    };
    auto draw = [] { OZDebugDraw::DrawCube(OZVector3(16, 16, 0), OZColor(0, 255, 0), 4); };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool skips;
    };
    const Case cases[] = {
        {"cleared, depth write off", [&] { clear(1.0f); }, true},
        {"less or equal", [&] { clear(1.0f), states.SetDepthFunc(3); }, true},
        {"greater", [&] { clear(1.0f), states.SetDepthFunc(4); }, false},
        {"cleared to 0.5", [&] { clear(0.5f); }, false},
        {"cleared to 0.5, always", [&] { clear(0.5f), states.SetDepthFunc(7); }, true},
        {"depth test off", [&] { clear(1.0f), states.SetDepthTest(false); }, false},
        {"after a draw writing depth",
         [&] {
             clear(1.0f);
             states.SetDepthWrite(true);
             draw();
         },
         false},
        {"scissored clear",
         [&] {
             clear(1.0f);
             draw(); // touched
             states.SetScissorTest(true);
             clear(1.0f);
             states.SetScissorTest(false);
         },
         false},
        {"another framebuffer bound",
         [&] {
             clear(1.0f);
             const unsigned framebuffer =
                 renderer.CreateFramebuffer(OZRenderStateMgr::kUnset, OZTextureFormat::RGBA8888);
             renderer.BindFramebuffer(framebuffer);
             EXPECT_FALSE(renderer.IsDepthUntouched());
             renderer.DeleteFramebuffer(framebuffer);
             renderer.BindFramebuffer(renderer.mScreenFramebuffer);
         },
         true},
        {"context reset", [&] { clear(1.0f), renderer.ResetStates(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.ResetStates();
        mpHarness->UsePixelProjection();
        c.setUp();
        states.SetDepthWrite(false);
        OZGLCallCounter::Reset();
        draw();
        // The cube is drawn in several calls: each goes without the test, or none.
        const unsigned draws = Count(OZGLCall::DrawArrays) + Count(OZGLCall::DrawElements);
        EXPECT_GE(draws, 1u);
        EXPECT_EQ(Count(OZGLCall::Disable), c.skips ? draws : 0u);
        EXPECT_EQ(Count(OZGLCall::Enable), c.skips ? draws : 0u);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), states.GetState(RS::DepthTest) == 1 ? GL_TRUE : GL_FALSE);
    }
    OZDrawTarget::GetScreenTarget()->mClearDepth = 1.0f;
}

// Opaque batches draw front to back (the fragments behind a nearer draw are
// rejected before they are shaded), and the picture is the one of their
// registration order: a red square over [4, 20)^2 and a green one over
// [12, 28)^2, registered red first, on black.
TEST_F(OZDepthPassTest, OpaqueBatchesDrawFrontToBackWithTheSamePicture)
{
    struct Case {
        const char* name;
        float redDepth;
        float greenDepth;
        /// The green square's material tests depth with "always".
        bool greenAlways;
        bool greenDrawsFirst;
        unsigned overlap; // at (16, 16)
    };
    const unsigned red = Rgba(255, 0, 0);
    const unsigned green = Rgba(0, 255, 0);
    const Case cases[] = {
        {"back registered first", 0, 10, false, true, green},
        {"front registered first", 10, 0, false, false, red},
        // Equal depths: the first drawn wins under "less"; the order is kept.
        {"equal depths", 5, 5, false, false, red},
        // Both lie at z 5: an order by the exact depths would draw green first.
        {"same whole depth", 5.2f, 5.7f, false, false, red},
        // A material of its own depth function keeps its place (drawn after red).
        {"own depth function", 0, 10, true, false, green},
        {"own depth function behind", 10, 0, true, false, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZTexture* redTexture = SolidTexture(true, 255, 0, 0, 255);
        OZTexture* greenTexture = SolidTexture(true, 0, 255, 0, 255);
        OZDrawMgr mgr{OZString("Order")};
        std::unique_ptr<OZSprite> redSquare(Square(mgr, redTexture, c.redDepth, 4, 4, 20, 20));
        std::unique_ptr<OZSprite> greenSquare;
        greenSquare.reset(Square(mgr, greenTexture, c.greenDepth, 12, 12, 28, 28));
        ASSERT_NE(greenSquare->GetBatch(), nullptr);
        OZMaterial* greenMaterial = greenSquare->GetBatch()->GetDrawState()->GetMaterial();
        ASSERT_NE(greenMaterial, nullptr);
        if (c.greenAlways) {
            greenMaterial->GetRenderStates().SetDepthFunc(OZDepthFunc::Always);
        }
        ASSERT_NE(redSquare->GetBatch(), nullptr);
        ASSERT_NE(greenSquare->GetBatch(), nullptr);

        // The order the pass draws them in, from the default pass states.
        OZRenderer& renderer = mpHarness->Renderer();
        renderer.SetBlendPass(0);
        EXPECT_TRUE(OZBaseDrawMgr::PassAllowsOpaqueOrder(mpHarness->States()));
        OZArray<OZDrawObject*> order;
        order.Append(redSquare->GetBatch());
        order.Append(greenSquare->GetBatch());
        const size_t runEnd = OZBaseDrawMgr::OrderOpaqueRun(order, 0);
        EXPECT_EQ(runEnd, c.greenAlways ? 1u : 2u);
        EXPECT_EQ(order[0] == static_cast<OZDrawObject*>(greenSquare->GetBatch()), c.greenDrawsFirst);

        OZObject::ProcessDeferredReleases();
        UseDepthProjection();
        mgr.Render(OZRenderer::ClearColorDepth);
        mpHarness->ReadScreen();
        EXPECT_EQ(mpHarness->PixelUp(16, 16), c.overlap);
        EXPECT_EQ(mpHarness->PixelUp(8, 8), red);
        EXPECT_EQ(mpHarness->PixelUp(24, 24), green);
        EXPECT_EQ(mpHarness->PixelUp(2, 30), Rgba(0, 0, 0));
        greenSquare.reset();
        redSquare.reset();
        mgr.RemoveEmptyBatches(false);
    }
}

// The pass states under which opaque batches may be drawn in any order.
TEST_F(OZDepthPassTest, OpaqueOrderNeedsTheDepthTestWithoutBlendOrStencil)
{
    struct Case {
        const char* name;
        int state;
        unsigned value;
        bool allows;
    };
    const Case cases[] = {
        {"the opaque pass", RS::DepthFunc, OZDepthFunc::Less, true},
        {"less or equal", RS::DepthFunc, OZDepthFunc::LessEqual, true},
        {"greater", RS::DepthFunc, OZDepthFunc::Greater, false},
        {"always", RS::DepthFunc, OZDepthFunc::Always, false},
        {"no depth test", RS::DepthTest, 0, false},
        {"no depth write", RS::DepthWrite, 0, false},
        {"blending", RS::Blend, 1, false},
        {"colour mask", RS::ColorMask, 5, false},
        {"stencil test", RS::StencilTest, 1, false},
        {"stencil write", RS::StencilWrite, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZRenderStateMgr& states = mpHarness->States();
        mpHarness->Renderer().ResetStates();
        mpHarness->Renderer().SetBlendPass(0);
        states.SetState(c.state, c.value);
        EXPECT_EQ(OZBaseDrawMgr::PassAllowsOpaqueOrder(states), c.allows);
    }
    mpHarness->Renderer().ResetStates();
}

} // namespace
