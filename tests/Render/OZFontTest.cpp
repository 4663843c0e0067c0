/*
 * Checks what a font does with text: kerning, layout, measuring, glyph lookup with its fallback
 * face, preloading, outlines and drawing. The expected values are mostly built from the font's own
 * glyph data, so layout, measuring and drawing are held to agree with one another. LayoutString
 * gives pen positions, DrawString adds each glyph's bearing and passes the rectangle to a
 * delegate, and the glyph itself may belong to another font that shares the same pages.
 */
#include "Code/Core/OZSize.h"
#include <json/value.h>
#include "tests/Render/OZFontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using oztest::FontHarness;

// The constructor takes vera from f.mgr. Members are initialised in the order they are declared,
// so f must stay above vera.
struct FontTest : ::testing::Test {
    FontTest() : vera(f.mgr.GetFont("Vera", nullptr, 24)) {}
    FontHarness f;
    OZFont* vera;
};

TEST_F(FontTest, KerningPairsOfVeraPullGlyphsTogether)
{
    ASSERT_TRUE(f.gl.Ok());
    ASSERT_TRUE(vera->HasKerning());
    // Vera's kern table at 24 pixels, grid-fitted.
    const struct {
        const char* pair;
        int kerning;
    } cases[] = {{"AV", -1}, {"VA", -1}, {"To", -4}, {"Ty", -4}, {"LT", -3},
                 {"Yo", -3}, {"AT", -2}, {"AA", 1},  {"ab", 0}};
    for (const auto& c : cases) {
        const unsigned first = static_cast<unsigned char>(c.pair[0]);
        const unsigned second = static_cast<unsigned char>(c.pair[1]);
        EXPECT_EQ(vera->GetKerning(first, second), c.kerning) << c.pair;
        OZArray<OZVector2> positions;
        const OZVector2 pen = vera->LayoutString(c.pair, positions);
        ASSERT_EQ(positions.Size(), 2u);
        const float advance = vera->GetGlyph(first, 0)->mAdvanceX;
        EXPECT_EQ(positions[0], OZVector2(0, 0)) << c.pair;
        // The kerning is added to the first glyph's advance, so "To" puts the "o" 4 pixels left of
        // where the advance alone would; "AA" moves 1 to the right.
        EXPECT_EQ(positions[1], OZVector2(advance + static_cast<float>(c.kerning), 0)) << c.pair;
        // The returned pen lies past the last glyph, with no kerning after it.
        EXPECT_EQ(pen.x, positions[1].x + vera->GetGlyph(second, 0)->mAdvanceX) << c.pair;
    }
    // A pair with a character of another face has no kerning.
    EXPECT_EQ(vera->GetKerning('A', 0x4E2D), 0);
}

TEST_F(FontTest, MeasuringTakesTheWidestReachAndTheTallestBitmap)
{
    ASSERT_TRUE(f.gl.Ok());
    EXPECT_EQ(vera->MeasureString(""), OZSize(0, 0));
    const OZFontGlyphInfo* t = vera->GetGlyph('T', 0);
    EXPECT_EQ(vera->GetCapHeight(), t->mHeight);
    // A glyph reaches as far as its advance or its bitmap, whichever is wider.
    EXPECT_EQ(vera->MeasureString("T"), OZSize(std::max(t->mAdvanceX, t->mWidth), t->mHeight));
    OZArray<OZVector2> positions;
    vera->LayoutString("Tyl", positions);
    const OZFontGlyphInfo* y = vera->GetGlyph('y', 0);
    const OZFontGlyphInfo* l = vera->GetGlyph('l', 0);
    const OZSize size = vera->MeasureString("Tyl");
    EXPECT_EQ(size.width, positions[2].x + std::max(l->mAdvanceX, l->mWidth));
    // The height is that of the tallest single bitmap, so the "y" hanging below the baseline does
    // not add its descent to the height of the "T".
    EXPECT_EQ(size.height, std::max({t->mHeight, y->mHeight, l->mHeight}));
    // Invalid UTF-8 ends the text.
    EXPECT_EQ(vera->MeasureString("T\xff"
                                  "ABC"),
              vera->MeasureString("T"));
}

TEST_F(FontTest, ANoBreakSpaceIsDrawnAsASpaceUnderItsOwnKey)
{
    ASSERT_TRUE(f.gl.Ok());
    const OZFontGlyphInfo* space = vera->GetGlyph(32, 0);
    const OZFontGlyphInfo* noBreak = vera->GetGlyph(160, 0);
    ASSERT_NE(space, nullptr);
    ASSERT_NE(noBreak, nullptr);
    // Two glyph objects with the same content: the lookup turns 160 into a space for the shape but
    // stores it under 160.
    EXPECT_NE(space, noBreak);
    EXPECT_EQ(space->mAdvanceX, noBreak->mAdvanceX);
    EXPECT_EQ(space->mWidth, noBreak->mWidth);
    EXPECT_EQ(space->mBitmap, noBreak->mBitmap);
    EXPECT_TRUE(vera->GetGlyphs().Contains(OZGlyphKey{160, 0}));
    EXPECT_TRUE(vera->GetGlyphs().Contains(OZGlyphKey{32, 0}));
    // The second request returns the stored glyph, not a new one.
    EXPECT_EQ(vera->GetGlyph(160, 0), noBreak);
}

