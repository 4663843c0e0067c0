/*
 * Checks that a placed debris actor hands its look, place and lifetime to a sprite kept by the
 * level scene and then removes itself. The first test compares the sprite with a plain actor in
 * the same place; the second fills the scene to its limit and adds one piece more. The sprites are
 * read from the scene's own list, since the actor that made them is gone by then.
 */
#include "Code/Core/OZTransform.h"
#include "Game/Actors/OZPhysicsSpriteActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

// Debris placeholders in scenes played by the level mode: each becomes one of
// the level scene's debris sprites and leaves.

namespace {

class OZPhysicsSpriteActorTest : public oztest::LevelGameTestEnv {};

TEST_F(OZPhysicsSpriteActorTest, APlacedPieceBecomesADebrisSpriteAndLeaves)
{
    Start();
    // Piece and Twin have the same parent, position and rotation. Twin is an ordinary actor and
    // stays, so it can supply the expected world position and angle after Piece has left.
    WriteScene("Debris",
               "\"Children\": [ { \"Key\": \"Holder\", \"Class\": \"OZActor\", \"Position\": [5, 5], \"Rotation\": 90,"
               "  \"Children\": ["
               "  { \"Key\": \"Piece\", \"Class\": \"OZPhysicsSpriteActor\", \"Position\": [1, 0], \"Rotation\": 10,"
               "    \"TexName\": \"white\", \"Size\": [0.2, 0.1], \"Lifetime\": 5, \"Color\": [255, 255, 255, 255],"
               "    \"Depth\": 2 },"
               "  { \"Key\": \"Twin\", \"Class\": \"OZActor\", \"Position\": [1, 0], \"Rotation\": 10 } ] },"
               "{ \"Key\": \"Bare\", \"Class\": \"OZPhysicsSpriteActor\", \"Position\": [2, 2] } ]");
    OZLevelScene* scene = PlayScene("Debris");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->FindActorByPath("Holder/Piece"), nullptr) << "no placeholder remains";
    EXPECT_EQ(scene->FindActorByPath("Bare"), nullptr);
    ASSERT_EQ(scene->GetPhysicsSprites().Size(), 1u) << "the bare piece, without a lifetime, went at the first update";

    const OZLevelScene::PhysicsInfo& piece = *scene->GetPhysicsSprites()[0];
    OZActor* twin = scene->FindActorByPath("Holder/Twin");
    ASSERT_NE(twin, nullptr);
    const OZVector2 expected = twin->GetWorldPosition();
    // The turn of 90 degrees swings the local (1, 0) to a point straight above or below the
    // holder, about 1.41 from the unturned (6, 5). The check makes sure that a local offset simply
    // added to the parent's position would be noticed.
    EXPECT_GT(expected.Distance(OZVector2(6, 5)), 0.5f) << "the parent's turn moves the piece";
    // Keeps the position by value, as the height to compare with once the sprite has fallen
    // further.
    const OZVector3 at = piece.mpTransform->GetPosition();
    EXPECT_NEAR(at.x, expected.x, 0.01f) << "the world position, not the local one";
    EXPECT_NEAR(at.y, expected.y, 0.01f) << "(less what the first frames let it fall)";
    EXPECT_FLOAT_EQ(piece.mAngle.GetDegrees(), twin->GetWorldRotation().GetDegrees()) << "the world rotation";
    EXPECT_FLOAT_EQ(piece.mAngle.GetDegrees(), 100.0f);
    EXPECT_EQ(piece.mHalfSize, OZVector2(0.1f, 0.05f));
    EXPECT_FLOAT_EQ(piece.mDepth, 2.0f);
    EXPECT_LE(piece.mLifetime, 5.0f);
    // A tenth of a second is about 6 frames, so the lifetime already runs but has lost no more
    // than the first few.
    EXPECT_GT(piece.mLifetime, 4.9f);

    BeginPlay();
    Frames(2);
    ASSERT_EQ(scene->GetPhysicsSprites().Size(), 1u);
    EXPECT_LT(scene->GetPhysicsSprites()[0]->mpTransform->GetPosition().y, at.y) << "debris falls";
}

TEST_F(OZPhysicsSpriteActorTest, ThePieceDisappearsWhenTheSceneHoldsItsMaximum)
{
    Start();
    // Set before the scene is played; at this tier the limit is the 20 sprites asserted below.
    mGame.SetQualityTier(0);
    WriteScene("Full", "");
    OZLevelScene* scene = PlayScene("Full");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    // Lifetimes of 60 s keep these sprites from running out, so the scene is still full when the
    // late piece arrives.
    for (int i = 0; i < scene->GetMaxPhysicsSprites(); ++i) {
        scene->AddPhysicsSprite(OZVector2(5, 5), OZAngle(), "white", OZVector2(0.5f, 0.5f), OZColor(), 60.0f, 0);
    }
    const size_t full = scene->GetPhysicsSprites().Size();
    ASSERT_EQ(full, 20u);
    // The test does not delete the piece: it is handed to the scene and must not be used after the
    // next frame.
    OZPhysicsSpriteActor* piece = new OZPhysicsSpriteActor();
    piece->SetInfoKey("Late");
    scene->AddActor(piece);
    EXPECT_EQ(scene->GetPhysicsSprites().Size(), full) << "the scene drops the sprite";
    Frames(1);
    EXPECT_EQ(scene->FindActorByPath("Late"), nullptr) << "and the piece is gone all the same";
}

} // namespace
