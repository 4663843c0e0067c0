/*
 * Draws debug shapes on a small black screen, reads the pixels back, and checks which GL calls
 * were made and what render state was left. A fixture prepares the harness; a test then sets a
 * state, calls the static drawer, and looks at pixels, call counts or cached state. The drawer
 * works through the live renderer, so the last test also covers the time before and after one
 * exists. Pixels are valid only after a read of the screen, and counts run from the last reset of
 * the counter.
 */
#include "Code/Render/OZDebugDraw.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZTexture.h"
#include "tests/Render/OZGLTestHarness.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace {

using oztest::GLHarness;
using oztest::Rgba;
namespace RS = OZRenderState;

// All four channels at 255, so the value is the same in any byte order.
constexpr unsigned kWhite = 0xFFFFFFFFu;

unsigned Count(OZGLCall call)
{
    return OZGLCallCounter::Get(call);
}

struct DebugDrawFixture : ::testing::Test {
    // A constructor can't use ASSERT, so a failed context only skips the setup here and each test
    // asserts Ok() before it draws.
    DebugDrawFixture() : gl(32, 32)
    {
        if (gl.Ok()) {
            gl.UsePixelProjection();
            gl.ClearScreen(Rgba(0, 0, 0));
        }
    }
    GLHarness gl;
};

TEST_F(DebugDrawFixture, FilledPolygonSetsThePixelsInsideOnly)
{
    ASSERT_TRUE(gl.Ok());
    const OZVector2 square[4] = {OZVector2(8, 8), OZVector2(24, 8), OZVector2(24, 24), OZVector2(8, 24)};
    // Neither white nor the polygon's red, so the check below shows that the call ends on white
    // and does not bring the caller's colour back.
    gl.States().SetGlobalColor(Rgba(1, 2, 3));
    OZDebugDraw::DrawPolygon(square, 4, OZColor(255, 0, 0), true);
    gl.ReadScreen();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // A pixel is filled when its centre is inside. Pixel 8 has its centre at 8.5 and pixel
            // 23 at 23.5, both within 8 to 24, while pixel 24 at 24.5 is out; so the range is half
            // open and 16 by 16 pixels are red.
            bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
            // ASSERT stops at the first wrong pixel, where EXPECT could report up to 1024 of them.
            ASSERT_EQ(gl.PixelUp(x, y), inside ? Rgba(255, 0, 0) : Rgba(0, 0, 0)) << x << "," << y;
        }
    }
    // The state it changed is put back.
    EXPECT_EQ(gl.States().GetState(RS::GlobalColor), kWhite);
    EXPECT_EQ(gl.States().GetState(RS::DepthTest), 1u);
    // The cached state is compared with GL itself, since the two could drift apart.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(gl.States().GetState(RS::ColorArray), 0u);
}

TEST_F(DebugDrawFixture, NoDepthCallsSwitchTheDepthTestOffOnlyForTheDraw)
{
    ASSERT_TRUE(gl.Ok());
    const OZRect rect(4, 4, 10, 10);
    for (bool depthOn : {true, false}) {
        gl.States().SetDepthTest(depthOn);
        // Comes after SetDepthTest, whose own enable or disable must not be counted.
        OZGLCallCounter::Reset();
        OZDebugDraw::DrawRect(rect, OZColor(0, 255, 0));
        EXPECT_EQ(gl.States().GetState(RS::DepthTest), depthOn ? 1u : 0u);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthOn ? GL_TRUE : GL_FALSE);
        // Off for the draw and back on: one disable and one enable, or none.
        EXPECT_EQ(Count(OZGLCall::Disable), depthOn ? 1u : 0u);
        EXPECT_EQ(Count(OZGLCall::Enable), depthOn ? 1u : 0u);
        EXPECT_EQ(Count(OZGLCall::DrawArrays), 1u);
    }
    // The cube keeps the depth test as it is.
    gl.States().SetDepthTest(true);
    OZGLCallCounter::Reset();
    OZDebugDraw::DrawCube(OZVector3(16, 16, 0), OZColor(0, 255, 0), 8);
    // The counts are unsigned, so a sum of 0 means that both are 0.
    EXPECT_EQ(Count(OZGLCall::Disable) + Count(OZGLCall::Enable), 0u);
    OZDebugDraw::DrawCubeNoDepth(OZVector3(16, 16, 0), OZColor(0, 255, 0), 0.5f);
    // The counter was not reset after the plain cube, which made no such call, so this one Disable
    // belongs to the cube without depth.
    EXPECT_EQ(Count(OZGLCall::Disable), 1u);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(DebugDrawFixture, EveryUntexturedCallLeavesTheGlobalColourWhite)
{
    ASSERT_TRUE(gl.Ok());
    const OZVector2 triangle[3] = {OZVector2(1, 1), OZVector2(5, 1), OZVector2(1, 5)};
    // Lambdas without captures turn into plain function pointers. They can't reach the triangle
    // above, which is why the polygon is drawn separately after the loop.
    void (*calls[])() = {
        [] { OZDebugDraw::DrawLine(OZVector3(0, 0, 0), OZVector3(10, 10, 0), OZColor(9, 9, 9, 9)); },
        [] { OZDebugDraw::DrawRect(OZRect(1, 1, 5, 5), OZColor(9, 9, 9, 9)); },
        [] { OZDebugDraw::DrawCircle(OZVector2(10, 10), OZColor(9, 9, 9, 9), false, 4); },
        [] { OZDebugDraw::DrawCube(OZVector3(10, 10, 0), OZColor(9, 9, 9, 9), 0.5f); },
        [] { OZDebugDraw::DrawWireBox(OZVector3(10, 10, 0), OZVector3(4, 4, 0.5f), OZColor(9, 9, 9, 9)); },
        [] { OZDebugDraw::DrawCubeNoDepth(OZVector3(10, 10, 0), OZColor(9, 9, 9, 9), 0.5f); },
    };
    for (auto call : calls) {
        // Set again before each call, so white left by the previous one can't make this one pass.
        gl.States().SetGlobalColor(Rgba(200, 100, 50));
        call();
        EXPECT_EQ(gl.States().GetState(RS::GlobalColor), kWhite);
    }
    gl.States().SetGlobalColor(Rgba(200, 100, 50));
    OZDebugDraw::DrawPolygon(triangle, 3, OZColor(9, 9, 9), false);
    EXPECT_EQ(gl.States().GetState(RS::GlobalColor), kWhite);
}

