/*
 * Runs the level preview through two fixtures. The flow tests come in from the menus and tap real
 * views, while OZLevelPreviewTest picks a level and switches the game straight to the level mode.
 * Either way a test pumps frames until a condition holds and then reads the outcome from globals
 * such as gpLevelMode and gpZubblePlayer. A difficulty change builds a new preview, so a pointer
 * taken earlier serves afterwards for comparison, and CurrentPreview() has to be asked again.
 */
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZScreenWipe.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZDifficultyScreen.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZWorldPage.h"
#include "Game/Menus/OZZubbleSelectScreen.h"
#include "tests/Game/Level/OZLevelFlowTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// The level preview screen on the real engine: started from the level select
// through the menus and touched through the input manager, its difficulty
// button, the reload a difficulty change asks for, and the bare two-player
// preview with its countdown.

namespace {

using oztest::CurrentPreview;
using OZLevelPreviewFlowTest = oztest::LevelFlowTest;

TEST_F(OZLevelPreviewFlowTest, ALevelFromTheLevelSelectShowsItsPreviewUncoveredAndTheBeginButtonStartsPlay)
{
    Start();
    StartFirstLevel();
    // The menus' iris wipe uncovers the preview once it is presented.
    ASSERT_TRUE(FramesUntil([] { return CurrentPreview() != nullptr && CurrentPreview()->IsPresented(); }));
    // Being presented and being uncovered are awaited separately. The pixel read further down
    // would otherwise sample the wipe instead of the card.
    ASSERT_TRUE(FramesUntil([] { return !OZScreenWipe::IsActive(); })) << "the wipe stays covering";
    Frames(4);
    EXPECT_EQ(LevelChild(), OZLevelMode::Preview);
    EXPECT_TRUE(gpLevelMode->IsPaused()) << "the level waits behind its preview";
    OZLevelPreview* preview = CurrentPreview();
    ASSERT_NE(preview->GetReport(), nullptr);
    EXPECT_EQ(preview->GetReport()->GetLevel(), gpLevelMode->GetLevelInfo());
    EXPECT_EQ(oztest::ViewText(preview->GetReport()->FindChildByName("IndexLabel")), "1-1");
    EXPECT_TRUE(preview->GetReport()->IsEnabled(false)) << "the card is a button here";
    EXPECT_EQ(oztest::ViewText(preview->GetDifficultyButton()->FindChildByName("Title")), OZLocalize("NORMAL").c_str());

    // The card is drawn over the level: its panel's pixel changes when it goes.
    OZView* begin = preview->GetBeginButton();
    ASSERT_NE(begin, nullptr);
    const OZRect frame = preview->GetReport()->GetFrame();
    // The sample point is halfway across the card and 6 units along y from its origin, so a card
    // 200 wide gives (100, 6) before the conversion to screen coordinates. It is worked out and
    // read before the tap, while the card is still there to be measured.
    const OZVector2 card = preview->GetReport()->ConvertToScreen(OZVector2(frame.width * 0.5f, 6.0f), true);
    const std::array<int, 3> withCard = Pixel(static_cast<int>(card.x), static_cast<int>(card.y));

    Tap(begin);
    ASSERT_TRUE(FramesUntil([] { return LevelChild() == OZLevelMode::Play; }));
    Frames(2);
    // The order of the two operands matters: the old pointer is followed only if it is still the
    // current preview. The check passes when the preview is gone, replaced or merely no longer
    // presented.
    EXPECT_FALSE(preview == CurrentPreview() && preview->IsPresented());
    EXPECT_FALSE(gpLevelMode->IsPaused()) << "play unpauses the level";
    EXPECT_NE(Pixel(static_cast<int>(card.x), static_cast<int>(card.y)), withCard);
}

TEST_F(OZLevelPreviewFlowTest, ATapOnTheCardStartsPlayToo)
{
    Start();
    StartFirstLevel();
    ASSERT_TRUE(FramesUntil([] { return CurrentPreview() != nullptr && !OZScreenWipe::IsActive(); }));
    Frames(4);
    Tap(CurrentPreview()->GetReport());
    EXPECT_TRUE(FramesUntil([] { return LevelChild() == OZLevelMode::Play; }));
}

TEST_F(OZLevelPreviewFlowTest, TheDifficultyButtonOpensTheDifficultyScreenWhoseChoiceReloadsThePreview)
{
    Start();
    StartFirstLevel();
    ASSERT_TRUE(FramesUntil([] { return CurrentPreview() != nullptr && CurrentPreview()->IsPresented(); }));
    ASSERT_TRUE(FramesUntil([] { return !OZScreenWipe::IsActive(); }));
    Frames(4);
    // Kept so that the reloaded preview can be told from this one.
    OZLevelPreview* first = CurrentPreview();
    Tap(first->GetDifficultyButton());
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZDifficultyScreen>() != nullptr; }));
    // The wait above ends as soon as the screen exists, so thirty more frames pass before its
    // buttons are tapped.
    Frames(30);
    EXPECT_EQ(LevelChild(), OZLevelMode::Preview) << "opened over the preview";
    Tap(ShownView<OZDifficultyScreen>("CasualButton"));
    // Tapping a level of difficulty only marks it on the screen. The player's own difficulty is
    // checked after the Set button has been tapped.
    EXPECT_EQ(Shown<OZDifficultyScreen>()->GetChosen(), 1);
    Tap(ShownView<OZDifficultyScreen>("SetButton"));
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 1);
    // The null test comes first because there may be no preview at all during the reload. The
    // comparison with the first one keeps the wait from ending on the preview that is about to go,
    // and the wipe must be over as well.
    ASSERT_TRUE(FramesUntil([&] {
        return CurrentPreview() != nullptr && CurrentPreview() != first && CurrentPreview()->IsPresented() &&
               !OZScreenWipe::IsActive();
    })) << "the level reloads and shows its preview again";
    EXPECT_EQ(Shown<OZDifficultyScreen>(), nullptr);
    EXPECT_EQ(LevelChild(), OZLevelMode::Preview);
    EXPECT_EQ(oztest::ViewText(CurrentPreview()->GetDifficultyButton()->FindChildByName("Title")),
              OZLocalize("CASUAL").c_str());
}

