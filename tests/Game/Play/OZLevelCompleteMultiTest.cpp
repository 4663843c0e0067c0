/*
 * Drives a two-player level to its end by code and checks the result screen that comes up. Finish
 * switches the game into the level, hands out coins and exit flags, sends the complete key and
 * returns the screen that the complete mode then holds. The tests that need a screen call Start
 * first, then Finish, and read totals, winner and buttons either after stepping frames or straight
 * after a tap on the skip control. Both sides work on the same global level mode and player data,
 * so the coins given before the key are the ones the screen counts.
 */
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Play/OZLevelCompleteMulti.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Menus/OZTitleMode.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The two-player result screen after a two-player level won on the real
// engine: the counting of each player's coins and exit bonus, the winner, the
// tap that ends the counting, and what Retry and Menu lead to.

namespace {

class OZLevelCompleteMultiTest : public oztest::LevelGameTestEnv {
protected:
    // Runs before a test calls Start, so the fonts are in place by then. The copy has no overwrite
    // option and throws on an error, so mDir must not hold these files yet.
    OZLevelCompleteMultiTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }
    /// The two-player level played with the coins; player 1 reaches the exit
    /// when asked, player 0 always does (the level mode's complete key).
    OZLevelCompleteMulti* Finish(int coins0, int coins1, bool player1Finished, bool player0Finished = true)
    {
        WriteScene("Test", "");
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo("MPMeadow"));
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        // Waits at most 200 frames for play to begin. The loop ends quietly when they run out, so
        // a level that does not start shows up only in the later checks.
        for (int i = 0; i < 200 && ChildModeId() != OZLevelMode::Play; ++i) {
            Frames(1);
        }
        gpLevelMode->AddCoins(0, coins0);
        gpLevelMode->AddCoins(1, coins1);
        if (player1Finished) {
            gpLevelMode->SetPlayerFinished(1);
        }
        // The event goes straight to the level mode's handler, so no frame is needed to deliver
        // it.
        OZInputEvent key;
        key.mType = OZInputEvent::KeyUp;
        key.mIntValue1 = OZLevelMode::KeyComplete;
        gpLevelMode->OnKeyUp(&key);
        // The complete key marks player 0 as finished, so the flag can only be cleared after it,
        // and before the next frame brings up the result screen.
        if (!player0Finished) {
            gpLevelMode->GetPlayerData(0)->mFinished = false;
        }
        Frames(1);
        // Null when there is no complete mode or its screen is of another kind; callers assert on
        // the result before they use it.
        return gpLevelCompleteMode != nullptr
                   ? dynamic_cast<OZLevelCompleteMulti*>(gpLevelCompleteMode->GetResultScreen())
                   : nullptr;
    }
    void RunUntilFinished(OZLevelCompleteMulti* screen)
    {
        // 640 frames of 1/64 s are 10 s. Running out is not reported here, so the caller still has
        // to check IsFinished.
        for (int i = 0; i < 640 && !screen->IsFinished(); ++i) {
            Frames(1);
        }
    }
    static OZString ZubbleName(int player)
    {
        // A null info or one of another type gives an empty name.
        auto* zubble = dynamic_cast<OZZubbleInfo*>(
            gpZubbleInfoMgr->FindInfoById(gpLevelMode->GetPlayerData(player)->mZubbleIndex));
        return zubble != nullptr ? zubble->GetName() : OZString();
    }
    static bool Enabled(OZButtonControl* button) { return button != nullptr && button->IsEnabled(false); }
};

