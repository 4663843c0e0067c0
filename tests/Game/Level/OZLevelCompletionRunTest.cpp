#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/App/OZGameTestSupport.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The sample level won on the real engine with the bundle's data: the level
// mode's key N finishes player 0 and enters the complete mode, which saves the
// progress in the player's folder and opens the next level; the player's
// records read it back when the player is selected again.

namespace {

class OZLevelCompletionRunTest : public oztest::GameTestEnv {
protected:
    OZLevelCompletionRunTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Info", mDir / "Data/Info",
                              std::filesystem::copy_options::recursive);
    }

    void Start()
    {
        ASSERT_TRUE(oztest::StartGame(
            mGame, [&] { Step(); }, [&] { Frames(1); }));
        ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
        ASSERT_TRUE(oztest::SettleScreens(mGame, [&] { Frames(1); }));
    }
    /// Updated frames; nothing here reads the window, so nothing is drawn.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            mGame.Update();
        }
    }
    int ChildModeId() const
    {
        const OZGameMode* child = gpLevelMode->GetChildMode();
        return child != nullptr ? child->GetId() : -1;
    }

    oztest::ScopedZubbleCreator mCreator;
    oztest::LogCapture mLog;
    OZZubbleGame mGame;
};

TEST_F(OZLevelCompletionRunTest, TheSampleLevelWonByKeyIsSavedAndOpensTheNextLevel)
{
    Start();
    gpZubblePlayer->SetDifficulty(2);
    gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo("W1Level1"));
    ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
    Frames(1);
    ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpLevelMode);
    ASSERT_TRUE(gpLevelInfoMgr->FindInfo("W1Level2")->IsLocked());

    gpLevelMode->AddCoins(0, 25);
    gpLevelMode->SetLevelTime(30.0f);
    OZInputEvent key;
    key.mType = OZInputEvent::KeyUp;
    key.mIntValue1 = OZLevelMode::KeyComplete;
    EXPECT_TRUE(gpLevelMode->OnKeyUp(&key));
    Frames(2);
    ASSERT_EQ(ChildModeId(), OZLevelMode::Complete);
    EXPECT_TRUE(gpLevelMode->IsPlayerFinished(0));
    EXPECT_TRUE(gpLevelMode->IsPaused());
    EXPECT_GT(gpLevelCompleteMode->GetScore(), 25);
    EXPECT_EQ(gpLevelCompleteMode->GetObjectivesMet()[0], 1u) << "20 coins or more";
    EXPECT_EQ(gpMenuMode->GetUnlockedLevel(), 102);
    const OZString progress = gpZubblePlayer->GetFolder() + "W1Level1.ozbin";
    EXPECT_FALSE(oztest::ReadFile(progress).empty());

    gpMenuMode->ReturnToWorldSelect();
    // The result screen's dismissal (its wipe) ends before the menus start.
    for (int frame = 0; frame < 256 && mGame.GetGameMode(OZGameModeMgr::NoRequest) != gpMenuMode; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    EXPECT_FALSE(gpLevelMode->IsPaused()) << "leaving the result lets the next level run";

    // Selecting the player again makes its records anew from the files.
    mGame.SelectPlayer(1);
    EXPECT_FALSE(gpLevelInfoMgr->FindInfo("W1Level1")->IsLevelPassed()) << "another player's progress";
    mGame.SelectPlayer(0);
    const OZLevelInfo* level = gpLevelInfoMgr->FindInfo("W1Level1");
    EXPECT_TRUE(level->IsLevelPassed());
    EXPECT_EQ(level->GetPassedDifficulty(), 2);
    EXPECT_EQ(level->GetBestTime(), 30);
    EXPECT_EQ(level->GetMostCoins(), 25u);
    EXPECT_TRUE(level->IsObjectiveComplete(0));
    EXPECT_FALSE(gpLevelInfoMgr->FindInfo("W1Level2")->IsLocked());
    mGame.Shutdown();
}

} // namespace
