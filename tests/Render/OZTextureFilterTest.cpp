#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZPixelTextureRegistry.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCacheInfo.h"
#include "Code/Render/OZTextureFormat.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Render/OZTextureGLSupport.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// A texture's filter: nearest texels (pixel art) or linear, applied when the
// texture is bound, kept through the GL texture being made again, and part of
// the material key so that the two never share a batch.

namespace {

using oztest::GLHarness;
using oztest::Near;

class OZTextureFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness.reset(new GLHarness(32, 8));
        if (!mpHarness->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
        // Two texels: red, then blue.
        const uint8_t texels[] = {255, 0, 0, 255, 0, 0, 255, 255};
        mpTexture = new OZTexture();
        mpTexture->InitWithPixels(2, 1, OZTextureFormat::RGBA8888, OZString("RedBlue"), texels);
    }

    void TearDown() override
    {
        if (mpTexture != nullptr) {
            mpTexture->Release();
        }
        OZObject::ProcessDeferredReleases();
        mpHarness.reset();
    }

    /// The texture stretched over the whole 32 x 8 screen, read back.
    void DrawStretched()
    {
        OZDrawMgr mgr{OZString("Filter")};
        std::unique_ptr<OZSprite> sprite(
            mgr.CreateSprite(mpTexture, nullptr, false, OZDrawObject::DefaultLayer(), 0.0f));
        sprite->SetUVRect(OZRect(0, 0, 1, 1), false, false);
        sprite->SetColor(255, 255, 255, 255, true);
        OZPolygon frame{OZVector2(0, 8), OZVector2(0, 0), OZVector2(32, 0), OZVector2(32, 8)};
        sprite->SetQuadFrame(frame, 0);
        OZObject::ProcessDeferredReleases();
        mpHarness->UsePixelProjection();
        mgr.Render(OZRenderer::ClearColorDepth);
        mpHarness->ReadScreen();
        sprite.reset();
        mgr.RemoveEmptyBatches(false);
    }

    GLint BoundMagFilter()
    {
        mpTexture->Bind();
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        return filter;
    }

    std::unique_ptr<GLHarness> mpHarness;
    OZTexture* mpTexture = nullptr;
};

TEST_F(OZTextureFilterTest, NearestTexelsKeepTheEdgeSharpWhereLinearOnesBlend)
{
    const oztest::RGBA8 red{255, 0, 0, 255};
    const oztest::RGBA8 blue{0, 0, 255, 255};
    // Pixel 14's centre lies a quarter texel left of the middle, pixel 17's a quarter right.
    DrawStretched();
    EXPECT_FALSE(Near(mpHarness->PixelUp(14, 4), red, 8)) << "linear blends towards blue";
    EXPECT_TRUE(Near(mpHarness->PixelUp(2, 4), red, 0));

    mpTexture->SetNearest(true);
    DrawStretched();
    for (int x : {0, 8, 14, 15}) {
        EXPECT_TRUE(Near(mpHarness->PixelUp(x, 4), red, 0)) << x;
    }
    for (int x : {16, 17, 24, 31}) {
        EXPECT_TRUE(Near(mpHarness->PixelUp(x, 4), blue, 0)) << x;
    }
}

TEST_F(OZTextureFilterTest, TheFilterFollowsTheTextureThroughAContextResetAndKeysItsMaterials)
{
    ASSERT_EQ(BoundMagFilter(), GL_LINEAR);
    OZMaterial* linear = OZMaterial::CreateWithTexture(mpTexture);
    const uint32_t linearId = linear->GetId();

    mpTexture->SetNearest(true);
    EXPECT_EQ(BoundMagFilter(), GL_NEAREST);
    OZMaterial* nearest = OZMaterial::CreateWithTexture(mpTexture);
    EXPECT_NE(nearest->GetId(), linearId);

    // The GL texture made again starts linear; the next bind applies nearest again.
    OZPixelTextureRegistry::RecreateTextures(mpHarness->Renderer());
    EXPECT_FALSE(mpTexture->GetEntry()->mNearest);
    EXPECT_EQ(BoundMagFilter(), GL_NEAREST);

    mpTexture->SetNearest(false);
    EXPECT_EQ(BoundMagFilter(), GL_LINEAR);
    OZObject::ProcessDeferredReleases();
}

} // namespace
