/*
 * Covers the pause screen from two sides. The flow fixture plays a level from the menus and taps
 * the buttons, while OZPauseScreenTest enters a level directly, opens the screen through the HUD
 * and calls its handlers or sends control events itself. Restart, Exit and Skip finish over
 * several frames, so tests wait for the HUD, the level or the game mode to change. The direct
 * tests also take the dismiss wipe away, so that nothing has to wait for it, and read analytics
 * from a fake client.
 */
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZFakeAnalyticsClient.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelSkipPauseDialog.h"
#include "Game/Play/OZMultiHUD.h"
#include "Game/Play/OZPauseScreen.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "tests/Game/Level/OZLevelFlowTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The pause screen over a level started from the menus, touched through the
// input manager: the HUD's pause button, Resume, Restart and Exit, the white
// tint over the level, the pause of the level and its music, the sliders, and
// the skip offer's answers.

namespace {

using oztest::CurrentHUD;

// Counts how often a message arrives. Listeners are registered and removed by the counter's
// address, so a counter must outlive its registration.
struct Counter {
    int mCount = 0;
    void Count(const OZCallbackData*) { ++mCount; }
};

// Looks the pause screen up through the current HUD on every call and stores no pointer, so a
// closed screen shows up as null.
class OZPauseScreenFlowTest : public oztest::LevelFlowTest {
protected:
    OZPauseScreen* Pause() const
    {
        OZLevelHUD* hud = CurrentHUD();
        return hud != nullptr ? dynamic_cast<OZPauseScreen*>(hud->GetPauseScreen()) : nullptr;
    }
    /// A tap on the HUD's pause button, until the pause screen is up.
    OZPauseScreen* OpenPause()
    {
        // Needs a level in play, since the HUD is used here without a check.
        OZView* button = CurrentHUD()->GetRootView()->FindChildByName("PauseButton");
        EXPECT_NE(button, nullptr);
        // EXPECT_NE records the failure but carries on, and the ASSERT macros cannot be used in a
        // function that returns a value. The early return keeps a null button from being tapped.
        if (button == nullptr) {
            return nullptr;
        }
        Tap(button);
        EXPECT_TRUE(FramesUntil([&] { return Pause() != nullptr && Pause()->IsPresented(); }));
        Frames(30);
        return Pause();
    }
    // Call it only while the pause screen is up, as Pause() is followed without a check.
    OZView* PauseView(const char* name) const { return Pause()->GetRootView()->FindChildByName(name); }
};

TEST_F(OZPauseScreenFlowTest, ThePauseButtonOpensThePauseScreenAndResumeReturnsToPlay)
{
    Start();
    PlayFirstLevel();
    OZLevelHUD* hud = CurrentHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    Counter paused;
    Counter resumed;
    gpMessageMgr->AddListener(OZGameMsg::GamePaused(), OZMakeCallback(&paused, &Counter::Count));
    gpMessageMgr->AddListener(OZGameMsg::GameResumed(), OZMakeCallback(&resumed, &Counter::Count));

    // Where the Resume button will be drawn, before the pause.
    const OZVector2 resumeAt(kWidth * 0.78f, kHeight * 0.19f);
    const std::array<int, 3> before = Pixel(static_cast<int>(resumeAt.x), static_cast<int>(resumeAt.y));

    OZPauseScreen* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(paused.mCount, 1) << "posted at once by the HUD";
    EXPECT_TRUE(gpLevelMode->IsPaused());
    EXPECT_FALSE(hud->GetWhiteTint()->IsHidden()) << "the tint lies over the level";
    ASSERT_NE(pause->GetReport(), nullptr);
    EXPECT_FALSE(pause->GetReport()->IsHidden());
    EXPECT_EQ(pause->GetReport()->GetLevel(), gpLevelMode->GetLevelInfo());
    EXPECT_TRUE(pause->GetSkipButton()->IsHidden()) << "no skip offered on Normal";
    // The sliders must open at the game's present volumes, or the first touch would make the sound
    // jump.
    EXPECT_FLOAT_EQ(pause->GetSfxSlider()->GetValue(), mpGame->GetSoundVolume());
    EXPECT_FLOAT_EQ(pause->GetMusicSlider()->GetValue(), mpGame->GetMusicVolume());

    // The resume button is drawn where the level was.
    OZView* resume = PauseView("Resume");
    ASSERT_NE(resume, nullptr);
    const OZRect frame = resume->GetFrame();
    const OZVector2 centre = resume->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
    // Confirms that the point sampled before the pause really lies within the button: for one 100
    // wide, at most 50 from its centre. Without this, the pixel comparison could be looking at a
    // spot beside it.
    EXPECT_NEAR(centre.x, resumeAt.x, frame.width * 0.5f);
    EXPECT_NEAR(centre.y, resumeAt.y, frame.height * 0.5f);
    EXPECT_NE(Pixel(static_cast<int>(resumeAt.x), static_cast<int>(resumeAt.y)), before);

    // The level stands still while paused.
    const float levelTime = gpLevelMode->GetLevelTime();
    Frames(10);
    EXPECT_EQ(gpLevelMode->GetLevelTime(), levelTime);

    Tap(resume);
    // Once this holds, the HUD has let go of the screen, and the test no longer uses the pause and
    // resume pointers.
    ASSERT_TRUE(FramesUntil([&] { return Pause() == nullptr; })) << "dismissed and forgotten";
    Frames(2);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    EXPECT_TRUE(hud->GetWhiteTint()->IsHidden());
    EXPECT_EQ(resumed.mCount, 1);
    EXPECT_EQ(LevelChild(), OZLevelMode::Play);
    // Both counters are locals, so their listeners are taken off before the test returns.
    gpMessageMgr->RemoveListener(OZGameMsg::GamePaused(), &paused);
    gpMessageMgr->RemoveListener(OZGameMsg::GameResumed(), &resumed);
}

TEST_F(OZPauseScreenFlowTest, RestartPlaysTheLevelAgainWithoutItsPreviewAndExitReturnsToTheWorldSelect)
{
    Start();
    PlayFirstLevel();
    OZLevelInfo* level = gpLevelMode->GetLevelInfo();
    OZPauseScreen* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    // Remembered only for comparison: a restart brings a new HUD, and that change is how the test
    // notices it.
    OZLevelHUD* firstHUD = CurrentHUD();
    Tap(PauseView("Restart"));
    // The null check covers the time between the old play mode and the new one, when there may be
    // no HUD.
    ASSERT_TRUE(FramesUntil([&] { return CurrentHUD() != nullptr && CurrentHUD() != firstHUD; }));
    ASSERT_TRUE(FramesUntil([] { return !OZScreenWipe::IsActive(); })) << "the new HUD uncovers the wipe";
    EXPECT_EQ(LevelChild(), OZLevelMode::Play) << "straight to play";
    EXPECT_TRUE(gpLevelPlayMode->IsRestart());
    EXPECT_EQ(gpLevelMode->GetLevelInfo(), level);
    EXPECT_FALSE(gpLevelMode->IsPaused());

    // The screen is opened afresh from the new HUD, because the earlier pointer belongs to the run
    // that was restarted.
    pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    Tap(PauseView("Exit"));
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    EXPECT_FALSE(gpLevelMode->IsPaused());
    // The menu mode can already be on the world select while its screen is not yet presented, so
    // this is a second wait.
    EXPECT_TRUE(FramesUntil([] { return WorldScreen()->IsPresented(); }));
}

// Fixture that goes into a level without the menus and records analytics calls in a fake client.
// PauseIn() leaves the level paused with its pause screen open.
class OZPauseScreenTest : public oztest::LevelGameTestEnv {
protected:
    OZPauseScreenTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
        // This and the analytics client are set in the constructor, before the test body calls
        // Start().
        mWithHUD = true;
        // The game takes its analytics client from the backends.
        mBackends.mpAnalyticsClient = &mClient;
    }
    OZPauseScreen* PauseIn(const char* levelName)
    {
        // The order matters: the level is chosen before the level mode starts, and play must have
        // begun before there is a HUD to open the pause screen from.
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo(levelName));
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        BeginPlay();
        // As the HUDs' pause buttons do.
        EXPECT_NE(gpLevelPlayMode->GetHUD(), nullptr);
        // The expectation above only reports a missing HUD. This guard keeps it from being
        // followed, and the lookup below then decides what is returned.
        if (gpLevelPlayMode->GetHUD() != nullptr) {
            gpLevelPlayMode->GetHUD()->OpenPauseScreen();
        }
        // The static accessor of the two-player HUD's class is used for single-player levels as
        // well. The result may be null, so callers assert on it.
        mpPause = dynamic_cast<OZPauseScreen*>(OZMultiHUD::GetPauseScreen());
        Frames(2);
        return mpPause;
    }
    /// The ended timed events, as "name:parameter=value".
    std::vector<std::string> EndedEvents() const
    {
        // Keeps only the calls of kind "end", in the order they were recorded. An event
        // SinglePlayerLevel with the parameter EndReason set to Quit becomes
        // "SinglePlayerLevel:EndReason=Quit", and further parameters would be appended in the same
        // way.
        std::vector<std::string> ended;
        for (const auto& call : mClient.mCalls) {
            if (call.mKind != OZString("end")) {
                continue;
            }
            std::string text = call.mName.c_str();
            for (const auto& parameter : call.mParameters) {
                text += std::string(":") + parameter.first.c_str() + "=" + parameter.second.mString.c_str();
            }
            ended.push_back(text);
        }
        return ended;
    }

    // The screen PauseIn() opened last, null before that. It is not updated when the screen is
    // dismissed or opened again by other means.
    OZPauseScreen* mpPause = nullptr;
    OZFakeAnalyticsClient mClient;
};

