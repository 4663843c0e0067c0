/*
 * Packs blocks into texture atlases and checks where each one lands, then checks how an image is
 * cut into frames. The skyline is the list of segments (x, y, width) marking how far each stretch
 * of the width is filled, with y growing as blocks are added. Each packing test allocates in a
 * fixed order, because every placement depends on the skyline left by the earlier ones, and
 * compares a copy of that skyline with values worked out by hand. The global renderer is null
 * throughout, and its old value is put back afterwards.
 */
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureAtlas.h"
#include "Code/Render/OZTextureSheet.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Segment {
    int x, y, width;
    // Comparing two vectors with EXPECT_EQ needs this operator on their elements.
    bool operator==(const Segment& o) const { return x == o.x && y == o.y && width == o.width; }
};

// GoogleTest finds this operator through the namespace of Segment and prints readable triples when
// a skyline differs; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << "{" << s.x << ", " << s.y << ", " << s.width << "}";
}

// Copies the values rather than the atlas's pointers, so a skyline taken before an allocation can
// still be compared with the one after it.
std::vector<Segment> Skyline(const OZTextureAtlas& atlas)
{
    std::vector<Segment> segments;
    for (const OZTextureAtlas::SkylineInfo* s : atlas.GetSkyline()) {
        segments.push_back({s->mX, s->mY, s->mWidth});
    }
    return segments;
}

// The packing only needs the atlas's size: these run without a GL texture.
class OZTextureAtlasTest : public ::testing::Test {
protected:
    OZTextureAtlas* Make(unsigned w, unsigned h)
    {
        OZTextureAtlas* atlas = new OZTextureAtlas();
        atlas->Init(w, h, OZTextureFormat::Alpha8, "Atlas");
        mAtlases.push_back(atlas);
        return atlas;
    }
    // Runs before the fixture's members are destroyed, so the atlases are released while
    // gpRenderer is still null.
    void TearDown() override
    {
        for (OZTextureAtlas* atlas : mAtlases) {
            atlas->Release();
        }
    }

    OZRenderer* mOld = gpRenderer;
    // Clears the global renderer when the fixture is built and restores it when the fixture is
    // destroyed, which also covers a test that an ASSERT ends early.
    struct NoRenderer {
        NoRenderer() : mOld(gpRenderer) { gpRenderer = nullptr; }
        ~NoRenderer() { gpRenderer = mOld; }
        OZRenderer* mOld;
    } mNoRenderer;
    oztest::LogCapture mLog;
    std::vector<OZTextureAtlas*> mAtlases;
};

TEST_F(OZTextureAtlasTest, FirstBlockSitsInsideTheBorder)
{
    OZTextureAtlas* atlas = Make(1024, 1024);
    // One texel is kept free on every side: 1024 - 2 = 1022 usable, starting at 1.
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 1, 1022}}));
    OZTextureAtlasBlock* block = atlas->AllocateBlock(30, 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mRect, OZRect(1, 1, 30, 20));
    EXPECT_FALSE(block->mFree);
    // The block raises its own 30 texels to y = 1 + 20 = 21; the rest starts at 31 and keeps 1022
    // - 30 = 992.
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 21, 30}, {31, 1, 992}}));
}

TEST_F(OZTextureAtlasTest, BlocksThatPassTheBorderFail)
{
    OZTextureAtlas* atlas = Make(64, 64);
    EXPECT_EQ(atlas->AllocateBlock(10, 63), nullptr);
    EXPECT_EQ(atlas->AllocateBlock(63, 10), nullptr);
    // 62 x 62 is the whole inside of a 64 x 64 atlas. That it fits also shows that the two failed
    // requests above took no space.
    EXPECT_NE(atlas->AllocateBlock(62, 62), nullptr);
    EXPECT_EQ(atlas->AllocateBlock(1, 1), nullptr);
    EXPECT_EQ(atlas->FitSkyline(5, 1, 1), -1);
}

