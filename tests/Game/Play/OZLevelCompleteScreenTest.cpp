/*
 * Wins a single-player level by code and follows its result screen through time. Win sets up
 * difficulty, level, respawns, coins and clock, sends the complete key and notes in mShownAt when
 * the screen came up; RunUntil then steps frames to times measured from that moment. The tests
 * compare the sheet's labels with the score parts of the global complete mode, so the expected
 * scores follow the level data. They end the tallies by waiting, by a tap or by calling
 * EndTallies, and the buttons are enabled at a different time after a tap. The last test reads
 * drawn pixels instead of view properties.
 */
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Play/OZLevelComplete.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Play/OZScoreCounter.h"
#include "Game/Play/OZScoringReport.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

// The result screen shown by a level won on the real engine with the bundle's
// data: the reveal schedule stepped frame by frame, the counters against the
// complete mode's score parts, the tap that skips the tallies, the best score
// and what the buttons lead to.

namespace {

std::string Number(int value)
{
    return std::to_string(value);
}

class OZLevelCompleteScreenTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelCompleteScreenTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }

    /// Plays the level, collects the coins, sets the clock and wins by the level
    /// mode's key; the result screen, presented.
    OZLevelComplete* Win(const char* levelName, int coins, float seconds, int difficulty = 2, int respawns = 0)
    {
        // Difficulty and level are chosen before the switch, so the level mode is entered with
        // both in place.
        gpZubblePlayer->SetDifficulty(difficulty);
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo(levelName));
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        // Immediate delivery means that the respawns have been heard before the key ends the
        // level.
        for (int i = 0; i < respawns; ++i) {
            gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
        }
        gpLevelMode->AddCoins(0, coins);
        // Set right before the key with no frame in between, so the clock does not run on past the
        // given seconds.
        gpLevelMode->SetLevelTime(seconds);
        OZInputEvent key;
        key.mType = OZInputEvent::KeyUp;
        key.mIntValue1 = OZLevelMode::KeyComplete;
        gpLevelMode->OnKeyUp(&key);
        Frames(1);
        // The zero point of the reveal schedule: one frame after the key, when the screen is up.
        // Each time passed to RunUntil counts from here.
        mShownAt = mNow;
        return dynamic_cast<OZLevelComplete*>(gpLevelCompleteMode->GetResultScreen());
    }
    /// Frames until the screen has been shown for the seconds.
    void RunUntil(double seconds)
    {
        // The seconds are a point in time since the screen came up, not a duration: RunUntil(0.5)
        // followed by RunUntil(0.75) steps only a quarter second. A time already past steps
        // nothing, and the clock may end up to one frame beyond the goal.
        while (mNow - mShownAt < seconds) {
            Frames(1);
        }
    }
    /// Frames until the game's mode is the one given (at most 4 s).
    bool WaitForMode(const OZGameMode* mode)
    {
        for (int i = 0; i < 256 && mGame.GetGameMode(OZGameModeMgr::NoRequest) != mode; ++i) {
            Frames(1);
        }
        return mGame.GetGameMode(OZGameModeMgr::NoRequest) == mode;
    }
    static bool Enabled(OZButtonControl* button) { return button != nullptr && button->IsEnabled(false); }

    double mShownAt = 0.0;
};

