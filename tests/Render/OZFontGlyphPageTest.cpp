/*
 * Checks how glyph bitmaps are packed into shared texture pages, refused when they are too large,
 * and sent to OpenGL. Most tests go through the font manager, which opens another page when the
 * present ones refuse a glyph. AddGlyph copies the pixels and leaves the glyph pending; the
 * texture gets them later, in OZFont::UploadPendingGlyphs. The page side follows
 * gPlatformSettings.mResolutionScale, so the tests that need 512 pages set the scale before they
 * add a glyph.
 */
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZTextureAtlas.h"
#include "tests/Render/OZFontTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using oztest::FontHarness;

// gtest builds the fixture anew for each test, so every test starts with its own manager and its
// own pages.
struct FontGlyphPageTest : ::testing::Test {
    FontHarness f;
    // Rows are packed, so 10 serves as both the width and the pitch.
    std::vector<unsigned char> mBitmap = std::vector<unsigned char>(10 * 20, 200);
};

TEST_F(FontGlyphPageTest, GlyphsArePlacedInsideAOneTexelGutter)
{
    ASSERT_TRUE(f.gl.Ok());
    ASSERT_EQ(OZFontGlyphPage::GetPageSide(), 1024u);
    // Through the manager, which makes the first page for the first glyph.
    OZFontGlyphInfo* first = f.mgr.AddGlyph(mBitmap.data(), 10, 20, 10, 9 * 64 + 63, 0, 1, 18, 24);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(f.mgr.GetGlyphPages().Size(), 1u);
    OZTextureAtlas* atlas = f.mgr.GetGlyphPages()[0]->GetTexture();
    EXPECT_EQ(atlas->GetWidth(), 1024u);
    EXPECT_EQ(atlas->GetFormat(), OZTextureFormat::Alpha8);
    EXPECT_EQ(atlas->GetName(), "FontGlyphPage");
    // The block is the bitmap plus one texel on each side, 10 + 2 by 20 + 2. It starts at 1
    // because the page keeps a one-texel border of its own.
    EXPECT_EQ(first->mpBlock->mRect, OZRect(1, 1, 12, 22));
    // The bitmap lies one texel inside its block, at 1 + 1 = 2. The texture coordinates span the
    // bitmap without the gutter: 2 to 2 + 10 across and 2 to 2 + 20 down, over 1024.
    EXPECT_EQ(first->mX, 2.0f);
    EXPECT_EQ(first->mY, 2.0f);
    EXPECT_FLOAT_EQ(first->mU0, 2.0f / 1024);
    EXPECT_FLOAT_EQ(first->mV0, 2.0f / 1024);
    EXPECT_FLOAT_EQ(first->mU1, 12.0f / 1024);
    EXPECT_FLOAT_EQ(first->mV1, 22.0f / 1024);
    EXPECT_EQ(first->mWidth, 10.0f);
    EXPECT_EQ(first->mHeight, 20.0f);
    EXPECT_EQ(first->mBearingX, 1.0f);
    // The bearing is measured down from the top of the line: size 24 less the bitmap top 18 gives
    // 6.
    EXPECT_EQ(first->mBearingY, 6.0f);
    EXPECT_EQ(first->mTop, 18.0f);
    // Advances arrive in 1/64 pixel and lose their fraction: 9 * 64 + 63 gives 9, not 10.
    EXPECT_EQ(first->mAdvanceX, 9.0f);
    EXPECT_EQ(first->mTexture, atlas->GetHandle());
    EXPECT_EQ(first->mpTexture, atlas);

    OZFontGlyphInfo* second = f.mgr.AddGlyph(mBitmap.data(), 10, 20, 10, 640, 0, 0, 20, 24);
    ASSERT_NE(second, nullptr);
    // The next block starts where the first one ends, at 1 + 12 = 13, so neighbouring bitmaps are
    // two texels apart.
    EXPECT_EQ(second->mpBlock->mRect, OZRect(13, 1, 12, 22));
    EXPECT_EQ(second->mX, 14.0f);
    EXPECT_EQ(second->mY, 2.0f);
    // Two blocks of one height leave one skyline segment over both.
    const OZArray<OZTextureAtlas::SkylineInfo*>& skyline = atlas->GetSkyline();
    ASSERT_EQ(skyline.Size(), 2u);
    EXPECT_EQ(skyline[0]->mX, 1);
    // Both blocks end at 1 + 22 = 23, and their widths merge into 12 + 12 = 24.
    EXPECT_EQ(skyline[0]->mY, 23);
    EXPECT_EQ(skyline[0]->mWidth, 24);
    EXPECT_EQ(f.mgr.GetGlyphPages()[0]->GetPending().Size(), 2u);
}