TEST_F(OZTextureAtlasTest, LowestBottomWins)
{
    OZTextureAtlas* atlas = Make(128, 128);
    // Three columns of heights 40, 10 and 20 beside the open rest.
    atlas->AllocateBlock(20, 40);
    atlas->AllocateBlock(20, 10);
    atlas->AllocateBlock(20, 20);
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 41, 20}, {21, 11, 20}, {41, 21, 20}, {61, 1, 66}}));
    // This leaves {61, 6, 10} and {71, 1, 56}. The second is lower, but one texel too narrow for
    // the next block: 71 + 57 = 128 passes the border at 127.
    EXPECT_EQ(atlas->AllocateBlock(10, 5)->mRect, OZRect(61, 1, 10, 5));
    // 57 wide: over {61, 6, 10} and the open part it sits at y 6 (bottom 16); from
    // {21, 11} it would span up to y 21, from {1, 41} to y 41.
    EXPECT_EQ(atlas->AllocateBlock(57, 10)->mRect, OZRect(61, 6, 57, 10));
    EXPECT_EQ(Skyline(*atlas),
              (std::vector<Segment>{{1, 41, 20}, {21, 11, 20}, {41, 21, 20}, {61, 16, 57}, {118, 1, 9}}));
}

TEST_F(OZTextureAtlasTest, EqualBottomsPreferTheNarrowerSegment)
{
    OZTextureAtlas* atlas = Make(256, 64);
    atlas->AllocateBlock(50, 10);
    atlas->AllocateBlock(100, 20);
    atlas->AllocateBlock(30, 10);
    // The widths 50 + 100 + 30 + 74 fill all 254 usable texels, so no open floor is left to win
    // over the raised segments.
    atlas->AllocateBlock(74, 20);
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 11, 50}, {51, 21, 100}, {151, 11, 30}, {181, 21, 74}}));
    // Bottom 21 on {1, 11, 50} and on {151, 11, 30}: the narrower, though later.
    EXPECT_EQ(atlas->AllocateBlock(20, 10)->mRect, OZRect(151, 11, 20, 10));
}

TEST_F(OZTextureAtlasTest, FullTiesKeepTheEarlierSegment)
{
    OZTextureAtlas* atlas = Make(64, 64);
    atlas->AllocateBlock(10, 10);
    atlas->AllocateBlock(10, 20);
    atlas->AllocateBlock(10, 10);
    atlas->AllocateBlock(32, 30);
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 11, 10}, {11, 21, 10}, {21, 11, 10}, {31, 31, 32}}));
    // On {1, 11, 10} and on {21, 11, 10} the bottom would be 16 and the width is 10 for both, so
    // neither rule decides and the first one found stays.
    EXPECT_EQ(atlas->AllocateBlock(10, 5)->mRect, OZRect(1, 11, 10, 5));
}

TEST_F(OZTextureAtlasTest, TrimmingAndMerging)
{
    OZTextureAtlas* atlas = Make(128, 128);
    atlas->AllocateBlock(10, 10);
    atlas->AllocateBlock(10, 20);
    atlas->AllocateBlock(30, 10);
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 11, 10}, {11, 21, 10}, {21, 11, 30}, {51, 1, 76}}));
    // The new {51, 11, 76} has the height of {21, 11, 30}: the two merge.
    atlas->AllocateBlock(76, 10);
    EXPECT_EQ(Skyline(*atlas), (std::vector<Segment>{{1, 11, 10}, {11, 21, 10}, {21, 11, 106}}));

    // A block over whole segments removes them.
    OZTextureAtlas* second = Make(64, 64);
    second->AllocateBlock(10, 10);
    second->AllocateBlock(10, 5);
    second->AllocateBlock(42, 40);
    EXPECT_EQ(Skyline(*second), (std::vector<Segment>{{1, 11, 10}, {11, 6, 10}, {21, 41, 42}}));
    // The block spans {1, 11, 10} and {11, 6, 10} and must rest on the higher, y = 11. The 5
    // texels between 6 and 11 under its right half are covered over and leave the skyline.
    EXPECT_EQ(second->AllocateBlock(20, 5)->mRect, OZRect(1, 11, 20, 5));
    EXPECT_EQ(Skyline(*second), (std::vector<Segment>{{1, 16, 20}, {21, 41, 42}}));
}

TEST_F(OZTextureAtlasTest, FreeBlocksAreReusedAsTheyAre)
{
    OZTextureAtlas* atlas = Make(128, 128);
    OZTextureAtlasBlock* big = atlas->AllocateBlock(40, 30);
    OZTextureAtlasBlock* small = atlas->AllocateBlock(10, 10);
    // Blocks are freed by hand here: the flag is set and the block is put in the free list, the
    // small one first.
    small->mFree = true;
    big->mFree = true;
    atlas->mFreeBlocks.Append(small);
    atlas->mFreeBlocks.Append(big);
    const std::vector<Segment> before = Skyline(*atlas);
    // The small block comes first in the list but cannot hold 20 x 20, so the search has to go on
    // to the big one.
    EXPECT_EQ(atlas->AllocateBlock(20, 20), big);
    EXPECT_FALSE(big->mFree);
    // A reused block keeps its full 40 x 30 size; the part not needed is not split off.
    EXPECT_EQ(big->mRect, OZRect(1, 1, 40, 30));
    // The big block is in use again, so only the small one can be handed out.
    EXPECT_EQ(atlas->AllocateBlock(5, 5), small);
    EXPECT_EQ(Skyline(*atlas), before);
    EXPECT_EQ(atlas->GetBlocks().Size(), 2u);
}

