#pragma once

// A font manager on a real GL renderer: the harness's file manager searches an
// optional folder of the test first, then Data/ (where Fonts/Vera.ttf and
// Fonts/DroidSansFallback.ttf are). The manager is the global one for the life of
// the fixture; log lines are captured and the log-once keys forgotten.

#include "Code/Core/OZLog.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontGlyphPage.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZIFontRenderDelegate.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/support/OZTestUtils.h"

#include <string>
#include <vector>

namespace oztest {

struct FontHarness {
    explicit FontHarness(int width = 64, int height = 64, const std::string& firstSearchFolder = std::string())
        : mResetLogOnce((OZResetLogOnce(), 0)), gl(width, height, firstSearchFolder)
    {
    }

    /// Projection mapping pixels with the origin at the top left and y down (the
    /// fonts' frame) to the screen; model-view identity.
    void UseTopDownProjection()
    {
        OZMatrix4 projection;
        projection.m[0] = 2.0f / static_cast<float>(gl.Width());
        projection.m[5] = -2.0f / static_cast<float>(gl.Height());
        projection.m[12] = -1.0f;
        projection.m[13] = 1.0f;
        gl.Renderer().SetMatrixMode(0);
        gl.Renderer().LoadMatrix(projection);
        gl.Renderer().SetMatrixMode(1);
        gl.Renderer().LoadMatrix(OZMatrix4());
    }

    int mResetLogOnce;
    LogCapture log;
    GLHarness gl;
    OZFontMgr mgr;
    ScopedGlobal<OZFontMgr> mSetFontMgr{gpFontMgr, &mgr};
};

/// Keeps every glyph that DrawString hands over.
class RecordingDelegate : public OZIFontRenderDelegate {
public:
    struct Glyph {
        OZTextureAtlas* mpPage;
        OZRect mRect;
        OZRect mUV;
    };
    void RenderGlyph(OZTextureAtlas* pageTexture, const OZRect& screenRect, const OZRect& uvRect) override
    {
        mGlyphs.push_back(Glyph{pageTexture, screenRect, uvRect});
    }
    std::vector<Glyph> mGlyphs;
};

} // namespace oztest
