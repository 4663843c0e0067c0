/*
 * Moves an actor in steps of known length and checks the trail behind it at three levels: the
 * sampled points, the quads built from them, and the vertices and pixels that come out.
 * PlayTrail() needs Start() before it and sets up two trails, one opaque and one translucent. The
 * ribbon tests then call MoveTo(), where one call is one frame and at most one new point, so the
 * expected shape can be worked out by hand. The last test compares the two trails' colour,
 * material and batch, and ends with the defaults of a trail built outside any scene.
 */
#include "Code/Core/OZColor.h"
#include "Code/Render/OZBaseDrawBatch.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZTrailActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Trails in scenes played by the level mode: a trail rides on a level actor
// standing for the zubble, which the test moves frame by frame; the frames are
// drawn and read back.

namespace {

class OZTrailActorTest : public oztest::LevelGameTestEnv {
protected:
    /// A mover at (4, 3) carrying a red opaque trail of half-width 0.5 and a
    /// translucent one, the camera on (6, 3).
    OZLevelScene* PlayTrail()
    {
        // The camera has no behaviour and keeps its place, which lets the tests name fixed pixels.
        // The first trail leaves its length at the default of one second, while Faint sets half a
        // second and so gets half as many quads.
        WriteScene("Trail", "\"DefaultCamBhv\": \"None\", \"Children\": ["
                            "{ \"Key\": \"CameraStart\", \"Class\": \"OZActor\", \"Position\": [6, 3] },"
                            "{ \"Key\": \"Mover\", \"Class\": \"OZLevelActor\", \"Position\": [4, 3], \"Children\": ["
                            "  { \"Key\": \"Trail\", \"Class\": \"OZTrailActor\", \"TexName\": \"white\", \"Alpha\": 1,"
                            "    \"Color\": [255, 0, 0, 255], \"StartGirth\": 0.5, \"Depth\": 5 } ] },"
                            "{ \"Key\": \"Faint\", \"Class\": \"OZTrailActor\", \"Alpha\": 0.5, \"Position\": [1, 11],"
                            "  \"TrailLengthInSeconds\": 0.5, \"BlendMode\": \"Additive\" } ]");
        OZLevelScene* scene = PlayScene("Trail");
        if (scene != nullptr) {
            BeginPlay();
            // Puts the zubble outside the camera's view, which ends near x 8.8 and y 5.8, so that
            // it cannot cover the pixels being tested.
            scene->GetZubble(0)->SetWorldPosition(OZVector2(20, 10));
            Frames(1);
        }
        return scene;
    }
    OZActor* Mover() const { return gpLevelMode->GetScene()->FindActorByPath("Mover"); }
    OZTrailActor* Trail(const char* path) const
    {
        return dynamic_cast<OZTrailActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    /// The mover to (x, 3) and one frame.
    void MoveTo(float x)
    {
        Mover()->SetWorldPosition(OZVector2(x, 3));
        Frames(1);
    }
    // The window is 64 pixels wide with four bytes per pixel, and row 0 is the top, so a smaller y
    // is higher in the world. Pixel (46, 32) starts at byte (32 * 64 + 46) * 4 = 8376. Nothing
    // checks the range: x and y must lie in 0 to 63 and the buffer must hold the whole window.
    static OZColor Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* p = &pixels[static_cast<size_t>((y * 64 + x) * 4)];
        return OZColor(p[0], p[1], p[2], p[3]);
    }
    static bool IsRed(const OZColor& c) { return c.r > 200 && c.g < 40 && c.b < 40; }
};

TEST_F(OZTrailActorTest, TheRibbonFollowsTheMovedActorAndIsDrawn)
{
    Start();
    ASSERT_NE(PlayTrail(), nullptr);
    OZTrailActor* trail = Trail("Mover/Trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetQuadCount(), 300) << "300 quads per second of trail";
    ASSERT_NE(trail->GetSprite(), nullptr);
    EXPECT_EQ(trail->GetSprite()->GetQuadCount(), 300);
    ASSERT_EQ(trail->GetPoints().Size(), 1u) << "the first sample on entering the scene";
    EXPECT_TRUE(trail->GetQuads().IsEmpty()) << "one point draws nothing";

    // The mover goes from 4.5 to 8.0, which with the first sample at 4 makes nine points and eight
    // segments. Eight frames last 0.125 s, far less than the trail's second, so no point expires
    // on the way.
    for (int step = 1; step <= 8; ++step) {
        const float x = 4.0f + 0.5f * static_cast<float>(step);
        MoveTo(x);
        ASSERT_EQ(trail->GetPoints().Size(), static_cast<size_t>(step + 1));
        EXPECT_EQ(trail->GetPoints().Back(), OZVector2(x, 3)) << "the newest point is the actor's world position";
    }
    EXPECT_EQ(trail->GetNormals()[0], OZVector2(0, 1)) << "across the motion";
    ASSERT_EQ(trail->GetQuads().Size(), 8u);

    // Quad 0 is the newest segment, (7.5, 3) to (8, 3): full girth at the
    // newest point, 8/9 of it at the other; its texture runs from v = 0.
    OZVertex* v = trail->GetSprite()->GetVertices();
    ASSERT_NE(v, nullptr);
    // The girth shrinks by a ninth for each of the nine points, counted from the newest: 0.5 * 8/9
    // is about 0.444 here, and the oldest point keeps 0.5 / 9, about 0.056.
    const float older = 0.5f * (1.0f - 1.0f / 9.0f);
    const struct {
        float x, y, u, v;
    } quad0[] = {{8, 2.5f, 0, 0}, {7.5f, 3 - older, 0, 0.125f}, {8, 3.5f, 1, 0}, {7.5f, 3 + older, 1, 0.125f}};
    // Each quad has four vertices in the order newest lower, older lower, newest upper, older
    // upper. That is why u is 0 in the first two and 1 in the others, and why the quad 7 check
    // below reads vertex 1 for the lower edge of the oldest point.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, quad0[i].x);
        EXPECT_FLOAT_EQ(v[i].y, quad0[i].y);
        EXPECT_FLOAT_EQ(v[i].z, 5.0f) << "the sprite's depth";
        EXPECT_FLOAT_EQ(v[i].u, quad0[i].u);
        EXPECT_FLOAT_EQ(v[i].v, quad0[i].v);
        EXPECT_EQ(v[i].red, 255);
        EXPECT_EQ(v[i].green, 0);
    }
    // Quad 7 ends at the oldest point, a ninth of the girth left.
    EXPECT_FLOAT_EQ(v[7 * 4 + 1].x, 4.0f);
    EXPECT_FLOAT_EQ(v[7 * 4 + 1].y, 3.0f - 0.5f / 9.0f);
    // The step of 97 visits quads 8, 105, 202 and 299, so both the first unused quad and the very
    // last one are covered. With all corners at the origin a quad has no area.
    for (int q = 8; q < 300; q += 97) {
        SCOPED_TRACE(q);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[q * 4 + i].x, 0.0f) << "quads beyond the built ones are hidden";
            EXPECT_EQ(v[q * 4 + i].y, 0.0f);
        }
    }

    // The camera shows x 3.1875 ... 8.8125 and y 0.1875 ... 5.8125 on 64 pixels.
    const std::vector<uint8_t> drawn = ReadWindow();
    ASSERT_EQ(drawn.size(), 64u * 64u * 4u);
    EXPECT_TRUE(IsRed(Pixel(drawn, 46, 32))) << "the ribbon at (7.25, 3)";
    EXPECT_TRUE(IsRed(Pixel(drawn, 46, 28))) << "its upper half, (7.25, 3.3)";
    EXPECT_FALSE(IsRed(Pixel(drawn, 46, 20))) << "above it, (7.25, 4.0)";
    EXPECT_FALSE(IsRed(Pixel(drawn, 60, 32))) << "ahead of it, (8.5, 3)";
}

