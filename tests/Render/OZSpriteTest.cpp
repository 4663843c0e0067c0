/*
 * Checks how sprites claim runs of vertices and indices in a shared batch, write their quads there
 * and give the runs back. A test builds a batch, constructs sprites on it and compares what they
 * wrote with values worked out by hand; the last test also draws the batch and reads pixels back.
 * Sprites are declared after their batch, so they are destroyed first, while the batch that takes
 * back their runs still exists. A sprite that cannot be placed ends up with no batch, and its
 * writers then do nothing.
 */
#include "Code/Render/OZSprite.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "tests/Render/OZDrawTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using oztest::Rgba;
using Batch = OZTypedDrawBatch<OZVertex>;

// One expected texture coordinate pair. Lists of four follow the vertex order of a quad: (left,
// v), (left, v + height), (right, v), (right, v + height).
struct UV {
    float u;
    float v;
};

class OZSpriteTest : public oztest::DrawGLTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base class only leaves the base method, so it has to be tested for
        // here before the harness is used.
        DrawGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Makes one unit one pixel with y up, so the coordinates given to Frame are the ones
        // PixelUp reads back.
        mpHarness->UsePixelProjection();
    }

    void TearDown() override
    {
        // Runs the queued releases before the base class tears down, so that objects released late
        // go while the fixture is still whole.
        OZObject::ProcessDeferredReleases();
        DrawGLTest::TearDown();
    }

    // Compares the four vertices of quad q, counted from the sprite's own first vertex. Exact
    // equality works because the expected values are binary fractions such as 0.625 that a float
    // holds without rounding.
    static void ExpectUVs(OZSprite& sprite, int q, const std::vector<UV>& expected)
    {
        const OZVertex* quad = sprite.GetVertices() + 4 * q;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(quad[i].u, expected[i].u) << "quad " << q << " vertex " << i;
            EXPECT_EQ(quad[i].v, expected[i].v) << "quad " << q << " vertex " << i;
        }
    }

    // Copies the sprite's run out of the batch's index array. The values count vertices from the
    // start of the batch, not of the sprite, so they depend on what was constructed earlier.
    static std::vector<int> Indices(Batch& batch, const OZSprite& sprite)
    {
        const uint16_t* indices = batch.GetIndexBuffer().GetIndices() + sprite.GetFirstIndex();
        return std::vector<int>(indices, indices + sprite.GetIndexCount());
    }

    /// A draw state whose material holds a texture of width x height texels.
    static OZDrawState* MakeState(unsigned width, unsigned height, float depth = 0.0f)
    {
        std::vector<uint32_t> texels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
        OZTexture* texture = new OZTexture();
        texture->InitWithPixels(width, height, OZTextureFormat::RGBA8888, "sprite", texels.data());
        OZMaterial* material = OZMaterial::CreateWithTexture(texture);
        // Drops the creating reference; the material keeps the texture alive from here on.
        texture->Release();
        return OZDrawState::CreateWithMaterial(material, nullptr, false, depth);
    }

    // (x, y) is the lower left corner, and w and h extend right and up.
    static OZPolygon Frame(float x, float y, float w, float h)
    {
        // Top left, bottom left, bottom right, top right: the front-facing order
        // under the pixel projection (y up), with the texture's v = 0 at the bottom.
        return OZPolygon({OZVector2(x, y + h), OZVector2(x, y), OZVector2(x + w, y), OZVector2(x + w, y + h)});
    }
};

// The conversion truncates rather than floors: -2.7 gives -2, not -3. NaN and depths outside the
// int range have rows of their own because a plain cast of them is undefined in C++; they must
// give 0 and the nearest int limit.
TEST(OZSpriteZTest, TheZOfADepthIsItsWholePartTowardZero)
{
    const struct {
        float depth;
        int z;
    } cases[] = {
        {2.7f, 2},
        {-0.5f, 0},
        {-2.7f, -2},
        {0.0f, 0},
        {std::nanf(""), 0},
        {1e20f, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OZSprite::ZFromDepth(c.depth), c.z) << c.depth;
    }
}

