/*
 * Plays scenes holding a single edged sprite piece and checks how its size is cut into a centre
 * and edge strips, how the texture is tiled, how the colour is darkened and how caps are attached.
 * Every test calls Start once, then PlayPiece for each piece it wants to see, with Leave to end
 * that scene before the next. The sprites are read back by index: the centre is first, then left,
 * right, top and bottom, as far as the piece has them.
 */
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZEdgedSpriteActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// Edged sprites in scenes played by the level mode: the centre, the edge strips
// and the caps are read back as the piece's children.

namespace {

// Textures for the centre and the four edges. A piece needs an edge size as well to get a strip:
// with these textures but only LeftSize and RightSize it has three sprites.
const char* const kEdges = "\"CenterTexture\": \"white\", \"LeftTexture\": \"white\", \"RightTexture\": \"white\", "
                           "\"TopTexture\": \"white\", \"BottomTexture\": \"white\"";

class OZEdgedSpriteActorTest : public oztest::LevelGameTestEnv {
protected:
    // The prototypes are written in the constructor, so the file is in place before a test calls
    // Start.
    OZEdgedSpriteActorTest()
    {
        // Cap prototypes: a plain strip, and one that caps itself.
        oztest::WriteFile(mDir / "Data/Info/InstancedActors/Caps.json",
                          "{ \"WallCap\": { \"Class\": \"OZEdgedSpriteActor\", \"Size\": [1, 0.25], "
                          "\"CenterTexture\": \"white\" },"
                          "  \"LoopCap\": { \"Class\": \"OZEdgedSpriteActor\", \"Size\": [1, 0.25], "
                          "\"CenterTexture\": \"white\", \"TopCap\": \"LoopCap\" } }");
    }
    /// A scene of one piece "Piece" with the given members.
    OZEdgedSpriteActor* PlayPiece(const std::string& members)
    {
        WriteScene("Edged", "\"Children\": [ { \"Key\": \"Piece\", \"Class\": \"OZEdgedSpriteActor\", \"Position\": "
                            "[6, 3], " +
                                members + " } ]");
        OZLevelScene* scene = PlayScene("Edged");
        return scene != nullptr ? dynamic_cast<OZEdgedSpriteActor*>(scene->FindActorByPath("Piece")) : nullptr;
    }
    // Ends the scene being played and runs three frames, so that the next PlayPiece starts from
    // the menu. Pointers to the old piece are not used after this.
    void Leave()
    {
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
    // A sprite is mirrored when u falls from vertex 0 to vertex 2. One without a sprite or
    // vertices reads as not mirrored.
    static bool FlippedX(OZSpriteActor* sprite)
    {
        OZVertex* v = sprite->GetSprite() != nullptr ? sprite->GetSprite()->GetVertices() : nullptr;
        return v != nullptr && v[0].u > v[2].u;
    }
    // The same test down the other axis: v is compared between vertices 0 and 1.
    static bool FlippedY(OZSpriteActor* sprite)
    {
        OZVertex* v = sprite->GetSprite() != nullptr ? sprite->GetSprite()->GetVertices() : nullptr;
        return v != nullptr && v[0].v > v[1].v;
    }
    // The place relative to the parent, with the depth dropped.
    static OZVector2 Local(const OZActor* actor) { return OZVector2(actor->GetPosition().x, actor->GetPosition().y); }
    static OZVector2 TextureScale(OZSpriteActor* sprite)
    {
        const OZVector3& scale = sprite->GetTextureTransform()->GetScale();
        return OZVector2(scale.x, scale.y);
    }
};

TEST_F(OZEdgedSpriteActorTest, TheCentreAndTheEdgesSliceThePiece)
{
    Start();
    // The piece is 10 by 4 around its own middle, with side edges of 1 and top and bottom edges of
    // 0.5. The plain centre is 10 - 1 - 1 = 8 by 4 - 0.5 - 0.5 = 3, and the left strip sits at -5
    // + 0.5 = -4.5. With LeftSize 2 and TopSize 1 the centre is 7 by 2.5 and moves by (2 - 1) / 2
    // = 0.5 to the right and (0.5 - 1) / 2 = -0.25 down.
    const struct {
        const char* mName;
        const char* mMembers;
        OZVector2 mCentre, mCentreSize, mLeft, mRight, mTop, mBottom;
        bool mLeftFlipped, mRightFlipped;
    } cases[] = {
        {"plain", "", {0, 0}, {8, 3}, {-4.5f, 0}, {4.5f, 0}, {0, 1.75f}, {0, -1.75f}, false, false},
        {"Flip X swaps the sides",
         ", \"Flip X\": true",
         {0, 0},
         {8, 3},
         {4.5f, 0},
         {-4.5f, 0},
         {0, 1.75f},
         {0, -1.75f},
         true,
         true},
        {"Left Flip keeps a swapped left strip unmirrored",
         ", \"Flip X\": true, \"Left Flip\": true",
         {0, 0},
         {8, 3},
         {4.5f, 0},
         {-4.5f, 0},
         {0, 1.75f},
         {0, -1.75f},
         false,
         true},
        {"Flip Y swaps top and bottom",
         ", \"Flip Y\": true",
         {0, 0},
         {8, 3},
         {-4.5f, 0},
         {4.5f, 0},
         {0, -1.75f},
         {0, 1.75f},
         false,
         false},
        {"uneven edges move the centre",
         ", \"LeftSize\": 2, \"TopSize\": 1",
         {0.5f, -0.25f},
         {7, 2.5f},
         {-4, -0.25f},
         {4.5f, -0.25f},
         {0.5f, 1.5f},
         {0.5f, -1.75f},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // The case's members come last, and the uneven case names LeftSize and TopSize a second
        // time. Its numbers hold because the later value of a repeated key wins.
        OZEdgedSpriteActor* piece = PlayPiece(std::string(kEdges) +
                                              ", \"Size\": [10, 4], \"LeftSize\": 1, \"RightSize\": 1, \"TopSize\": "
                                              "0.5, \"BottomSize\": 0.5" +
                                              c.mMembers);
        ASSERT_NE(piece, nullptr);
        ASSERT_EQ(piece->GetSprites().Size(), 5u) << "a centre and four strips";
        OZSpriteActor* centre = piece->GetSprites()[0];
        OZSpriteActor* left = piece->GetSprites()[1];
        OZSpriteActor* right = piece->GetSprites()[2];
        OZSpriteActor* top = piece->GetSprites()[3];
        OZSpriteActor* bottom = piece->GetSprites()[4];
        EXPECT_EQ(centre->GetParent(), piece);
        EXPECT_EQ(Local(centre), c.mCentre);
        EXPECT_EQ(centre->GetSize(), c.mCentreSize);
        EXPECT_EQ(Local(left), c.mLeft);
        EXPECT_EQ(left->GetSize().y, c.mCentreSize.y) << "the side strips are as tall as the centre";
        EXPECT_EQ(Local(right), c.mRight);
        EXPECT_EQ(Local(top), c.mTop);
        // The strip's height is what the centre and the bottom edge leave of 4: 4 - 0.5 - 3 = 0.5
        // in the plain case, 4 - 0.5 - 2.5 = 1 with the uneven edges.
        EXPECT_EQ(top->GetSize(), OZVector2(c.mCentreSize.x, 4 - 0.5f - c.mCentreSize.y));
        EXPECT_EQ(Local(bottom), c.mBottom);
        // Flip X mirrors a strip as well as moving it to the other side. Left Flip mirrors it once
        // more, and the two cancel out for the left strip while the right one stays mirrored.
        EXPECT_EQ(FlippedX(left), c.mLeftFlipped);
        EXPECT_EQ(FlippedX(right), c.mRightFlipped);
        EXPECT_NE(FlippedY(top), FlippedY(bottom)) << "the bottom strip mirrors the top one";
        EXPECT_FLOAT_EQ(TextureScale(left).x, 0.985f);
        Leave();
    }
}

TEST_F(OZEdgedSpriteActorTest, SizesBelowTheEdgesAndTheTilingClamp)
{
    Start();
    // The right strip is placed from the centre's final width, so a clamp pushes it outward. In
    // the first case the centre sits at (0.2 - 0.8) / 2 = -0.3 and is widened from 0.4 to 1, which
    // puts the strip at -0.3 + 0.5 + 0.4 = 0.6. In the unclamped case the width is 1.5 - 2 = -0.5
    // and the strip lands at -0.25 + 0.5 = 0.25. The texture scale is the centre's size divided by
    // the tile, as in 10 / 4 = 2.5, or 1 when tiling is disabled.
    const struct {
        const char* mName;
        const char* mMembers;
        OZVector2 mCentreSize;
        OZVector2 mTextureScale;
        // 0 marks a case without side strips, for which the strip check below is skipped.
        float mRightX;
    } cases[] = {
        {"a computed width of 0.4 clamps to 1",
         "\"Size\": [1.4, 1], \"LeftSize\": 0.2, \"RightSize\": 0.8, "
         "\"ClampSize\": true, \"DisableTile\": true",
         {1, 1},
         {1, 1},
         0.6f},
        {"a piece narrower than its edges clamps to 1",
         "\"Size\": [1.5, 1], \"LeftSize\": 1, \"RightSize\": 1, "
         "\"ClampSize\": true, \"DisableTile\": true",
         {1, 1},
         {1, 1},
         1},
        {"without the clamp the centre turns inside out",
         "\"Size\": [1.5, 1], \"LeftSize\": 1, \"RightSize\": 1, "
         "\"DisableTile\": true",
         {-0.5f, 1},
         {1, 1},
         0.25f},
        {"the tile clamp floors 3.33 to 3",
         "\"Size\": [10, 2], \"Tile\": [3, 1], \"ClampTile\": true",
         {10, 2},
         {3, 2},
         0},
        {"unclamped tiles run on", "\"Size\": [10, 2], \"Tile\": [4, 1]", {10, 2}, {2.5f, 2}, 0},
        {"a power-of-two texture is clamped by ClampTileEx",
         "\"Size\": [10, 2], \"Tile\": [3, 1], \"ClampTile\": true, \"ClampTileEx\": true",
         {10, 2},
         {3, 2},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        OZEdgedSpriteActor* piece = PlayPiece(std::string(kEdges) + ", " + c.mMembers);
        ASSERT_NE(piece, nullptr);
        OZSpriteActor* centre = piece->GetSprites()[0];
        EXPECT_FLOAT_EQ(centre->GetSize().x, c.mCentreSize.x);
        EXPECT_FLOAT_EQ(centre->GetSize().y, c.mCentreSize.y);
        EXPECT_FLOAT_EQ(TextureScale(centre).x, c.mTextureScale.x);
        EXPECT_FLOAT_EQ(TextureScale(centre).y, c.mTextureScale.y);
        if (c.mRightX != 0.0f) {
            ASSERT_EQ(piece->GetSprites().Size(), 3u);
            EXPECT_FLOAT_EQ(Local(piece->GetSprites()[2]).x, c.mRightX);
        }
        Leave();
    }
}

TEST_F(OZEdgedSpriteActorTest, DarkenedPiecesTakeTheLevelsFactor)
{
    Start();
    const float saved = OZLevelMode::sWallDarkenAmount;
    OZEdgedSpriteActor* piece = PlayPiece("\"Size\": [2, 2], \"CenterTexture\": \"white\", \"Color\": [200, 100, "
                                          "40, 255], \"Alpha\": 0.5, \"Darkened\": true");
    ASSERT_NE(piece, nullptr);
    // 200, 100 and 40 times 0.25 give 50, 25 and 10. The colour's own alpha is not darkened.
    EXPECT_EQ(piece->GetColor(), OZColor(50, 25, 10, 255)) << "a quarter before any level set the factor";
    OZVertex* v = piece->GetSprites()[0]->GetSprite()->GetVertices();
    EXPECT_EQ(v[0].red, 50);
    // 255 * 0.5 = 127.5, cut down to 127. The piece's alpha goes into the vertices, while GetColor
    // above still reports 255.
    EXPECT_EQ(v[0].alpha, 127) << "the piece's alpha";
    piece->SetAlpha(1.0f);
    // The vertices are fetched again after SetAlpha and show the new alpha without a frame in
    // between.
    EXPECT_EQ(piece->GetSprites()[0]->GetSprite()->GetVertices()[0].alpha, 255);
    Leave();

    // The factor has to be set before the piece is played, since the colour is checked without a
    // frame after loading: 200 * 0.5 = 100.
    OZLevelMode::sWallDarkenAmount = 0.5f;
    piece = PlayPiece("\"Size\": [2, 2], \"CenterTexture\": \"white\", \"Color\": [200, 100, 40, 255], "
                      "\"Darkened\": true");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetColor(), OZColor(100, 50, 20, 255)) << "half in a world that darkens by 0.5";
    Leave();
    OZLevelMode::sWallDarkenAmount = saved;
}

TEST_F(OZEdgedSpriteActorTest, CapsAreWiderAndDeeperAndDoNotNestForever)
{
    Start();
    OZEdgedSpriteActor* piece =
        PlayPiece("\"Size\": [4, 1], \"CenterTexture\": \"white\", \"Tile\": [1, 2], \"DepthLayer\": 2, "
                  "\"DepthOffset\": 0.5, \"Receive Shadows\": true, \"TopCap\": \"WallCap\", \"BottomCap\": \"None\"");
    ASSERT_NE(piece, nullptr);
    // DepthLayer 2 plus DepthOffset 0.5.
    EXPECT_FLOAT_EQ(piece->GetDepth(), 2.5f);
    ASSERT_EQ(piece->GetChildren().Size(), 2u) << "the centre and the top cap; an unknown cap makes nothing";
    // The cap follows the sprites among the children. This piece has no edge strips, so the cap is
    // at index 1.
    OZEdgedSpriteActor* cap = dynamic_cast<OZEdgedSpriteActor*>(piece->GetChildren()[1]);
    ASSERT_NE(cap, nullptr);
    // The cap is centred on the top edge of a piece 1 high, so half of that above the middle.
    EXPECT_EQ(Local(cap), OZVector2(0, 0.5f));
    EXPECT_FLOAT_EQ(cap->GetDepth(), 2.51f) << "the piece's depth plus 0.01";
    ASSERT_EQ(cap->GetSprites().Size(), 1u);
    EXPECT_FLOAT_EQ(cap->GetSprites()[0]->GetSize().x, 4.02f) << "0.02 wider than the piece";
    // WallCap is 0.25 high and the piece's Tile has 2 for y, so 0.25 * 2 = 0.5. The width of 1 in
    // the prototype is not used; the cap takes its width from the piece.
    EXPECT_FLOAT_EQ(cap->GetSprites()[0]->GetSize().y, 0.5f) << "its own height times the tile's";
    EXPECT_FLOAT_EQ(cap->GetSprites()[0]->GetDepth(), 2.51f);
    EXPECT_EQ(cap->GetInfo(), nullptr) << "the cap's info was a clone";
    EXPECT_TRUE(cap->GetInfoKey().empty());
    EXPECT_FLOAT_EQ(piece->GetSprites()[0]->GetDepth(), 2.5f);
    EXPECT_FLOAT_EQ(piece->GetSprites()[0]->GetSprite()->GetVertices()[0].z, 2.5f) << "the depth in the vertices";
    piece->SetDepth(4.0f);
    EXPECT_FLOAT_EQ(piece->GetSprites()[0]->GetDepth(), 4.0f) << "the sprites follow the piece's depth";
    Leave();

    piece = PlayPiece("\"Size\": [4, 1], \"CenterTexture\": \"white\", \"TopCap\": \"LoopCap\"");
    ASSERT_NE(piece, nullptr);
    int levels = 0;
    // Walks from each piece to its cap. A piece with a cap has two children, the centre and the
    // cap, and the innermost has its centre alone, which ends the loop.
    for (OZActor* actor = piece; actor->GetChildren().Size() > 1; actor = actor->GetChildren()[1]) {
        ++levels;
    }
    EXPECT_EQ(levels, OZEdgedSpriteActor::kMaxCapNesting) << "a cap that caps itself stops";
    EXPECT_TRUE(mLog.Contains("caps nest deeper"));
    Leave();
}

} // namespace