TEST_F(FontTest, PreloadLevelsCoverTheSmallerSets)
{
    ASSERT_TRUE(f.gl.Ok());
    // -1 means nothing has been preloaded for that width, even though the "T" from loading is
    // cached.
    EXPECT_EQ(vera->GetPreloadLevel(0), -1);
    vera->PreloadAllCase(0);
    EXPECT_EQ(vera->GetPreloadLevel(0), 2);
    const size_t glyphs = vera->GetGlyphs().Size();
    EXPECT_EQ(glyphs, 66u); // 26 + 26 + 4 + 10; "T" was already there
    vera->PreloadNumeric(0);
    vera->PreloadUpperCase(0);
    // Level 2 already covers the smaller sets, so these calls add nothing.
    EXPECT_EQ(vera->GetGlyphs().Size(), glyphs);
    EXPECT_FALSE(vera->GetGlyphs().Contains(OZGlyphKey{'-', 0}));
    EXPECT_EQ(vera->GetPreloadLevel(0), 2);

    vera->PreloadNumeric(2);
    // Levels are kept for each outline width: width 2 starts with the numeric set at 0 and rises
    // to 2, whatever width 0 has reached.
    EXPECT_EQ(vera->GetPreloadLevel(2), 0);
    EXPECT_TRUE(vera->GetGlyphs().Contains(OZGlyphKey{'+', 2}));
    vera->PreloadAllCase(2);
    EXPECT_EQ(vera->GetPreloadLevel(2), 2);
    EXPECT_TRUE(vera->GetGlyphs().Contains(OZGlyphKey{'q', 2}));

    vera->ClearGlyphCache();
    // The levels must fall together with the glyphs; one left at 2 would make later preloads skip
    // an empty cache.
    EXPECT_EQ(vera->GetPreloadLevel(0), -1);
    EXPECT_TRUE(vera->GetGlyphs().IsEmpty());
}

TEST_F(FontTest, ACharacterTheFaceLacksComesFromTheFallbackFace)
{
    ASSERT_TRUE(f.gl.Ok());
    const unsigned zhong = 0x4E2D;
    // Index 0 is FreeType's answer for a character the face lacks, and it sends the lookup to the
    // fallback face.
    EXPECT_EQ(vera->GetCharIndex(zhong), 0u);
    const OZFontGlyphInfo* glyph = vera->GetGlyph(zhong, 0);
    ASSERT_NE(glyph, nullptr);
    OZFont* const* fallback = f.mgr.GetFonts().FindValue("DroidSansFallback24");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(f.mgr.FindFallbackFont(zhong, 24), *fallback);
    // Kept in the fallback font, not in Vera.
    EXPECT_EQ((*fallback)->GetGlyphs().Get(OZGlyphKey{zhong, 0}), glyph);
    EXPECT_FALSE(vera->GetGlyphs().Contains(OZGlyphKey{zhong, 0}));
    EXPECT_EQ(vera->GetGlyph(zhong, 0), glyph);
    EXPECT_GT(glyph->mWidth, 15.0f);
    EXPECT_GT(glyph->mHeight, 15.0f);
    // Both faces share the glyph pages.
    EXPECT_EQ(glyph->mpTexture, vera->GetGlyph('A', 0)->mpTexture);
    // The fallback's size is the nearest list size.
    f.mgr.ReadFontInit(Json::Value(Json::objectValue));
    // Size 25 is nearest to 24 in the default list, so this Vera reaches the fallback font already
    // made and gets the very same glyph.
    EXPECT_EQ(f.mgr.GetFont("Vera", nullptr, 25)->GetGlyph(zhong, 0), glyph);

    // A code point no face has: the face's own missing-glyph shape.
    EXPECT_EQ(f.mgr.FindFallbackFont(0x10FFFD, 24), nullptr);
    const OZFontGlyphInfo* missing = vera->GetGlyph(0x10FFFD, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->mWidth, 0.0f);
    // Unlike a fallback glyph, the missing-glyph shape is kept in Vera itself, under the code that
    // was asked for.
    EXPECT_TRUE(vera->GetGlyphs().Contains(OZGlyphKey{0x10FFFD, 0}));
}

