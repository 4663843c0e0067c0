/*
 * Fills typed draw batches with coloured quads and checks their bookkeeping, the pixels they draw
 * and the render states they leave behind. Quads go straight into a batch's vertex and index
 * buffers, and DrawBatch then clears, draws and reads the screen back. A batch with a draw state
 * draws with that state's material and gives the renderer its states back; one without uses
 * whatever the renderer has set.
 */
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"
#include "tests/Render/OZDrawTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace RS = OZRenderState;
using oztest::Near;
using oztest::Rgba;

using Batch = OZTypedDrawBatch<OZVertex>;

class OZTypedDrawBatchTest : public oztest::PixelDrawGLTest {
protected:
    int AddQuad(Batch& batch, float x, float y, float w, float h, unsigned rgba = 0xFFFFFFFFu)
    {
        // The result is the start of the quad's four vertices, as Free expects it. The index run
        // is not returned: tests work it out from six indices a quad, so the second quad starts at
        // 6.
        return oztest::AddQuad(batch.GetVertexBuffer(), batch.GetIndexBuffer(), x, y, w, h, rgba);
    }

    void DrawBatch(Batch& batch, unsigned background = Rgba(0, 0, 0))
    {
        mpHarness->ClearScreen(background);
        batch.Draw();
        mpHarness->ReadScreen();
    }
};

TEST_F(OZTypedDrawBatchTest, ABatchStartsWithRoomForOneQuadAtItsStatesDepth)
{
    OZDrawState* state = OZDrawState::CreateWithTexture(nullptr, nullptr, false, 6.5f);
    Batch batch(state);
    EXPECT_EQ(batch.GetDepth(), 6.5f);
    EXPECT_EQ(batch.GetVertexBuffer().GetCapacity(), 4);
    // A vertex takes 24 bytes: 12 before the texture coordinates, 8 for those, and the last 4 for
    // the colour.
    EXPECT_EQ(batch.GetVertexBuffer().GetElementSize(), 24);
    EXPECT_EQ(batch.GetVertexBuffer().GetTexCoordOffset(), 12);
    EXPECT_EQ(batch.GetVertexBuffer().GetColorOffset(), 20);
    EXPECT_EQ(batch.GetIndexBuffer().GetCapacity(), 6);
    // One count from the creation, still waiting for its deferred release, and one held by the
    // batch.
    EXPECT_EQ(state->GetRefCount(), 2);
    Batch stateless(nullptr);
    EXPECT_EQ(stateless.GetDepth(), 0.0f);
    OZObject::ProcessDeferredReleases();
}

TEST_F(OZTypedDrawBatchTest, ABatchIsEmptyOnceEveryRunIsFreed)
{
    Batch batch(nullptr);
    EXPECT_TRUE(batch.IsEmpty());
    const int first = AddQuad(batch, 0, 0, 1, 1);
    const int second = AddQuad(batch, 1, 0, 1, 1);
    EXPECT_FALSE(batch.IsEmpty());
    batch.GetVertexBuffer().Free(first, 4);
    batch.GetIndexBuffer().Free(0, 6);
    // Freeing one run is not enough; vertices and indices of every quad must be given back.
    EXPECT_FALSE(batch.IsEmpty());
    batch.GetVertexBuffer().Free(second, 4);
    batch.GetIndexBuffer().Free(6, 6);
    EXPECT_TRUE(batch.IsEmpty());
}

TEST_F(OZTypedDrawBatchTest, QuadsDrawThroughTheStatesMaterialInOneCallAndTheRendererIsRestored)
{
    OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
    OZMaterial* material = OZMaterial::CreateWithTexture(texture);
    // The material keeps a count of its own, so the test can drop the one it got from making the
    // texture.
    texture->Release();
    material->SetColor(OZColor(255, 0, 255));
    // Blending on, over a green background: half-transparent vertices mix
    // (alpha too: 128 x 128 / 255 + 255 x 127 / 255).
    material->GetRenderStates().SetBlend(true);
    OZDrawState* state = OZDrawState::CreateWithMaterial(material, nullptr, true, 0.0f);
    Batch batch(state);
    AddQuad(batch, 0, 0, 64, 64);
    const int hole = AddQuad(batch, 64, 0, 64, 64);
    AddQuad(batch, 0, 64, 64, 64, Rgba(255, 255, 255, 128));

    // Reset just before the draw, so the count of one shows that all three quads went out
    // together.
    OZGLCallCounter::Reset();
    DrawBatch(batch, Rgba(0, 255, 0));
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 1u);
    EXPECT_EQ(mpHarness->PixelUp(32, 32), Rgba(255, 0, 255));
    EXPECT_EQ(mpHarness->PixelUp(96, 32), Rgba(255, 0, 255));
    // Vertex alpha 128 takes 128 / 255 of the magenta and 127 / 255 of the green behind it: 128
    // for red and blue, 127 for green. The tolerance of 2 allows for rounding.
    EXPECT_TRUE(Near(mpHarness->PixelUp(32, 96), {128, 127, 128, 191}, 2));
    EXPECT_EQ(mpHarness->PixelUp(96, 96), Rgba(0, 255, 0));

    // After the draw the renderer's own states are back; the colour array is off.
    OZRenderStateMgr& table = mpHarness->States();
    EXPECT_EQ(table.GetState(RS::Blend), 0u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(table.GetState(RS::GlobalColor), 0xFFFFFFFFu);
    EXPECT_EQ(table.GetState(RS::ColorArray), 0u);

    // A freed, zeroed quad leaves a hole; the rest still draws.
    batch.GetVertexBuffer().Free(hole, 4);
    batch.GetIndexBuffer().Free(6, 6);
    // The freed indices still lie between those of live quads, and the batch is drawn as one
    // range. Once zeroed, each of their triangles has three equal corners and covers no pixel.
    batch.ZeroFreedSpace();
    DrawBatch(batch, Rgba(0, 255, 0));
    EXPECT_EQ(mpHarness->PixelUp(32, 32), Rgba(255, 0, 255));
    EXPECT_EQ(mpHarness->PixelUp(96, 32), Rgba(0, 255, 0));
    OZObject::ProcessDeferredReleases();
}

TEST_F(OZTypedDrawBatchTest, ABatchWithoutStateDrawsWithTheRenderersStates)
{
    OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
    texture->Bind();
    mpHarness->States().SetGlobalColorBytes(0, 0, 255, 255);
    Batch batch(nullptr);
    // Yellow under a blue global colour multiplies to black in each channel, which shows that both
    // colours take part.
    AddQuad(batch, 0, 0, 64, 64, Rgba(255, 255, 0));
    DrawBatch(batch);
    // Vertex colour times the global colour the renderer already had.
    EXPECT_EQ(mpHarness->PixelUp(32, 32), Rgba(0, 0, 0));
    EXPECT_EQ(mpHarness->States().GetState(RS::GlobalColor), Rgba(0, 0, 255));
    // White leaves the vertex colour as it is, so the same batch now comes out yellow.
    mpHarness->States().SetGlobalColorBytes(255, 255, 255, 255);
    DrawBatch(batch);
    EXPECT_EQ(mpHarness->PixelUp(32, 32), Rgba(255, 255, 0));
    texture->Release();
}

} // namespace