TEST_F(DebugDrawFixture, CircleIsASixteenGonOutlineOrFan)
{
    ASSERT_TRUE(gl.Ok());
    // The outline leaves the centre alone; the fan fills it.
    OZDebugDraw::DrawCircle(OZVector2(16, 16), OZColor(0, 0, 255), false, 10);
    // With radius 10, point 0 is at (26, 16) and the next near (25.2, 19.8). At the height of
    // pixel row 16, whose centre is 16.5, the edge is at about x = 25.9, which falls in pixel 25.
    gl.ReadScreen();
    EXPECT_EQ(gl.PixelUp(16, 16), Rgba(0, 0, 0));
    // Point 0 at angle 0 lies on the outline.
    EXPECT_EQ(gl.PixelUp(25, 16), Rgba(0, 0, 255));

    OZDebugDraw::DrawCircle(OZVector2(16, 16), OZColor(0, 0, 255), true, 10);
    gl.ReadScreen();
    EXPECT_EQ(gl.PixelUp(16, 16), Rgba(0, 0, 255));
    // The centre of this pixel is about 8.5 from the circle's centre. The sides of the 16-gon are
    // never closer than 10 * cos(11.25 degrees), about 9.8, so it is inside the fan.
    EXPECT_EQ(gl.PixelUp(16, 24), Rgba(0, 0, 255));
    EXPECT_EQ(gl.PixelUp(2, 2), Rgba(0, 0, 0));
}

TEST_F(DebugDrawFixture, WireBoxDrawsTwoLoopsAndFourEdges)
{
    ASSERT_TRUE(gl.Ok());
    OZGLCallCounter::Reset();
    // Seen from the front the box is the square from (8.5, 8.5) to (24.5, 24.5):
    // its edges run through pixel centres.
    OZDebugDraw::DrawWireBox(OZVector3(16.5f, 16.5f, 0), OZVector3(16, 16, 0.5f), OZColor(255, 255, 0));
    // One array draw for each of the two loops; the four edges between them go out together in a
    // single indexed draw.
    EXPECT_EQ(Count(OZGLCall::DrawArrays), 2u);
    EXPECT_EQ(Count(OZGLCall::DrawElements), 1u);
    gl.ReadScreen();
    const unsigned yellow = Rgba(255, 255, 0);
    EXPECT_EQ(gl.PixelUp(16, 8), yellow);  // lower face loop
    EXPECT_EQ(gl.PixelUp(16, 24), yellow); // upper face loop
    EXPECT_EQ(gl.PixelUp(8, 16), yellow);  // vertical edges
    EXPECT_EQ(gl.PixelUp(24, 16), yellow);
    // The middle stays black, so only edges are drawn and no face is filled.
    EXPECT_EQ(gl.PixelUp(16, 16), Rgba(0, 0, 0));
}

