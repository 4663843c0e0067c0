#pragma once

// A real GL ES 2.0 renderer for tests: a hidden window on SDL's offscreen driver,
// the file manager on the repository's Data/ folder (shader sources), a message
// manager, and the OpenGL renderer after its reset, all set in the global
// pointers for the life of the harness and put back afterwards.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRendererOpenGL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace oztest {

class GLHarness {
public:
    /// A screen of width x height pixels. `firstSearchFolder`, when given, is
    /// searched before Data/ (for test shader sources).
    explicit GLHarness(int width = 128, int height = 128, const std::string& firstSearchFolder = std::string())
        : mOldSettings(gPlatformSettings), mpOldFileMgr(gpFileMgr), mpOldMessageMgr(gpMessageMgr),
          mpOldRenderer(gpRenderer), mpOldContext(gpGLContext)
    {
        mpContext = OZGLContext::Create(width, height);
        if (!mpContext) {
            return;
        }
        gpGLContext = mpContext.get();
        gPlatformSettings.mScreenWidth = static_cast<float>(width);
        gPlatformSettings.mScreenHeight = static_cast<float>(height);
        mpFileMgr.reset(new OZFileMgr());
        if (!firstSearchFolder.empty()) {
            mpFileMgr->AddSearchPath(firstSearchFolder);
        }
        mpFileMgr->AddSearchPath(OZ_TEST_DATA);
        gpFileMgr = mpFileMgr.get();
        mpMessageMgr.reset(new OZMessageMgr());
        gpMessageMgr = mpMessageMgr.get();
        mpRenderer.reset(static_cast<OZRendererOpenGL*>(OZRenderer::Create()));
        gpRenderer = mpRenderer.get();
        mpRenderer->ResetStates();
    }

    ~GLHarness()
    {
        mpRenderer.reset();
        mpMessageMgr.reset();
        mpFileMgr.reset();
        mpContext.reset();
        gpRenderer = mpOldRenderer;
        gpMessageMgr = mpOldMessageMgr;
        gpFileMgr = mpOldFileMgr;
        gpGLContext = mpOldContext;
        gPlatformSettings = mOldSettings;
    }
    GLHarness(const GLHarness&) = delete;
    GLHarness& operator=(const GLHarness&) = delete;

    bool Ok() const { return mpRenderer != nullptr; }
    OZRendererOpenGL& Renderer() { return *mpRenderer; }
    OZRenderStateMgr& States() { return *mpRenderer->mpStates; }
    OZGLContext& Context() { return *mpContext; }
    int Width() const { return mpContext->GetWidth(); }
    int Height() const { return mpContext->GetHeight(); }

    /// Projection mapping pixels (origin bottom left, y up) to the screen, and an
    /// identity model-view; model-view stays selected.
    void UsePixelProjection()
    {
        OZMatrix4 projection;
        projection.m[0] = 2.0f / static_cast<float>(Width());
        projection.m[5] = 2.0f / static_cast<float>(Height());
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        mpRenderer->SetMatrixMode(0);
        mpRenderer->LoadMatrix(projection);
        mpRenderer->SetMatrixMode(1);
        mpRenderer->LoadMatrix(OZMatrix4());
    }

    /// Clears the screen to an RGBA8 colour (red in the lowest byte).
    void ClearScreen(unsigned rgba)
    {
        mpRenderer->mpStates->SetClearColor(rgba);
        mpRenderer->Clear(OZRenderer::ClearColorDepth);
    }

    /// Reads the bound framebuffer, top row first, into the pixel buffer.
    void ReadScreen() { mPixels = OZGLContext::ReadPixelsTopDown(Width(), Height()); }
    /// A pixel of the last ReadScreen as RGBA8 (red lowest); x from the left,
    /// y from the top.
    unsigned Pixel(int x, int yFromTop) const
    {
        const uint8_t* p = &mPixels[(static_cast<size_t>(yFromTop) * Width() + x) * 4];
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24;
    }
    /// The same with y from the bottom (the pixel projection's frame).
    unsigned PixelUp(int x, int yFromBottom) const { return Pixel(x, Height() - 1 - yFromBottom); }

private:
    OZPlatformSettings mOldSettings;
    OZFileMgr* mpOldFileMgr;
    OZMessageMgr* mpOldMessageMgr;
    OZRenderer* mpOldRenderer;
    OZGLContext* mpOldContext;

    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZFileMgr> mpFileMgr;
    std::unique_ptr<OZMessageMgr> mpMessageMgr;
    std::unique_ptr<OZRendererOpenGL> mpRenderer;
    std::vector<uint8_t> mPixels;
};

/// Packs RGBA bytes as the render states hold colours.
constexpr unsigned Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

} // namespace oztest