TEST_F(FontGlyphPageTest, BitmapRowsAreCopiedPackedWhateverThePitch)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFontGlyphPage page(64);
    // The 0xEE bytes stand in the three unused columns of each 8-byte row, where a copy that
    // ignored the pitch would pick them up.
    std::vector<unsigned char> rows(3 * 8, 0xEE);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            rows[y * 8 + x] = static_cast<unsigned char>(y * 10 + x);
        }
    }
    OZFontGlyphInfo* glyph = page.AddGlyph(rows.data(), 5, 3, 8, 0, 0, 0, 0, 10);
    ASSERT_NE(glyph, nullptr);
    ASSERT_EQ(glyph->mBitmap.Size(), 15u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The source is indexed by pitch and the copy by width: pixel x 3, y 2 holds 23, is
            // read at 2 * 8 + 3 = 19 and kept at 2 * 5 + 3 = 13.
            EXPECT_EQ(glyph->mBitmap[y * 5 + x], y * 10 + x);
        }
    }
    // A pitch shorter than a row, or a missing bitmap, is refused.
    EXPECT_EQ(page.AddGlyph(rows.data(), 5, 3, 4, 0, 0, 0, 0, 10), nullptr);
    EXPECT_EQ(page.AddGlyph(nullptr, 5, 3, 8, 0, 0, 0, 0, 10), nullptr);
    // An empty bitmap (a space) takes a 2 x 2 block.
    OZFontGlyphInfo* space = page.AddGlyph(nullptr, 0, 0, 0, 5 * 64, 0, 0, 0, 10);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->mpBlock->mRect.width, 2.0f);
    EXPECT_EQ(space->mAdvanceX, 5.0f);
}

TEST_F(FontGlyphPageTest, AFullPageRefusesAndTheNextPageTakesTheGlyph)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mResolutionScale = 0.5f;
    ASSERT_EQ(f.mgr.GetPageSide(), 512u);
    std::vector<unsigned char> big(250 * 250, 1);
    // Four 252 x 252 blocks fill a 512 page with its border.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(f.mgr.AddGlyph(big.data(), 250, 250, 250, 0, 0, 0, 0, 24), nullptr);
    }
    EXPECT_EQ(f.mgr.GetGlyphPages().Size(), 1u);
    // A page asked directly returns null and leaves the choice of another page to the manager. Two
    // blocks reach 1 + 252 + 252 = 505, too far for a third beside or below them.
    EXPECT_EQ(f.mgr.GetGlyphPages()[0]->AddGlyph(big.data(), 250, 250, 250, 0, 0, 0, 0, 24), nullptr);
    OZFontGlyphInfo* fifth = f.mgr.AddGlyph(big.data(), 250, 250, 250, 0, 0, 0, 0, 24);
    ASSERT_NE(fifth, nullptr);
    ASSERT_EQ(f.mgr.GetGlyphPages().Size(), 2u);
    EXPECT_EQ(fifth->mpTexture, f.mgr.GetGlyphPages()[1]->GetTexture());
    // Larger than the page side - 4: no page could hold it, and none is made.
    std::vector<unsigned char> huge(509 * 10, 1);
    EXPECT_EQ(f.mgr.AddGlyph(huge.data(), 509, 10, 509, 0, 0, 0, 0, 24), nullptr);
    EXPECT_EQ(f.mgr.AddGlyph(huge.data(), 10, 509, 10, 0, 0, 0, 0, 24), nullptr);
    EXPECT_EQ(f.mgr.GetGlyphPages().Size(), 2u);
    // The side - 4 still fits: below the block of the second page.
    OZFontGlyphInfo* widest = f.mgr.AddGlyph(huge.data(), 508, 10, 509, 0, 0, 0, 0, 24);
    ASSERT_NE(widest, nullptr);
    // 508 + 2 = 510 fills the row between the two border texels. The block sits at 1 + 252 = 253,
    // under the fifth glyph; the first page, used down to 505, has no 12 rows left.
    EXPECT_EQ(widest->mpBlock->mRect, OZRect(1, 253, 510, 12));
    EXPECT_EQ(f.mgr.GetGlyphPages().Size(), 2u);
}

