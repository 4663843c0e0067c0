/*
 * Turns text into positioned glyph images for one face at one pixel size. Load opens the face from
 * the font manager's bytes. GetGlyph answers from a flat cache and otherwise goes to FindGlyph,
 * which looks among this font's glyphs, asks a fallback font or rasterises with FreeType into the
 * manager's pages. Layout places the plain glyphs with kerning, and both measuring and string
 * drawing build on it, so they agree on positions. Failures are remembered too, until
 * ClearGlyphCache. Without a successful Load there is no face and no glyph is found.
 */
#include "Code/Render/OZFont.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZFontGlyphPage.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZIFontRenderDelegate.h"
#include "Code/Render/OZTextBatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <json/value.h>

#include <cstdint>
#include <vector>

namespace {

/// An open-addressing hash table from 64-bit keys to small values, for the lookups
/// of drawing: a few multiplications and compares, no allocation once grown.
template <typename V> class FlatTable {
public:
    // Linear probing from the key's home slot. Keys are not removed one by one, so the first
    // unused slot proves the key absent; Set keeps at least half of the slots unused, so the walk
    // ends.
    const V* Find(uint64_t key) const
    {
        if (mSlots.empty()) {
            return nullptr;
        }
        for (size_t i = Hash(key);; i = (i + 1) & mMask) {
            const Slot& slot = mSlots[i];
            if (!slot.mUsed) {
                return nullptr;
            }
            if (slot.mKey == key) {
                return &slot.mValue;
            }
        }
    }
    /// Sets the value of a key; the pointer is valid until the next Set.
    const V* Set(uint64_t key, const V& value)
    {
        // The table stays at most half full: 64 slots take 32 keys, and the 33rd doubles them. The
        // first Set on an empty table grows it here as well, since 2 is above 0.
        if ((mCount + 1) * 2 > mSlots.size()) {
            Grow();
        }
        for (size_t i = Hash(key);; i = (i + 1) & mMask) {
            Slot& slot = mSlots[i];
            if (!slot.mUsed) {
                slot = Slot{key, value, true};
                ++mCount;
                return &slot.mValue;
            }
            if (slot.mKey == key) {
                slot.mValue = value;
                return &slot.mValue;
            }
        }
    }
    // Back to the state of a new table. A shift by 64 would be undefined in Hash, but without
    // slots Find leaves early and Set grows first.
    void Clear()
    {
        mSlots.clear();
        mCount = 0;
        mMask = 0;
        mShift = 64;
    }

private:
    struct Slot {
        uint64_t mKey;
        V mValue;
        bool mUsed;
    };
    // The product wraps modulo 2^64 and its top bits choose the slot: with 64 slots mShift is 58,
    // which leaves 6 bits, 0..63.
    size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> mShift); }
    // The size stays a power of two, as mMask and the shift in Hash need. The keys are put in anew
    // because their home slots depend on the size.
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(mSlots);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        mSlots.assign(size, Slot{0, V(), false});
        mMask = size - 1;
        mShift = 64;
        // Lowers the shift by the base-2 logarithm of the size: 64 slots give 58, 128 give 57.
        for (size_t s = size; s > 1; s >>= 1) {
            --mShift;
        }
        // Set counts the keys again as they go back in.
        mCount = 0;
        for (const Slot& slot : old) {
            if (slot.mUsed) {
                Set(slot.mKey, slot.mValue);
            }
        }
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
    size_t mMask = 0;
    int mShift = 64;
};

// Each number keeps 32 bits of its own, so two different pairs cannot share a key: (2, 65) gives
// 0x0000000200000041.
uint64_t PairKey(unsigned int high, unsigned int low)
{
    return static_cast<uint64_t>(high) << 32 | low;
}

const char kNumeric[] = "0123456789-+";
const char kUpperCase[] = "ABDCEFGHIJKLMNOPQRSTUVWXYZ.,!?0123456789";
const char kAllCase[] = "abcdefghijklmnopqrstuvwxyzABDCEFGHIJKLMNOPQRSTUVWXYZ.,!?0123456789";

} // namespace

