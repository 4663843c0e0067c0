/*
 * Steps a level from its preview into play, frame by frame, and checks mode changes, pausing,
 * clocks, random draws and the countdown label. The fixture registers factory functions for the
 * HUD and the preview screen, and the fakes they return write into one shared log that the tests
 * read after stepping. The fixture's constructor empties that log, so its counts start at zero for
 * each test. Single-player tests call Start, write a scene, enter it with PlayScene and leave the
 * preview with BeginPlay, in that order.
 */
#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZILevelHUD.h"
#include "Game/Level/OZILevelPreview.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The preview and play modes of a level run by the level mode on the real
// engine, with screens that note what the modes ask of them.

namespace {

/// What the screens of the modes were asked, over the whole test.
struct ScreenLog {
    std::vector<int> mTimerTexts;
    std::vector<int> mCountdownLabels;
    int mPauseScreens = 0;
    int mHUDs = 0;
    int mPreviews = 0;
    bool mLastHUDTwoPlayers = false;
};
// Global because the Make functions are static and get no pointer to the running test.
ScreenLog gScreens;

// Shared base of both fakes. It shows and hides at once and never reports an animation, so a mode
// has no transition frames to wait for.
template <typename Base> class RecordingScreen : public Base {
public:
    void Show() override { mPresented = true; }
    // Takes ownership of the completion, which may be null. The flag is cleared before the
    // callback runs, so code reached from the callback already sees the screen as gone.
    bool Dismiss(OZCallback* completion) override
    {
        mPresented = false;
        if (completion != nullptr) {
            completion->Invoke(&OZMessageData::Empty());
            delete completion;
        }
        return true;
    }
    bool IsPresented() const override { return mPresented; }
    bool IsAnimating() const override { return false; }

private:
    bool mPresented = false;
};

class RecordingHUD : public RecordingScreen<OZILevelHUD> {
public:
    void SetTimerText(int seconds) override { gScreens.mTimerTexts.push_back(seconds); }
    void OpenPauseScreen() override { ++gScreens.mPauseScreens; }

    // Counts the HUDs made but keeps the player flag of the latest one only.
    static OZILevelHUD* Make(bool twoPlayers)
    {
        ++gScreens.mHUDs;
        gScreens.mLastHUDTwoPlayers = twoPlayers;
        return new RecordingHUD();
    }
};

class RecordingPreview : public RecordingScreen<OZILevelPreview> {
public:
    void ShowCountdownLabel(int number) override { gScreens.mCountdownLabels.push_back(number); }

    static OZILevelPreview* Make()
    {
        ++gScreens.mPreviews;
        return new RecordingPreview();
    }
};

class OZLevelPlayModeTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelPlayModeTest()
    {
        // The log is emptied before the creators are installed, so nothing from an earlier test is
        // counted.
        gScreens = ScreenLog();
        OZLevelPlayMode::SetHUDCreator(&RecordingHUD::Make);
        OZLevelPreviewMode::SetScreenCreator(&RecordingPreview::Make);
    }
    ~OZLevelPlayModeTest() override
    {
        OZLevelPlayMode::SetHUDCreator(nullptr);
        OZLevelPreviewMode::SetScreenCreator(nullptr);
    }
    // Enters a two-player level without PlayScene, by giving the level to the level mode and
    // switching to it. Tests call it after Start. It steps at least one frame itself, which adds
    // to the countdown the caller measures.
    void PlayTwoPlayerLevel()
    {
        WriteScene("Test", "");
        OZLevelInfo* level = gpLevelInfoMgr->FindInfo("MPMeadow");
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->IsMultiplayer());
        gpLevelMode->SetLevel(level);
        ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        ASSERT_NE(gpLevelMode->GetScene(), nullptr);
    }
};

struct Counter {
    int mCount = 0;
    void Count(const OZCallbackData*) { ++mCount; }
};

