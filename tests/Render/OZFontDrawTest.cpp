/*
 * Text is sent through a font into batches keyed by texture, flushed to a black screen and read
 * back, so that lit pixels can be compared with the glyph rectangles the font reports. The
 * fixture's tests share one harness holding the GL context, the render states and the font
 * manager. Its drawing helper keeps a fixed order: queue the string, upload new glyphs, flush,
 * read back. The last test skips the fixture and fills a batch directly to check its growth,
 * layout and limit.
 */
#include "Code/Core/OZColor.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZTextBatch.h"
#include "Code/Render/OZTextureAtlas.h"
#include "tests/Render/OZFontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using oztest::FontHarness;
using oztest::Rgba;

/// Draws text through the text batches on a black screen and reads it back.
struct FontDrawTest : ::testing::Test {
    FontDrawTest() : f(64, 64)
    {
        // A failed context is only passed over here; the assertion that opens each test of this
        // fixture then stops it.
        if (f.gl.Ok()) {
            f.UseTopDownProjection();
        }
    }
    void DrawText(OZFont* font, const OZString& text, const OZVector2& pen)
    {
        f.gl.ClearScreen(Rgba(0, 0, 0));
        font->DrawString(text, pen, 0, nullptr);
        // Glyphs first used by this string may still be waiting for upload, so this comes before
        // the flush that samples them.
        OZFont::UploadPendingGlyphs();
        f.mgr.FlushTextBatches();
        f.gl.ReadScreen();
    }
    /// Red of the pixel holding a point (top-down pixels).
    unsigned Red(float x, float y) const
    {
        // Floor rather than a bare cast, which would move -0.5 to pixel 0 instead of -1.
        return f.gl.Pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) & 0xFF;
    }
    /// Count of lit pixels outside a rectangle.
    int LitOutside(const OZRect& rect) const
    {
        int lit = 0;
        for (int y = 0; y < f.gl.Height(); ++y) {
            for (int x = 0; x < f.gl.Width(); ++x) {
                // One pixel of margin allows for soft glyph edges: with x 10 and width 5, columns
                // 9 to 15 count as inside.
                const bool inside =
                    x >= rect.x - 1 && x < rect.x + rect.width + 1 && y >= rect.y - 1 && y < rect.y + rect.height + 1;
                if (!inside && (f.gl.Pixel(x, y) & 0xFF) != 0) {
                    ++lit;
                }
            }
        }
        return lit;
    }
    FontHarness f;
};

TEST_F(FontDrawTest, TextIsDrawnWhereItsGlyphsLie)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFont* vera = f.mgr.GetFont("Vera", nullptr, 24);
    OZRect rect;
    OZRect uv;
    ASSERT_NE(vera->GetGlyphRect('I', OZVector2(10, 10), 0, rect, uv), nullptr);
    DrawText(vera, "I", OZVector2(10, 10));
    // The stem of "I" fills the middle of its rectangle; nothing is lit elsewhere.
    EXPECT_GE(Red(rect.x + rect.width / 2, rect.y + rect.height / 2), 250u);
    // A second sample near the top shows that the stem has its height, not just a lit centre.
    EXPECT_GE(Red(rect.x + rect.width / 2, rect.y + 2), 250u);
    EXPECT_EQ(LitOutside(rect), 0);
    EXPECT_EQ(f.gl.Pixel(2, 2), Rgba(0, 0, 0));
    // The batch was drawn and emptied.
    OZTextBatch* const* batch = f.gl.Renderer().mTextBatches.FindValue(vera->GetGlyph('I', 0)->mTexture);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ((*batch)->GetQuadCount(), 0);
}

TEST_F(FontDrawTest, ACharacterMissingInTheMainFaceIsDrawnFromTheFallbackFace)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFont* vera = f.mgr.GetFont("Vera", nullptr, 32);
    const unsigned zhong = 0x4E2D;
    OZRect rect;
    OZRect uv;
    ASSERT_NE(vera->GetGlyphRect(zhong, OZVector2(8, 8), 0, rect, uv), nullptr);
    // The three bytes are the UTF-8 form of the code point above: 0x4000 + 0xE00 + 0x2D = 0x4E2D.
    DrawText(vera, "\xe4\xb8\xad", OZVector2(8, 8));
    // The middle stroke of U+4E2D crosses its box from top to bottom.
    const float middle = rect.x + rect.width / 2;
    int lit = 0;
    for (float y = rect.y + 1; y < rect.y + rect.height - 1; y += 1) {
        lit += Red(middle, y) > 128 ? 1 : 0;
    }
    // For a height of 20 the loop samples 18 rows and 16 must be lit, so two may be dim.
    EXPECT_GE(lit, static_cast<int>(rect.height) - 4);
    EXPECT_EQ(LitOutside(rect), 0);
}

TEST_F(FontDrawTest, TextStillDrawsAfterTheContextIsMadeAgain)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFont* vera = f.mgr.GetFont("Vera", nullptr, 24);
    DrawText(vera, "I", OZVector2(10, 10));
    // Kept for the failure message only; GL may hand out the same name again, so the two are not
    // compared.
    const unsigned before = vera->GetGlyph('I', 0)->mTexture;
    f.gl.Renderer().ResetContext();
    f.UseTopDownProjection();
    OZFontGlyphInfo* glyph = vera->GetGlyph('I', 0);
    // Batches are looked up by the name held in the glyph, so a stale one would draw with the
    // wrong texture.
    EXPECT_EQ(glyph->mTexture, glyph->mpTexture->GetHandle());
    // Checked before DrawText, whose own upload step could hide glyphs still pending.
    EXPECT_TRUE(f.mgr.GetGlyphPages()[0]->GetPending().IsEmpty());
    OZRect rect;
    OZRect uv;
    vera->GetGlyphRect('I', OZVector2(10, 10), 0, rect, uv);
    DrawText(vera, "I", OZVector2(10, 10));
    EXPECT_GE(Red(rect.x + rect.width / 2, rect.y + rect.height / 2), 250u) << before << " -> " << glyph->mTexture;
    EXPECT_EQ(LitOutside(rect), 0);
}