TEST_F(OZSpriteTest, AOneQuadSpriteTakesTheTexturesUVRectAndTheQuadIndices)
{
    // 6 x 5 texels in an 8 x 8 texture: the used part is (0, 0, 0.75, 0.625).
    Batch batch(MakeState(6, 5));
    OZSprite first(3, &batch);
    OZSprite second(3, &batch);
    // Built without a quad count, the sprite has four vertices yet reports 0 quads; only the
    // constructor that takes a count makes GetQuadCount non-zero.
    EXPECT_EQ(first.GetVertexCount(), 4);
    EXPECT_EQ(first.GetIndexCount(), 6);
    EXPECT_EQ(first.GetQuadCount(), 0);
    EXPECT_EQ(first.GetZ(), 3.0f);
    EXPECT_EQ(first.GetBatch(), &batch);
    EXPECT_EQ(second.GetFirstVertex(), 4);
    EXPECT_EQ(second.GetFirstIndex(), 6);
    for (OZSprite* sprite : {&first, &second}) {
        ExpectUVs(*sprite, 0, {{0, 0}, {0, 0.625f}, {0.75f, 0}, {0.75f, 0.625f}});
        // The two triangles share the edge between vertices 1 and 2. For the second sprite f is 4,
        // which gives 4, 6, 5, 5, 6, 7.
        const int f = sprite->GetFirstVertex();
        EXPECT_EQ(Indices(batch, *sprite), (std::vector<int>{f, f + 2, f + 1, f + 1, f + 2, f + 3}));
    }
}