TEST_F(OZLevelPlayModeTest, ASinglePlayerPreviewRunsOneFrameThenWaitsForPlay)
{
    Start();
    WriteScene("Single", "");
    OZLevelScene* scene = PlayScene("Single");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview);
    EXPECT_EQ(gScreens.mPreviews, 1);
    ASSERT_NE(gpLevelPreviewMode->GetPreviewScreen(), nullptr);
    EXPECT_TRUE(gpLevelPreviewMode->GetPreviewScreen()->IsPresented());
    EXPECT_TRUE(gpLevelMode->IsPaused()) << "frozen behind the preview";
    // The preview ran one frame before it froze the level, so this time is above zero. The exact
    // comparison after five more frames holds only if nothing at all was added.
    const float sceneTime = scene->GetLevelTime();
    EXPECT_GT(sceneTime, 0.0f);
    Frames(5);
    EXPECT_EQ(scene->GetLevelTime(), sceneTime);
    EXPECT_TRUE(gScreens.mCountdownLabels.empty()) << "no countdown for one player";
    EXPECT_EQ(scene->GetZubbleCount(), 0u);

    Counter started;
    // Added before BeginPlay so that a message sent on entering play is not missed. The counter
    // lives on the stack, so the listener has to be removed before the test returns.
    gpMessageMgr->AddListener(OZGameMsg::LevelStarted(), OZMakeCallback(&started, &Counter::Count));
    BeginPlay();
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
    EXPECT_FALSE(gpLevelMode->IsPaused()) << "leaving the preview lifts the pause";
    EXPECT_FALSE(gpLevelPreviewMode->GetPreviewScreen()->IsPresented());
    EXPECT_EQ(gScreens.mHUDs, 1);
    EXPECT_FALSE(gScreens.mLastHUDTwoPlayers);
    EXPECT_EQ(scene->GetZubbleCount(), 1u);
    Frames(1);
    EXPECT_EQ(started.mCount, 1);
    EXPECT_GT(scene->GetLevelTime(), sceneTime);
    gpMessageMgr->RemoveListener(OZGameMsg::LevelStarted(), &started);
}

/// The game's seed fixed by the environment (set before the fixture's game is made).
struct FixedSeedEnvironment {
    FixedSeedEnvironment() { setenv(OZGame::kRandomSeedVariable, "7", 1); }
    ~FixedSeedEnvironment() { unsetenv(OZGame::kRandomSeedVariable); }
};

// Bases are built in the order listed, so the variable is set before the game is made and removed
// after the game is destroyed. Swapping the two bases would make the game without the seed.
class OZLevelPlayModeFixedSeedTest : private FixedSeedEnvironment, public OZLevelPlayModeTest {
protected:
    // Takes numbers from the generator shared by the whole process, so a call also moves the
    // sequence on for the game.
    static std::vector<int> Draws(int count)
    {
        std::vector<int> draws;
        for (int i = 0; i < count; ++i) {
            draws.push_back(std::rand());
        }
        return draws;
    }
};

TEST_F(OZLevelPlayModeFixedSeedTest, PlayDrawsTheSameFromEachStartWhateverWasDrawnBefore)
{
    Start();
    ASSERT_TRUE(mGame.IsRandomSeedFixed());
    WriteScene("Seed", "");
    // These draws, and the two after PlayScene, move the generator by five before play starts. The
    // second start follows fifteen others, so equal results need play itself to set the sequence.
    Draws(3);
    ASSERT_NE(PlayScene("Seed"), nullptr);
    Draws(2);
    BeginPlay();
    ASSERT_EQ(ChildModeId(), OZLevelMode::Play);
    const std::vector<int> first = Draws(4);

    // A restart after other draws than the first start's.
    Draws(11);
    mGame.RestartGameMode();
    // Stops on the frame that makes the second HUD, because a further frame of play could draw
    // numbers and shift the comparison. The limit of ten frames keeps a failed restart from
    // looping forever.
    for (int frame = 0; frame < 10 && gScreens.mHUDs < 2; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(gScreens.mHUDs, 2) << "play entered again";
    ASSERT_EQ(ChildModeId(), OZLevelMode::Play);
    ASSERT_EQ(gpLevelMode->GetScene()->GetZubbleCount(), 1u);
    EXPECT_EQ(Draws(4), first);
}

TEST_F(OZLevelPlayModeTest, TwoPlayersCountDownOneSecondIntoPlay)
{
    Start();
    PlayTwoPlayerLevel();
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview);
    EXPECT_FALSE(gpLevelMode->IsPaused()) << "no pause delay for two players";
    // A frame is 1/64 s, so 60 frames are 0.94 s and, with the few already stepped, still short of
    // the second. Six more make 66/64, about 1.03 s, which is past it.
    Frames(60);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview);
    Frames(6);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play) << "after 1.0 s of scaled time";
    // Braces make a vector holding the single value 1; parentheses would make one element of value
    // 0.
    EXPECT_EQ(gScreens.mCountdownLabels, std::vector<int>{1}) << "the label reads 1, once";
    EXPECT_TRUE(gScreens.mLastHUDTwoPlayers);
    EXPECT_EQ(gpLevelMode->GetScene()->GetZubbleCount(), 2u);
    // More than a second of play, long enough for a timer text to have appeared if this HUD got
    // any.
    Frames(70);
    EXPECT_TRUE(gScreens.mTimerTexts.empty()) << "the two-player HUD shows no timer";
}

