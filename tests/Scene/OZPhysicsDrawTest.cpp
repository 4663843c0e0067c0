#include "Code/Scene/OZPhysicsDraw.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::Rgba;

constexpr int kSize = 64;

/// The colour of a pixel of an RGBA image, x from the left, y from the bottom.
unsigned PixelUp(const std::vector<unsigned char>& image, int x, int y)
{
    const unsigned char* p = &image[(static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4];
    return Rgba(p[0], p[1], p[2], p[3]);
}

/// Box2D's debug drawing on a real GL ES 2.0 screen of 64 x 64 pixels.
class OZPhysicsDrawTest : public ::testing::Test {
protected:
    OZPhysicsDrawTest() : gl(kSize, kSize)
    {
        if (gl.Ok()) {
            gl.ClearScreen(Rgba(0, 0, 0));
        }
    }
    /// `pixelsPerMetre` pixels a metre, the world's origin at the bottom left.
    void UseWorldProjection(float pixelsPerMetre)
    {
        OZMatrix4 projection;
        projection.m[0] = 2.0f * pixelsPerMetre / kSize;
        projection.m[5] = 2.0f * pixelsPerMetre / kSize;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        gl.Renderer().SetMatrixMode(0);
        gl.Renderer().LoadMatrix(projection);
        gl.Renderer().SetMatrixMode(1);
        gl.Renderer().LoadMatrix(OZMatrix4());
    }
    /// Whether a pixel within one of (x, y) has the colour (a line on a pixel
    /// boundary may fill the row or column on either side).
    static bool NearPixel(const std::vector<unsigned char>& image, int x, int y, unsigned rgba)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (PixelUp(image, x + dx, y + dy) == rgba) {
                    return true;
                }
            }
        }
        return false;
    }
    /// The screen as an RGBA image, top row first.
    std::vector<unsigned char> Screen()
    {
        gl.ReadScreen();
        std::vector<unsigned char> screen(static_cast<size_t>(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const unsigned rgba = gl.Pixel(x, y);
                unsigned char* p = &screen[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
                p[0] = rgba & 0xFF;
                p[1] = (rgba >> 8) & 0xFF;
                p[2] = (rgba >> 16) & 0xFF;
                p[3] = 255;
            }
        }
        return screen;
    }

    oztest::GLHarness gl;
};

TEST_F(OZPhysicsDrawTest, AWorldDrawsItsBodiesWhereTheyAre)
{
    ASSERT_TRUE(gl.Ok());
    UseWorldProjection(4.0f);
    oztest::PhysicsClock clock;
    OZPhysicsWorld world;
    // A static 4 x 4 m box about (8, 8) m: from 24 to 40 pixels on both axes.
    OZPhysicsObject box(BodyDef(OZPhysicsObjectDef::Static, BoxFixture(OZVector2(4, 4), 0.0f), "Box"));
    world.AddObject(&box, OZVector2(8, 8), OZAngle());
    world.DebugDraw();

    // Written to a PNG file and read back.
    oztest::TempDir dir;
    const std::string path = dir / "physics.png";
    const std::vector<unsigned char> screen = Screen();
    ASSERT_EQ(lodepng_encode32_file(path.c_str(), screen.data(), kSize, kSize), 0u);
    unsigned char* decoded = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_EQ(lodepng_decode32_file(&decoded, &width, &height, path.c_str()), 0u);
    std::vector<unsigned char> image(decoded, decoded + width * height * 4);
    free(decoded);
    ASSERT_EQ(width, static_cast<unsigned>(kSize));
    ASSERT_EQ(height, static_cast<unsigned>(kSize));

    // Box2D draws a static body in (0.5, 0.9, 0.5): the outline at full alpha,
    // the inside filled.
    const unsigned outline = Rgba(127, 229, 127);
    for (int along : {26, 32, 38}) {
        EXPECT_TRUE(NearPixel(image, 24, along, outline)) << "left " << along;
        EXPECT_TRUE(NearPixel(image, 40, along, outline)) << "right " << along;
        EXPECT_TRUE(NearPixel(image, along, 24, outline)) << "bottom " << along;
        EXPECT_TRUE(NearPixel(image, along, 40, outline)) << "top " << along;
    }
    const unsigned inside = PixelUp(image, 32, 32);
    EXPECT_NE(inside, Rgba(0, 0, 0));
    EXPECT_GT((inside >> 8) & 0xFF, inside & 0xFF);
    // Nothing away from the body.
    for (int at : {4, 16, 48, 60}) {
        EXPECT_EQ(PixelUp(image, at, at), Rgba(0, 0, 0)) << at;
    }

    // Moved, the body is drawn at its new place.
    box.SetPosition(OZVector2(4, 4));
    gl.ClearScreen(Rgba(0, 0, 0));
    world.DebugDraw();
    gl.ReadScreen();
    EXPECT_EQ(gl.PixelUp(32, 32), Rgba(0, 0, 0));
    EXPECT_NE(gl.PixelUp(16, 16), Rgba(0, 0, 0));
    world.RemoveObject(&box);
}