TEST_F(OZSpriteTest, WithoutStateOrTextureTheUVRectIsTheUnitSquare)
{
    // Two ways to have no texture: no draw state at all, and a state whose material holds a null
    // texture. Both must fall back to the full 0 to 1 range.
    Batch stateless(nullptr);
    Batch untextured(OZDrawState::CreateWithMaterial(OZMaterial::CreateWithTexture(nullptr), nullptr, false, 0));
    for (Batch* batch : {&stateless, &untextured}) {
        EXPECT_EQ(OZSprite::GetDefaultUVRect(batch), OZRect(0, 0, 1, 1));
        OZSprite sprite(0, batch);
        ExpectUVs(sprite, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    }
}

TEST_F(OZSpriteTest, AMultiQuadSpriteWritesEveryQuadWhiteWithItsOwnIndices)
{
    Batch batch(MakeState(6, 5));
    // Occupies vertices 0 to 3 so that the strip starts at 4. Indices wrongly counted from the
    // sprite's own start would otherwise look right.
    OZSprite lead(0, &batch);
    OZSprite strip(1, &batch, 3);
    EXPECT_EQ(strip.GetVertexCount(), 12);
    EXPECT_EQ(strip.GetIndexCount(), 18);
    EXPECT_EQ(strip.GetQuadCount(), 3);
    std::vector<int> expected;
    // The strip's quads start at vertices 4, 8 and 12, so the last one is indexed 12, 14, 13, 13,
    // 14, 15.
    for (int k = 0; k < 3; ++k) {
        ExpectUVs(strip, k, {{0, 0}, {0, 0.625f}, {0.75f, 0}, {0.75f, 0.625f}});
        const int f = strip.GetFirstVertex() + 4 * k;
        expected.insert(expected.end(), {f, f + 2, f + 1, f + 1, f + 2, f + 3});
    }
    EXPECT_EQ(Indices(batch, strip), expected);
    for (int i = 0; i < 12; ++i) {
        const OZVertex& v = strip.GetVertices()[i];
        EXPECT_EQ(Rgba(v.red, v.green, v.blue, v.alpha), Rgba(255, 255, 255, 255));
    }

    oztest::LogCapture log;
    // A count of zero is refused with a log line, and the sprite stays usable as an object that
    // holds nothing.
    OZSprite none(0, &batch, 0);
    EXPECT_TRUE(log.Contains("cannot hold 0 quads"));
    EXPECT_EQ(none.GetBatch(), nullptr);
    EXPECT_EQ(none.GetVertices(), nullptr);
    none.SetColor(1, 2, 3, 4, true);
    // 4 vertices of the lead plus 12 of the strip: the refused sprite took none.
    EXPECT_EQ(batch.GetVertexBuffer().GetUsed(), 16);
}

// The rectangle is x, y, width, height, so it spans u 0.25 to 0.75 and v 0.5 to 1. Flipping U
// swaps the pair 0, 1 with 2, 3; flipping V swaps within each pair. One sprite serves all cases,
// which also shows that a flip is not carried over from the previous call.
TEST_F(OZSpriteTest, SetUVRectFlipsExchangeTheCorners)
{
    const struct {
        bool flipU;
        bool flipV;
        std::vector<UV> uvs;
    } cases[] = {
        {false, false, {{0.25f, 0.5f}, {0.25f, 1}, {0.75f, 0.5f}, {0.75f, 1}}},
        {true, false, {{0.75f, 0.5f}, {0.75f, 1}, {0.25f, 0.5f}, {0.25f, 1}}},
        {false, true, {{0.25f, 1}, {0.25f, 0.5f}, {0.75f, 1}, {0.75f, 0.5f}}},
        {true, true, {{0.75f, 1}, {0.75f, 0.5f}, {0.25f, 1}, {0.25f, 0.5f}}},
    };
    Batch batch(nullptr);
    OZSprite sprite(0, &batch);
    for (const auto& c : cases) {
        sprite.SetUVRect(OZRect(0.25f, 0.5f, 0.5f, 0.5f), c.flipU, c.flipV);
        SCOPED_TRACE(::testing::Message() << "flipU " << c.flipU << " flipV " << c.flipV);
        ExpectUVs(sprite, 0, c.uvs);
    }
    // Flip U only on the unit square.
    sprite.SetUVRect(OZRect(0, 0, 1, 1), true, false);
    ExpectUVs(sprite, 0, {{1, 0}, {1, 1}, {0, 0}, {0, 1}});
}

TEST_F(OZSpriteTest, QuadWritersTouchOnlyTheirQuad)
{
    Batch batch(nullptr);
    OZSprite strip(4, &batch, 2);
    // Covers u 0.5 to 1 and v 0.25 to 0.5 in quad 1, while quad 0 keeps the unit square it was
    // built with.
    strip.SetQuadRect(OZRect(0.5f, 0.25f, 0.5f, 0.25f), 1);
    ExpectUVs(strip, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    ExpectUVs(strip, 1, {{0.5f, 0.25f}, {0.5f, 0.5f}, {1, 0.25f}, {1, 0.5f}});

    // Frame points (10, 30), (10, 20), (15, 20), (15, 30): vertex 0 gets point 1,
    // vertex 1 point 0, vertex 2 point 2, vertex 3 point 3, at the sprite's z.
    strip.SetQuadFrame(Frame(10, 20, 5, 10), 1);
    const float expected[4][2] = {{10, 20}, {10, 30}, {15, 20}, {15, 30}};
    OZVertex* quad = strip.GetVertices() + 4;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i][0]) << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << i;
        EXPECT_EQ(quad[i].z, 4.0f) << i;
        EXPECT_EQ(strip.GetVertices()[i].x, 0.0f) << "quad 0 untouched";
    }

    strip.SetQuadColor(OZColor(1, 2, 3, 4), 1);
    for (int i = 0; i < 8; ++i) {
        const OZVertex& v = strip.GetVertices()[i];
        EXPECT_EQ(Rgba(v.red, v.green, v.blue, v.alpha), i < 4 ? Rgba(255, 255, 255) : Rgba(1, 2, 3, 4)) << i;
    }

    // Moves all four corners to the origin, which leaves triangles without area. Texture
    // coordinates are kept, so a later SetQuadFrame is enough to place the quad again with the
    // same image part.
    strip.ClearQuad(1);
    for (int i = 4; i < 8; ++i) {
        const OZVertex& v = strip.GetVertices()[i];
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.u, i == 4 || i == 5 ? 0.5f : 1.0f) << "UVs stay";
    }

    // Quads the sprite does not have, and short frames, are refused without a write.
    const std::vector<uint8_t> before(batch.GetVertexBuffer().GetData(), batch.GetVertexBuffer().GetData() + 24 * 8);
    oztest::LogCapture log;
    // Five bad calls: quad numbers past the end or negative, then a valid quad with a frame of
    // three points. Each must log exactly one line.
    strip.SetQuadRect(OZRect(0, 0, 9, 9), 2);
    strip.SetQuadFrame(Frame(0, 0, 9, 9), -1);
    strip.ClearQuad(2);
    strip.SetQuadColor(OZColor(9, 9, 9), 5);
    const OZPolygon triangle({OZVector2(0, 0), OZVector2(0, 9), OZVector2(9, 9)});
    strip.SetQuadFrame(triangle, 0);
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_TRUE(log.Contains("no quad 2"));
    EXPECT_TRUE(log.Contains("needs 4 points"));
    EXPECT_EQ(std::vector<uint8_t>(batch.GetVertexBuffer().GetData(), batch.GetVertexBuffer().GetData() + 24 * 8),
              before);
}