/// What drawing looks up per glyph: the glyph (possibly another face's) and this
/// face's glyph index of the code point, for kerning.
struct OZFont::Cache {
    struct Entry {
        OZFontGlyphInfo* mpGlyph;
        unsigned int mIndex;
    };
    /// By (outline width, code point); an entry with a null glyph is a known "none".
    FlatTable<Entry> mGlyphs;
    /// Kerning in pixels by (previous glyph index, glyph index).
    FlatTable<int> mKerning;
};

/// One laid-out code point.
struct OZFont::Laid {
    // Kept so that DrawString can look up the outlined glyph for the same place.
    unsigned int mCodePoint;
    float mX;
    OZFontGlyphInfo* mpGlyph;
};

OZFont::OZFont(OZFontMgr* mgr, int id, int size, bool upperCase)
    : mpMgr(mgr), mId(id), mSize(size), mUpperCase(upperCase), mpCache(new Cache())
{
}

// The face has to be closed while the manager's FreeType library still exists, since closing the
// library closes its faces too.
OZFont::~OZFont()
{
    ClearGlyphCache();
    if (mFace != nullptr) {
        FT_Done_Face(mFace);
        mFace = nullptr;
    }
}

// Failure at any step leaves the font without a face: the old one is closed first, and mFace is
// set only after the new one has been sized. The caches go with the old face, because their glyphs
// and indices belong to it.
bool OZFont::Load(const OZString& name, const OZString& path)
{
    mName = name;
    if (mFace != nullptr) {
        FT_Done_Face(mFace);
        mFace = nullptr;
    }
    ClearGlyphCache();
    if (mpMgr == nullptr || mpMgr->GetLibrary() == nullptr || !OZFontMgr::IsSafeFontName(name)) {
        return false;
    }
    if (mSize < 1 || mSize > OZFontMgr::kMaxFontSize) {
        OZLogOnce(OZLogLevel::Error, "Font:" + name + ":size:" + std::to_string(mSize),
                  "Font \"%s\": size %d is outside 1..%d pixels; nothing is drawn in it", name.c_str(), mSize,
                  OZFontMgr::kMaxFontSize);
        return false;
    }
    const OZArray<unsigned char>* bytes = mpMgr->GetFontBytes(name, path);
    if (bytes == nullptr && name != OZFontMgr::DefaultFontName()) {
        // A face the data names but the bundle lacks: its text is still drawn,
        // in the engine's default face.
        OZString defaultName = OZFontMgr::DefaultFontName();
        bytes = mpMgr->GetFontBytes(defaultName, "Fonts/" + defaultName + ".ttf");
        if (bytes != nullptr) {
            OZLogOnce(OZLogLevel::Warning, "Font:" + name + ":substitute", "Font \"%s\" is drawn in \"%s\"",
                      name.c_str(), defaultName.c_str());
        }
    }
    if (bytes == nullptr) {
        return false;
    }
    FT_Face face = nullptr;
    // FreeType makes no copy of these bytes and reads from them for as long as the face is open,
    // so the manager's array must outlive it.
    FT_Error error =
        FT_New_Memory_Face(mpMgr->GetLibrary(), bytes->Data(), static_cast<FT_Long>(bytes->Size()), 0, &face);
    if (error != 0) {
        OZLogOnce(OZLogLevel::Error, "Font:" + name + ":face",
                  "Font \"%s\": the file is not a face FreeType can read (error %d); nothing is drawn in it",
                  name.c_str(), error);
        return false;
    }
    // The size is in 1/64 units, so 24 is passed as 1536. A zero resolution means 72 dpi, at which
    // one point is one pixel.
    error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(mSize) << 6, 0, 0);
    if (error != 0) {
        OZLogOnce(OZLogLevel::Error, "Font:" + name + ":size:" + std::to_string(mSize),
                  "Font \"%s\": the face cannot be set to %d pixels (error %d); nothing is drawn in it", name.c_str(),
                  mSize, error);
        FT_Done_Face(face);
        return false;
    }
    mFace = face;
    mHasKerning = FT_HAS_KERNING(face);
    // The metrics are in 1/64 pixel too: an ascender of 1216 gives 19. FreeType counts the
    // descender negative below the baseline, so it is negated first: -320 gives 5.
    mAscender = static_cast<int>(face->size->metrics.ascender >> 6);
    mDescender = static_cast<int>(-face->size->metrics.descender >> 6);
    // Measured through the ordinary layout, which needs mFace and mHasKerning set by now. It
    // leaves the glyph of T in the cache.
    mCapHeight = MeasureString("T").height;
    return true;
}

