#include "Code/Render/OZDrawBuffer.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZIndexBuffer.h"
#include "Code/Render/OZVertex.h"
#include "Code/Render/OZVertexBuffer.h"
#include "tests/Render/OZDrawTestSupport.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

namespace RS = OZRenderState;

struct Step {
    int count; // Allocate(count)
    int expectedFirst;
    int expectedCapacity;
    int expectedUsed;
};

TEST(OZDrawBufferTest, RunsComeFromTheEndThenGrowGeometrically)
{
    // Quads arriving one at a time: capacity 4 grows to 8 (a request as large as
    // the capacity adds just itself), then 24, 56, 120 (more than doubling).
    OZVertexBuffer<OZVertex> vertices(4, 12, 20);
    const Step steps[] = {{4, 0, 4, 4},    {4, 4, 8, 8},    {4, 8, 24, 12}, {4, 12, 24, 16},
                          {4, 16, 24, 20}, {4, 20, 24, 24}, {4, 24, 56, 28}};
    for (const Step& step : steps) {
        EXPECT_EQ(vertices.Allocate(step.count), step.expectedFirst);
        EXPECT_EQ(vertices.GetCapacity(), step.expectedCapacity);
        EXPECT_EQ(vertices.GetUsed(), step.expectedUsed);
    }
    // Index capacities of the same quads: 6, 12, 36, 84.
    OZIndexBuffer indices(6);
    int capacities[4] = {};
    for (int quad = 0, seen = 0; seen < 4; ++quad) {
        indices.Allocate(6);
        if (seen == 0 || capacities[seen - 1] != indices.GetCapacity()) {
            capacities[seen++] = indices.GetCapacity();
        }
    }
    EXPECT_EQ(capacities[0], 6);
    EXPECT_EQ(capacities[1], 12);
    EXPECT_EQ(capacities[2], 36);
    EXPECT_EQ(capacities[3], 84);
    EXPECT_EQ(indices.GetElementSize(), 2);
    EXPECT_EQ(vertices.GetElementSize(), 24);
}

TEST(OZDrawBufferTest, GrowingKeepsTheElementsAlreadyWritten)
{
    OZDrawBuffer buffer(2, 4, OZDrawBuffer::VertexData);
    ASSERT_EQ(buffer.Allocate(2), 0);
    const uint32_t written[2] = {0xDEADBEEFu, 0x01020304u};
    memcpy(buffer.GetData(), written, sizeof(written));
    ASSERT_EQ(buffer.Allocate(3), 2);
    EXPECT_EQ(buffer.GetCapacity(), 5);
    EXPECT_EQ(memcmp(buffer.GetData(), written, sizeof(written)), 0);
}

TEST(OZDrawBufferTest, FreedRunsAreReusedOnlyWhenTheEndIsFullAndOnlyAtTheirExactSize)
{
    OZDrawBuffer buffer(16, 1, OZDrawBuffer::VertexData);
    ASSERT_EQ(buffer.Allocate(4), 0);
    ASSERT_EQ(buffer.Allocate(4), 4);
    ASSERT_EQ(buffer.Allocate(2), 8);
    buffer.Free(4, 4);
    buffer.Free(0, 4);
    EXPECT_EQ(buffer.GetFreed(), 8);

    // Room at the end wins over the free runs.
    EXPECT_EQ(buffer.Allocate(4), 10);
    EXPECT_EQ(buffer.Allocate(2), 14);
    EXPECT_EQ(buffer.GetUsed(), 16);
    // The end is full: the run freed first comes back first, then the other.
    EXPECT_EQ(buffer.Allocate(4), 4);
    EXPECT_EQ(buffer.GetFreed(), 4);
    EXPECT_EQ(buffer.Allocate(4), 0);
    EXPECT_EQ(buffer.GetFreed(), 0);
    EXPECT_TRUE(buffer.GetFreeBlocks().IsEmpty());
    EXPECT_EQ(buffer.GetCapacity(), 16);

    // A larger freed run is never split: the buffer grows instead.
    buffer.Free(10, 4);
    EXPECT_EQ(buffer.Allocate(2), 16);
    EXPECT_EQ(buffer.GetCapacity(), 2 * (16 + 2));
    ASSERT_EQ(buffer.GetFreeBlocks().Size(), 1u);
    EXPECT_EQ(buffer.GetFreeBlocks()[0].mFirst, 10);
    // The high-water mark never goes down.
    EXPECT_EQ(buffer.GetUsed(), 18);
}