TEST_F(OZPauseScreenTest, SlidersSetTheGameAndSoundVolumes)
{
    Start();
    OZPauseScreen* pause = PauseIn("W1Level1");
    ASSERT_NE(pause, nullptr);
    // Setting the value and reporting the change are two steps here: the test sends ValueChanged
    // itself, as no touch is involved. The new volume must then reach both the game's setting and
    // the sound manager.
    pause->GetSfxSlider()->SetValue(0.25f);
    pause->GetSfxSlider()->SendControlEvent(OZControlEvent::ValueChanged, nullptr);
    EXPECT_FLOAT_EQ(mGame.GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(gpSoundMgr->GetEffectVolume(), 0.25f);
    pause->GetMusicSlider()->SetValue(0.5f);
    pause->GetMusicSlider()->SendControlEvent(OZControlEvent::ValueChanged, nullptr);
    EXPECT_FLOAT_EQ(mGame.GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(gpSoundMgr->GetMusicVolume(), 0.5f);
    pause->Dismiss(nullptr);
    // The dismissal gets two frames to finish before the level is expected to run again.
    Frames(2);
    EXPECT_FALSE(gpLevelMode->IsPaused());
}

TEST_F(OZPauseScreenTest, ATwoPlayerLevelsPauseScreenHidesTheCardAndSendsNoAnalytics)
{
    Start();
    WriteScene("Test", "");
    OZPauseScreen* pause = PauseIn("MPMeadow");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->IsPresented());
    ASSERT_NE(pause->GetReport(), nullptr);
    EXPECT_TRUE(pause->GetReport()->IsHidden());
    EXPECT_TRUE(gpLevelMode->IsPaused());

    // Exit: no analytics; the title opens the head-to-head screen.
    pause->OnExit(nullptr);
    EXPECT_TRUE(EndedEvents().empty());
    // Comes after OnExit so that this setting has the last word, and the way back to the menus
    // does not wait for a wipe.
    pause->SetDismissWipe(OZScreenController::kNoWipe);
    for (int i = 0; i < 256 && mGame.GetGameMode(OZGameModeMgr::NoRequest) != gpMenuMode; ++i) {
        Frames(1);
    }
    // Asserted first, because the line below reads the menu mode's child, which is meaningful only
    // once the menus are running.
    ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    EXPECT_EQ(gpMenuMode->GetChildMode()->GetId(), OZMenuMode::Title);
}

TEST_F(OZPauseScreenTest, RestartAndExitEndTheSinglePlayerLevelsEventWithTheirReason)
{
    Start();
    OZPauseScreen* pause = PauseIn("W1Level1");
    ASSERT_NE(pause, nullptr);
    pause->OnRestart(nullptr);
    // Checked before any frame runs: the handler itself ends the event, without waiting for the
    // level to restart.
    EXPECT_EQ(EndedEvents(), (std::vector<std::string>{"SinglePlayerLevel:EndReason=Restart"}));
    EXPECT_EQ(pause->GetDismissWipeType(), 2);
    pause->SetDismissWipe(OZScreenController::kNoWipe);
    OZILevelHUD* first = gpLevelPlayMode->GetHUD();
    // The play mode may be missing in the middle of a restart, so it is tested for null before its
    // HUD is compared with the old one.
    for (int i = 0; i < 256 && (gpLevelPlayMode == nullptr || gpLevelPlayMode->GetHUD() == first); ++i) {
        Frames(1);
    }
    Frames(2);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play) << "restarted straight into play";
    // Opened through the HUD instead of PauseIn(), which would enter the level anew and spoil the
    // check on the restarted run.
    gpLevelPlayMode->GetHUD()->OpenPauseScreen();
    Frames(2);
    pause = dynamic_cast<OZPauseScreen*>(OZMultiHUD::GetPauseScreen());
    ASSERT_NE(pause, nullptr);
    pause->OnExit(nullptr);
    // The fake client keeps its calls for the whole test, so the Restart entry from before is
    // still in front of the new Quit entry.
    EXPECT_EQ(EndedEvents(),
              (std::vector<std::string>{"SinglePlayerLevel:EndReason=Restart", "SinglePlayerLevel:EndReason=Quit"}));
}