// 0 is FreeType's index for a character the face lacks, and also the answer without a face.
unsigned int OZFont::GetCharIndex(unsigned int codePoint)
{
    return mFace != nullptr ? FT_Get_Char_Index(mFace, codePoint) : 0;
}

// A key is logged when it is first refused. Its place in mRefused also keeps FindGlyph from
// rasterising it again.
void OZFont::Refuse(const OZGlyphKey& key, const char* reason)
{
    if (mRefused.Insert(key)) {
        OZLogOnce(OZLogLevel::Warning,
                  "Font:" + mName + ":" + std::to_string(mSize) + ":" + std::to_string(key.mCodePoint) + ":" +
                      std::to_string(key.mOutlineWidth),
                  "Font \"%s\" %d: glyph U+%04X at outline width %u is %s; it is not drawn", mName.c_str(), mSize,
                  key.mCodePoint, key.mOutlineWidth, reason);
    }
}

OZFontGlyphInfo* OZFont::GetGlyph(unsigned int codePoint, unsigned int outlineWidth)
{
    if (const Cache::Entry* entry = mpCache->mGlyphs.Find(PairKey(outlineWidth, codePoint))) {
        return entry->mpGlyph;
    }
    return FindGlyph(codePoint, outlineWidth);
}

// Fills the cache for one key, with a null glyph when there is none, so that the next lookup ends
// in GetGlyph. The stored index is this face's own even when the glyph comes from a fallback,
// because kerning pairs are looked up in this face.
OZFontGlyphInfo* OZFont::FindGlyph(unsigned int codePoint, unsigned int outlineWidth)
{
    Cache::Entry entry{nullptr, GetCharIndex(codePoint)};
    const OZGlyphKey key{codePoint, outlineWidth};
    if (mFace != nullptr && !mRefused.Contains(key)) {
        if (OZFontGlyphInfo* const* glyph = mGlyphs.FindValue(key); glyph != nullptr && *glyph != nullptr) {
            entry.mpGlyph = *glyph;
        } else {
            // A no-break space is drawn as a space.
            const unsigned int drawn = codePoint == 160 ? 32 : codePoint;
            const unsigned int index = drawn == codePoint ? entry.mIndex : GetCharIndex(drawn);
            // A fallback is sought only when this face lacks the character. The answer may be this
            // very font, which must not ask itself again.
            OZFont* fallback = index == 0 ? mpMgr->FindFallbackFont(drawn, static_cast<float>(mSize)) : nullptr;
            if (fallback != nullptr && fallback != this) {
                // Kept in the fallback font; this font only remembers where it is.
                entry.mpGlyph = fallback->GetGlyph(drawn, outlineWidth);
            } else {
                // Without a fallback the face's missing-glyph shape (index 0) is drawn.
                entry.mpGlyph = RasterizeGlyph(drawn, index, outlineWidth);
                if (entry.mpGlyph != nullptr) {
                    // Stored under the code point asked for, so a no-break space has an entry of
                    // its own although it is drawn as 32.
                    mGlyphs.Set(key, entry.mpGlyph);
                } else {
                    mRefused.Insert(key);
                }
            }
        }
    }
    return mpCache->mGlyphs.Set(PairKey(outlineWidth, codePoint), entry)->mpGlyph;
}