// The last argument of SetColor decides whether alpha is written; without it the vertices keep the
// 255 they were built with. SetAlpha in turn must leave the colour bytes alone.
TEST_F(OZSpriteTest, ColourAndAlphaReachEveryVertex)
{
    Batch batch(nullptr);
    OZSprite strip(0, &batch, 2);
    strip.SetColor(10, 20, 30, 40, false);
    for (int i = 0; i < 8; ++i) {
        const OZVertex& v = strip.GetVertices()[i];
        EXPECT_EQ(Rgba(v.red, v.green, v.blue, v.alpha), Rgba(10, 20, 30, 255)) << "alpha unchanged";
    }
    strip.SetColor(10, 20, 30, 40, true);
    EXPECT_EQ(strip.GetVertices()[7].alpha, 40);

    const struct {
        float alpha;
        int byte;
    } cases[] = {
        {0.5f, 127},
        {1.0f, 255},
        {0.0f, 0},
        {std::nanf(""), 0},
        // Clamped to 0..1 first: the low byte of 1.5 x 255 (126) would make an
        // opaque sprite nearly transparent, and -0.5 would wrap to 129.
        {1.5f, 255},
        {2.0f, 255},
        {-0.5f, 0},
        {1e30f, 255},
    };
    for (const auto& c : cases) {
        // The return value is the product before clamping: 1.5 returns 382.5 while the vertices
        // store 255. NaN is left out of this comparison because it never equals itself.
        const float scaled = strip.SetAlpha(c.alpha);
        if (!std::isnan(c.alpha)) {
            EXPECT_EQ(scaled, c.alpha * 255.0f);
        }
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(strip.GetVertices()[i].alpha, c.byte) << c.alpha;
            EXPECT_EQ(strip.GetVertices()[i].red, 10);
        }
    }
}

TEST_F(OZSpriteTest, WritersFollowTheBatchWhenItsStorageMoves)
{
    Batch batch(nullptr);
    OZSprite first(0, &batch);
    // Adds 32 vertices to the first sprite's 4, so the buffer may have been reallocated since the
    // first sprite was built. Its writers must find their vertices through the batch each time; an
    // address kept from construction could point into released storage.
    OZSprite second(0, &batch, 8);
    ASSERT_GT(batch.GetVertexBuffer().GetCapacity(), 4);
    first.SetColor(7, 8, 9, 10, true);
    first.SetQuadFrame(Frame(1, 2, 3, 4), 0);
    const OZVertex* vertices = batch.GetVertexBuffer().GetVertices();
    EXPECT_EQ(first.GetVertices(), vertices);
    EXPECT_EQ(vertices[3].red, 7);
    // The right edge of the frame: 1 + 3.
    EXPECT_EQ(vertices[3].x, 4.0f);
    EXPECT_EQ(vertices[4].red, 255) << "the second sprite is untouched";
}

TEST_F(OZSpriteTest, DeletingSpritesFreesTheirRunsForTheNextSprites)
{
    Batch batch(nullptr);
    // Held by pointer so that each sprite can be destroyed at a chosen point while the batch lives
    // on.
    auto a = std::make_unique<OZSprite>(0, &batch);
    auto b = std::make_unique<OZSprite>(0, &batch, 2);
    EXPECT_FALSE(batch.IsEmpty());
    a.reset();
    EXPECT_FALSE(batch.IsEmpty());
    EXPECT_EQ(batch.GetVertexBuffer().GetFreed(), 4);
    EXPECT_EQ(batch.GetIndexBuffer().GetFreed(), 6);
    b.reset();
    // Empty means that no live run is left, even though the buffers still count the freed space as
    // used.
    EXPECT_TRUE(batch.IsEmpty());

    // A sprite of the same size reuses a freed run, with fresh indices.
    OZSprite c(0, &batch);
    EXPECT_EQ(c.GetFirstVertex(), 0);
    EXPECT_EQ(c.GetFirstIndex(), 0);
    EXPECT_EQ(Indices(batch, c), (std::vector<int>{0, 2, 1, 1, 2, 3}));
    // Still the 4 + 8 vertices of the first two sprites: the new one filled a freed run instead of
    // extending the buffer.
    EXPECT_EQ(batch.GetVertexBuffer().GetUsed(), 12);
}