TEST_F(OZPauseScreenTest, TheMusicPausesWithTheScreenUnlessItIsSilent)
{
    Start();
    OZPauseScreen* pause = PauseIn("W1Level1");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(gpSoundMgr->GetMusic(), nullptr);
    EXPECT_TRUE(gpSoundMgr->GetMusic()->IsPaused());
    pause->Dismiss(nullptr);
    Frames(2);
    EXPECT_FALSE(gpSoundMgr->GetMusic()->IsPaused());

    // Silent music is left alone by the pause and the resume.
    mGame.SetMusicVolume(0.0f);
    // The music was playing again by now, so finding it unpaused below shows that opening the
    // screen did not touch it. The HUD is used directly, which keeps the same level and music.
    gpLevelPlayMode->GetHUD()->OpenPauseScreen();
    Frames(2);
    pause = dynamic_cast<OZPauseScreen*>(OZMultiHUD::GetPauseScreen());
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(gpSoundMgr->GetMusic()->IsPaused());
    pause->Dismiss(nullptr);
    Frames(2);
    EXPECT_FALSE(gpSoundMgr->GetMusic()->IsPaused());
}

TEST_F(OZPauseScreenTest, NoThanksKeepsThePauseScreenAndOkSkipsToTheNextLevelOrTheWorldSelect)
{
    Start();
    // Asks for the skip and finds the dialog by going through the views of the screen layer and
    // testing each one's controller. Returns null if no skip dialog is there after one frame.
    auto offer = [&](OZPauseScreen* pause) -> OZLevelSkipPauseDialog* {
        pause->OnSkip(nullptr);
        Frames(1);
        for (OZView* view : mGame.GetScreenLayerView()->GetChildren()) {
            if (auto* dialog = dynamic_cast<OZLevelSkipPauseDialog*>(view->GetController())) {
                return dialog;
            }
        }
        return nullptr;
    };
    OZPauseScreen* pause = PauseIn("W1Level1");
    ASSERT_NE(pause, nullptr);
    OZLevelSkipPauseDialog* dialog = offer(pause);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetButtons().Size(), 2u);
    // Button 1 is No Thanks and button 0 is OK. The size check above covers both indices.
    dialog->GetButtons()[1]->SendControlEvent(OZControlEvent::TouchUpInside, nullptr);
    Frames(4);
    EXPECT_TRUE(pause->IsPresented()) << "No Thanks keeps the pause screen";
    EXPECT_TRUE(gpLevelMode->IsPaused());

    // The declined dialog is finished with, so the offer is made again to get a new one for the OK
    // answer.
    dialog = offer(pause);
    ASSERT_NE(dialog, nullptr);
    dialog->GetButtons()[0]->SendControlEvent(OZControlEvent::TouchUpInside, nullptr);
    EXPECT_EQ(pause->GetDismissWipeType(), 2) << "leaves behind the iris";
    pause->SetDismissWipe(OZScreenController::kNoWipe); // nothing to wait for in the test
    OZLevelInfo* next = gpLevelInfoMgr->FindInfo("W1Level2");
    // Both conditions are needed: the level info alone could change before the next level has
    // reached its preview.
    for (int i = 0; i < 256 && (gpLevelMode->GetLevelInfo() != next || ChildModeId() != OZLevelMode::Preview); ++i) {
        Frames(1);
    }
    EXPECT_EQ(gpLevelMode->GetLevelInfo(), next);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview) << "the next level from its preview";
    EXPECT_FALSE(next->IsLocked()) << "unlocked by the dialog";

    // The last level of a world leads back to the world select.
    OZWorldInfo* world = gpWorldMgr->FindWorld(1);
    ASSERT_NE(world, nullptr);
    // With ten levels this is index 9. The world must have at least one level, or the subtraction
    // would wrap around.
    OZLevelInfo* last = world->GetLevels()[world->GetLevels().Size() - 1];
    // Takes the wipes off the screens still open from the skip above, so that PauseIn() can switch
    // levels without waiting for them.
    oztest::StripDismissWipes(mGame);
    pause = PauseIn(last->GetName().c_str());
    ASSERT_NE(pause, nullptr);
    // Calls the handler for the answered dialog directly, so no dialog is opened for this last
    // level.
    pause->OnSkipDismissed(nullptr);
    for (int i = 0; i < 256 && mGame.GetGameMode(OZGameModeMgr::NoRequest) != gpMenuMode; ++i) {
        Frames(1);
    }
    ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    ASSERT_NE(gpMenuMode->GetChildMode(), nullptr);
    EXPECT_EQ(gpMenuMode->GetChildMode()->GetId(), OZMenuMode::WorldSelect);
    // Nobody pressed Resume here: leaving for the menus has to lift the pause by itself.
    EXPECT_FALSE(gpLevelMode->IsPaused());
}

} // namespace