// Loads, strokes, renders and stores one glyph. From FT_Get_Glyph on, the copy belongs to this
// method, so each way out must hand it to FT_Done_Glyph. Every failure goes through Refuse, which
// names the reason.
OZFontGlyphInfo* OZFont::RasterizeGlyph(unsigned int codePoint, unsigned int glyphIndex, unsigned int outlineWidth)
{
    const OZGlyphKey key{codePoint, outlineWidth};
    // A glyph has to leave 4 pixels of the page's side free: a side of 512 takes glyphs up to 508.
    const int limit = static_cast<int>(mpMgr->GetPageSide()) - 4;
    if (outlineWidth > static_cast<unsigned int>(limit)) {
        Refuse(key, "wider than a glyph page with its outline");
        return nullptr;
    }
    if (FT_Load_Glyph(mFace, glyphIndex, FT_LOAD_DEFAULT) != 0) {
        Refuse(key, "unreadable in the face");
        return nullptr;
    }
    // Taken from the face's slot, where it is in 1/64 pixel; the FT_Glyph copy holds its advance
    // in 1/65536.
    const FT_Vector advance = mFace->glyph->advance;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(mFace->glyph, &glyph) != 0) {
        Refuse(key, "unreadable in the face");
        return nullptr;
    }
    // A glyph that is already a bitmap has no contour to stroke and goes on as it is.
    if (outlineWidth > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        FT_Error error = FT_Stroker_New(mpMgr->GetLibrary(), &stroker);
        if (error == 0) {
            // The stroker takes a radius in 1/64 pixel, half the width: an outline of 3 gives 96,
            // or 1.5 pixels to each side of the contour.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineWidth * 0.5f * 64.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // With 1 as the last argument, success frees the unstroked glyph and puts the stroked
            // one in its place. On failure glyph is still the old one, which is freed below.
            error = FT_Glyph_Stroke(&glyph, stroker, 1);
            FT_Stroker_Done(stroker);
        }
        if (error != 0) {
            FT_Done_Glyph(glyph);
            Refuse(key, "not strokable");
            return nullptr;
        }
    }
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        // Measured before rendering, so that a huge glyph costs no huge bitmap.
        FT_BBox box;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
        // Two pixels looser than the test on the finished bitmap, since this box is taken from
        // control points and can be larger than the shape.
        if (box.xMax - box.xMin > limit + 2 || box.yMax - box.yMin > limit + 2) {
            FT_Done_Glyph(glyph);
            Refuse(key, "larger than a glyph page");
            return nullptr;
        }
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(glyph);
            Refuse(key, "not renderable");
            return nullptr;
        }
    }
    const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    int width = static_cast<int>(bitmap.width);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD) {
        width /= 3;
    }
    const int height = static_cast<int>(bitmap.rows);
    if (width > limit || height > limit) {
        FT_Done_Glyph(glyph);
        Refuse(key, "larger than a glyph page");
        return nullptr;
    }

    // The pages take one coverage byte per pixel.
    std::vector<unsigned char> converted;
    const unsigned char* rows = bitmap.buffer;
    int pitch = bitmap.pitch;
    // A blank glyph such as a space has no pixels to check, but still goes to AddGlyph for its
    // advance.
    if (width > 0 && height > 0) {
        // A negative pitch means rows stored bottom up, which the row arithmetic below does not
        // cover.
        if (bitmap.buffer == nullptr || bitmap.pitch <= 0) {
            FT_Done_Glyph(glyph);
            Refuse(key, "an unreadable bitmap");
            return nullptr;
        }
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
        case FT_PIXEL_MODE_LCD:
            break;
        case FT_PIXEL_MODE_MONO:
            converted.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int y = 0; y < height; ++y) {
                const unsigned char* row = bitmap.buffer + static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch);
                for (int x = 0; x < width; ++x) {
                    // One bit per pixel, highest bit first: x = 10 is byte 1 with mask 0x20.
                    converted[static_cast<size_t>(y) * width + x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                }
            }
            break;
        case FT_PIXEL_MODE_BGRA:
            converted.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int y = 0; y < height; ++y) {
                const unsigned char* row = bitmap.buffer + static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch);
                for (int x = 0; x < width; ++x) {
                    // Four bytes per pixel with alpha last: pixel 2 reads byte 11. The colours are
                    // dropped and alpha serves as the coverage.
                    converted[static_cast<size_t>(y) * width + x] = row[x * 4 + 3];
                }
            }
            break;
        default:
            FT_Done_Glyph(glyph);
            Refuse(key, "a bitmap of an unknown kind");
            return nullptr;
        }
        if (!converted.empty()) {
            // Converted rows are packed without padding, so their pitch is the width.
            rows = converted.data();
            pitch = width;
        } else if (pitch < width) {
            FT_Done_Glyph(glyph);
            Refuse(key, "an unreadable bitmap");
            return nullptr;
        }
    }
    // Has to run before FT_Done_Glyph, as rows may point into the glyph's own bitmap.
    OZFontGlyphInfo* info =
        mpMgr->AddGlyph(rows, width, height, pitch, advance.x, advance.y, bitmapGlyph->left, bitmapGlyph->top, mSize);
    FT_Done_Glyph(glyph);
    if (info == nullptr) {
        Refuse(key, "larger than a glyph page");
    }
    return info;
}