TEST_F(OZTextureAtlasTest, ManySmallBlocksNeverOverlap)
{
    OZTextureAtlas* atlas = Make(256, 256);
    std::vector<OZRect> rects;
    unsigned seed = 7;
    for (int i = 0; i < 400; ++i) {
        // Unsigned arithmetic wraps, and the fixed seed gives the same sizes in each run: widths 3
        // to 19 and heights 3 to 15.
        seed = seed * 1103515245u + 12345u;
        const unsigned w = 3 + (seed >> 16) % 17;
        const unsigned h = 3 + (seed >> 8) % 13;
        OZTextureAtlasBlock* block = atlas->AllocateBlock(w, h);
        if (block == nullptr) {
            // One size failing does not mean the atlas is full: a later, smaller block may still
            // fit.
            continue;
        }
        const OZRect& r = block->mRect;
        EXPECT_GE(r.x, 1.0f);
        EXPECT_GE(r.y, 1.0f);
        EXPECT_LE(r.x + r.width, 255.0f);
        EXPECT_LE(r.y + r.height, 255.0f);
        for (const OZRect& o : rects) {
            // Blocks may share an edge, hence >= rather than >: one ending at x = 20 and one
            // starting there are apart.
            const bool apart =
                r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height || o.y >= r.y + r.height;
            ASSERT_TRUE(apart) << i;
        }
        rects.push_back(r);
    }
    // Guards against a hollow pass: with hardly any block placed, the overlap checks would prove
    // nothing.
    EXPECT_GT(rects.size(), 150u);
    // The skyline stays ordered, contiguous and inside the border.
    const std::vector<Segment> segments = Skyline(*atlas);
    int x = 1;
    for (const Segment& s : segments) {
        EXPECT_EQ(s.x, x);
        EXPECT_GT(s.width, 0);
        x += s.width;
    }
    // 255 = 1 + 254: the widths still add up to the full usable width, with no gap and no overlap.
    EXPECT_EQ(x, 255);
}

TEST(OZTextureSheetTest, FramesOfASheet)
{
    OZRenderer* old = gpRenderer;
    gpRenderer = nullptr;
    oztest::LogCapture log;
    const struct {
        unsigned w, h;
        float fw, fh;
        int columns, rows;
        float offsetV;
    } cases[] = {
        {256, 256, 100, 100, 2, 2, 56.0f / 256.0f},
        {256, 128, 64, 32, 4, 4, 0.0f},
        // Allocated 256 x 128: frames are counted in the image, whose rows lie
        // from v = 0 to 100 / 128, not in the texture's padding.
        {200, 100, 60, 50, 3, 2, 0.0f},
        {200, 100, 60, 40, 3, 2, 20.0f / 128.0f},
        {64, 64, 0, 10, 0, 6, 4.0f / 64.0f},
    };
    // Whole frames only: 256 / 100 gives 2 columns and 2 rows, and the 256 - 200 = 56 rows of
    // texels left over become the V offset. A frame width of 0 must give 0 columns, and so 0
    // frames, instead of a division by zero.
    for (const auto& c : cases) {
        OZTextureSheet* sheet = new OZTextureSheet();
        sheet->InitWithPixels(c.w, c.h, OZTextureFormat::RGBA8888, "Sheet", c.fw, c.fh);
        EXPECT_EQ(sheet->mColumns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(sheet->mRows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(sheet->mFrameCount, c.columns * c.rows);
        EXPECT_FLOAT_EQ(sheet->mOffsetV, c.offsetV) << c.w << "x" << c.h;
        // Frame sizes in UV are fractions of the allocated texture, not of the image: 60 / 256 for
        // the image 200 wide.
        EXPECT_FLOAT_EQ(sheet->mFrameUV.x, c.fw / static_cast<float>(sheet->GetWidth()));
        EXPECT_FLOAT_EQ(sheet->mFrameUV.y, c.fh / static_cast<float>(sheet->GetHeight()));
        sheet->Release();
    }
    // The checks above are EXPECTs, which do not leave the function, so this line is reached even
    // when one fails.
    gpRenderer = old;
}

} // namespace
