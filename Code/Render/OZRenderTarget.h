#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Render/OZIRenderAsset.h"
#include "Code/Render/OZTexture.h"

/// A texture that can be drawn into: a framebuffer with the texture as its colour
/// attachment and optional depth or depth-stencil buffers. The texture has power-of-
/// two sides; the part drawn into is the used fraction of it. Main thread.
class OZRenderTarget : public OZTexture, public OZIRenderAsset {
public:
    OZRenderTarget() = default;

    /// A target of width x height pixels (texture sides rounded up), cleared to
    /// transparent black, with a 16-bit depth buffer when `depth` is set.
    virtual void Init(unsigned width, unsigned height, OZTextureFormat format, bool depth);
    /// A target of the allocated size of the named texture, holding a copy of its
    /// whole allocated texture, texel for texel and row for row (so WriteJPEG without
    /// flipping writes the image the right way up).
    virtual void InitWithTextureName(const OZString& name, OZTextureFormat format, bool depth);

    /// Binds the framebuffer and sets the viewport to the used part.
    void BeginRender();
    /// Binds the screen's framebuffer again (the end of drawing into the target).
    void EndRender();
    /// Adds a packed depth-stencil buffer (cleared when `clear` is set).
    void CreateDepthStencil(bool clear);
    /// Reads the whole allocated texture back: allocated width x height x 4 RGBA
    /// bytes, bottom row first (GL's order), whatever the format. malloc'd: the
    /// caller frees it. Null without a framebuffer.
    unsigned char* ReadBack();
    /// Writes the allocated texture as a JPEG file (alpha dropped; with `flipRows`
    /// the top row first). False (logged) when nothing could be read or written.
    bool WriteJPEG(const OZString& path, bool flipRows);

    void Cleanup() override;
    /// Makes the framebuffer and renderbuffers again (the texture has already been
    /// re-made by the renderer) and clears them.
    void Recreate() override;
    void Invalidate() override {}
    void DebugReport() override {}
    /// How often the framebuffer objects have been made (Init, Recreate): each
    /// making clears what was drawn into the target before.
    unsigned GetMakings() const { return mMakings; }

    unsigned mFramebuffer = 0;
    /// 0 when none.
    unsigned mDepthBuffer = 0;
    unsigned mDepthStencilBuffer = 0;
    /// Requested width and height as fractions of the allocated size.
    OZVector2 mUsedFraction = OZVector2(1.0f, 1.0f);

private:
    void CreateFramebufferObjects(bool depth, bool clear);
    void DeleteFramebufferObjects();
    bool mRegistered = false;
    unsigned mMakings = 0;
};
