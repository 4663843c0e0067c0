#pragma once

class OZRect;
class OZTextureAtlas;

/// Receives the glyphs of OZFont::DrawString one by one, in text order, instead of
/// the renderer's text batches: the UI's labels batch the glyphs themselves.
class OZIFontRenderDelegate {
public:
    virtual ~OZIFontRenderDelegate() = default;

    /// One glyph: the glyph page it lies in (not owned), its rectangle on the
    /// screen in pixels (y down, origin at its top left) and its UV rectangle
    /// (u0, v0, u1 - u0, v1 - v0). Main thread.
    virtual void RenderGlyph(OZTextureAtlas* pageTexture, const OZRect& screenRect, const OZRect& uvRect) = 0;
};