TEST_F(OZLevelCompleteScreenTest, TheRevealsFollowTheScheduleAndTheCountersEndOnTheScoreParts)
{
    Start();
    OZLevelComplete* screen = Win("W1Level1", 25, 30.0f);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsPresented());
    OZCollectionReport* report = screen->GetReport();
    OZScoringReport* sheet = screen->GetScoringReport();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(report->GetMedalViews().Size(), 3u);
    ASSERT_EQ(report->GetAssetViews().Size(), 3u);
    ASSERT_EQ(report->GetStampViews().Size(), 3u) << "W1Level1 has three objectives";
    EXPECT_EQ(oztest::ViewText(report->FindChildByName("IndexLabel")), "1-1");
    // Eleven steps wait at the start, nine of them for the card's three medals, three pickups and
    // three stamps. None may have run yet, so this has to be read before frames are stepped.
    EXPECT_EQ(screen->GetPendingStepCount(), 1u + 3u + 3u + 3u + 1u);
    for (OZButtonControl* button : {screen->GetRetryButton(), screen->GetMenuButton(), screen->GetNextButton()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(Enabled(button));
        EXPECT_EQ(button->GetAlpha(), 0.0f);
    }

    // Which view of the card has popped in (alpha 1) at each time.
    struct Moment {
        double mTime;
        int mMedals;
        int mPickups;
        int mStamps;
    };
    // The times must rise, since RunUntil cannot go back. Each lies between two reveals, after the
    // earlier pop has ended. The stamps, for example, come 0.666 s apart from 2.655 s on, at
    // 2.655, 3.321 and 3.987 s, and are looked at about 0.3 s later, at 2.95, 3.6 and 4.3 s.
    const Moment moments[] = {
        {1.25, 0, 0, 0}, {1.6, 1, 0, 0},  {1.85, 2, 0, 0}, {2.05, 3, 0, 0}, {2.3, 3, 1, 0},
        {2.7, 3, 3, 0},  {2.95, 3, 3, 1}, {3.6, 3, 3, 2},  {4.3, 3, 3, 3},
    };
    auto shown = [](const OZArray<OZImageView*>& views) {
        int count = 0;
        for (const OZImageView* view : views) {
            // Only an alpha of exactly 1 counts, so a view still on its way in is left out.
            count += view->GetAlpha() == 1.0f ? 1 : 0;
        }
        return count;
    };
    for (const Moment& moment : moments) {
        RunUntil(moment.mTime);
        SCOPED_TRACE("at " + std::to_string(moment.mTime) + " s");
        EXPECT_EQ(shown(report->GetMedalViews()), moment.mMedals);
        EXPECT_EQ(shown(report->GetAssetViews()), moment.mPickups);
        EXPECT_EQ(shown(report->GetStampViews()), moment.mStamps);
        // The screen stays unfinished even at 4.3 s, when the whole card is shown, because the
        // schedule has about a second left.
        EXPECT_FALSE(screen->IsFinished());
    }

    // The objectives of the run: 20 coins met, every special pickup not.
    const OZArray<unsigned>& met = gpLevelCompleteMode->GetObjectivesMet();
    EXPECT_EQ(met[0], 1u);
    EXPECT_EQ(met[1], 0u);

    // The schedule's end: 2.655 + 3 x 0.666 + 0.666 = 5.319 s.
    RunUntil(5.4);
    EXPECT_TRUE(screen->IsFinished());
    EXPECT_EQ(screen->GetPendingStepCount(), 0u);
    const OZLevelCompleteMode& mode = *gpLevelCompleteMode;
    // The coin row has no factor: its score is the number of coins itself, 25 here.
    EXPECT_EQ(oztest::ViewText(sheet->GetBoneScore()), Number(gpLevelMode->GetPlayerCoins(0)));
    EXPECT_EQ(oztest::ViewText(sheet->GetTimeScore()), Number(mode.GetTimeBonus()));
    EXPECT_EQ(oztest::ViewText(sheet->GetAssetScore()), Number(mode.GetPickupBonus()));
    EXPECT_EQ(oztest::ViewText(sheet->GetBrainScore()), Number(mode.GetHitPointBonus()));
    EXPECT_EQ(oztest::ViewText(sheet->GetZubbleScore()), Number(mode.GetRiskScore()));
    EXPECT_EQ(oztest::ViewText(sheet->GetTotalScore()), Number(mode.GetScore()));
    EXPECT_EQ(oztest::ViewText(sheet->GetHiScore()), Number(mode.GetScore())) << "above the previous best of 0";
    EXPECT_FALSE(sheet->GetNewBest()->IsHidden()) << "a new best";
    EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("BoneCount")), "25");
    // With 30 s on the clock, 60 s under par means a par time of 90 s.
    EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("TimePct")), "35.00%") << "60 s under par";
    EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("ZubbleCount")), "0");
    // An alpha of 0.2 marks an unlit icon and 1 a lit one. Difficulty 2 leaves the third icon dim.
    EXPECT_FLOAT_EQ(sheet->FindChildByName("Zubble3")->GetAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(sheet->FindChildByName("Zubble2")->GetAlpha(), 1.0f) << "Normal lights two";
    for (OZButtonControl* button : {screen->GetRetryButton(), screen->GetMenuButton(), screen->GetNextButton()}) {
        EXPECT_TRUE(Enabled(button)) << "enabled at once at the natural end";
    }
    // The replay button is not part of the reveal: it stays disabled and invisible after the end,
    // while the other three come on.
    EXPECT_FALSE(Enabled(screen->GetWatchReplayButton()));
    EXPECT_EQ(screen->GetWatchReplayButton()->GetAlpha(), 0.0f);

    // Next leads on to the level after it, with its preview.
    OZLevelInfo* next = gpLevelInfoMgr->FindInfo("W1Level2");
    ASSERT_TRUE(screen->GetNextButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    // Waits for the level to change rather than for a mode, because the game stays in the level
    // mode from one level to the next. The four frames after the loop give that mode time to enter
    // its preview.
    for (int i = 0; i < 256 && gpLevelMode->GetLevelInfo() != next; ++i) {
        Frames(1);
    }
    EXPECT_EQ(gpLevelMode->GetLevelInfo(), next);
    Frames(4);
    EXPECT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpLevelMode);
    ASSERT_NE(gpLevelMode->GetChildMode(), nullptr);
    EXPECT_EQ(gpLevelMode->GetChildMode()->GetId(), OZLevelMode::Preview);
    mGame.Shutdown();
}