TEST_F(OZSpriteTest, VerticesBeyondWhatSixteenBitIndicesReachAreRefused)
{
    Batch batch(nullptr);
    // 16384 quads use all 65536 vertices, so the last index is 65535, the largest a 16-bit index
    // can hold.
    OZSprite full(0, &batch, OZSprite::kMaxBatchVertices / 4);
    ASSERT_EQ(full.GetVertexCount(), OZSprite::kMaxBatchVertices);
    EXPECT_EQ(Indices(batch, full).back(), 65535);

    oztest::LogCapture log;
    {
        // Scoped so that the refused sprite is also destroyed before the buffers are checked
        // below: its destructor must not give back a run it never had.
        OZSprite beyond(0, &batch);
        EXPECT_TRUE(log.Contains("beyond the 65536"));
        EXPECT_EQ(beyond.GetBatch(), nullptr);
        EXPECT_EQ(beyond.GetVertexCount(), 0);
        beyond.SetAlpha(1.0f);
        beyond.SetUVRect(OZRect(0, 0, 1, 1), false, false);
    }
    // 16385 quads need 65540 vertices, more than even an empty batch could index.
    OZSprite tooMany(0, &batch, OZSprite::kMaxBatchVertices / 4 + 1);
    EXPECT_EQ(tooMany.GetBatch(), nullptr);
    OZSprite noBatch(0, nullptr);
    EXPECT_EQ(noBatch.GetVertices(), nullptr);
    // No index was handed out for the refused sprites.
    EXPECT_EQ(batch.GetIndexBuffer().GetUsed(), full.GetIndexCount());
    // Compares live vertices, used minus freed, so a refusal may take a run and return it. The
    // index check above is stricter and allows no index to be taken at all.
    EXPECT_EQ(batch.GetVertexBuffer().GetUsed() - batch.GetVertexBuffer().GetFreed(), full.GetVertexCount());
}

TEST_F(OZSpriteTest, CopyVerticesToOverwritesTheFirstVerticesOfALargerSprite)
{
    Batch batch(nullptr);
    OZSprite source(0, &batch);
    OZSprite target(0, &batch, 2);
    source.SetQuadFrame(Frame(1, 2, 3, 4), 0);
    source.SetColor(5, 6, 7, 8, true);
    // Whole vertices are copied: position, colour and texture coordinates. The target needs at
    // least as many vertices as the source and may have more.
    source.CopyVerticesTo(target);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(&target.GetVertices()[i], &source.GetVertices()[i], sizeof(OZVertex)), 0) << i;
        EXPECT_EQ(target.GetVertices()[i + 4].red, 255) << "the rest stays";
    }

    oztest::LogCapture log;
    // Kept by value, since constructing the strip below may move the batch's storage.
    const OZVertex kept = source.GetVertices()[0];
    OZSprite strip(0, &batch, 3);
    // 12 vertices do not fit into 4, so the copy is refused as a whole rather than cut short.
    strip.CopyVerticesTo(source);
    EXPECT_TRUE(log.Contains("fewer than 12"));
    EXPECT_EQ(std::memcmp(&source.GetVertices()[0], &kept, sizeof(OZVertex)), 0);
}

