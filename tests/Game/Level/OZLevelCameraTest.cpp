#include "Code/Scene/OZCamera2D.h"
#include "Game/Actors/OZCameraNode.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZCameraBhvChase.h"
#include "Game/Level/OZCameraBhvMulti.h"
#include "Game/Level/OZCameraBhvRail.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The level scene's camera behaviours in play: scene files written by the
// tests, played by the level mode on the real engine, 1/64 s frames. The test
// zubble stands where it is put.

namespace {

class OZLevelCameraTest : public oztest::LevelGameTestEnv {
protected:
    /// The scene file in play, zubble 0 at the position.
    OZLevelScene* Play(const std::string& rootMembers, const OZVector2& zubble)
    {
        WriteScene("Camera", rootMembers);
        OZLevelScene* scene = PlayScene("Camera");
        if (scene == nullptr) {
            return nullptr;
        }
        BeginPlay();
        if (scene->GetZubble(0) != nullptr) {
            scene->GetZubble(0)->SetWorldPosition(zubble);
        }
        return scene;
    }
    static OZCamera2D* Camera(OZLevelScene* scene) { return dynamic_cast<OZCamera2D*>(scene->GetCamera()); }
    static OZVector2 Position(OZLevelScene* scene) { return scene->GetCamera()->GetPosition().XY(); }
};

TEST_F(OZLevelCameraTest, TheChaseFollowsZubbleZeroAndLocksAndShakesOnRequest)
{
    Start();
    OZLevelScene* scene = Play("\"DefaultCamBhv\": \"Chase\"", OZVector2(12, 6));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetZubble(0), nullptr);
    auto* chase = dynamic_cast<OZCameraBhvChase*>(scene->GetCurrentCameraBehavior());
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->GetFollowedActor(), scene->GetZubble(0));

    const float before = (OZVector2(12, 6) - Position(scene)).Length();
    Frames(16);
    const float after = (OZVector2(12, 6) - Position(scene)).Length();
    EXPECT_LT(after, before);
    EXPECT_NEAR(after, before * std::pow(0.95f, 16.0f), 0.05f) << "5% of the way a frame";
    Frames(240);
    EXPECT_NEAR(Position(scene).x, 12.0f, 0.01f);
    EXPECT_NEAR(Position(scene).y, 6.0f, 0.01f);

    // Touching the zubble keeps the camera's offset to it.
    scene->GetZubble(0)->SetWorldPosition(OZVector2(12.5f, 6));
    Frames(1);
    const OZVector2 offset = Position(scene) - scene->GetZubble(0)->GetWorldPosition();
    scene->LockCameraOffset(true);
    EXPECT_TRUE(chase->IsOffsetLocked());
    scene->GetZubble(0)->SetWorldPosition(OZVector2(16, 8));
    Frames(1);
    EXPECT_NEAR(Position(scene).x, 16.0f + offset.x, 1e-4f);
    EXPECT_NEAR(Position(scene).y, 8.0f + offset.y, 1e-4f);
    scene->LockCameraOffset(false);
    EXPECT_FALSE(chase->IsOffsetLocked());

    scene->ShakeCamera();
    Frames(1);
    EXPECT_NE(Camera(scene)->GetRotation().GetDegrees(), 0.0f);
    Frames(12);
    EXPECT_EQ(Camera(scene)->GetRotation().GetDegrees(), 0.0f);

    // Away and back: the chase begins again with a shake.
    scene->SetCamBhv(OZCamBhv::Rail);
    Frames(20);
    EXPECT_EQ(Camera(scene)->GetRotation().GetDegrees(), 0.0f);
    scene->SetCamBhv(OZCamBhv::Chase);
    EXPECT_EQ(chase->GetFollowedActor(), scene->GetZubble(0));
    Frames(1);
    EXPECT_NE(Camera(scene)->GetRotation().GetDegrees(), 0.0f);
    Frames(12);
    EXPECT_EQ(Camera(scene)->GetRotation().GetDegrees(), 0.0f);
}

TEST_F(OZLevelCameraTest, TheRailCameraFollowsTheNodesOfTheSceneFile)
{
    Start();
    OZLevelScene* scene =
        Play("\"DefaultCamBhv\": \"Rail\", \"Children\": ["
             "{ \"Key\": \"Rail\", \"Class\": \"OZCameraNode\", \"Position\": [2, 6], \"Size\": [1, 2],"
             "  \"Children\": ["
             "  { \"Key\": \"Mid\", \"Class\": \"OZCameraNode\", \"Position\": [8, 0], \"Size\": [1, 2],"
             "    \"TargetOffset\": [0, 1], \"ZoomFactor\": 0.5,"
             "    \"Children\": ["
             "    { \"Key\": \"End\", \"Class\": \"OZCameraNode\", \"Position\": [8, 0], \"Size\": [1, 2] } ] } ] } ]",
             OZVector2(6, 6.5f));
    ASSERT_NE(scene, nullptr);
    auto* rail = dynamic_cast<OZCameraBhvRail*>(scene->GetCurrentCameraBehavior());
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->GetFollowedActor(), scene->GetZubble(0));
    ASSERT_EQ(rail->GetNodes().Size(), 1u);

    Frames(64);
    // Halfway along Mid's corridor: half of its offset (0, 1) and of its zoom
    // (a factor of 0.5 shows twice the base width: zoom 0.25).
    EXPECT_EQ(static_cast<OZActor*>(rail->GetNode()), scene->FindActorByPath("Rail/Mid"));
    EXPECT_NEAR(Position(scene).x, 6.0f, 1e-3f);
    EXPECT_NEAR(Position(scene).y, 7.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Camera(scene)->GetZoom(), 0.125f);

    // On along the rail into End's corridor, which blends back to no offset
    // and zoom 0.
    scene->GetZubble(0)->SetWorldPosition(OZVector2(16, 5));
    Frames(96);
    EXPECT_EQ(static_cast<OZActor*>(rail->GetNode()), scene->FindActorByPath("Rail/Mid/End"));
    EXPECT_NEAR(Position(scene).x, 16.0f, 1e-3f);
    EXPECT_NEAR(Position(scene).y, 5.0f + 0.25f, 1e-3f);
    EXPECT_NEAR(Camera(scene)->GetZoom(), 0.0625f, 1e-6f);

    scene->SetCamBhv(OZCamBhv::Chase);
    EXPECT_EQ(rail->GetNode(), nullptr) << "the rail ended";
    EXPECT_EQ(rail->GetFollowedActor(), nullptr);
}

TEST_F(OZLevelCameraTest, TheMultiCameraFramesEveryZubble)
{
    Start();
    OZLevelScene* scene = Play("\"DefaultCamBhv\": \"None\"", OZVector2(4, 6));
    ASSERT_NE(scene, nullptr);
    OZZubbleActor* second = scene->AddPlayerZubble();
    ASSERT_NE(second, nullptr);
    second->SetWorldPosition(OZVector2(20, 6));
    scene->SetCamBhv(OZCamBhv::Multi);
    auto* multi = dynamic_cast<OZCameraBhvMulti*>(scene->GetCurrentCameraBehavior());
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->GetTargets().Size(), 2u);

    Frames(240);
    EXPECT_NEAR(Position(scene).x, 12.0f, 0.01f);
    EXPECT_NEAR(Position(scene).y, 6.0f, 0.01f);
    // A spread of 16 + 5 between the base width and five times it.
    OZCamera2D* camera = Camera(scene);
    const float base = camera->GetBaseWidth();
    EXPECT_FLOAT_EQ(camera->GetZoom(), (21.0f - base) / (camera->GetMaxZoomWidth() - base));
}

} // namespace