TEST_F(OZTrailActorTest, SamplesExpireOnlyWhenTheTransformChanges)
{
    Start();
    ASSERT_NE(PlayTrail(), nullptr);
    OZTrailActor* trail = Trail("Mover/Trail");
    ASSERT_NE(trail, nullptr);
    MoveTo(4.5f);
    MoveTo(5.0f);
    ASSERT_EQ(trail->GetPoints().Size(), 3u);

    Frames(128); // two seconds standing still
    EXPECT_EQ(trail->GetPoints().Size(), 3u) << "the ribbon stays as it was, old points included";
    EXPECT_EQ(trail->GetQuads().Size(), 2u);
    // The position is the same as before, yet setting it triggers an update. By now the three
    // points are two seconds old, twice the trail's length, so all of them go at once.
    MoveTo(5.0f);
    EXPECT_TRUE(trail->GetPoints().IsEmpty()) << "an update without a move adds nothing but expires the old points";
    EXPECT_TRUE(trail->GetQuads().IsEmpty());

    // The place where the mover stood during the pause does not come back as a point, so this move
    // leaves a single one and still no segment.
    MoveTo(5.5f);
    ASSERT_EQ(trail->GetPoints().Size(), 1u);
    EXPECT_TRUE(trail->GetQuads().IsEmpty());
    EXPECT_EQ(trail->GetSprite()->GetVertices()[0].x, 0.0f) << "no quad is drawn";

    // With two points the older one keeps half the girth, 0.5 * (1 - 1/2) = 0.25, hence y from
    // 2.75 to 3.25. The polygon runs around its outline, unlike the sprite's vertices. These
    // numbers are exact in binary, so plain equality works.
    MoveTo(6.0f);
    ASSERT_EQ(trail->GetQuads().Size(), 1u);
    const OZPolygon& quad = trail->GetQuads()[0];
    ASSERT_EQ(quad.Size(), 4u);
    EXPECT_EQ(quad[0], OZVector2(5.5f, 2.75f)) << "half girth at the older point";
    EXPECT_EQ(quad[1], OZVector2(6.0f, 2.5f)) << "full girth at the newest";
    EXPECT_EQ(quad[2], OZVector2(6.0f, 3.5f));
    EXPECT_EQ(quad[3], OZVector2(5.5f, 3.25f));
    const std::vector<uint8_t> drawn = ReadWindow();
    EXPECT_TRUE(IsRed(Pixel(drawn, 31, 32))) << "the one quad at (5.9, 3)";
    EXPECT_FALSE(IsRed(Pixel(drawn, 46, 32))) << "nothing left where the old ribbon was";
}