TEST(OZDrawBufferTest, RunsWithinALimitComeFromTheEndThenFromFreedRunsInsideItAndGrowthStopsThere)
{
    // Quads of 4 elements under a limit of 12: the end while it ends within the
    // limit, growth capped at the limit, then only freed runs of the exact size.
    OZDrawBuffer buffer(4, 24, OZDrawBuffer::VertexData);
    const Step steps[] = {{4, 0, 4, 4}, {4, 4, 8, 8}, {4, 8, 12, 12}, {4, -1, 12, 12}, {1, -1, 12, 12}};
    for (const Step& step : steps) {
        EXPECT_EQ(buffer.CanAllocate(step.count, 12), step.expectedFirst >= 0);
        EXPECT_EQ(buffer.Allocate(step.count, 12), step.expectedFirst);
        EXPECT_EQ(buffer.GetCapacity(), step.expectedCapacity);
        EXPECT_EQ(buffer.GetUsed(), step.expectedUsed);
    }
    buffer.Free(4, 4);
    EXPECT_FALSE(buffer.CanAllocate(2, 12)) << "a larger freed run is not split";
    EXPECT_TRUE(buffer.CanAllocate(4, 12));
    EXPECT_EQ(buffer.Allocate(4, 12), 4);
    EXPECT_EQ(buffer.GetFreed(), 0);

    // A freed run that ends beyond the limit is not handed out, even when the
    // storage has room past it.
    OZDrawBuffer wide(16, 1, OZDrawBuffer::VertexData);
    ASSERT_EQ(wide.Allocate(8), 0);
    wide.Free(4, 4);
    EXPECT_FALSE(wide.CanAllocate(4, 6));
    EXPECT_EQ(wide.Allocate(4, 6), -1);
    EXPECT_EQ(wide.Allocate(4, 8), 4);
    EXPECT_EQ(wide.GetUsed(), 8);
}

TEST(OZDrawBufferTest, ZeroingClearsEachFreedRunOnce)
{
    OZDrawBuffer buffer(8, 2, OZDrawBuffer::IndexData);
    ASSERT_EQ(buffer.Allocate(4), 0);
    ASSERT_EQ(buffer.Allocate(4), 4);
    memset(buffer.GetData(), 0x7F, 16);

    buffer.Free(4, 4);
    buffer.ZeroFreedBlocks();
    const std::vector<uint8_t> kept(8, 0x7F);
    const std::vector<uint8_t> zero(8, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + 8), kept);
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetData() + 8, buffer.GetData() + 16), zero);
    EXPECT_TRUE(buffer.GetFreeBlocks()[0].mZeroed);

    // Once zeroed, a run is left alone, even when it is written again.
    memset(buffer.GetData() + 8, 0x11, 8);
    buffer.ZeroFreedBlocks();
    EXPECT_EQ(buffer.GetData()[8], 0x11);

    // When every used element is freed nothing is cleared (the batch goes away).
    buffer.Free(0, 4);
    buffer.ZeroFreedBlocks();
    EXPECT_EQ(buffer.GetData()[0], 0x7F);
    EXPECT_FALSE(buffer.GetFreeBlocks()[1].mZeroed);
}

TEST(OZDrawBufferTest, BadRequestsAreRefusedAndChangeNothing)
{
    oztest::LogCapture log;
    OZDrawBuffer buffer(4, 4, OZDrawBuffer::VertexData);
    ASSERT_EQ(buffer.Allocate(2), 0);

    // A negative run would move the high-water mark backwards.
    EXPECT_EQ(buffer.Allocate(-1), -1);
    // Runs outside the used elements would be zeroed outside the buffer.
    const int frees[][2] = {{2, 1}, {-1, 1}, {1, 2}, {0, 0}, {0, -3}, {1000000, 4}};
    for (const auto& free : frees) {
        buffer.Free(free[0], free[1]);
    }
    EXPECT_EQ(buffer.GetUsed(), 2);
    EXPECT_EQ(buffer.GetFreed(), 0);
    EXPECT_TRUE(buffer.GetFreeBlocks().IsEmpty());

    // A buffer of 2^31 bytes or more is not made, and never reached by growth.
    OZDrawBuffer huge(1 << 28, 8, OZDrawBuffer::VertexData);
    EXPECT_EQ(huge.GetCapacity(), 0);
    OZDrawBuffer big(0, 1 << 30, OZDrawBuffer::VertexData);
    EXPECT_EQ(big.Allocate(2), -1);
    EXPECT_EQ(big.GetCapacity(), 0);
    EXPECT_EQ(big.GetUsed(), 0);
    EXPECT_TRUE(log.Contains("cannot grow"));
}

