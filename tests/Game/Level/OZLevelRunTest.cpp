#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Level/OZShadow.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The sample level of the bundle played on the real engine: the game starts
// with the bundle's data, the level mode loads the level's scene file into the
// level scene and runs its child modes, frame by frame, with GL on Mesa.

namespace {

class OZLevelRunTest : public oztest::LevelGameTestEnv {
protected:
    // The first level plays the engine's sample scene (a crate in a hut, a
    // Hardcore lamp), whatever the bundle's own first level has become.
    OZLevelRunTest() : LevelGameTestEnv({"Info", "Images"})
    {
        std::filesystem::copy_file(std::string(OZ_TEST_FIXTURES) + "scenes/SampleLevel.json",
                                   mDir / "Data/Info/Scenes/W1L01.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(OZLevelRunTest, TheSampleLevelLoadsIntoALevelSceneAndStartsWithItsPreview)
{
    Start();
    PlayLevel("W1Level1");
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsActive());
    EXPECT_EQ(gpLevelMode->GetScenes().Size(), 1u);
    EXPECT_NE(dynamic_cast<OZZubbleSceneActor*>(scene->GetRootActor()), nullptr);
    EXPECT_NE(scene->FindActorByPath("StartNode"), nullptr);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview);
    EXPECT_FALSE(gpLevelMode->GetShowPreview()) << "used up by the entry";
    ASSERT_NE(gpSoundMgr, nullptr);
    ASSERT_NE(gpSoundMgr->GetMusic(), nullptr);
    EXPECT_NE(gpSoundMgr->GetMusic()->GetName().find("W1Theme"), OZString::npos);

    // A restart enters play directly with a fresh scene.
    gpLevelMode->AddCoins(0, 7);
    mGame.RestartGameMode();
    EXPECT_TRUE(mGame.IsModeRestartPending());
    Frames(3);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
    ASSERT_NE(gpLevelMode->GetScene(), nullptr);
    EXPECT_EQ(gpLevelMode->GetPlayerData(0)->mCoins, 0) << "every entry starts the statistics afresh";
    EXPECT_EQ(gpZubblePlayer->GetStat(OZProfileKey::CoinsCollected(), 0), 7) << "the exit kept the coins for good";

    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    EXPECT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    EXPECT_EQ(gpLevelMode->GetScene(), nullptr) << "the exit drops the scene";
    EXPECT_TRUE(gpLevelMode->GetScenes().IsEmpty());
    mGame.Shutdown();
}

TEST_F(OZLevelRunTest, ALevelWithoutItsSceneFilePlaysWithoutAScene)
{
    Start();
    gpLevelMode->SetLevelName("NoSuchScene");
    ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
    Frames(2);
    EXPECT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpLevelMode);
    EXPECT_EQ(gpLevelMode->GetScene(), nullptr);
    EXPECT_TRUE(mLog.Contains("NoSuchScene"));
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview);
    mGame.Shutdown();
}

TEST_F(OZLevelRunTest, TheSampleLevelDrawsItsActorsAndPlaysOn)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    // A chosen difficulty takes the menus from the title to world select;
    // that screen is up before the level is asked for, so it leaves without
    // a wipe that would stay over the level.
    ASSERT_TRUE(oztest::SettleScreens(mGame, [&] { Frames(1); }));
    Frames(2);
    PlayLevel("W1Level1");
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->FindActorByPath("HardLamp"), nullptr) << "a Hardcore object on Normal";
    OZLevelActor* crate = dynamic_cast<OZLevelActor*>(scene->FindActorByPath("Crate"));
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->GetShadow(), nullptr) << "the crate stands inside the hut";
    EXPECT_EQ(scene->GetSetting(), OZLevelSetting::Outside) << "the root's starting setting";
    EXPECT_TRUE(gpLevelMode->IsPaused()) << "the preview froze the scene after one frame";

    gpLevelMode->SetChildMode(OZLevelMode::Play);
    Frames(1);
    ASSERT_EQ(scene->GetZubbleCount(), 1u);
    // The chase camera follows the zubble: standing on the crate, it keeps the
    // camera there.
    scene->GetZubble(0)->SetWorldPosition(crate->GetWorldPosition());
    Frames(7);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    EXPECT_EQ(scene->GetZubbleCount(), 1u);
    EXPECT_EQ(scene->GetCamBhv(), OZCamBhv::Chase) << "the root's default camera behaviour";
    EXPECT_GT(gpLevelMode->GetLevelTime(), 0.0f);

    // The camera starts on the crate: red in the middle, the ground's blue at
    // the bottom and the scene's grey at the top.
    const std::vector<uint8_t> pixels = ReadWindow();
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    auto pixel = [&](int x, int y) { return PixelAt(pixels, x, y); };
    const OZColor middle = pixel(32, 32);
    EXPECT_GT(middle.r, 150) << "the crate";
    EXPECT_LT(middle.g, 80);
    const OZColor bottom = pixel(32, 62);
    EXPECT_GT(bottom.b, 150) << "the ground";
    EXPECT_LT(bottom.r, 80);
    const OZColor top = pixel(32, 2);
    EXPECT_NEAR(top.r, 75, 8) << "the scene's clear colour";
    EXPECT_NEAR(top.b, 75, 8);
    // Left of the crate lies its shadow, which darkens the background.
    const OZColor shade = pixel(23, 31);
    EXPECT_LT(shade.r, 60) << "the crate's shadow";
    EXPECT_LT(shade.b, 60);
    const OZColor beyond = pixel(10, 31);
    EXPECT_NEAR(beyond.r, 75, 8) << "no shadow far from the crate";
    mGame.Shutdown();
}

} // namespace