TEST_F(OZTrailActorTest, AlphaDecidesTheColourAndThePass)
{
    Start();
    ASSERT_NE(PlayTrail(), nullptr);
    OZTrailActor* opaque = Trail("Mover/Trail");
    OZTrailActor* faint = Trail("Faint");
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(faint, nullptr);
    EXPECT_EQ(opaque->GetColor(), OZColor(255, 0, 0, 255));
    // 0.5 * 255 is 127.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(faint->GetColor(), OZColor(255, 255, 255, 127)) << "alpha 0.5 gives the alpha byte 127";
    EXPECT_EQ(faint->GetTextureName(), "white") << "no texture name draws white";
    EXPECT_EQ(faint->GetQuadCount(), 150);
    EXPECT_EQ(faint->GetBlendMode(), 2) << "Additive";
    ASSERT_NE(faint->GetMaterial(), nullptr);
    EXPECT_EQ(faint->GetMaterial()->GetRenderStates().GetState(OZRenderState::BlendMode), 2u)
        << "the blend mode reaches the material";
    EXPECT_NE(opaque->GetMaterial()->GetRenderStates().GetState(OZRenderState::BlendMode), 2u);
    ASSERT_NE(opaque->GetSprite(), nullptr);
    ASSERT_NE(faint->GetSprite(), nullptr);
    EXPECT_TRUE(opaque->GetSprite()->GetBatch()->IsOpaque());
    EXPECT_FALSE(faint->GetSprite()->GetBatch()->IsOpaque()) << "translucent when alpha is not 1";
    EXPECT_EQ(faint->GetSprite()->GetVertices()[0].alpha, 127);

    // Leaving the scene drops the strip; the default trail of the zubble.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    OZTrailActor made;
    EXPECT_FLOAT_EQ(made.GetTrailLength(), 1.0f);
    EXPECT_FLOAT_EQ(made.GetStartGirth(), 0.13f);
    EXPECT_FLOAT_EQ(made.GetAlpha(), 0.6f);
    // A newly made trail has alpha 0.6 but still 255 in its colour, whereas the loaded Faint
    // already carries its alpha in that byte.
    EXPECT_EQ(made.GetColor(), OZColor(255, 255, 255, 255));
}

} // namespace