TEST_F(OZLevelCompleteMultiTest, TheTotalsCountCoinsAndTheExitBonusThenTheWinnerAndButtonsShow)
{
    Start();
    // Player 0 has fewer coins but the exit: 12 + 25 = 37 against 30 + 0 = 30, so it is the bonus
    // that decides the winner.
    OZLevelCompleteMulti* screen = Finish(12, 30, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsPresented());
    ASSERT_EQ(screen->GetPlayers().Size(), 2u);
    const OZLevelCompleteMultiData& first = screen->GetPlayers()[0];
    const OZLevelCompleteMultiData& second = screen->GetPlayers()[1];
    EXPECT_FALSE(first.mpBonusView->IsHidden()) << "player 0 reached the exit";
    EXPECT_TRUE(second.mpBonusView->IsHidden()) << "player 1 did not";
    // One counter runs for the coins and a second one for the exit bonus, so player 1 has only the
    // first.
    EXPECT_EQ(first.mCounters.Size(), 2u);
    EXPECT_EQ(second.mCounters.Size(), 1u);
    for (OZButtonControl* button : {screen->GetRetryButton(), screen->GetMenuButton()}) {
        EXPECT_FALSE(Enabled(button));
        EXPECT_EQ(button->GetAlpha(), 0.0f);
    }
    EXPECT_EQ(screen->GetWinnerLabel()->GetAlpha(), 0.0f);
    EXPECT_EQ(oztest::ViewText(screen->GetRootView()->FindChildByName("Player1Name")), ZubbleName(0).c_str());
    EXPECT_EQ(oztest::ViewText(screen->GetRootView()->FindChildByName("Player2Name")), ZubbleName(1).c_str());

    RunUntilFinished(screen);
    ASSERT_TRUE(screen->IsFinished());
    EXPECT_EQ(oztest::ViewText(first.mpTotalLabel), "37");
    EXPECT_EQ(oztest::ViewText(first.mpBonusLabel), "25");
    EXPECT_EQ(oztest::ViewText(second.mpTotalLabel), "30");
    EXPECT_EQ(screen->GetWinner(), 0);
    EXPECT_EQ(oztest::ViewText(screen->GetWinnerLabel()),
              OZTextFormat::WithString(OZLocalize("MULTIWIN"), ZubbleName(0)).c_str());
    // The winner label is still animating when the screen finishes; 30 frames, about 0.47 s, bring
    // it to full alpha.
    Frames(30);
    EXPECT_FLOAT_EQ(screen->GetWinnerLabel()->GetAlpha(), 1.0f) << "the stamp pop has played";
    EXPECT_TRUE(Enabled(screen->GetRetryButton()));
    EXPECT_TRUE(Enabled(screen->GetMenuButton()));
    EXPECT_FALSE(screen->GetSkipControl()->IsEnabled(false));

    // Menu: the title, which opens the head-to-head screen.
    OZTitleMode* title = OZTitleMode::GetInstance();
    ASSERT_NE(title, nullptr);
    // The tap only starts the change of mode, so up to 256 frames (4 s) follow until the menu mode
    // is current.
    ASSERT_TRUE(screen->GetMenuButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    for (int i = 0; i < 256 && mGame.GetGameMode(OZGameModeMgr::NoRequest) != gpMenuMode; ++i) {
        Frames(1);
    }
    ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    EXPECT_EQ(gpMenuMode->GetChildMode()->GetId(), OZMenuMode::Title);
    EXPECT_FALSE(gpLevelMode->IsPaused());
}

TEST_F(OZLevelCompleteMultiTest, TheWinnerHasTheHigherTotalAndATieGoesByTheExit)
{
    struct Case {
        int mTotal0;
        int mTotal1;
        bool mPlayer0Finished;
        int mWinner;
    };
    // The third case shows that the higher total wins even without the exit. The last two have
    // equal totals, where player 0 wins with the exit and player 1 wins when player 0 lacks it.
    const Case cases[] = {
        {37, 30, true, 0}, {5, 9, true, 1}, {9, 5, false, 0}, {25, 25, true, 0}, {0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mTotal0) + " " + std::to_string(c.mTotal1));
        EXPECT_EQ(OZLevelCompleteMulti::ChooseWinner(c.mTotal0, c.mTotal1, c.mPlayer0Finished), c.mWinner);
    }
}

TEST_F(OZLevelCompleteMultiTest, ATapShowsTheFinalTotalsAndTheWinnerAtOnce)
{
    Start();
    // Both at the exit with equal totals: player 0 wins.
    OZLevelCompleteMulti* screen = Finish(40, 40, true);
    ASSERT_NE(screen, nullptr);
    // Four frames start the counting without ending it, so the finished state below comes from the
    // tap alone.
    Frames(4);
    EXPECT_FALSE(screen->IsFinished());
    ASSERT_TRUE(screen->GetSkipControl()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    EXPECT_TRUE(screen->IsFinished());
    // 40 coins and the exit bonus of 25 make 65 for both.
    EXPECT_EQ(oztest::ViewText(screen->GetPlayers()[0].mpTotalLabel), "65");
    EXPECT_EQ(oztest::ViewText(screen->GetPlayers()[1].mpTotalLabel), "65");
    EXPECT_EQ(screen->GetWinner(), 0);
    EXPECT_TRUE(Enabled(screen->GetRetryButton())) << "at once, no wait";
    EXPECT_TRUE(Enabled(screen->GetMenuButton()));

    // Retry: the same level again, straight into its countdown-free play.
    OZLevelInfo* level = gpLevelMode->GetLevelInfo();
    ASSERT_TRUE(screen->GetRetryButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    for (int i = 0; i < 256 && ChildModeId() != OZLevelMode::Play; ++i) {
        Frames(1);
    }
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
    EXPECT_EQ(gpLevelMode->GetLevelInfo(), level);
    EXPECT_FALSE(gpLevelMode->IsPaused());
}

TEST_F(OZLevelCompleteMultiTest, TheCountingSoundFollowsPlayerZerosTotalOnly)
{
    Start();
    // Player 0 has nothing to count; player 1 counts 50 coins.
    OZLevelCompleteMulti* screen = Finish(0, 50, false, false);
    ASSERT_NE(screen, nullptr);
    bool counted = false;
    for (int i = 0; i < 640 && !screen->IsFinished(); ++i) {
        Frames(1);
        EXPECT_EQ(screen->GetTickDelay(), 0.0f);
        // Shows that player 1's total did move during the loop; without it the delay check would
        // also pass on a screen that counts nothing.
        counted = counted || oztest::ViewText(screen->GetPlayers()[1].mpTotalLabel) != "0";
    }
    EXPECT_TRUE(counted);
    EXPECT_EQ(screen->GetWinner(), 1);
}

} // namespace
