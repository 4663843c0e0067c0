// The way from the character select to the chest game on the running game: the
// unlock dialog of a locked zubble, its button and the select screen's chest
// game flow from the menus, from head-to-head use and from a level.

#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZSpinScreen.h"
#include "Game/Menus/OZZubbleSelectScreen.h"
#include "Game/Menus/OZZubbleUnlockDialog.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

// Runs the flow on the started game. The tests ask for screens by type after some frames have
// passed, because screens and modes change over several frames and not inside the call that
// requests them.
class OZZubbleUnlockDialogTest : public oztest::FrontEndTest {
protected:
    // The flag is static, so it outlives the game of one test. The head-to-head test leaves it
    // false, and without this reset the tests that follow in the same process would start from
    // that value.
    ~OZZubbleUnlockDialogTest() override { OZSpinScreen::sApplyWonZubble = true; }
    OZZubbleSelectScreen* OpenSelect(OZZubbleSelectScreen* screen)
    {
        screen->Show();
        Frames(30);
        // The answer is the screen found showing, not the argument, so a screen that failed to
        // appear comes back as null and callers assert on it before use.
        return Shown<OZZubbleSelectScreen>();
    }
    // A null from the lookup passes through the cast unchanged, which lets the message test check
    // the id before it dereferences the result.
    static OZZubbleInfo* Zubble(int id) { return static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(id)); }
    bool InChestGame() const { return MenuChild() == OZMenuMode::ChestGame; }
};

TEST_F(OZZubbleUnlockDialogTest, TheMessageNamesTheStampsOrTheLevelThatUnlockTheZubble)
{
    Start();
    const struct {
        int id;
        const char* message;
    } cases[] = {
        {1, "Frell joins you once you have 3 stamps."},
        {2, "Gim joins you once you beat level 1-3."},
        {4, "Pim joins you once you beat level 2-4."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.id);
        ASSERT_NE(Zubble(entry.id), nullptr);
        // The message is built by a static function from the info alone, so no dialog has to be
        // opened. The condition decides the wording: zubble 1 waits for 3 stamps, while 2 and 4
        // each wait for a level.
        EXPECT_EQ(OZZubbleUnlockDialog::MessageFor(*Zubble(entry.id)), entry.message);
    }
}

TEST_F(OZZubbleUnlockDialogTest, TheDialogShowsTheLockedZubbleAndItsButtonLeadsToTheChestGame)
{
    Start();
    OZZubbleSelectScreen* select = OpenSelect(new OZZubbleSelectScreen());
    ASSERT_NE(select, nullptr);
    // The dialog is meant for a locked zubble, so this confirms that a fresh game still has number
    // 3 locked before the text and icon are examined.
    ASSERT_TRUE(Zubble(3)->IsLocked());

    // Closed with its close button, the dialog leaves the select screen up.
    (new OZZubbleUnlockDialog(Zubble(3), select))->Show();
    Frames(30);
    ASSERT_NE(Shown<OZZubbleUnlockDialog>(), nullptr);
    Tap(ShownView<OZZubbleUnlockDialog>("CloseButton"));
    Frames(30);
    EXPECT_EQ(Shown<OZZubbleUnlockDialog>(), nullptr);
    EXPECT_NE(Shown<OZZubbleSelectScreen>(), nullptr);

    (new OZZubbleUnlockDialog(Zubble(3), select))->Show();
    Frames(30);
    OZZubbleUnlockDialog* dialog = Shown<OZZubbleUnlockDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(dynamic_cast<OZLabel*>(ShownView<OZZubbleUnlockDialog>("Name"))->GetText(), "Orla");
    EXPECT_EQ(dynamic_cast<OZLabel*>(ShownView<OZZubbleUnlockDialog>("Message"))->GetText(),
              "Orla joins you once you have 9 stamps.");
    OZImageView* icon = dynamic_cast<OZImageView*>(ShownView<OZZubbleUnlockDialog>("Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetColor(), OZColor(0, 0, 0, 255)) << "a silhouette";
    ASSERT_EQ(dialog->GetButtons().Size(), 1u);
    EXPECT_EQ(dialog->GetButtonsView(), ShownView<OZZubbleUnlockDialog>("Button"));
    EXPECT_EQ(dialog->GetButtons()[0]->GetLabel()->GetText(), "Win Zubbles");

    Tap(dialog->GetButtons()[0]);
    // The mode changes first and the spin screen appears later, hence two separate waits. Between
    // them, both the dialog and the select screen must already be gone.
    ASSERT_TRUE(FramesUntil([&] { return InChestGame(); }));
    EXPECT_EQ(Shown<OZZubbleUnlockDialog>(), nullptr);
    EXPECT_EQ(Shown<OZZubbleSelectScreen>(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZSpinScreen>() != nullptr; }));
    EXPECT_TRUE(Shown<OZSpinScreen>()->AppliesWonZubble()) << "single-player use keeps the won zubble as the choice";
}

TEST_F(OZZubbleUnlockDialogTest, HeadToHeadUseKeepsAWonZubbleFromBecomingTheSinglePlayerChoice)
{
    Start();
    // Set to true on purpose, so that the false read at the end can only come from the
    // head-to-head flow having cleared it.
    OZSpinScreen::sApplyWonZubble = true;
    OZZubbleSelectScreen* select = OpenSelect(new OZZubbleSelectScreen(1, false, nullptr));
    ASSERT_NE(select, nullptr);
    // The spin button is there, hidden.
    OZView* spin = ShownView<OZZubbleSelectScreen>("SpinButton");
    // The lookup may answer null for this button; the test accepts that as well and objects only
    // to a visible one.
    if (spin != nullptr) {
        EXPECT_TRUE(spin->IsHidden());
    }
    // With the button hidden there is nothing to tap, so the flow is started directly.
    select->StartChestGame();
    ASSERT_TRUE(FramesUntil([&] { return InChestGame() && Shown<OZSpinScreen>() != nullptr; }));
    EXPECT_FALSE(Shown<OZSpinScreen>()->AppliesWonZubble());
}

TEST_F(OZZubbleUnlockDialogTest, FromALevelTheFlowWipesThenReturnsToTheMenusChestGame)
{
    Start();
    // The level is handed over before the mode is requested, so the mode has its level when it
    // starts.
    gpLevelMode->SetLevel(static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(102)));
    mpGame->SetGameMode(OZLevelMode::kModeId);
    // Being the top mode is not enough: the test also waits for the Active state, so that the flow
    // starts from a level that has finished its own entry.
    ASSERT_TRUE(FramesUntil([&] {
        OZGameMode* top = mpGame->GetGameMode(OZGameModeMgr::NoRequest);
        return top == gpLevelMode && top->GetState() == OZGameMode::Active;
    }));
    OZZubbleSelectScreen* select = OpenSelect(new OZZubbleSelectScreen());
    ASSERT_NE(select, nullptr);
    select->StartChestGame();
    // Exactly one frame, to catch the moment when the wipe has begun and the level mode is still
    // on top. A flow that switched modes at once would fail the next check.
    Frame();
    EXPECT_EQ(mpGame->GetGameMode(OZGameModeMgr::NoRequest), gpLevelMode) << "the wipe covers the screen first";
    ASSERT_TRUE(FramesUntil([&] { return InChestGame(); }));
    EXPECT_EQ(Shown<OZZubbleSelectScreen>(), nullptr);
}

} // namespace
