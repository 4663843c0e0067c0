/*
 * Renders one pipe and one circuit wire in a level scene and checks single pixels of the frame by
 * colour. The test plays the scene, lets it draw and copies the window into a byte array; PixelAt
 * then turns world points into offsets in that array for IsPipe and IsWire to judge. The mapping
 * holds only for a 64 x 64 window with the camera on (6, 3).
 */
#include "Code/Core/OZColor.h"
#include "Game/Actors/OZCircuitActor.h"
#include "Game/Actors/OZPipeActor.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A pipe and a circuit drawn by the real renderer (GL ES 2.0 on Mesa, 64 x 64
// pixels) with the bundle's level images, read back from the frame.

namespace {

class OZRailsDrawTest : public oztest::RealZubbleLevelTest {
protected:
    /// The camera on (6, 3) shows x 3.1875 ... 8.8125 and y 0.1875 ... 5.8125.
    static OZColor PixelAt(const std::vector<uint8_t>& pixels, float x, float y)
    {
        // Row 0 is the top of the picture, so y is measured down from 5.8125. The point (5.5, 2)
        // gives px 26 and py 43. Nothing is clamped, so the point must lie within the shown range.
        const int px = static_cast<int>((x - 3.1875f) * 64.0f / 5.625f);
        const int py = static_cast<int>((5.8125f - y) * 64.0f / 5.625f);
        const uint8_t* p = &pixels[static_cast<size_t>((py * 64 + px) * 4)];
        return OZColor(p[0], p[1], p[2], p[3]);
    }
    static bool IsPipe(const OZColor& c) { return c.g > c.r + 30 && c.g > c.b + 30; }
    static bool IsWire(const OZColor& c) { return c.b > 90 && c.b > c.g + 10 && c.r < 130; }
};

TEST_F(OZRailsDrawTest, ThePipesTubeAndTheUnlitWireAreDrawn)
{
    ASSERT_NE(Play("{ \"Key\": \"CameraStart\", \"Class\": \"OZActor\", \"Position\": [6, 3] },"
                   "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [20, 10] },"
                   "{ \"Key\": \"Pipe\", \"Class\": \"OZPipeActor\", \"Position\": [4, 2], \"CollisionCircles\": 1,"
                   "  \"CollisionRadius\": 0.3, \"Children\": ["
                   "  { \"Key\": \"A\", \"Class\": \"OZRailNode\" },"
                   "  { \"Key\": \"B\", \"Class\": \"OZRailNode\", \"Position\": [3, 0] } ] },"
                   "{ \"Key\": \"Wire\", \"Class\": \"OZCircuitActor\", \"Position\": [4, 4.5], \"Children\": ["
                   "  { \"Key\": \"A\", \"Class\": \"OZCircuitNode\" },"
                   "  { \"Key\": \"B\", \"Class\": \"OZCircuitNode\", \"Position\": [4, 0] } ] }",
                   "\"DefaultCamBhv\": \"None\", "),
              nullptr);
    // Far to the right of the shown range, the zubble cannot cover a sampled pixel.
    Zubble()->SetWorldPosition(OZVector2(20.0f, 10.0f));
    Frames(2);
    ASSERT_NE(Find<OZPipeActor>("Pipe"), nullptr);
    ASSERT_EQ(Find<OZPipeActor>("Pipe")->GetPieces().Size(), 2u);
    const std::vector<uint8_t> drawn = ReadWindow();
    ASSERT_EQ(drawn.size(), 64u * 64u * 4u);
    // With its axis at y 2 the tube covers 1.625 to 2.375, so 2.2 is inside it and 3 is outside.
    EXPECT_TRUE(IsPipe(PixelAt(drawn, 5.5f, 2.0f))) << "the tube's middle at (5.5, 2)";
    EXPECT_TRUE(IsPipe(PixelAt(drawn, 4.3f, 2.2f))) << "near its entrance";
    EXPECT_FALSE(IsPipe(PixelAt(drawn, 5.5f, 3.0f))) << "above it (the tube is 0.75 high)";
    EXPECT_TRUE(IsWire(PixelAt(drawn, 6.0f, 4.5f))) << "the unlit wire";
    EXPECT_FALSE(IsWire(PixelAt(drawn, 6.0f, 5.0f))) << "beside it (the wire is 0.2 wide)";
}

} // namespace
