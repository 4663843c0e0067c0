#pragma once

#include "Code/Core/OZArray.h"

class OZCallbackData;
class OZTextureAtlas;
class OZTextureAtlasBlock;

/// One rasterised glyph in a glyph page: where it lies in the page, how it sits on
/// the pen, and its bitmap, kept so that the page can be rebuilt after a context
/// loss. Owned by its page; fonts point at it until OZFontMgr::Clear.
class OZFontGlyphInfo {
public:
    /// GL name of the page texture (brought up to date when the context is re-made).
    unsigned mTexture = 0;
    /// The glyph's UV rectangle in the page.
    float mU0 = 0.0f;
    float mV0 = 0.0f;
    float mU1 = 0.0f;
    float mV1 = 0.0f;
    /// The glyph's top left in the page, in texels.
    float mX = 0.0f;
    float mY = 0.0f;
    /// Bitmap size in pixels.
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    /// FreeType's bitmap top: pixels from the baseline up to the bitmap's top row.
    float mTop = 0.0f;
    /// From the pen to the bitmap's top left: FreeType's bitmap left, and font
    /// size - top (the pen's y is the top of a line of font-size pixels).
    float mBearingX = 0.0f;
    float mBearingY = 0.0f;
    /// The pen's advance in whole pixels.
    float mAdvanceX = 0.0f;
    float mAdvanceY = 0.0f;
    /// The page texture (not owned: the page holds it).
    OZTextureAtlas* mpTexture = nullptr;
    /// width x height coverage bytes, rows packed.
    OZArray<unsigned char> mBitmap;
    /// The page's block holding the glyph and its one-texel gutter (the atlas's).
    OZTextureAtlasBlock* mpBlock = nullptr;
};

/// A square 8-bit alpha texture shared by every font, into which glyphs are packed
/// by the atlas's skyline packer with a one-texel gutter round each. Glyphs are
/// added during the frame and reach the texture in one upload per page at the next
/// frame start (UploadPending). Blocks are never freed: a glyph stays for the life
/// of the page. Main thread.
class OZFontGlyphPage {
public:
    /// Side of a new page in texels: resolution scale x 1024 (512, 1024 or 2048).
    static unsigned GetPageSide();

    /// A page of GetPageSide() texels named "FontGlyphPage", cleared to zero; listens
    /// for "ContextCreated" to rebuild itself.
    OZFontGlyphPage();
    /// A page of `side` x `side` texels (a power of two).
    explicit OZFontGlyphPage(unsigned side);
    /// Stops listening, releases the page texture, deletes every glyph info.
    ~OZFontGlyphPage();
    OZFontGlyphPage(const OZFontGlyphPage&) = delete;
    OZFontGlyphPage& operator=(const OZFontGlyphPage&) = delete;

    /// Uploads a zero-filled image of the texture's whole allocated size.
    void ClearTexture();

    /// Packs a width x height 8-bit bitmap (`pitch` bytes from row to row, at least
    /// `width`) with its 26.6 advance, FreeType's bitmap left and top and the font's
    /// pixel size. The new glyph (owned by the page) waits in the pending list for
    /// the next upload. Null when the page has no room for it (or for a bad size).
    OZFontGlyphInfo* AddGlyph(const unsigned char* rows, int width, int height, int pitch, long advanceX, long advanceY,
                              int left, int top, int fontSize);

    /// Uploads the bitmaps of the glyphs added since the last upload into the page
    /// texture (binding it once) and empties the pending list. The bitmaps stay.
    void UploadPending();

    /// "ContextCreated": the page texture came back with a new GL name and no
    /// content; clears it, uploads every glyph again and gives the glyphs the new name.
    void OnContextCreated(const OZCallbackData* data);

    OZTextureAtlas* GetTexture() const { return mpTexture; }
    const OZArray<OZFontGlyphInfo*>& GetGlyphs() const { return mGlyphs; }
    const OZArray<OZFontGlyphInfo*>& GetPending() const { return mPending; }

private:
    void Init(unsigned side);
    void UploadGlyph(const OZFontGlyphInfo& glyph);

    /// The page texture: one reference held.
    OZTextureAtlas* mpTexture = nullptr;
    /// Every glyph of the page (owned).
    OZArray<OZFontGlyphInfo*> mGlyphs;
    /// Glyphs not yet uploaded (also in mGlyphs).
    OZArray<OZFontGlyphInfo*> mPending;
    bool mListening = false;
};
