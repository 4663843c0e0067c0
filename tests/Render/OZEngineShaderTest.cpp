// The engine's pixel shaders with the default vertex shader, read back from
// real GL: what each makes of the vertex colour, the global colour and the
// texel, with blending off so that the shader's own result is what is stored.
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"
#include "tests/Render/OZDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using oztest::Near;
using oztest::Rgba;

using Batch = OZTypedDrawBatch<OZVertex>;

int Channel(unsigned rgba, int c)
{
    return static_cast<int>((rgba >> (8 * c)) & 0xFFu);
}

/// The byte GL stores for the product of up to three bytes taken as 0..1.
int Product(int a, int b, int c = 255)
{
    return static_cast<int>(std::lround(255.0 * (a / 255.0) * (b / 255.0) * (c / 255.0)));
}

class OZEngineShaderTest : public oztest::PixelDrawGLTest {};

TEST_F(OZEngineShaderTest, EachPixelShaderMixesTheVertexGlobalAndTextureColours)
{
    const unsigned vertex = Rgba(255, 128, 64, 200);
    const unsigned global = Rgba(128, 255, 200, 160);
    const unsigned texel = Rgba(200, 100, 255, 240);
    struct Case {
        const char* mpShader;
        /// Per channel: the product of vertex, global and texel colour (0), of
        /// vertex and global (1), the global colour alone (2).
        int mKinds[4];
    };
    const Case cases[] = {
        {"Unlit", {0, 0, 0, 0}},
        // A silhouette in the global colour, shaped by the alphas.
        {"SolidColor", {2, 2, 2, 0}},
        // Vertex times global colour in the texture's shape.
        {"SimpleShadow", {1, 1, 1, 0}},
    };
    OZTexture* texture = MakeSolidTexture(texel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpShader);
        mpHarness->States().SetPixelShader(c.mpShader);
        mpHarness->States().SetGlobalColor(global);
        texture->Bind();
        Batch batch(nullptr);
        oztest::AddQuad(batch.GetVertexBuffer(), batch.GetIndexBuffer(), 0, 0, 32, 32, vertex);
        mpHarness->ClearScreen(Rgba(0, 0, 0, 0));
        batch.Draw();
        mpHarness->ReadScreen();
        int expected[4];
        for (int ch = 0; ch < 4; ++ch) {
            const int v = Channel(vertex, ch);
            const int g = Channel(global, ch);
            const int t = Channel(texel, ch);
            expected[ch] = c.mKinds[ch] == 0 ? Product(v, g, t) : c.mKinds[ch] == 1 ? Product(v, g) : g;
        }
        EXPECT_TRUE(Near(mpHarness->PixelUp(16, 16), {expected[0], expected[1], expected[2], expected[3]}, 1));
    }
    mpHarness->States().SetPixelShader("Unlit");
    mpHarness->States().SetGlobalColor(0xFFFFFFFFu);
    texture->Release();
}

TEST_F(OZEngineShaderTest, AGlobalColourChangeBetweenDrawsReachesTheNextDraw)
{
    // The global colour is applied per vertex: a draw after a change of colour
    // alone (same program, same vertices) shows the new colour.
    OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
    texture->Bind();
    Batch batch(nullptr);
    oztest::AddQuad(batch.GetVertexBuffer(), batch.GetIndexBuffer(), 0, 0, 32, 32, Rgba(255, 255, 255));
    mpHarness->ClearScreen(Rgba(0, 0, 0));
    mpHarness->States().SetGlobalColor(Rgba(255, 0, 0));
    batch.Draw();
    mpHarness->ReadScreen();
    EXPECT_EQ(mpHarness->PixelUp(16, 16), Rgba(255, 0, 0));
    // Cleared again: the first draw's depth would hide a second one at its depth.
    mpHarness->ClearScreen(Rgba(0, 0, 0));
    mpHarness->States().SetGlobalColor(Rgba(0, 0, 255));
    batch.Draw();
    mpHarness->ReadScreen();
    EXPECT_EQ(mpHarness->PixelUp(16, 16), Rgba(0, 0, 255));
    mpHarness->States().SetGlobalColor(0xFFFFFFFFu);
    texture->Release();
}

} // namespace