TEST_F(OZLevelCompleteScreenTest, ATapEndsTheTalliesAtOnceAndTheButtonsFollowASecondLater)
{
    Start();
    // Has to be set before the win, which compares the score with it. 100000 is far above what
    // this run earns, so the best score must stay as it is.
    gpLevelInfoMgr->FindInfo("W1Level1")->SetBestScore(100000);
    OZLevelComplete* screen = Win("W1Level1", 25, 30.0f);
    ASSERT_NE(screen, nullptr);
    // Half a second is before the first medal, so the tap below meets a running tally and a card
    // with nothing revealed.
    RunUntil(0.5);
    OZScoringReport* sheet = screen->GetScoringReport();
    EXPECT_EQ(oztest::ViewText(sheet->GetHiScore()), "100000") << "the previous best";
    EXPECT_EQ(oztest::ViewText(sheet->GetZubbleScore()), "0") << "not counting before its delay";
    EXPECT_NE(oztest::ViewText(sheet->GetTotalScore()), Number(gpLevelCompleteMode->GetScore())) << "still counting";

    ASSERT_TRUE(screen->GetSkipControl()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    EXPECT_TRUE(screen->IsFinished());
    // The tap sets the counters to their targets in the same call, so they are checked before
    // another frame runs.
    for (OZScoreCounter* counter : screen->GetCounters()) {
        EXPECT_EQ(counter->GetValue(), counter->GetTargetValue());
    }
    EXPECT_EQ(oztest::ViewText(sheet->GetTotalScore()), Number(gpLevelCompleteMode->GetScore()));
    EXPECT_EQ(oztest::ViewText(sheet->GetHiScore()), "100000") << "the total stays below the best";
    EXPECT_FALSE(screen->GetSkipControl()->IsEnabled(false));

    // The pending reveals all happen in the next scheduler pass.
    Frames(1);
    // Unlike the counters, the reveal steps are left to the scheduler, which is why a frame has to
    // pass before none is pending.
    EXPECT_EQ(screen->GetPendingStepCount(), 0u);
    // The tap came at 0.5 s, so this is a quarter second after it: enough for the pops to end, too
    // early for the buttons to be enabled.
    RunUntil(0.5 + 0.25);
    for (const OZImageView* medal : screen->GetReport()->GetMedalViews()) {
        EXPECT_EQ(medal->GetAlpha(), 1.0f);
    }
    for (const OZImageView* stamp : screen->GetReport()->GetStampViews()) {
        EXPECT_EQ(stamp->GetAlpha(), 1.0f);
    }
    EXPECT_TRUE(sheet->GetNewBest()->IsHidden()) << "no new best";
    EXPECT_FALSE(Enabled(screen->GetRetryButton())) << "the buttons wait a second after a tap";
    // Fading and enabling are separate: the button becomes visible during the wait but does not
    // yet take a tap.
    EXPECT_GT(screen->GetRetryButton()->GetAlpha(), 0.0f) << "but fade in at once";

    // Just past the one second wait, at 1.55 s on the screen's clock.
    RunUntil(0.5 + 1.05);
    for (OZButtonControl* button : {screen->GetRetryButton(), screen->GetMenuButton(), screen->GetNextButton()}) {
        EXPECT_TRUE(Enabled(button));
    }
    // Retry: the same level again, with its preview.
    OZLevelInfo* level = gpLevelMode->GetLevelInfo();
    ASSERT_TRUE(screen->GetRetryButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    // The level mode can be without a child mode while it restarts, so each pass tests for null
    // before it reads the id. Waiting for the preview is enough, because the child mode was
    // another one when Retry was tapped.
    for (int i = 0; i < 256 && (gpLevelMode->GetChildMode() == nullptr ||
                                gpLevelMode->GetChildMode()->GetId() != OZLevelMode::Preview);
         ++i) {
        Frames(1);
    }
    EXPECT_EQ(gpLevelMode->GetLevelInfo(), level);
    ASSERT_NE(gpLevelMode->GetChildMode(), nullptr);
    EXPECT_EQ(gpLevelMode->GetChildMode()->GetId(), OZLevelMode::Preview);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    mGame.Shutdown();
}

TEST_F(OZLevelCompleteScreenTest, NextOnTheLastLevelOfAWorldReturnsToTheWorldSelect)
{
    Start();
    OZWorldInfo* world = gpWorldMgr->FindWorld(4);
    ASSERT_NE(world, nullptr);
    // Taken from the end of the world's own list, so the test follows the data when levels are
    // added. The world must have at least one level, or the index has no valid value.
    OZLevelInfo* last = world->GetLevels()[world->GetLevels().Size() - 1];
    OZLevelComplete* screen = Win(last->GetName().c_str(), 0, 10.0f);
    ASSERT_NE(screen, nullptr);
    // Calling this directly ends the tallies as the natural end does, without the second of
    // waiting that a tap on the skip control brings.
    screen->EndTallies(nullptr);
    EXPECT_TRUE(Enabled(screen->GetNextButton())) << "enabled at once without a tap";
    ASSERT_TRUE(screen->GetNextButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    EXPECT_TRUE(WaitForMode(gpMenuMode));
    ASSERT_NE(gpMenuMode->GetChildMode(), nullptr);
    EXPECT_EQ(gpMenuMode->GetChildMode()->GetId(), OZMenuMode::WorldSelect);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    mGame.Shutdown();
}

TEST_F(OZLevelCompleteScreenTest, MenuLeadsToTheWorldSelect)
{
    Start();
    OZLevelComplete* screen = Win("W1Level1", 5, 100.0f);
    ASSERT_NE(screen, nullptr);
    // Just past the schedule's end at 5.319 s, so the menu button is enabled by then.
    RunUntil(5.4);
    ASSERT_TRUE(screen->IsFinished());
    ASSERT_TRUE(screen->GetMenuButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr));
    EXPECT_TRUE(WaitForMode(gpMenuMode));
    ASSERT_NE(gpMenuMode->GetChildMode(), nullptr);
    EXPECT_EQ(gpMenuMode->GetChildMode()->GetId(), OZMenuMode::WorldSelect);
    mGame.Shutdown();
}

TEST_F(OZLevelCompleteScreenTest, TheSheetNamesTheRowsOfTheDifficulty)
{
    Start();
    struct Case {
        const char* mName;
        const char* mLevel;
        int mDifficulty;
        const char* mBrainLabel; // null: the view info's
        const char* mBrainCount;
        // Null leaves the text of this row's label unchecked.
        const char* mZubbleLabel;
        const char* mZubbleCount;
        float mZubble2Alpha;
    };
    // The two cases lie on either side of the normal difficulty: 3 lights the second icon and
    // shows a 10% risk row, 1 leaves that icon dim and shows a fee of -10% in the brain row.
    const Case cases[] = {
        {"Hardcore", "W1Level1", 3, "ScoreBrainSavings", "", "ScoreHighRisk", "10%", 1.0f},
        {"Casual on a Speed level", "W1Speed", 1, "ScoreSafetyFee", "-10%", nullptr, "0", 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        OZLevelComplete* screen = Win(c.mLevel, 15, 20.0f, c.mDifficulty);
        ASSERT_NE(screen, nullptr);
        OZScoringReport* sheet = screen->GetScoringReport();
        EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("BrainLabel")), OZLocalize(c.mBrainLabel).c_str());
        EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("BrainCount")), c.mBrainCount);
        if (c.mZubbleLabel != nullptr) {
            EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("ZubbleLabel")), OZLocalize(c.mZubbleLabel).c_str());
        }
        EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("ZubbleCount")), c.mZubbleCount);
        EXPECT_FLOAT_EQ(sheet->FindChildByName("Zubble2")->GetAlpha(), c.mZubble2Alpha);
        // The rows' labels and counts are set from the start, but the scores are still counting;
        // ending the tallies makes them final for the checks below.
        screen->EndTallies(nullptr);
        const OZLevelCompleteMode& mode = *gpLevelCompleteMode;
        // The safety fee and the hit point bonus share one row. A fee other than 0 takes it;
        // otherwise the row shows the bonus.
        const int brain = mode.GetSafetyFee() != 0 ? mode.GetSafetyFee() : mode.GetHitPointBonus();
        EXPECT_EQ(oztest::ViewText(sheet->GetBrainScore()), Number(brain));
        EXPECT_EQ(oztest::ViewText(sheet->GetZubbleScore()), Number(mode.GetRiskScore()));
        EXPECT_EQ(oztest::ViewText(sheet->GetTotalScore()), Number(mode.GetScore()));
        // Leaves the result screen for the menu, so the next case enters the level mode anew with
        // its own difficulty. Without it the second Win would start from the first one's result.
        gpMenuMode->ReturnToWorldSelect();
        ASSERT_TRUE(WaitForMode(gpMenuMode));
    }
    mGame.Shutdown();
}