TEST(OZDrawBufferTest, ABufferWithoutRendererStillAllocates)
{
    OZRenderer* old = gpRenderer;
    gpRenderer = nullptr;
    {
        OZIndexBuffer indices(6);
        EXPECT_EQ(indices.Allocate(6), 0);
        indices.Recreate();
        indices.Bind();
        EXPECT_EQ(indices.GetBufferName(), 0u);
    }
    gpRenderer = old;
}

TEST(OZDrawBufferTest, RecreateUploadsTheUsedElementsAndUnbinds)
{
    oztest::GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    OZVertexBuffer<OZVertex> vertices(4, 12, 20);
    OZIndexBuffer indices(6);
    vertices.Allocate(4);
    indices.Allocate(6);
    for (int i = 0; i < 6; ++i) {
        indices.GetIndices()[i] = static_cast<uint16_t>(i + 1);
    }

    vertices.Recreate();
    indices.Recreate();
    ASSERT_NE(vertices.GetBufferName(), 0u);
    ASSERT_NE(indices.GetBufferName(), 0u);
    EXPECT_EQ(gl.States().GetState(RS::ArrayBuffer), 0u);
    EXPECT_EQ(gl.States().GetState(RS::ElementBuffer), 0u);
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertices.GetBufferName());
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 4 * 24);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Neither buffer joins the render assets.
    EXPECT_EQ(gl.Renderer().GetRenderAssets().IndexOf(&vertices), -1);

    // A second Recreate replaces the buffer object rather than leaking it.
    const unsigned first = vertices.GetBufferName();
    vertices.Recreate();
    EXPECT_NE(vertices.GetBufferName(), 0u);
    EXPECT_EQ(glIsBuffer(first) == GL_TRUE && first != vertices.GetBufferName(), false);

    // Freed runs of a buffer drawing from a buffer object are not cleared.
    indices.Allocate(6);
    indices.Free(0, 6);
    indices.ZeroFreedBlocks();
    EXPECT_EQ(indices.GetIndices()[0], 1);
}

TEST(OZDrawBufferTest, DestroyingABufferDeletesItsBufferObject)
{
    oztest::GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    unsigned name = 0;
    {
        OZIndexBuffer indices(6);
        indices.Allocate(6);
        indices.Recreate();
        name = indices.GetBufferName();
        ASSERT_TRUE(glIsBuffer(name));
    }
    EXPECT_FALSE(glIsBuffer(name));
}

class OZDrawBufferDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpGL.reset(new oztest::GLHarness(32, 32));
        if (!mpGL->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
        // White texture on unit 0, so that the vertex colours show as they are.
        const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
        mpWhite.reset(new OZTexture());
        mpWhite->InitWithPixels(4, 4, OZTextureFormat::RGBA8888, "white4", white.data());
        mpGL->UsePixelProjection();
    }
    void TearDown() override
    {
        if (mpWhite) {
            mpWhite.release()->Release();
        }
        mpGL.reset();
    }

    void DrawAll(OZVertexBuffer<OZVertex>& vertices, OZIndexBuffer& indices)
    {
        mpGL->ClearScreen(oztest::Rgba(0, 0, 0));
        mpWhite->Bind();
        vertices.Bind();
        indices.Bind();
        mpGL->Renderer().DisableVertexArray(OZRenderer::Colors);
        mpGL->ReadScreen();
    }

    std::unique_ptr<oztest::GLHarness> mpGL;
    std::unique_ptr<OZTexture> mpWhite;
};

