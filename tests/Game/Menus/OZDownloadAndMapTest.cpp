// The menu's two children that no screen leads to, on the running game: the
// content download's waiting screen (child 3) and the test map (child 1),
// whose buttons start the "Video/V<n>" levels or return to the title.

#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZDownloadMode.h"
#include "Game/Menus/OZDownloadScreen.h"
#include "Game/Menus/OZMapMode.h"
#include "Game/Menus/OZMapScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

// Drives the download's waiting screen and the test map through the running game: each test starts
// at the title, asks the menu for a child by id, then taps and steps frames. The download screen
// object outlives a visit while its views are rebuilt, but the map's screen is deleted on exit, so
// pointers into the map must be fetched again through Map() after each entry.
class OZDownloadAndMapTest : public oztest::FrontEndTest {
protected:
    void Enter(int child)
    {
        // SetChildMode only asks for the change, so the wait below covers the switch, the
        // presentation and the wipe. MenuChild() is compared first, so the screen is looked at
        // only once the child is current.
        gpMenuMode->SetChildMode(child);
        ASSERT_TRUE(FramesUntil([&] {
            OZGameMode* mode = gpMenuMode->GetChildMgr()->FindMode(child);
            return MenuChild() == child && mode->GetScreen() != nullptr && mode->GetScreen()->IsPresented() &&
                   !OZScreenWipe::IsActive();
        }));
        Frames(4);
    }
    static OZMapMode* Map()
    {
        return dynamic_cast<OZMapMode*>(gpMenuMode->GetChildMgr()->FindMode(OZMenuMode::TestMap));
    }
    /// The download child asked to leave, or left.
    bool DownloadLeaving() const
    {
        // Taps are checked a few frames later, when the child may still be on its way out or
        // already replaced; either counts as leaving.
        OZGameMode* download = gpMenuMode->GetChildMgr()->FindMode(OZMenuMode::Download);
        return download->IsLeaving() || MenuChild() != OZMenuMode::Download;
    }
};

TEST_F(OZDownloadAndMapTest, TheDownloadScreenSpinsAndItsActionButtonActsOnlyAfterAFinishedDownload)
{
    Start();
    // The screen exists before its child is entered, and this same pointer serves both visits
    // below.
    OZDownloadScreen* screen = OZDownloadMode::GetInstance()->GetDownloadScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetDismissWipeType(), 2);
    Enter(OZMenuMode::Download);
    ASSERT_NE(screen->GetActionButton(), nullptr);
    EXPECT_TRUE(screen->GetActionButton()->IsHidden());
    OZLabel* progress = dynamic_cast<OZLabel*>(screen->GetRootView()->FindChildByName("Progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetText(), "");

    // One turn every 1.5 s: a quarter of the way at 0.375 s.
    OZView* spinner = screen->GetSpinner();
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(spinner->GetCurrentAnimation(), nullptr);
    EXPECT_TRUE(spinner->GetCurrentAnimation()->IsPlaying());
    const float before = spinner->GetTransform()->GetRotation().GetDegrees();
    // 24 frames of 1/64 s are 0.375 s, a quarter of the 1.5 s turn.
    Frames(24);
    float turned = spinner->GetTransform()->GetRotation().GetDegrees() - before;
    // Makes the check independent of direction and of passing 360: a turn of -90 becomes 630, then
    // 270, and the smaller of 270 and 90 is 90.
    turned = std::fmod(turned + 720.0f, 360.0f);
    EXPECT_NEAR(std::min(turned, 360.0f - turned), 90.0f, 6.0f) << "a quarter turn";

    // Hidden, the button takes no tap.
    Tap(screen->GetActionButton());
    Frames(2);
    EXPECT_FALSE(DownloadLeaving());
    // Shown by hand, so that the cases below test the tap's action and not when the button
    // appears.
    screen->GetActionButton()->SetHidden(false);
    const struct {
        bool failed;
        bool finished;
        bool leaves;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, false}, {false, true, true}};
    // The one case that leaves stands last, because the taps need the download child to be
    // current. The pair true, true shows that a failure outweighs a finished download.
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << "failed " << entry.failed << " finished " << entry.finished);
        screen->SetDownloadState(entry.failed, entry.finished);
        Tap(screen->GetActionButton());
        Frames(2);
        EXPECT_EQ(DownloadLeaving(), entry.leaves);
    }
    ASSERT_TRUE(FramesUntil([] { return TitleScreen()->IsPresented(); }));

    // Built anew on the next visit: hidden again, spinning again.
    screen->SetDownloadState(false, false);
    Enter(OZMenuMode::Download);
    EXPECT_TRUE(screen->GetActionButton()->IsHidden());
    EXPECT_NE(screen->GetSpinner()->GetCurrentAnimation(), nullptr);
}

TEST_F(OZDownloadAndMapTest, TheTestMapsButtonsNameTheirLevelsAndXLeadsBackToTheTitle)
{
    Start();
    Enter(OZMenuMode::TestMap);
    OZMapScreen* screen = Map()->GetMapScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsModal());
    OZView* root = screen->GetRootView();
    OZImageView* map = dynamic_cast<OZImageView*>(root->FindChildByName("Map1x1"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetContentMode(), OZView::AspectFillMiddleCenter);
    const struct {
        const char* label;
        const char* level;
    } cases[] = {
        {"1", "Video/V1"}, {"2", "Video/V2"}, {"3", "Video/V3"}, {"4", "Video/V4"},
        {"5", "Video/V5"}, {"6", "Video/V6"}, {"X", ""},         {"7", ""},
    };
    // "7" has no button and is checked through LevelOfLabel alone; "X" has a button but no level,
    // which makes it the way out.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        EXPECT_EQ(OZMapScreen::LevelOfLabel(entry.label), entry.level);
        OZTextButton* button = dynamic_cast<OZTextButton*>(root->FindChildByName(entry.label));
        if (std::string(entry.label) == "7") {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel()->GetText(), entry.label);
    }

    Tap(root->FindChildByName("X"));
    ASSERT_TRUE(FramesUntil([] { return TitleScreen()->IsPresented(); }));
    EXPECT_EQ(Map()->GetMapScreen(), nullptr) << "deleted after the exit";

    // A new screen on the next entry; "3" starts its level.
    Enter(OZMenuMode::TestMap);
    ASSERT_NE(Map()->GetMapScreen(), nullptr);
    // Looked up from the new screen, since the earlier screen and root pointers went with the
    // deleted one. The scene name is set within the two frames of the tap, before the level mode
    // comes up.
    Tap(Map()->GetMapScreen()->GetRootView()->FindChildByName("3"));
    EXPECT_EQ(gpLevelMode->GetSceneFileName(), "Video/V3");
    ASSERT_TRUE(FramesUntil([&] {
        OZGameMode* top = mpGame->GetGameMode(OZGameModeMgr::NoRequest);
        return top != nullptr && top->GetId() == 1;
    }));
}

} // namespace