TEST_F(DebugDrawFixture, ClientPointsAreReadEvenWithABufferAndColourArrayLeftOn)
{
    ASSERT_TRUE(gl.Ok());
    // Earlier drawing left a vertex buffer bound and a colour array on.
    const float junk[64] = {0};
    // With a buffer bound, GL reads a vertex pointer as an offset into that buffer, so the drawer
    // has to unbind it before passing points from memory.
    gl.Renderer().CreateVertexBuffer(sizeof(junk), junk);
    const unsigned char black[4] = {0, 0, 0, 0};
    // Holds the colour of a single vertex. Left on, it would replace the polygon's green and be
    // read past its end for the other three points.
    gl.Renderer().SetVertexArray(OZRenderer::Colors, 0, black);
    const OZVector2 square[4] = {OZVector2(0, 0), OZVector2(32, 0), OZVector2(32, 32), OZVector2(0, 32)};
    OZDebugDraw::DrawPolygon(square, 4, OZColor(0, 255, 0), true);
    gl.ReadScreen();
    // Green needs both: points read from the array above and the colour array switched off.
    EXPECT_EQ(gl.PixelUp(16, 16), Rgba(0, 255, 0));
    EXPECT_EQ(gl.States().GetState(RS::ArrayBuffer), 0u);
    EXPECT_EQ(gl.States().GetState(RS::ColorArray), 0u);
}

TEST_F(DebugDrawFixture, DrawTextureShowsTheWholeTextureWithItsFirstRowAtTheQuadsFarEdge)
{
    ASSERT_TRUE(gl.Ok());
    // Row 0 red, row 1 blue.
    const unsigned char texels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    OZTexture* texture = new OZTexture();
    texture->InitWithPixels(2, 2, OZTextureFormat::RGBA8888, "DebugDrawTexture", texels);
    // White leaves the texels as they are when the two are multiplied.
    gl.States().SetGlobalColor(Rgba(255, 255, 255));
    gl.States().SetDepthTest(false);
    // The quad winds counter-clockwise in a y-down frame; this one is y-up.
    gl.States().SetCullFace(false);
    OZDebugDraw::DrawTexture(OZVector2(0, 0), texture, nullptr, 32, 32);
    gl.ReadScreen();
    // Vertex (x, y + height) takes v = 0: in this y-up frame the first row is on top.
    EXPECT_EQ(gl.PixelUp(16, 28), Rgba(255, 0, 0));
    // Row 1, the blue one, is at the bottom, at the quad's y = 0 side.
    EXPECT_EQ(gl.PixelUp(16, 3), Rgba(0, 0, 255));
    EXPECT_EQ(gl.States().GetState(RS::Texture0), texture->GetHandle());

    // Colours multiply the texels and the colour array is off afterwards; the
    // global colour and depth test are left as they were.
    const OZColor greenish[4] = {OZColor(0, 255, 0), OZColor(0, 255, 0), OZColor(0, 255, 0), OZColor(0, 255, 0)};
    gl.States().SetGlobalColor(Rgba(255, 255, 255, 255));
    // All four corners use the same point, in the red first row, so the whole quad has one texel
    // colour. Red (255, 0, 0) times green (0, 255, 0) is 0 in each channel, hence the black pixel.
    const OZVector2 uvs[4] = {OZVector2(0, 0), OZVector2(0, 0), OZVector2(0, 0), OZVector2(0, 0)};
    OZDebugDraw::DrawTexturedQuadUV(OZVector2(0, 0), nullptr, uvs, greenish, 32, 32);
    gl.ReadScreen();
    EXPECT_EQ(gl.PixelUp(16, 16), Rgba(0, 0, 0));
    EXPECT_EQ(gl.States().GetState(RS::ColorArray), 0u);
    // Still off, as set before the first textured draw; these calls don't turn it on.
    EXPECT_EQ(gl.States().GetState(RS::DepthTest), 0u);
    texture->Cleanup();
    delete texture;
}

// Does not use the fixture, whose harness would already have published the drawer before the first
// check for null.
TEST(OZDebugDrawTest, TheRendererPublishesTheDrawerForAreas)
{
    EXPECT_EQ(gpDebugDrawer, nullptr);
    {
        // The inner scope ends the renderer's life in the middle of the test, so the globals can
        // be checked again once it is gone.
        GLHarness gl(16, 16);
        ASSERT_TRUE(gl.Ok());
        ASSERT_EQ(gpDebugDrawer, OZDebugDraw::GetDrawer());
        ASSERT_EQ(gpTransformRenderer, &gl.Renderer());
        gl.UsePixelProjection();
        gl.ClearScreen(Rgba(0, 0, 0));
        gpDebugDrawer->DrawCircle(OZVector2(8, 8), OZColor(255, 0, 0), true, 6);
        gl.ReadScreen();
        EXPECT_EQ(gl.PixelUp(8, 8), Rgba(255, 0, 0));
    }
    EXPECT_EQ(gpDebugDrawer, nullptr);
    EXPECT_EQ(gpTransformRenderer, nullptr);
    // Without a renderer nothing is drawn and nothing breaks.
    const OZVector2 points[3] = {OZVector2(0, 0), OZVector2(1, 0), OZVector2(0, 1)};
    // There is nothing to compare after these calls; the test passes if they return, even with a
    // null texture.
    OZDebugDraw::DrawPolygon(points, 3, OZColor(), true);
    OZDebugDraw::DrawCube(OZVector3(), OZColor(), 1);
    OZDebugDraw::DrawTexture(OZVector2(), nullptr, nullptr, 1, 1);
}

} // namespace
