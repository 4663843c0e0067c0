/*
 * Plays small scenes to check two separate things: that a camera-move marker takes its values from
 * the scene text and leaves the camera alone, and that coins appear on screen with their texture.
 * The first test reads the marker's getters and compares the camera before and after some frames.
 * The second places a coin at a known pixel, reads the drawn window back and samples colours, then
 * checks the texture's name and reference count.
 */
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Render/OZTextureCacheInfo.h"
#include "Game/Actors/OZCameraMoveActor.h"
#include "Game/Core/OZCoinTexture.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The camera-move marker read from a scene file, and the coin texture the level
// scene draws its coins with, read back from the frame.

namespace {

class OZCameraMoveActorTest : public oztest::LevelGameTestEnv {};

TEST_F(OZCameraMoveActorTest, TheMarkerCarriesItsValuesAndDoesNothingElse)
{
    Start();
    WriteScene("Marker", "\"DefaultCamBhv\": \"None\", \"Children\": ["
                         "{ \"Key\": \"Move\", \"Class\": \"OZCameraMoveActor\", \"Position\": [3, 2],"
                         "  \"MinPosition\": [1, 2], \"MaxPosition\": [9, 4], \"LockYAxis\": true,"
                         "  \"EaseType\": \"EaseInOut\", \"EaseCurve\": \"Cubic\", \"EaseTime\": 0.75 },"
                         "{ \"Key\": \"Plain\", \"Class\": \"OZCameraMoveActor\" } ]");
    OZLevelScene* scene = PlayScene("Marker");
    ASSERT_NE(scene, nullptr);
    OZCameraMoveActor* move = dynamic_cast<OZCameraMoveActor*>(scene->FindActorByPath("Move"));
    OZCameraMoveActor* plain = dynamic_cast<OZCameraMoveActor*>(scene->FindActorByPath("Plain"));
    ASSERT_NE(move, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(move->GetMinPosition(), OZVector2(1, 2));
    EXPECT_EQ(move->GetMaxPosition(), OZVector2(9, 4));
    EXPECT_FALSE(move->GetLockXAxis());
    EXPECT_TRUE(move->GetLockYAxis());
    // The scene text gives the easing as names, and the marker holds them as numbers.
    EXPECT_EQ(move->GetEaseType(), 2) << "EaseInOut";
    EXPECT_EQ(move->GetEaseCurve(), 3) << "Cubic";
    EXPECT_FLOAT_EQ(move->GetEaseTime(), 0.75f);
    EXPECT_FLOAT_EQ(move->GetAspect(), 1.0f) << "the 64 x 64 test screen";
    // The second marker names no values in the scene, so it shows the defaults.
    EXPECT_EQ(plain->GetMinPosition(), OZVector2(0, 0));
    EXPECT_EQ(plain->GetMaxPosition(), OZVector2(0, 0));
    EXPECT_EQ(plain->GetDisplay(), nullptr);

    BeginPlay();
    // Read after play has begun, so that a camera placement made at the start does not count as
    // movement.
    const OZVector3 camera = scene->GetCamera()->GetPosition();
    Frames(4);
    EXPECT_EQ(scene->GetCamera()->GetPosition(), camera) << "nothing in play reads the marker";
    EXPECT_EQ(move->GetWorldPosition(), OZVector2(3, 2));
}

TEST_F(OZCameraMoveActorTest, TheCoinsAreDrawnWithTheCoinTexture)
{
    Start();
    WriteScene("CoinLook", "\"DefaultCamBhv\": \"None\", \"Children\": [ { \"Key\": \"CameraStart\", \"Class\": "
                           "\"OZActor\", \"Position\": [6, 3] } ]");
    OZLevelScene* scene = PlayScene("CoinLook");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    // Far from the coin and outside the small area around (6, 3) that is drawn, so the zubble
    // cannot cover the sampled pixels.
    scene->GetZubble(0)->SetWorldPosition(OZVector2(20, 10));
    // A coin about pixel (32, 32): 0.33 units are nearly four pixels.
    scene->AddCoin(OZVector2(6.0f + 0.5f * 5.625f / 64.0f, 3.0f - 0.5f * 5.625f / 64.0f), -1, 1.0f);
    Frames(2);
    const std::vector<uint8_t> pixels = ReadWindow();
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    // Four bytes per pixel in rows of 64, so the pixel begins at byte (32 * 64 + 32) * 4 = 8320.
    const uint8_t* centre = &pixels[(32 * 64 + 32) * 4];
    EXPECT_GT(centre[0], 230) << "the coin's gold";
    EXPECT_GT(centre[1], 170);
    EXPECT_LT(centre[2], 80);
    // Eight pixels to the right is about 0.7 units, well beyond the coin's 0.33.
    const uint8_t* beside = &pixels[(32 * 64 + 40) * 4];
    EXPECT_LT(beside[1], 120) << "no coin beside it";

    // One texture of "Pickups/Coin" per scene, released with its owner.
    OZCoinTexture owner;
    OZTexture* texture = owner.GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetEntry(), nullptr);
    EXPECT_EQ(texture->GetName(), "Pickups/Coin");
    EXPECT_EQ(texture->GetRefCount(), 1) << "not handed to the deferred release list";
}

} // namespace