TEST_F(FontDrawTest, BatchesAreDrawnInTextureOrderInTheTransparentPass)
{
    ASSERT_TRUE(f.gl.Ok());
    const OZVector2 corners[4] = {OZVector2(0, 0), OZVector2(0, 8), OZVector2(8, 0), OZVector2(8, 8)};
    const OZVector2 uvs[4] = {OZVector2(0, 0), OZVector2(0, 1), OZVector2(1, 0), OZVector2(1, 1)};
    OZFont* vera = f.mgr.GetFont("Vera", nullptr, 24);
    const unsigned page = vera->GetGlyph('T', 0)->mTexture;
    OZTextBatch::AddQuadForTexture(page, corners, uvs);
    OZTextBatch::AddQuadForTexture(page, corners, uvs);
    OZTextBatch::FindOrCreate(page + 1000); // empty: nothing to draw
    OZTextBatch* batch = *f.gl.Renderer().mTextBatches.FindValue(page);
    EXPECT_EQ(batch->GetQuadCount(), 2);
    // No colour was passed, so the quads are opaque white; vertex 5 belongs to the second quad.
    EXPECT_EQ(batch->GetVertices()[0].a, 255);
    EXPECT_EQ(batch->GetVertices()[5].r, 255);
    // Turned off first, so that the blend state found below must come from the flush.
    f.gl.States().SetBlend(false);
    OZGLCallCounter::Reset();
    f.mgr.FlushTextBatches();
    // Two quads on one texture share a single call, and the empty batch adds none.
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 1u);
    EXPECT_EQ(f.gl.States().GetState(OZRenderState::Blend), 1u);
    EXPECT_EQ(f.gl.States().GetState(OZRenderState::DepthWrite), 0u);
    EXPECT_EQ(batch->GetQuadCount(), 0);
    EXPECT_EQ(batch->GetRoom(), OZTextBatch::kInitialRoom);
}

TEST(FontTextBatchTest, TheRoomDoublesAndKeepsTheQuadsUpToWhatIndicesReach)
{
    oztest::LogCapture log;
    // Forgets messages already logged in this process, which would otherwise keep the expected
    // line from appearing.
    OZResetLogOnce();
    OZTextBatch batch(7);
    EXPECT_EQ(batch.GetRoom(), 20);
    const OZColor colour(1, 2, 3, 4);
    // The 21st quad is one more than the room of 20 and forces a doubling; using k as x identifies
    // each quad afterwards.
    for (int k = 0; k < 21; ++k) {
        const float x = static_cast<float>(k);
        const OZVector2 corners[4] = {OZVector2(x, 0), OZVector2(x, 1), OZVector2(x + 1, 0), OZVector2(x + 1, 1)};
        const OZVector2 uvs[4] = {OZVector2(0, 0), OZVector2(0, 1), OZVector2(1, 0), OZVector2(1, 1)};
        ASSERT_TRUE(batch.AddQuad(corners, uvs, colour));
    }
    EXPECT_EQ(batch.GetRoom(), 40);
    EXPECT_EQ(batch.GetQuadCount(), 21);
    for (int k = 0; k < 21; ++k) {
        EXPECT_EQ(batch.GetVertices()[k * 4].x, static_cast<float>(k));
        EXPECT_EQ(batch.GetVertices()[k * 4 + 3].y, 1.0f);
        EXPECT_EQ(batch.GetVertices()[k * 4 + 2].u, 1.0f);
        EXPECT_EQ(batch.GetVertices()[k * 4 + 1].b, 3);
    }
    // Vertices of the room not yet used are opaque black.
    EXPECT_EQ(batch.GetVertices()[21 * 4].a, 255);
    EXPECT_EQ(batch.GetVertices()[21 * 4].r, 0);
    // Quad 39 is the last in a room of 40 and starts at vertex 39 * 4 = 156. Its indices exist
    // although only 21 quads were added.
    const uint16_t quad39[6] = {156, 157, 158, 158, 157, 159};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(batch.GetIndices()[39 * 6 + i], quad39[i]);
    }
    // 16-bit indices reach 16384 quads: the next is refused, once logged.
    const OZVector2 corners[4];
    const OZVector2 uvs[4];
    while (batch.GetQuadCount() < OZTextBatch::kMaxQuads) {
        ASSERT_TRUE(batch.AddQuad(corners, uvs, colour));
    }
    // Doubling from 40 reaches 10240, and the next step, 20480, is cut to the limit of 16384.
    EXPECT_EQ(batch.GetRoom(), OZTextBatch::kMaxQuads);
    // The last corner is 16383 * 4 + 3 = 65535, the largest 16-bit index.
    EXPECT_EQ(batch.GetIndices()[(OZTextBatch::kMaxQuads - 1) * 6 + 5], 65535);
    EXPECT_FALSE(batch.AddQuad(corners, uvs, colour));
    EXPECT_FALSE(batch.AddQuad(corners, uvs, colour));
    EXPECT_EQ(batch.GetQuadCount(), OZTextBatch::kMaxQuads);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