TEST_F(OZPhysicsDrawTest, ATransformIsARedAndAGreenSegment)
{
    ASSERT_TRUE(gl.Ok());
    // 40 pixels a metre: the 0.4 m segments are 16 pixels long.
    UseWorldProjection(40.0f);
    OZPhysicsDraw::GetShared().DrawTransform(b2Transform(b2Vec2(0.4f, 0.4f), b2Rot(0.0f)));
    const std::vector<unsigned char> image = Screen();
    EXPECT_TRUE(NearPixel(image, 24, 16, Rgba(255, 0, 0)));
    EXPECT_TRUE(NearPixel(image, 16, 24, Rgba(0, 255, 0)));
    // Neither reaches past 0.4 m.
    for (int y = 12; y <= 20; ++y) {
        EXPECT_EQ(PixelUp(image, 36, y), Rgba(0, 0, 0)) << y;
        EXPECT_EQ(PixelUp(image, y, 36), Rgba(0, 0, 0)) << y;
    }
}

TEST_F(OZPhysicsDrawTest, ASolidCircleShowsItsAxisInRed)
{
    ASSERT_TRUE(gl.Ok());
    UseWorldProjection(4.0f);
    // Radius 5 m about (8, 8) m, axis along x: a red line from 32 to 52 pixels.
    OZPhysicsDraw::GetShared().DrawSolidCircle(b2Vec2(8, 8), 5, b2Vec2(1, 0), b2Color(0, 0, 1));
    const std::vector<unsigned char> image = Screen();
    EXPECT_TRUE(NearPixel(image, 42, 32, Rgba(255, 0, 0)));
    EXPECT_EQ(PixelUp(image, 32, 40), Rgba(0, 0, 255));
    EXPECT_EQ(PixelUp(image, 60, 60), Rgba(0, 0, 0));
}

TEST(OZPhysicsDraw, ColoursAreTruncated)
{
    EXPECT_EQ(OZPhysicsDraw::ToColor(b2Color(0.999f, 0.5f, 0.0f), 1.0f), OZColor(254, 127, 0, 255));
    EXPECT_EQ(OZPhysicsDraw::ToColor(b2Color(1.0f, 1.0f, 1.0f), 0.5f), OZColor(255, 255, 255, 127));
}

TEST(OZPhysicsDraw, EveryWorldDrawsShapesAndJoints)
{
    OZPhysicsDraw::GetShared().SetFlags(0);
    OZPhysicsWorld world;
    EXPECT_EQ(OZPhysicsDraw::GetShared().GetFlags(), static_cast<uint32>(b2Draw::e_shapeBit | b2Draw::e_jointBit));
    // Without a renderer, drawing does nothing.
    OZPhysicsObject box(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1))));
    world.AddObject(&box, OZVector2(), OZAngle());
    world.DebugDraw();
    world.RemoveObject(&box);
}

} // namespace