TEST_F(OZDrawBufferDrawTest, OneIndexedDrawShowsEveryQuadAndNoneOfTheZeroedHoles)
{
    OZVertexBuffer<OZVertex> vertices(4, 12, 20);
    OZIndexBuffer indices(6);
    oztest::AddQuad(vertices, indices, 0, 0, 16, 16, oztest::Rgba(255, 0, 0));
    const int hole = oztest::AddQuad(vertices, indices, 16, 0, 16, 16, oztest::Rgba(0, 255, 0));
    oztest::AddQuad(vertices, indices, 0, 16, 16, 16, oztest::Rgba(0, 0, 255));

    OZGLCallCounter::Reset();
    DrawAll(vertices, indices);
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 1u);
    EXPECT_EQ(mpGL->PixelUp(8, 8), oztest::Rgba(255, 0, 0));
    EXPECT_EQ(mpGL->PixelUp(24, 8), oztest::Rgba(0, 255, 0));
    EXPECT_EQ(mpGL->PixelUp(8, 24), oztest::Rgba(0, 0, 255));
    EXPECT_EQ(mpGL->PixelUp(24, 24), oztest::Rgba(0, 0, 0));

    // The middle quad gives its runs back; after zeroing, its indices are
    // (0, 0, 0) triangles and its vertices sit at the origin: it draws nothing.
    vertices.Free(hole, 4);
    indices.Free(6, 6);
    vertices.ZeroFreedBlocks();
    indices.ZeroFreedBlocks();
    DrawAll(vertices, indices);
    EXPECT_EQ(mpGL->PixelUp(8, 8), oztest::Rgba(255, 0, 0));
    EXPECT_EQ(mpGL->PixelUp(24, 8), oztest::Rgba(0, 0, 0));
    EXPECT_EQ(mpGL->PixelUp(8, 24), oztest::Rgba(0, 0, 255));
}

