#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZSet.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"

#include <memory>

class OZFontGlyphInfo;
class OZFontMgr;
class OZIFontRenderDelegate;
class OZRect;
class OZTextureAtlas;
struct FT_FaceRec_;
namespace Json {
class Value;
}

/// A glyph of a font: code point and outline width, ordered by width, then code point.
struct OZGlyphKey {
    unsigned int mCodePoint = 0;
    unsigned int mOutlineWidth = 0;

    bool operator<(const OZGlyphKey& other) const
    {
        return mOutlineWidth != other.mOutlineWidth ? mOutlineWidth < other.mOutlineWidth
                                                    : mCodePoint < other.mCodePoint;
    }
    bool operator==(const OZGlyphKey& other) const
    {
        return mCodePoint == other.mCodePoint && mOutlineWidth == other.mOutlineWidth;
    }
};

/// One face at one pixel size, made by the font manager. Glyphs are rasterised by
/// FreeType on first use (plain, or stroked with an outline width in pixels) into
/// the manager's glyph pages and kept until OZFontMgr::Clear; a character the face
/// lacks is taken from a fallback face. Text is UTF-8; positions are pixels with y
/// down, the pen's y being the top of a line of GetSize() pixels (the baseline lies
/// at pen y + size). Main thread only.
class OZFont {
public:
    /// A font of the manager (not owned), numbered `id`, of `size` pixels.
    OZFont(OZFontMgr* mgr, int id, int size, bool upperCase);
    ~OZFont();
    OZFont(const OZFont&) = delete;
    OZFont& operator=(const OZFont&) = delete;

    /// Makes the face from the bytes of the face name (the manager reads `path` on
    /// the name's first request) and measures the font. False (logged once) when
    /// the name is refused, the bytes are missing or are no face FreeType reads, or
    /// the size is outside 1..OZFontMgr::kMaxFontSize: the font then has no face and
    /// draws and measures nothing.
    bool Load(const OZString& name, const OZString& path);

    /// The glyph of a code point at an outline width (0: plain), rasterised on the
    /// first request; from a fallback face when this one lacks it (kept there). Null
    /// when the font has no face, or the glyph was refused (larger than a glyph
    /// page, or unreadable): a refusal is logged once and remembered.
    OZFontGlyphInfo* GetGlyph(unsigned int codePoint, unsigned int outlineWidth);
    /// Rasterises every code point of the text at the outline width.
    void PreloadString(const OZString& text, unsigned int outlineWidth);
    /// "0123456789-+", once per outline width.
    void PreloadNumeric(unsigned int outlineWidth);
    /// Upper case, ".,!?" and digits, once per outline width (covers numeric).
    void PreloadUpperCase(unsigned int outlineWidth);
    /// Both cases, ".,!?" and digits, once per outline width (covers the others).
    void PreloadAllCase(unsigned int outlineWidth);

    /// Pen positions of the text's code points from (0, 0), with kerning; returns the
    /// pen after the text. A code point without a glyph adds no advance.
    OZVector2 LayoutString(const OZString& text, OZArray<OZVector2>& positions);
    /// Width of the laid-out text and height of its tallest glyph bitmap; (0, 0) for
    /// empty text.
    OZSize MeasureString(const OZString& text);
    /// The glyph's four corners and UVs at a pen position (top left, bottom left,
    /// top right, bottom right); its page texture, or null without a glyph.
    OZTextureAtlas* GetGlyphQuad(unsigned int codePoint, const OZVector2& pen, unsigned int outlineWidth,
                                 OZVector2 corners[4], OZVector2 uvs[4]);
    /// The glyph's rectangle at a pen position and its UV rectangle (u0, v0, u1 -
    /// u0, v1 - v0); its page texture, or null without a glyph.
    OZTextureAtlas* GetGlyphRect(unsigned int codePoint, const OZVector2& pen, unsigned int outlineWidth, OZRect& rect,
                                 OZRect& uvRect);
    /// Lays the text out from `origin` (plain advances and kerning whatever the
    /// outline width) and hands each glyph at the outline width to the delegate, or
    /// without one adds it to the renderer's text batch of its page.
    void DrawString(const OZString& text, const OZVector2& origin, unsigned int outlineWidth,
                    OZIFontRenderDelegate* delegate);
    /// The kerning of a pair of code points in whole pixels (0 without kerning data
    /// or when the face lacks either).
    int GetKerning(unsigned int previous, unsigned int codePoint);

    /// The global manager's debug page iterator (OZFontMgr::NextGlyphPageTexture).
    static OZTextureAtlas* NextGlyphPageTexture();
    /// The global manager's pending glyphs reach their pages (once per frame).
    static void UploadPendingGlyphs();

    /// Replaces `out` with {"Size": size / content scale}.
    void WriteJson(Json::Value& out) const;
    /// Forgets the glyphs and preload levels (the glyphs stay in their pages).
    void ClearGlyphCache();

    const OZString& GetName() const { return mName; }
    int GetId() const { return mId; }
    /// Pixel size: the line height.
    int GetSize() const { return mSize; }
    /// Pixels above and below (positive) the baseline.
    int GetAscender() const { return mAscender; }
    int GetDescender() const { return mDescender; }
    bool HasKerning() const { return mHasKerning; }
    bool HasFace() const { return mFace != nullptr; }
    /// Whether labels drawn in the font upper-case their text.
    bool IsUpperCase() const { return mUpperCase; }
    /// Height of "T" as measured after loading.
    float GetCapHeight() const { return mCapHeight; }
    /// The preload level of an outline width: -1 none, 0 numeric, 1 upper case, 2 all.
    int GetPreloadLevel(unsigned int outlineWidth) const;
    const OZDictionary<OZGlyphKey, OZFontGlyphInfo*>& GetGlyphs() const { return mGlyphs; }
    /// The face's glyph index of a code point (0: none).
    unsigned int GetCharIndex(unsigned int codePoint);

private:
    struct Cache;
    struct Laid;
    void Preload(const char* text, unsigned int outlineWidth, int level);
    OZFontGlyphInfo* FindGlyph(unsigned int codePoint, unsigned int outlineWidth);
    OZFontGlyphInfo* RasterizeGlyph(unsigned int codePoint, unsigned int glyphIndex, unsigned int outlineWidth);
    void Refuse(const OZGlyphKey& key, const char* reason);
    int Kerning(unsigned int previousIndex, unsigned int index);
    float Layout(const OZString& text, OZArray<Laid>& laid);

    OZFontMgr* mpMgr;
    OZString mName;
    int mId;
    FT_FaceRec_* mFace = nullptr;
    int mAscender = 0;
    int mDescender = 0;
    int mSize;
    bool mHasKerning = false;
    bool mUpperCase;
    /// Per outline width: 0 numeric, 1 upper case, 2 all cases preloaded.
    OZDictionary<unsigned int, int> mPreloadLevels;
    /// The glyphs rasterised in this face (owned by their pages).
    OZDictionary<OZGlyphKey, OZFontGlyphInfo*> mGlyphs;
    /// Glyphs refused once (too large for a page, or unreadable): never tried again.
    OZSet<OZGlyphKey> mRefused;
    float mCapHeight = 0.0f;
    /// Hash tables in front of the glyphs, glyph indices and kerning pairs, so that
    /// drawing cached text calls neither FreeType nor an ordered lookup.
    std::unique_ptr<Cache> mpCache;
};