// The results are dropped; each lookup rasterises a glyph that is not there yet, so that drawing
// finds it ready.
void OZFont::PreloadString(const OZString& text, unsigned int outlineWidth)
{
    OZArray<unsigned int> codePoints;
    text.DecodeUtf8(codePoints);
    for (unsigned int codePoint : codePoints) {
        GetGlyph(codePoint, outlineWidth);
    }
}

// -1 means nothing is preloaded at this width, one below the lowest level.
int OZFont::GetPreloadLevel(unsigned int outlineWidth) const
{
    return mPreloadLevels.Get(outlineWidth, -1);
}

// Levels are kept per outline width and only rise: after level 2, levels 0 and 1 return at once. A
// glyph that was not preloaded is still made by GetGlyph on first use.
void OZFont::Preload(const char* text, unsigned int outlineWidth, int level)
{
    if (GetPreloadLevel(outlineWidth) >= level) {
        return;
    }
    PreloadString(text, outlineWidth);
    mPreloadLevels.Set(outlineWidth, level);
}

void OZFont::PreloadNumeric(unsigned int outlineWidth)
{
    Preload(kNumeric, outlineWidth, 0);
}

void OZFont::PreloadUpperCase(unsigned int outlineWidth)
{
    Preload(kUpperCase, outlineWidth, 1);
}

void OZFont::PreloadAllCase(unsigned int outlineWidth)
{
    Preload(kAllCase, outlineWidth, 2);
}

// Takes glyph indices, not code points, and needs an open face. The callers pass indices other
// than 0, which GetCharIndex gives only with a face. A pair FreeType fails on is cached as 0.
int OZFont::Kerning(unsigned int previousIndex, unsigned int index)
{
    const uint64_t key = PairKey(previousIndex, index);
    if (const int* kerning = mpCache->mKerning.Find(key)) {
        return *kerning;
    }
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(mFace, previousIndex, index, FT_KERNING_DEFAULT, &delta) != 0) {
        delta.x = 0;
    }
    // From 1/64 pixel to whole pixels: -64 gives -1.
    const int pixels = static_cast<int>(delta.x >> 6);
    mpCache->mKerning.Set(key, pixels);
    return pixels;
}

int OZFont::GetKerning(unsigned int previous, unsigned int codePoint)
{
    if (!mHasKerning) {
        return 0;
    }
    const unsigned int previousIndex = GetCharIndex(previous);
    const unsigned int index = GetCharIndex(codePoint);
    return previousIndex != 0 && index != 0 ? Kerning(previousIndex, index) : 0;
}