TEST_F(OZLevelPlayModeTest, TheLevelClockRunsInRealTimeAndTheHUDShowsWholeSeconds)
{
    Start();
    WriteScene("Clock", "");
    ASSERT_NE(PlayScene("Clock"), nullptr);
    BeginPlay();
    // BeginPlay may already have sent timer texts, so the log and the level time both start again
    // from zero here.
    gScreens.mTimerTexts.clear();
    gpLevelMode->SetLevelTime(0.0f);
    Frames(4);
    EXPECT_EQ(gScreens.mTimerTexts, (std::vector<int>{0, 0, 0, 0})) << "every frame of the first second";
    EXPECT_FLOAT_EQ(gpLevelMode->GetLevelTime(), 4.0f / 64.0f);

    // At a quarter of the speed, four frames are only 1/64 s of scaled time, yet the level clock
    // has to gain the full 4/64.
    gpFrameClock->SetTimeScale(0.25f);
    Frames(4);
    EXPECT_FLOAT_EQ(gpLevelMode->GetLevelTime(), 8.0f / 64.0f) << "slow motion does not slow the level clock";
    gpFrameClock->SetTimeScale(1.0f);

    gScreens.mTimerTexts.clear();
    // Starts one frame short of a second. The first frame reaches 1.0 and sends 1, the 64th ends
    // at 127/64, and the next reaches 2.0 and sends 2. Steps of 1/64 are exact in a float, so no
    // rounding moves these borders.
    gpLevelMode->SetLevelTime(1.0f - 1.0f / 64.0f);
    Frames(64);
    EXPECT_EQ(gScreens.mTimerTexts, std::vector<int>{1}) << "once per whole second";
    Frames(1);
    EXPECT_EQ(gScreens.mTimerTexts, (std::vector<int>{1, 2}));

    gpLevelMode->SetPaused(true);
    const float paused = gpLevelMode->GetLevelTime();
    Frames(8);
    EXPECT_EQ(gpLevelMode->GetLevelTime(), paused) << "the clock stops while paused";
    gpLevelMode->SetPaused(false);
}

TEST_F(OZLevelPlayModeTest, GoingInactiveOpensOnePauseScreen)
{
    Start();
    WriteScene("Pause", "");
    ASSERT_NE(PlayScene("Pause"), nullptr);
    // Immediate delivery runs the listeners inside PostMessage, so the count can be read without
    // stepping a frame.
    gpMessageMgr->PostMessage(OZMsg::GameBecameInactive(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(gScreens.mPauseScreens, 0) << "not while previewing";
    BeginPlay();
    gpMessageMgr->PostMessage(OZMsg::GameBecameInactive(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(gScreens.mPauseScreens, 1);
    gpLevelMode->SetPaused(true);
    gpMessageMgr->PostMessage(OZMsg::GameBecameInactive(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(gScreens.mPauseScreens, 1) << "the pause screen is up already";
    gpLevelMode->SetPaused(false);
    // The restart waits for a later frame. Until then the old play mode is still current and not
    // paused, so only the pending restart can hold the pause screen back.
    mGame.RestartGameMode();
    gpMessageMgr->PostMessage(OZMsg::GameBecameInactive(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(gScreens.mPauseScreens, 1) << "a restart is pending";
    Frames(3);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play) << "a restart plays at once";
    EXPECT_EQ(gScreens.mHUDs, 2) << "each visit makes its HUD";
}

TEST_F(OZLevelPlayModeTest, TheCountdownLabelFadesAndGoes)
{
    Start();
    OZArray<OZViewAnimation*> animations;
    // Puts a private list in place of the global one, so UpdateAll steps only what this test adds.
    // It is declared after the array, so the global is restored before the array is destroyed.
    oztest::ScopedGlobal<OZArray<OZViewAnimation*>> setAnimations(gpViewAnimations, &animations);
    EXPECT_EQ(OZLevelPreviewMode::AddCountdownLabel(nullptr, 1), nullptr);
    OZView root(OZRect(0, 0, 64, 64));
    OZLabel* label = OZLevelPreviewMode::AddCountdownLabel(&root, 1);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(root.GetChildren().Size(), 1u);
    EXPECT_EQ(label->GetText(), "1");
    EXPECT_EQ(label->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(label->GetScale().x, 2.4f);
    EXPECT_EQ(label->GetFrame().width, 50.0f);
    // The steps add up to 0.20 s, then 0.27 s with the label still attached, then 1.08 s, by which
    // time it is gone. From there on only the root may be read, since the label pointer no longer
    // refers to a live view.
    OZViewAnimation::UpdateAll(13.0f / 64.0f); // faded in, still shrinking
    EXPECT_GT(label->GetAlpha(), 0.95f);
    EXPECT_GT(label->GetScale().x, 1.0f);
    OZViewAnimation::UpdateAll(0.0625f);
    EXPECT_EQ(root.GetChildren().Size(), 1u);
    for (int i = 0; i < 13; ++i) {
        OZViewAnimation::UpdateAll(0.0625f);
    }
    EXPECT_TRUE(root.GetChildren().IsEmpty()) << "deleted once the animation ends";
}

} // namespace