TEST_F(OZLevelCompleteScreenTest, ANegativePartCountsDownInRedAndTheTotalNeverShowsBelowZero)
{
    Start();
    // Normal, no coins, two respawns: 100 for the hit points, -200 for the risk.
    OZLevelComplete* screen = Win("W1Level1", 0, 20.0f, 2, 2);
    ASSERT_NE(screen, nullptr);
    // Two respawns at -100 each. With the 100 for the hit points the parts come to -100, which
    // makes the total label's floor of 0 visible.
    ASSERT_EQ(gpLevelCompleteMode->GetRiskScore(), -200);
    OZScoringReport* sheet = screen->GetScoringReport();
    OZColor red;
    ASSERT_TRUE(sheet->GetZubbleScore()->GetColorProperty(OZViewKey::Color(), red));
    EXPECT_EQ(red, OZColor(182, 6, 0, 255));
    // Keeps the smallest number the risk label has shown. It starts at 0, so ending on -200 means
    // that the label went down to its target and no further.
    int lowest = 0;
    bool belowZeroShown = false;
    // The limit of 8 s lies well past the schedule's end and keeps a screen that does not finish
    // from stalling the test.
    while (!screen->IsFinished() && mNow - mShownAt < 8.0) {
        Frames(1);
        lowest = std::min(lowest, std::stoi(oztest::ViewText(sheet->GetZubbleScore())));
        // Looks for a minus sign after each frame, because a dip below zero halfway through would
        // be gone again by the final check.
        belowZeroShown = belowZeroShown || oztest::ViewText(sheet->GetTotalScore()).find('-') != std::string::npos;
    }
    EXPECT_TRUE(screen->IsFinished());
    EXPECT_EQ(lowest, -200) << "counted down from 0";
    EXPECT_FALSE(belowZeroShown);
    EXPECT_EQ(oztest::ViewText(sheet->GetTotalScore()), "0");
    EXPECT_EQ(oztest::ViewText(sheet->FindChildByName("ZubbleCount")), "2");
    mGame.Shutdown();
}

