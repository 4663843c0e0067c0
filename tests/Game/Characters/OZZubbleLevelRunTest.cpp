#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/Game/Characters/OZZubbleLevelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The zubble in the sample level on the real engine: the game starts with the
// bundle's data, the level restarts straight into play, and a touch goes from
// the input manager through the responder chain and the level mode to the
// zubble that the level scene placed, which is aimed, released and launched in
// the scene's Box2D world.

namespace {

class Launches {
public:
    void OnLaunched(const OZCallbackData* data) { mSubjects.push_back(data->mpSender); }
    std::vector<void*> mSubjects;
};

class OZZubbleLevelRunTest : public oztest::RealZubbleLevelTest {
protected:
    // The first level plays the engine's sample scene, whatever the bundle's
    // own first level has become.
    OZZubbleLevelRunTest() : RealZubbleLevelTest({"Info"})
    {
        std::filesystem::copy_file(std::string(OZ_TEST_FIXTURES) + "scenes/SampleLevel.json",
                                   mDir / "Data/Info/Scenes/W1L01.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    /// The sample level, restarted into play; its zubble of player 0.
    OZZubbleActor* PlaySampleLevel()
    {
        PlayLevel("W1Level1");
        if (HasFatalFailure()) {
            return nullptr;
        }
        // A restart enters play at once, at the level's restart node.
        mGame.RestartGameMode();
        Frames(3);
        EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
        OZLevelScene* scene = gpLevelMode->GetScene();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr) {
            return nullptr;
        }
        return scene->GetZubble(0);
    }
};

TEST_F(OZZubbleLevelRunTest, ATouchDraggedAndReleasedOnTheZubbleLaunchesItInTheLevel)
{
    Start();
    OZZubbleActor* zubble = PlaySampleLevel();
    ASSERT_NE(zubble, nullptr);
    EXPECT_EQ(zubble->GetWorldPosition(), OZVector2(12, 3)) << "the restart node";
    ASSERT_NE(zubble->GetPhysicsObject()->GetBody(), nullptr);
    if (zubble->IsTouchBlocked()) {
        gpMessageMgr->PostMessage(OZGameMsg::LevelStarted(), nullptr, OZMessageMgr::Immediate);
    }
    Launches launches;
    gpMessageMgr->AddListener(OZGameMsg::ZubbleLaunched(), OZMakeCallback(&launches, &Launches::OnLaunched));

    // Down, dragged 30 pixels right and 30 down (one pixel a unit, y down), released.
    ASSERT_NE(gpInputMgr, nullptr);
    gpInputMgr->HandleTouch(1, 10, 20, OZInputEvent::TouchBegan, 1);
    EXPECT_TRUE(zubble->IsAiming());
    Frames(1);
    gpInputMgr->HandleTouch(1, 25, 35, OZInputEvent::TouchMoved, 1);
    gpInputMgr->HandleTouch(1, 40, 50, OZInputEvent::TouchMoved, 1);
    Frames(1);
    EXPECT_TRUE(zubble->IsDragActive());
    EXPECT_EQ(zubble->GetAimPower(), 1.0f);
    gpInputMgr->HandleTouch(1, 40, 50, OZInputEvent::TouchEnded, 1);
    EXPECT_FALSE(zubble->IsAiming());
    EXPECT_FALSE(zubble->IsSnapDone());

    Frames(6);
    EXPECT_TRUE(launches.mSubjects.empty()) << "the snap runs a tenth of a second";
    Frames(2);
    ASSERT_EQ(launches.mSubjects.size(), 1u);
    EXPECT_EQ(launches.mSubjects[0], zubble);
    const OZVector2 velocity = zubble->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_NEAR(velocity.Length(), 10.416f, 0.3f) << "the fixed impulse, less a frame of gravity at most";
    EXPECT_LT(velocity.x, -7.0f) << "away from the finger: to the left";
    EXPECT_GT(velocity.y, 6.0f) << "and up";

    const OZVector2 before = zubble->GetPhysicsObject()->GetPosition();
    Frames(8);
    const OZVector2 after = zubble->GetPhysicsObject()->GetPosition();
    EXPECT_LT(after.x, before.x - 0.8f) << "it flies: 1/8 s at 7.4 units a second to the left";
    EXPECT_GT(after.y, before.y + 0.5f);
    EXPECT_EQ(zubble->GetWorldPosition(), after) << "the actor follows its body";
    gpMessageMgr->RemoveListener(OZGameMsg::ZubbleLaunched(), &launches);
    mGame.Shutdown();
}

TEST_F(OZZubbleLevelRunTest, TheZubbleDrawsItsCharacterWithTheBundlesMeshAndSkin)
{
    CopyBundle({"Meshes", "Images", "Anims", "ParticleEffects"});
    Start();
    OZZubbleActor* zubble = PlaySampleLevel();
    ASSERT_NE(zubble, nullptr);
    ASSERT_NE(zubble->GetZubbleInfo(), nullptr);
    EXPECT_EQ(zubble->GetZubbleInfo()->GetMesh(), "Tobb") << "player 0's first character";
    ASSERT_NE(zubble->GetMesh(), nullptr);
    ASSERT_NE(zubble->GetMesh()->GetMeshActor(), nullptr);
    EXPECT_EQ(zubble->GetMesh()->GetScale().x, 0.9f);
    EXPECT_EQ(zubble->GetMesh()->GetLayers().Size(), 2u) << "the tree's layer and the stretch layer";

    // A camera one unit across, centred on the zubble: the ball fills the middle.
    const OZVector2 at = zubble->GetWorldPosition();
    OZLevelScene* scene = gpLevelMode->GetScene();
    scene->SetCamera(new OZCamera2D(OZRect(at.x - 0.5f, at.y + 0.5f, 1.0f, -1.0f), OZRect(0.0f, 0.0f, 64.0f, 64.0f)));
    Frames(2);
    const std::vector<uint8_t> pixels = ReadWindow();
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    const OZColor centre = PixelAt(pixels, 32, 32);
    const OZColor corner = PixelAt(pixels, 1, 1);
    EXPECT_GT(centre.b, centre.r + 40) << "Tobb's blue skin at the centre: " << int(centre.r) << "," << int(centre.g)
                                       << "," << int(centre.b);
    EXPECT_FALSE(corner.r == centre.r && corner.g == centre.g && corner.b == centre.b)
        << "the corner shows the level, not the ball";
    mGame.Shutdown();
}

} // namespace