TEST_F(FontGlyphPageTest, AGlyphTooLargeForAPageIsRefusedOnceAndRemembered)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mResolutionScale = 0.5f;
    // At 700 pixels a "W" is wider than a 512 page.
    OZFont* font = f.mgr.GetFont("Vera", nullptr, 700);
    ASSERT_TRUE(font->HasFace());
    // Counted after the font is made, because loading already puts a "T" on a page.
    const size_t pages = f.mgr.GetGlyphPages().Size();
    f.log.Clear();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(font->GetGlyph('W', 0), nullptr);
    }
    EXPECT_EQ(f.mgr.GetGlyphPages().Size(), pages);
    // Five requests leave one line, so the refusal is remembered with the font and not worked out
    // again.
    ASSERT_EQ(f.log.Lines().size(), 1u);
    EXPECT_TRUE(f.log.Contains("larger than a glyph page"));
    // Layout gives it a place and no advance; measuring and drawing skip it.
    OZArray<OZVector2> positions;
    EXPECT_EQ(font->LayoutString("WW", positions).x, 0.0f);
    EXPECT_EQ(positions.Size(), 2u);
    EXPECT_EQ(font->MeasureString("W"), OZSize(0, 0));
    oztest::RecordingDelegate delegate;
    font->DrawString("WWW", OZVector2(0, 0), 0, &delegate);
    EXPECT_TRUE(delegate.mGlyphs.empty());
    EXPECT_EQ(f.mgr.GetGlyphPages().Size(), pages);
    EXPECT_EQ(f.log.Lines().size(), 1u);
    // So is an outline wider than a page, before FreeType strokes anything.
    EXPECT_EQ(f.mgr.GetFont("Vera", nullptr, 12)->GetGlyph('i', 100000), nullptr);
    EXPECT_EQ(f.mgr.GetFont("Vera", nullptr, 12)->GetGlyph('i', 100000), nullptr);
    // One line for the "W" above and one for the outlined "i", whose second request is silent.
    EXPECT_EQ(f.log.Lines().size(), 2u);
}

TEST_F(FontGlyphPageTest, PendingGlyphsReachThePageInOneBindPerPage)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFont* font = f.mgr.GetFont("Vera", nullptr, 20);
    font->PreloadString("ab c", 0);
    ASSERT_EQ(f.mgr.GetGlyphPages().Size(), 1u);
    const OZFontGlyphPage& page = *f.mgr.GetGlyphPages()[0];
    // "T" from loading, then a, b, space and c; the space has no pixels to send.
    ASSERT_EQ(page.GetPending().Size(), 5u);
    // Reset here so that calls made while the page was created are not counted.
    OZGLCallCounter::Reset();
    OZFont::UploadPendingGlyphs();
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::TexSubImage2D), 4u);
    // An upper bound, since no bind is needed when the page is already the bound texture.
    EXPECT_LE(OZGLCallCounter::Get(OZGLCall::BindTexture), 1u);
    EXPECT_TRUE(page.GetPending().IsEmpty());
    // Uploading empties the pending list but leaves the glyphs on the page.
    EXPECT_EQ(page.GetGlyphs().Size(), 5u);
    OZGLCallCounter::Reset();
    OZFont::UploadPendingGlyphs();
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::TexSubImage2D), 0u);
}

TEST_F(FontGlyphPageTest, TheDebugViewerWalksThePagesThenShowsNone)
{
    ASSERT_TRUE(f.gl.Ok());
    // Without pages the answer is null, and the call uses up no step: the walk below still begins
    // at the first page.
    EXPECT_EQ(OZFont::NextGlyphPageTexture(), nullptr);
    gPlatformSettings.mResolutionScale = 0.5f;
    // A 502-texel block leaves no room for a second one in a 512 page, so two glyphs make two
    // pages.
    std::vector<unsigned char> big(500 * 500, 1);
    f.mgr.AddGlyph(big.data(), 500, 500, 500, 0, 0, 0, 0, 24);
    f.mgr.AddGlyph(big.data(), 500, 500, 500, 0, 0, 0, 0, 24);
    ASSERT_EQ(f.mgr.GetGlyphPages().Size(), 2u);
    OZTextureAtlas* first = f.mgr.GetGlyphPages()[0]->GetTexture();
    OZTextureAtlas* second = f.mgr.GetGlyphPages()[1]->GetTexture();
    // One null ends each round, and the next call starts again at the first page.
    const std::vector<OZTextureAtlas*> expected{first, second, nullptr, first, second, nullptr, first};
    for (OZTextureAtlas* page : expected) {
        EXPECT_EQ(OZFont::NextGlyphPageTexture(), page);
    }
}

} // namespace