// Places the code points on one line and returns where the pen ends. Kerning moves the pen before
// a glyph is placed, the advance after it: advances 10 and 8 with kerning -1 put the second glyph
// at 9 and end at 17. Outline width 0 is used throughout, so an outline does not change the
// positions.
float OZFont::Layout(const OZString& text, OZArray<Laid>& laid)
{
    // A code point takes at least one byte, so the byte count is room enough.
    OZArray<unsigned int> codePoints(static_cast<unsigned>(text.size()));
    text.DecodeUtf8(codePoints);
    laid.Reserve(codePoints.Size());
    float penX = 0.0f;
    unsigned int previousIndex = 0;
    for (size_t i = 0; i < codePoints.Size(); ++i) {
        const unsigned int codePoint = codePoints[i];
        const Cache::Entry* entry = mpCache->mGlyphs.Find(PairKey(0, codePoint));
        OZFontGlyphInfo* glyph = nullptr;
        unsigned int index = 0;
        if (entry != nullptr) {
            glyph = entry->mpGlyph;
            index = entry->mIndex;
        } else {
            glyph = FindGlyph(codePoint, 0);
            // FindGlyph has just stored this entry, so the lookup cannot come back null.
            index = mpCache->mGlyphs.Find(PairKey(0, codePoint))->mIndex;
        }
        if (mHasKerning && i > 0 && previousIndex != 0 && index != 0) {
            penX += static_cast<float>(Kerning(previousIndex, index));
        }
        laid.Append(Laid{codePoint, penX, glyph});
        // A code point without a glyph keeps its place in the list but takes no width.
        if (glyph != nullptr) {
            penX += glyph->mAdvanceX;
        }
        previousIndex = index;
    }
    return penX;
}

// Positions are appended to what the array already holds, one for each code point, whether it has
// a glyph or not.
OZVector2 OZFont::LayoutString(const OZString& text, OZArray<OZVector2>& positions)
{
    OZArray<Laid> laid;
    const float penX = Layout(text, laid);
    positions.Reserve(positions.Size() + laid.Size());
    for (const Laid& item : laid) {
        positions.Append(OZVector2(item.mX, 0.0f));
    }
    return OZVector2(penX, 0.0f);
}

// The width runs from the leftmost pen position, or 0 when none is negative, to the furthest right
// edge. The height is that of the tallest glyph image, not a line height.
OZSize OZFont::MeasureString(const OZString& text)
{
    if (text.empty()) {
        return OZSize(0.0f, 0.0f);
    }
    OZArray<Laid> laid;
    Layout(text, laid);
    bool any = false;
    float maxRight = 0.0f;
    float maxBottom = 0.0f;
    float minX = 0.0f;
    for (const Laid& item : laid) {
        const OZFontGlyphInfo* glyph = item.mpGlyph;
        if (glyph == nullptr) {
            continue;
        }
        // An image can be wider than its advance: at x 9, advance 8 and width 11 end at 20.
        const float right = item.mX + (glyph->mAdvanceX > glyph->mWidth ? glyph->mAdvanceX : glyph->mWidth);
        const float bottom = glyph->mHeight;
        if (!any || right > maxRight) {
            maxRight = right;
        }
        if (!any || bottom > maxBottom) {
            maxBottom = bottom;
        }
        if (item.mX < minX) {
            minX = item.mX;
        }
        any = true;
    }
    if (!any) {
        return OZSize(0.0f, 0.0f);
    }
    // Every position lies on y = 0, so the lowest top is 0.
    return OZSize(maxRight - minX, maxBottom);
}

// Both arrays run in the same order: left and right edge are taken in turn, each with its y first
// and then y plus the height. Without a glyph they stay untouched and the result is null.
OZTextureAtlas* OZFont::GetGlyphQuad(unsigned int codePoint, const OZVector2& pen, unsigned int outlineWidth,
                                     OZVector2 corners[4], OZVector2 uvs[4])
{
    const OZFontGlyphInfo* glyph = GetGlyph(codePoint, outlineWidth);
    if (glyph == nullptr) {
        return nullptr;
    }
    const float x = pen.x + glyph->mBearingX;
    const float y = pen.y + glyph->mBearingY;
    corners[0] = OZVector2(x, y);
    corners[1] = OZVector2(x, y + glyph->mHeight);
    corners[2] = OZVector2(x + glyph->mWidth, y);
    corners[3] = OZVector2(x + glyph->mWidth, y + glyph->mHeight);
    uvs[0] = OZVector2(glyph->mU0, glyph->mV0);
    uvs[1] = OZVector2(glyph->mU0, glyph->mV1);
    uvs[2] = OZVector2(glyph->mU1, glyph->mV0);
    uvs[3] = OZVector2(glyph->mU1, glyph->mV1);
    return glyph->mpTexture;
}