TEST_F(FontTest, DrawingHandsEachGlyphToTheDelegateAtItsPen)
{
    ASSERT_TRUE(f.gl.Ok());
    oztest::RecordingDelegate delegate;
    const OZString text = "To \xe4\xb8\xad!"; // T, o, space, U+4E2D, !
    OZArray<OZVector2> positions;
    vera->LayoutString(text, positions);
    ASSERT_EQ(positions.Size(), 5u);
    vera->DrawString(text, OZVector2(10, 20), 0, &delegate);
    // The space is handed over too, although it has no pixels.
    ASSERT_EQ(delegate.mGlyphs.size(), 5u);
    const unsigned codes[] = {'T', 'o', ' ', 0x4E2D, '!'};
    for (size_t i = 0; i < 5; ++i) {
        const OZFontGlyphInfo* glyph = vera->GetGlyph(codes[i], 0);
        const OZRect& rect = delegate.mGlyphs[i].mRect;
        // The pen gives the left edge and the line top, and the bearings move the rectangle from
        // there: x is 10 + position + bearing, y is 20 + bearing.
        EXPECT_EQ(rect,
                  OZRect(10 + positions[i].x + glyph->mBearingX, 20 + glyph->mBearingY, glyph->mWidth, glyph->mHeight))
            << i;
        EXPECT_EQ(delegate.mGlyphs[i].mUV,
                  OZRect(glyph->mU0, glyph->mV0, glyph->mU1 - glyph->mU0, glyph->mV1 - glyph->mV0));
        EXPECT_EQ(delegate.mGlyphs[i].mpPage, glyph->mpTexture);
        OZRect r;
        OZRect uv;
        // GetGlyphRect must give the same rectangle as DrawString when it is handed the same pen.
        EXPECT_EQ(vera->GetGlyphRect(codes[i], OZVector2(10 + positions[i].x, 20), 0, r, uv), glyph->mpTexture);
        EXPECT_EQ(r, rect);
        OZVector2 corners[4];
        OZVector2 uvs[4];
        EXPECT_EQ(vera->GetGlyphQuad(codes[i], OZVector2(10 + positions[i].x, 20), 0, corners, uvs), glyph->mpTexture);
        // The corners run top left, bottom left, top right, bottom right, the order of a triangle
        // strip; the texture coordinates follow it.
        EXPECT_EQ(corners[0], OZVector2(rect.x, rect.y));
        EXPECT_EQ(corners[1], OZVector2(rect.x, rect.y + rect.height));
        EXPECT_EQ(corners[2], OZVector2(rect.x + rect.width, rect.y));
        EXPECT_EQ(corners[3], OZVector2(rect.x + rect.width, rect.y + rect.height));
        EXPECT_EQ(uvs[1], OZVector2(glyph->mU0, glyph->mV1));
        EXPECT_EQ(uvs[2], OZVector2(glyph->mU1, glyph->mV0));
    }
    // The baseline lies at pen y + size: "T" stands on it.
    const OZFontGlyphInfo* t = vera->GetGlyph('T', 0);
    // The pen y is the top of the line, so the baseline is at 20 + 24 = 44, where the bottom edge
    // of the "T" must fall.
    EXPECT_EQ(delegate.mGlyphs[0].mRect.y + t->mHeight, 20.0f + 24.0f);
}

TEST_F(FontTest, OutlinedGlyphsAreLargerButKeepThePlainAdvances)
{
    ASSERT_TRUE(f.gl.Ok());
    const OZFontGlyphInfo* plain = vera->GetGlyph('O', 0);
    const OZFontGlyphInfo* outlined = vera->GetGlyph('O', 4);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(plain, outlined);
    // The outline adds at least its width of 4 to each dimension, and it moves the left edge
    // further left.
    EXPECT_GE(outlined->mWidth, plain->mWidth + 4);
    EXPECT_GE(outlined->mHeight, plain->mHeight + 4);
    EXPECT_LT(outlined->mBearingX, plain->mBearingX);
    oztest::RecordingDelegate plainGlyphs;
    oztest::RecordingDelegate outlinedGlyphs;
    vera->DrawString("OOO", OZVector2(0, 0), 0, &plainGlyphs);
    vera->DrawString("OOO", OZVector2(0, 0), 4, &outlinedGlyphs);
    ASSERT_EQ(outlinedGlyphs.mGlyphs.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        // Differences between equal letters cancel the bearing, so the comparison is of pen steps
        // alone, which must not depend on the outline width.
        EXPECT_EQ(outlinedGlyphs.mGlyphs[i].mRect.x - outlinedGlyphs.mGlyphs[i - 1].mRect.x,
                  plainGlyphs.mGlyphs[i].mRect.x - plainGlyphs.mGlyphs[i - 1].mRect.x);
    }
}

} // namespace