TEST_F(OZSpriteTest, AMeshSpriteIsCentredAndIndexedFromItsFirstVertex)
{
    // Interleaved: x, y, z, pad, u, v per vertex (24 bytes).
    const float data[4][6] = {
        {0, 0, 1, 0, 0.0f, 0.0f}, {4, 0, 2, 0, 1.0f, 0.0f}, {4, 2, 3, 0, 1.0f, 0.5f}, {0, 2, 4, 0, 0.0f, 0.5f}};
    const uint16_t faces[6] = {0, 1, 2, 0, 2, 3};
    OZSprite::Mesh mesh;
    mesh.vertexCount = 4;
    mesh.positions = reinterpret_cast<const uint8_t*>(&data[0][0]);
    mesh.positionStride = sizeof(data[0]);
    // Texture coordinates start at the fifth float of a row and use the same 24-byte stride as the
    // positions, so both pointers step through one array.
    mesh.texCoords = reinterpret_cast<const uint8_t*>(&data[0][4]);
    mesh.texCoordStride = sizeof(data[0]);
    mesh.indexCount = 6;
    mesh.indices = faces;

    Batch batch(nullptr);
    // Takes vertices 0 to 3, so the mesh's face 0, 1, 2 must be stored as 4, 5, 6.
    OZSprite lead(0, &batch);
    OZSprite sprite(7, &batch, mesh);
    EXPECT_EQ(sprite.GetVertexCount(), 4);
    EXPECT_EQ(sprite.GetIndexCount(), 6);
    EXPECT_EQ(sprite.GetQuadCount(), 0);
    // The points span 0 to 4 in x and 0 to 2 in y, so the centre (2, 1) is subtracted. Depth is
    // not centred, and the 7 passed to the constructor does not replace it.
    for (int i = 0; i < 4; ++i) {
        const OZVertex& v = sprite.GetVertices()[i];
        EXPECT_EQ(v.x, data[i][0] - 2.0f) << i;
        EXPECT_EQ(v.y, data[i][1] - 1.0f) << i;
        EXPECT_EQ(v.z, data[i][2]) << "the mesh's own z";
        EXPECT_EQ(v.u, data[i][4]);
        EXPECT_EQ(v.v, data[i][5]);
        EXPECT_EQ(Rgba(v.red, v.green, v.blue, v.alpha), Rgba(255, 255, 255));
    }
    EXPECT_EQ(Indices(batch, sprite), (std::vector<int>{4, 5, 6, 4, 6, 7}));

    oztest::LogCapture log;
    // Four vertices allow indices 0 to 3, so 4 is one too far. It would reach into whichever
    // sprite comes next in the batch.
    const uint16_t badFaces[3] = {0, 1, 4};
    mesh.indexCount = 3;
    mesh.indices = badFaces;
    OZSprite bad(0, &batch, mesh);
    EXPECT_TRUE(log.Contains("index 4 beyond its 4 vertices"));
    EXPECT_EQ(bad.GetBatch(), nullptr);
    // The 4 vertices of the lead and the 4 of the good mesh; the bad one left no trace in the
    // buffer.
    EXPECT_EQ(batch.GetVertexBuffer().GetUsed(), 8);
}

TEST_F(OZSpriteTest, SpritesDrawThroughTheirBatchInOneCall)
{
    // A white texture leaves the vertex colours unchanged, so the pixels read back are the colours
    // set on the sprites.
    OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
    OZMaterial* material = OZMaterial::CreateWithTexture(texture);
    texture->Release();
    Batch batch(OZDrawState::CreateWithMaterial(material, nullptr, false, 0.0f));
    OZSprite red(0, &batch);
    red.SetQuadFrame(Frame(0, 0, 64, 64), 0);
    red.SetColor(255, 0, 0, 255, true);
    auto blue = std::make_unique<OZSprite>(0, &batch);
    blue->SetQuadFrame(Frame(64, 0, 64, 64), 0);
    blue->SetColor(0, 0, 255, 255, true);
    OZSprite strip(0, &batch, 2);
    strip.SetQuadFrame(Frame(0, 64, 64, 64), 0);
    strip.SetQuadFrame(Frame(64, 64, 64, 64), 1);
    strip.SetQuadColor(OZColor(0, 255, 0), 1);
    // Clears a quad that already had a frame, so its square must show the background. The four
    // squares are 64 pixels wide, and the pixels read at 32 and 96 lie in their middles.
    strip.ClearQuad(0);

    // Reset after the setup, so that the count covers just the draw: three sprites with four
    // quads, one call.
    OZGLCallCounter::Reset();
    mpHarness->ClearScreen(Rgba(0, 0, 0));
    batch.Draw();
    mpHarness->ReadScreen();
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 1u);
    EXPECT_EQ(mpHarness->PixelUp(32, 32), Rgba(255, 0, 0));
    EXPECT_EQ(mpHarness->PixelUp(96, 32), Rgba(0, 0, 255));
    EXPECT_EQ(mpHarness->PixelUp(32, 96), Rgba(0, 0, 0)) << "a cleared quad draws nothing";
    EXPECT_EQ(mpHarness->PixelUp(96, 96), Rgba(0, 255, 0));

    // A deleted sprite's run, once zeroed, leaves a hole.
    blue.reset();
    // Has to come between the deletion and the draw. The red sprite's run is live, so it must come
    // through untouched.
    batch.ZeroFreedSpace();
    mpHarness->ClearScreen(Rgba(0, 0, 0));
    batch.Draw();
    mpHarness->ReadScreen();
    EXPECT_EQ(mpHarness->PixelUp(32, 32), Rgba(255, 0, 0));
    EXPECT_EQ(mpHarness->PixelUp(96, 32), Rgba(0, 0, 0));
}

} // namespace