/// The result screen drawn on the 64 x 64 pixel window at content scale 1/16,
/// where its 480 x 320 layout units take 60 x 40 pixels.
class OZLevelCompleteDrawTest : public OZLevelCompleteScreenTest {
protected:
    // Set in the constructor, so the scale already holds when the test calls Start.
    OZLevelCompleteDrawTest() { gPlatformSettings.mContentScale = 0.0625f; }
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;
};

TEST_F(OZLevelCompleteDrawTest, TheRevealedMedalsAreDrawnEarnedAndEmpty)
{
    Start();
    // A quarter of the level's bone par: one medal, for passing.
    const int coins = static_cast<int>(gpLevelInfoMgr->FindInfo("W1Level1")->GetBonePar() / 4);
    OZLevelComplete* screen = Win("W1Level1", coins, 30.0f);
    ASSERT_NE(screen, nullptr);
    RunUntil(5.4);
    ASSERT_EQ(gpLevelInfoMgr->FindInfo("W1Level1")->GetBoneMedalCount(), 1) << "passed, a quarter of the bone par";
    // Each read draws the game as it stands.
    auto read = [this](OZView* view) {
        DrawFrame();
        const OZRect frame = view->GetFrame();
        const OZVector2 point = view->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
        unsigned char rgba[4] = {0, 0, 0, 0};
        // Screen points count down from the top, while glReadPixels counts rows up from the
        // bottom. In a window 64 high, a point at y = 10 is therefore read from row 64 - 1 - 10 =
        // 53.
        glReadPixels(static_cast<int>(point.x), kHeight - 1 - static_cast<int>(point.y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    const OZArray<OZImageView*>& medals = screen->GetReport()->GetMedalViews();
    ASSERT_EQ(medals.Size(), 3u);
    // Medals fill from the first one, so with a count of 1 the first is earned and the last is
    // empty.
    const std::array<int, 3> earned = read(medals[0]);
    const std::array<int, 3> empty = read(medals[2]);
    // The earned medal: gold with an ivory bone; the empty one: greys.
    EXPECT_GT(earned[0] + earned[1] + earned[2], 400) << earned[0] << " " << earned[1] << " " << earned[2];
    // More red than blue tells gold from a bright grey, which the sum alone would let pass. The
    // sums can reach 765, and the gap between the limits of 300 and 400 keeps the two medals
    // clearly apart.
    EXPECT_GT(earned[0], earned[2]);
    EXPECT_LT(empty[0] + empty[1] + empty[2], 300) << empty[0] << " " << empty[1] << " " << empty[2];

    // Hidden, the card leaves the level behind.
    screen->GetReport()->SetHidden(true);
    Frames(1);
    EXPECT_NE(read(medals[0]), earned);
    mGame.Shutdown();
}

} // namespace
