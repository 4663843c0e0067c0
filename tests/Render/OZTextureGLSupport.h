#pragma once

// Textures on a real GL: the GL harness on a temporary data folder (searched before
// the repository's Data/, whose shader sources draw the quads), a caches folder,
// and the texture cache in gpTextureCache.

#include "Code/Core/OZLog.h"
#include "Code/Core/OZObject.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace oztest {

inline std::string ImageFixturePath(const std::string& name)
{
    return std::string(OZ_TEST_FIXTURES) + "images/" + name;
}

class TextureGLTest : public ::testing::Test {
protected:
    static constexpr int kScreen = 128;

    void SetUp() override
    {
        // What an earlier test of the same process logged once is said again.
        OZResetLogOnce();
        mpHarness.reset(new GLHarness(kScreen, kScreen, mTemp / "Data/"));
        if (!mpHarness->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
        gPlatformSettings.mCachesFolder = mTemp / "Caches/";
        gPlatformSettings.mResolutionFolder = "100";
        gPlatformSettings.mResolutionScale = 1.0f;
        PutImage("Images/missing.png", "missing.png");
        mOldLimit = OZImageDecoder::GetMaxTextureSide();
        mpOldCache = gpTextureCache;
        mpCache.reset(new OZTextureCache());
        gpTextureCache = mpCache.get();
    }

    void TearDown() override
    {
        OZObject::ProcessDeferredReleases();
        mpCache.reset();
        gpTextureCache = mpOldCache;
        OZImageDecoder::SetMaxTextureSide(mOldLimit);
        mpHarness.reset();
    }

    /// Copies a fixture into the temporary data folder.
    void PutImage(const std::string& relative, const std::string& fixture)
    {
        ASSERT_TRUE(WriteFile(mTemp / ("Data/" + relative), ReadFile(ImageFixturePath(fixture))));
    }

    /// Draws the texture's used part as a quad at (x, y, w, h) in screen pixels, y
    /// down from the top, the UV rectangle's top (high v) at the quad's top, as UI
    /// quads and sprites do.
    void DrawTexture(OZTexture& texture, float x, float y, float w, float h)
    {
        OZRenderer& renderer = mpHarness->Renderer();
        OZMatrix4 projection;
        projection.m[0] = 2.0f / kScreen;
        projection.m[5] = -2.0f / kScreen;
        projection.m[12] = -1.0f;
        projection.m[13] = 1.0f;
        renderer.SetMatrixMode(0);
        renderer.LoadMatrix(projection);
        renderer.SetMatrixMode(1);
        renderer.LoadMatrix(OZMatrix4());
        const OZRect uv = texture.GetUVRect();
        const float positions[8] = {x, y, x, y + h, x + w, y, x + w, y + h};
        const float coords[8] = {uv.x, uv.y + uv.height, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, uv.x + uv.width,
                                 uv.y};
        texture.Bind();
        renderer.SetVertexArray(OZRenderer::Position2, 0, positions);
        renderer.SetVertexArray(OZRenderer::TexCoords, 0, coords);
        renderer.DisableVertexArray(OZRenderer::Colors);
        renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    }

    /// The texels of a texture read through a framebuffer: width x height x 4 RGBA
    /// bytes, row 0 being the first row uploaded.
    std::vector<unsigned char> ReadTexture(unsigned name, unsigned width, unsigned height)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        OZRenderer& renderer = mpHarness->Renderer();
        renderer.BindFramebuffer(framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 4, 0xcd);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                         texels.data());
        }
        renderer.BindFramebuffer(renderer.mScreenFramebuffer);
        glDeleteFramebuffers(1, &framebuffer);
        return texels;
    }

    TempDir mTemp;
    std::unique_ptr<GLHarness> mpHarness;
    std::unique_ptr<OZTextureCache> mpCache;
    OZTextureCache* mpOldCache = nullptr;
    unsigned mOldLimit = 0;
};

/// Red, green, blue and alpha bytes of a pixel.
struct RGBA8 {
    int r, g, b, a;
};

inline RGBA8 Unpack(unsigned rgba)
{
    return {static_cast<int>(rgba & 0xff), static_cast<int>((rgba >> 8) & 0xff), static_cast<int>((rgba >> 16) & 0xff),
            static_cast<int>(rgba >> 24)};
}

inline ::testing::AssertionResult Near(unsigned actual, RGBA8 expected, int tolerance)
{
    const RGBA8 a = Unpack(actual);
    if (std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
        std::abs(a.b - expected.b) <= tolerance && std::abs(a.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not near ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a
                                         << ")";
}

} // namespace oztest