TEST_F(OZLevelPreviewFlowTest, TheZubbleButtonOpensTheSinglePlayerCharacterSelect)
{
    Start();
    StartFirstLevel();
    ASSERT_TRUE(FramesUntil([] { return CurrentPreview() != nullptr && CurrentPreview()->IsPresented(); }));
    ASSERT_TRUE(FramesUntil([] { return !OZScreenWipe::IsActive(); }));
    Frames(4);
    Tap(CurrentPreview()->GetRootView()->FindChildByName("ZubbleButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZZubbleSelectScreen>() != nullptr; }));
    OZZubbleSelectScreen* select = Shown<OZZubbleSelectScreen>();
    EXPECT_TRUE(select->IsSinglePlayer());
    EXPECT_EQ(select->GetPlayerIndex(), 0);
    EXPECT_EQ(LevelChild(), OZLevelMode::Preview) << "the level keeps waiting behind it";
    EXPECT_TRUE(gpLevelMode->IsPaused());
}

// Fixture that skips the menus: Preview() puts the game into a named level and hands back the
// preview that the level opens with.
class OZLevelPreviewTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelPreviewTest()
    {
        // The fonts go into the test's own data directory in the constructor, so they are there
        // before the test body calls Start(). This overload of copy throws on failure, and with no
        // overwrite option a file that already exists counts as a failure.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }
    /// The level from its start; its preview (presented), or null.
    OZLevelPreview* Preview(const char* levelName)
    {
        // The level is set before the switch so that the level mode starts with it. SwitchMode is
        // given a callback that pumps one frame at a time. Failures here are only recorded and the
        // pointer is still returned, possibly null, which is why callers assert on it.
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo(levelName));
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        OZLevelPreview* preview = CurrentPreview();
        EXPECT_TRUE(preview != nullptr && preview->IsPresented());
        return preview;
    }
};

TEST_F(OZLevelPreviewTest, TheDifficultyButtonShowsTheDifficulty)
{
    Start();
    OZLevelPreview* preview = Preview("W1Level1");
    ASSERT_NE(preview, nullptr);
    OZView* button = preview->GetDifficultyButton();
    ASSERT_NE(button, nullptr);
    struct Case {
        int mDifficulty;
        float mZubble2;
        float mZubble3;
        std::string mTitle;
    };
    // A zubble is opaque when the difficulty reaches its number and dimmed to 0.2 otherwise:
    // difficulty 2 gives 1.0 for Zubble2 and 0.2 for Zubble3. Difficulty 0 dims both, and its
    // title is the plain text NONE.
    const Case cases[] = {
        {1, 0.2f, 0.2f, OZLocalize("CASUAL").c_str()},
        {2, 1.0f, 0.2f, OZLocalize("NORMAL").c_str()},
        {3, 1.0f, 1.0f, OZLocalize("HARDCORE").c_str()},
        {0, 0.2f, 0.2f, "NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDifficulty);
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        // Called directly to refresh the button at once. No frame runs inside the loop, so the
        // same preview and button serve all four cases.
        preview->ShowDifficulty();
        EXPECT_FLOAT_EQ(button->FindChildByName("Zubble2")->GetAlpha(), c.mZubble2);
        EXPECT_FLOAT_EQ(button->FindChildByName("Zubble3")->GetAlpha(), c.mZubble3);
        EXPECT_EQ(oztest::ViewText(button->FindChildByName("Title")), c.mTitle);
    }
    // The titles above are compared with OZLocalize's own results, so a lookup that just returned
    // its key would go unnoticed there. This line pins one real string.
    EXPECT_EQ(OZLocalize("HARDCORE"), OZString("Hardcore")) << "localized from the string table";
}

TEST_F(OZLevelPreviewTest, ADifficultyChangeReloadsTheLevelBehindAnIrisAndShowsThePreviewAgain)
{
    Start();
    // Sets a known difficulty before the preview opens, so that setting 2 again below is certain
    // to be no change.
    gpZubblePlayer->SetDifficulty(2);
    OZLevelPreview* first = Preview("W1Level1");
    ASSERT_NE(first, nullptr);
    const OZLevelScene* scene = gpLevelMode->GetScene();

    // The same value posts nothing and restarts nothing.
    gpZubblePlayer->SetDifficulty(2);
    Frames(4);
    EXPECT_EQ(CurrentPreview(), first);
    EXPECT_EQ(gpLevelMode->GetScene(), scene);
    EXPECT_EQ(first->GetDismissWipeType(), OZScreenController::kNoWipe);

    gpZubblePlayer->SetDifficulty(1);
    Frames(1);
    EXPECT_EQ(first->GetDismissWipeType(), 2) << "leaves behind an iris wipe";
    // After one frame the reload may still be waiting or may already have replaced the preview,
    // and either is accepted.
    EXPECT_TRUE(mGame.IsModeRestartPending() || CurrentPreview() != first);
    first->SetDismissWipe(OZScreenController::kNoWipe); // no wipe to wait for in the test
    // The limit of 256 frames turns a reload that never comes into a failed check below instead of
    // an endless loop.
    for (int i = 0; i < 256 && CurrentPreview() == first; ++i) {
        Frames(1);
    }
    Frames(2);
    OZLevelPreview* second = CurrentPreview();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsPresented());
    EXPECT_EQ(ChildModeId(), OZLevelMode::Preview) << "the preview again, not play";
    EXPECT_EQ(oztest::ViewText(second->GetDifficultyButton()->FindChildByName("Title")), OZLocalize("CASUAL").c_str());
    EXPECT_EQ(gpLevelMode->GetLevelInfo(), gpLevelInfoMgr->FindInfo("W1Level1"));
}

TEST_F(OZLevelPreviewTest, ATwoPlayerPreviewIsBareAndShowsTheCountdown)
{
    Start();
    WriteScene("Test", "");
    OZLevelPreview* preview = Preview("MPMeadow");
    ASSERT_NE(preview, nullptr);
    // There is no card, begin button or difficulty button to tap, so the countdown alone has to
    // lead into play.
    EXPECT_EQ(preview->GetReport(), nullptr);
    EXPECT_EQ(preview->GetBeginButton(), nullptr);
    EXPECT_EQ(preview->GetDifficultyButton(), nullptr);
    ASSERT_NE(preview->GetRootView(), nullptr);
    EXPECT_EQ(preview->GetRootView()->FindChildByName("ZubbleButton"), nullptr);
    // The one-second countdown shows 1 once, on a label of the preview's root.
    bool labelShown = false;
    // The children are searched after every frame because the label may be there for only part of
    // the countdown. Once seen, labelShown stays true. The loop ends when the level leaves the
    // preview, or after 32 frames.
    for (int i = 0; i < 32 && ChildModeId() == OZLevelMode::Preview; ++i) {
        Frames(1);
        for (OZView* child : preview->GetRootView()->GetChildren()) {
            labelShown = labelShown || (dynamic_cast<OZLabel*>(child) != nullptr && oztest::ViewText(child) == "1");
        }
    }
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(preview->GetShownNumber(), 1);
    // With 64 frames to the second, as the HUD tests count them, the 32 frames of the loop and
    // these 40 make 72, or 1.125 s, which is more than the one-second countdown.
    Frames(40);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play) << "play starts by itself";
}

} // namespace