TEST_F(OZDrawBufferDrawTest, AStreamingBufferUploadsOnceAfterEachChangeHoweverOftenItDraws)
{
    OZVertexBuffer<OZVertex> vertices(4, 12, 20);
    OZIndexBuffer indices(6);
    vertices.SetStreaming(true);
    indices.SetStreaming(true);
    oztest::AddQuad(vertices, indices, 0, 0, 16, 16, oztest::Rgba(255, 0, 0));
    EXPECT_EQ(vertices.GetBufferName(), 0u) << "made at the first draw";

    auto uploads = [] {
        return OZGLCallCounter::Get(OZGLCall::BufferData) + OZGLCallCounter::Get(OZGLCall::BufferSubData);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        unsigned bufferData;
        unsigned bufferSubData;
        unsigned pixel8x8;
        unsigned pixel24x8;
    } steps[] = {
        // Each buffer object is made holding the whole capacity.
        {"first draw", [] {}, 2, 0, oztest::Rgba(255, 0, 0), oztest::Rgba(0, 0, 0)},
        {"nothing changed", [] {}, 0, 0, oztest::Rgba(255, 0, 0), oztest::Rgba(0, 0, 0)},
        {"a colour written",
         [&] {
             for (int i = 0; i < 4; ++i) {
                 vertices.GetVertices()[i].green = 255;
             }
         },
         0, 1, oztest::Rgba(255, 255, 0), oztest::Rgba(0, 0, 0)},
        // Grown past their objects, both are made again at the new capacity.
        {"a quad added", [&] { oztest::AddQuad(vertices, indices, 16, 0, 16, 16, oztest::Rgba(0, 0, 255)); }, 2, 0,
         oztest::Rgba(255, 255, 0), oztest::Rgba(0, 0, 255)},
        // Unlike a plain buffer's, the freed runs of a streaming buffer are zeroed
        // and the zeroes uploaded: the hole draws nothing.
        {"the quad freed and zeroed",
         [&] {
             vertices.Free(4, 4);
             indices.Free(6, 6);
             vertices.ZeroFreedBlocks();
             indices.ZeroFreedBlocks();
         },
         0, 2, oztest::Rgba(255, 255, 0), oztest::Rgba(0, 0, 0)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        OZGLCallCounter::Reset();
        DrawAll(vertices, indices);
        DrawAll(vertices, indices);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::BufferData), step.bufferData);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::BufferSubData), step.bufferSubData);
        EXPECT_EQ(uploads(), step.bufferData + step.bufferSubData);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 2u);
        EXPECT_EQ(mpGL->PixelUp(8, 8), step.pixel8x8);
        EXPECT_EQ(mpGL->PixelUp(24, 8), step.pixel24x8);
        EXPECT_NE(vertices.GetBufferName(), 0u);
        EXPECT_EQ(mpGL->States().GetState(RS::ArrayBuffer), vertices.GetBufferName());
        EXPECT_EQ(vertices.GetBufferName() == indices.GetBufferName(), false);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OZDrawBufferDrawTest, AStreamingBufferChangedBetweenTwoDrawsOfOneFrameShowsBothDraws)
{
    OZVertexBuffer<OZVertex> vertices(4, 12, 20);
    OZIndexBuffer indices(6);
    vertices.SetStreaming(true);
    indices.SetStreaming(true);
    oztest::AddQuad(vertices, indices, 0, 0, 16, 16, oztest::Rgba(255, 0, 0));

    mpGL->ClearScreen(oztest::Rgba(0, 0, 0));
    mpWhite->Bind();
    vertices.Bind();
    indices.Bind();
    // The same quad moved right and turned green, drawn in the same frame: the
    // first draw still shows the contents it was made with.
    for (int i = 0; i < 4; ++i) {
        vertices.GetVertices()[i].x += 16.0f;
        vertices.GetVertices()[i].red = 0;
        vertices.GetVertices()[i].green = 255;
    }
    vertices.Bind();
    indices.Bind();
    mpGL->Renderer().DisableVertexArray(OZRenderer::Colors);
    mpGL->ReadScreen();
    EXPECT_EQ(mpGL->PixelUp(8, 8), oztest::Rgba(255, 0, 0));
    EXPECT_EQ(mpGL->PixelUp(24, 8), oztest::Rgba(0, 255, 0));
    EXPECT_EQ(mpGL->PixelUp(8, 24), oztest::Rgba(0, 0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OZDrawBufferDrawTest, BuffersDrawTheSameFromBufferObjectsAndUploadChanges)
{
    OZVertexBuffer<OZVertex> vertices(4, 12, 20);
    OZIndexBuffer indices(6);
    oztest::AddQuad(vertices, indices, 0, 0, 16, 16, oztest::Rgba(255, 0, 0));
    vertices.Recreate();
    indices.Recreate();

    DrawAll(vertices, indices);
    EXPECT_EQ(mpGL->States().GetState(RS::ArrayBuffer), vertices.GetBufferName());
    EXPECT_EQ(mpGL->States().GetState(RS::ElementBuffer), indices.GetBufferName());
    EXPECT_EQ(mpGL->PixelUp(8, 8), oztest::Rgba(255, 0, 0));

    // A new colour reaches the buffer object through Upload.
    for (int i = 0; i < 4; ++i) {
        vertices.GetVertices()[i].red = 0;
        vertices.GetVertices()[i].green = 255;
    }
    vertices.Upload();
    DrawAll(vertices, indices);
    EXPECT_EQ(mpGL->PixelUp(8, 8), oztest::Rgba(0, 255, 0));

    // Grown past their buffer objects, the buffers are uploaded again before the
    // draw reads them, so the draw never reads past a buffer object's end.
    oztest::AddQuad(vertices, indices, 16, 16, 16, 16, oztest::Rgba(0, 0, 255));
    DrawAll(vertices, indices);
    EXPECT_EQ(mpGL->PixelUp(8, 8), oztest::Rgba(0, 255, 0));
    EXPECT_EQ(mpGL->PixelUp(24, 24), oztest::Rgba(0, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Back to drawing from memory: unbinding is part of Bind.
    OZVertexBuffer<OZVertex> plain(4, 12, 20);
    OZIndexBuffer plainIndices(6);
    oztest::AddQuad(plain, plainIndices, 16, 0, 16, 16, oztest::Rgba(255, 255, 0));
    DrawAll(plain, plainIndices);
    EXPECT_EQ(mpGL->States().GetState(RS::ArrayBuffer), 0u);
    EXPECT_EQ(mpGL->PixelUp(24, 8), oztest::Rgba(255, 255, 0));
}

} // namespace