// The place GetGlyphQuad gives, as rectangles: u from 0.25 to 0.3125 becomes a start of 0.25 and a
// width of 0.0625.
OZTextureAtlas* OZFont::GetGlyphRect(unsigned int codePoint, const OZVector2& pen, unsigned int outlineWidth,
                                     OZRect& rect, OZRect& uvRect)
{
    const OZFontGlyphInfo* glyph = GetGlyph(codePoint, outlineWidth);
    if (glyph == nullptr) {
        return nullptr;
    }
    rect = OZRect(pen.x + glyph->mBearingX, pen.y + glyph->mBearingY, glyph->mWidth, glyph->mHeight);
    uvRect = OZRect(glyph->mU0, glyph->mV0, glyph->mU1 - glyph->mU0, glyph->mV1 - glyph->mV0);
    return glyph->mpTexture;
}

void OZFont::DrawString(const OZString& text, const OZVector2& origin, unsigned int outlineWidth,
                        OZIFontRenderDelegate* delegate)
{
    OZArray<Laid> laid;
    Layout(text, laid);
    OZTextBatch* batch = nullptr;
    const OZColor white(255, 255, 255, 255);
    for (const Laid& item : laid) {
        // The outline changes the image but not the pen position, so an outlined and a plain
        // drawing of the same text line up.
        const OZFontGlyphInfo* glyph = outlineWidth == 0 ? item.mpGlyph : GetGlyph(item.mCodePoint, outlineWidth);
        if (glyph == nullptr) {
            continue;
        }
        const float x = origin.x + item.mX + glyph->mBearingX;
        const float y = origin.y + glyph->mBearingY;
        // A delegate takes over each glyph, and no batch is looked up or filled.
        if (delegate != nullptr) {
            delegate->RenderGlyph(glyph->mpTexture, OZRect(x, y, glyph->mWidth, glyph->mHeight),
                                  OZRect(glyph->mU0, glyph->mV0, glyph->mU1 - glyph->mU0, glyph->mV1 - glyph->mV0));
            continue;
        }
        // Consecutive glyphs mostly share a page: its batch is looked up once per run.
        if (batch == nullptr || batch->GetTexture() != glyph->mTexture) {
            batch = OZTextBatch::FindOrCreate(glyph->mTexture);
            if (batch == nullptr) {
                // Without a batch for this page the rest of the string is given up too.
                return;
            }
        }
        const OZVector2 corners[4] = {OZVector2(x, y), OZVector2(x, y + glyph->mHeight),
                                      OZVector2(x + glyph->mWidth, y),
                                      OZVector2(x + glyph->mWidth, y + glyph->mHeight)};
        const OZVector2 uvs[4] = {OZVector2(glyph->mU0, glyph->mV0), OZVector2(glyph->mU0, glyph->mV1),
                                  OZVector2(glyph->mU1, glyph->mV0), OZVector2(glyph->mU1, glyph->mV1)};
        batch->AddQuad(corners, uvs, white);
    }
}

// Asks the global manager, not mpMgr; null when there is none.
OZTextureAtlas* OZFont::NextGlyphPageTexture()
{
    return gpFontMgr != nullptr ? gpFontMgr->NextGlyphPageTexture() : nullptr;
}

void OZFont::UploadPendingGlyphs()
{
    if (gpFontMgr != nullptr) {
        gpFontMgr->UploadPendingGlyphs();
    }
}

void OZFont::WriteJson(Json::Value& out) const
{
    // The size is written without the content scale: 48 pixels at scale 2 give 24. A scale of 0 or
    // below counts as 1.
    const float contentScale = gPlatformSettings.mContentScale > 0.0f ? gPlatformSettings.mContentScale : 1.0f;
    out = Json::Value(Json::objectValue);
    out["Size"] = static_cast<double>(static_cast<float>(mSize) / contentScale);
}

// All five are emptied together: the flat table repeats pointers held in mGlyphs, and a preload
// level left standing would make Preload skip glyphs that are gone. The glyph records come from
// the manager's AddGlyph, and only the pointers to them are dropped here.
void OZFont::ClearGlyphCache()
{
    mPreloadLevels.Clear();
    mGlyphs.Clear();
    mRefused.Clear();
    mpCache->mGlyphs.Clear();
    mpCache->mKerning.Clear();
}
