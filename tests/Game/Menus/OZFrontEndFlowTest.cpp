// The front end driven through its screens as a player drives it: taps on the
// title's buttons, the world pages and the level cells of the real bundle's data
// reach the menus through the input manager, and what is on screen is logged
// frame by frame.

#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZSequence.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZWorldPage.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

using oztest::Log;

// Plays the front end from the title through world pages, level select and level, and back, with
// taps and the back key. Most steps are requests that take effect over later frames, so the tests
// wait for a state with FramesUntil, or let an animation pass with a fixed count such as
// Frames(40), which is 0.625 s. Worlds count from 1 and pages from 0, so world 1 is Page(0).
// Profile and menu values that steer the world select are set before it opens.
class OZFrontEndFlowTest : public oztest::FrontEndTest {
protected:
    /// The world page of the index among the page view's cells; null when not shown.
    OZWorldPage* Page(int index)
    {
        std::vector<OZWorldPage*> pages;
        // Collect accepts a null root, so a world screen without views gives no page; the screen
        // itself must exist.
        Collect(WorldScreen()->GetRootView(), pages);
        for (OZWorldPage* page : pages) {
            if (page->GetIndex() == index && page->GetParent() != nullptr) {
                return page;
            }
        }
        return nullptr;
    }
    /// Play with a difficulty chosen, until the world select is up and its pages rest.
    void OpenWorldSelect()
    {
        // A difficulty set while the title is up can move the menu on by itself, as
        // ADifficultyChosenWhileTheTitleIsUpMovesOnToTheWorldSelect shows; the tap on Play follows
        // a frame later.
        gpZubblePlayer->SetDifficulty(2);
        Frame();
        Tap(TitleView("PlayButton"));
        // Up, uncovered by the title's iris wipe, and the pages at rest.
        ASSERT_TRUE(FramesUntil([] {
            return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
                   WorldScreen()->GetPageView()->IsSettled();
        }));
        Frames(8);
    }
    OZLevelCell* Cell(int number)
    {
        OZLevelScreen* levels = WorldScreen()->GetLevelScreen();
        // The level select exists only while open, so a cell asked for before or after that is
        // null. Cells are found by view name and count from 1: Cell(1) is "Level1".
        if (levels == nullptr || levels->GetRootView() == nullptr) {
            return nullptr;
        }
        OZString name;
        name.Format("Level%d", number);
        return dynamic_cast<OZLevelCell*>(levels->GetRootView()->FindChildByName(name));
    }
    /// The alert on screen, or null.
    OZAlertDialog* Alert()
    {
        // Takes the first alert in child order, whereas the base's Shown looks from the topmost
        // view down. A view without a controller is passed over, since dynamic_cast of null gives
        // null.
        for (OZView* view : mpGame->GetScreenLayerView()->GetChildren()) {
            if (OZAlertDialog* alert = dynamic_cast<OZAlertDialog*>(view->GetController())) {
                return alert;
            }
        }
        return nullptr;
    }
};

TEST_F(OZFrontEndFlowTest, TitleToWorldSelectToLevelSelectToALevelStarted)
{
    Start();
    // Switched on after Start, so that the loading and splash frames stay out of mOrder; the
    // direct Record() then enters "title" before anything moves.
    mRecord = true;
    Record();
    EXPECT_EQ(MenuChild(), OZMenuMode::Title);

    OpenWorldSelect();
    EXPECT_EQ(MenuChild(), OZMenuMode::WorldSelect);
    EXPECT_EQ(WorldScreen()->GetCurrentWorld(), 1);
    ASSERT_NE(Page(0), nullptr);
    EXPECT_EQ(WorldScreen()->GetPageView()->GetCurrentPageCell(), Page(0));

    // The current world's folder opens its level select.
    Tap(Page(0));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetLevelScreen() != nullptr; }));
    EXPECT_FALSE(WorldScreen()->GetPageView()->GetEnabledFlag()) << "the pages rest under the level select";
    // Lets the level select finish swinging in before its cells are looked up and tapped.
    Frames(40);
    ASSERT_NE(Cell(1), nullptr);
    ASSERT_NE(Cell(1)->GetLevel(), nullptr);
    EXPECT_EQ(Cell(1)->GetLevel()->GetName(), "W1Level1");

    // A tap on the first level starts it.
    Tap(Cell(1));
    ASSERT_TRUE(FramesUntil([&] { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }));
    ASSERT_NE(gpLevelMode->GetLevelInfo(), nullptr);
    // A level has two names: the info's own, which the cell showed too, and the scene file it
    // loads.
    EXPECT_EQ(gpLevelMode->GetLevelInfo()->GetName(), "W1Level1");
    EXPECT_EQ(gpLevelMode->GetLevelInfo()->GetSceneFileName(), "W1L01");
    // Almost a second for the menus to leave. The world screen object stays, but its root view is
    // gone afterwards, so WorldView() gives null from here on.
    Frames(60);
    EXPECT_FALSE(WorldScreen()->IsPresented());
    EXPECT_EQ(WorldScreen()->GetRootView(), nullptr) << "the views go after the dismissal";
    // An entry is added only on a change, and none while the menus leave. One frame with neither
    // screen presented would add "none" and fail this comparison.
    EXPECT_EQ(mOrder, (Log{"title", "world select", "level select", "level"}));
}

TEST_F(OZFrontEndFlowTest, LevelPlayHandsBackToTheWorldSelectOnceThenTheTitle)
{
    Start();
    OpenWorldSelect();
    Tap(Page(0));
    Frames(40);
    Tap(Cell(1));
    ASSERT_TRUE(FramesUntil([&] { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }));

    // Called while the level mode is on top; it brings the menus back without a SetGameMode here.
    // MenuChild() is -1 until then, so the wait covers the change of mode as well.
    gpMenuMode->ReturnToWorldSelect();
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->IsPresented(); }));
    EXPECT_EQ(WorldScreen()->GetLevelScreen(), nullptr);

    // Leaving for a level again, then back without a word: the title.
    mpGame->SetGameMode(OZLevelMode::kModeId);
    ASSERT_TRUE(FramesUntil([&] { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }));
    // The request for the world select was used up by the first return, so the child to enter is
    // the title again as soon as the level is on.
    EXPECT_EQ(gpMenuMode->GetChildModeToEnter(), OZMenuMode::Title);
    mpGame->SetGameMode(OZMenuMode::kModeId);
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; }));
    EXPECT_TRUE(FramesUntil([] { return TitleScreen()->IsPresented(); }));
}

TEST_F(OZFrontEndFlowTest, BackClosesTheLevelSelectFirstThenReturnsToTheTitle)
{
    Start();
    OpenWorldSelect();
    Tap(Page(0));
    Frames(40);
    ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    Tap(WorldView("BackButton"));
    EXPECT_EQ(WorldScreen()->GetLevelScreen(), nullptr);
    // The level select is gone right after the tap, but the pages are checked only after this
    // pause, when they take touches again.
    Frames(40);
    EXPECT_TRUE(WorldScreen()->GetPageView()->GetEnabledFlag());
    EXPECT_EQ(MenuChild(), OZMenuMode::WorldSelect);

    // The same button now leaves the world select, because no level select is open to close.
    Tap(WorldView("BackButton"));
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; }));
    EXPECT_TRUE(FramesUntil([] { return TitleScreen()->IsPresented(); }));
    EXPECT_EQ(gpMenuMode->GetPreviousChildMode(), OZMenuMode::WorldSelect);
}

TEST_F(OZFrontEndFlowTest, TheHardwareBackKeyPressesTheBackButton)
{
    Start();
    OpenWorldSelect();
    Tap(Page(0));
    Frames(40);
    ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    // The key event has no position and runs no frame itself, so the two frames after it match
    // those that Tap runs.
    gpInputMgr->SendBackEvent();
    Frames(2);
    EXPECT_EQ(WorldScreen()->GetLevelScreen(), nullptr) << "the level select closes first";
    EXPECT_EQ(MenuChild(), OZMenuMode::WorldSelect);
    Frames(40);
    gpInputMgr->SendBackEvent();
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; }));
}

TEST_F(OZFrontEndFlowTest, ATapBesideTheLevelSelectClosesItOnceItHasSwungIn)
{
    Start();
    OpenWorldSelect();
    // No pause after this tap, unlike in the other tests: the level select must still be moving
    // for the next check.
    Tap(Page(0));
    ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    // Still swinging in: the tap beside it is ignored.
    TapAt(20, 320);
    EXPECT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    Frames(40);
    // A tap on the form itself keeps it.
    TapAt(kWidth / 2, 80);
    EXPECT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    // The same point that was ignored during the swing now closes the level select, so the
    // difference lies in the time passed and not in the place.
    TapAt(20, 320);
    EXPECT_EQ(WorldScreen()->GetLevelScreen(), nullptr);
}

TEST_F(OZFrontEndFlowTest, ANonCurrentPageOnlyScrollsALockedOneThenShowsTheAlert)
{
    Start();
    OpenWorldSelect();
    ASSERT_NE(Page(1), nullptr);
    // Tapping a page beside the current one makes it current and does no more, locked or not;
    // opening it or showing the alert takes a second tap.
    Tap(Page(1));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetPageView()->GetCurrentPage() == 1; }));
    EXPECT_EQ(WorldScreen()->GetLevelScreen(), nullptr);
    EXPECT_EQ(Alert(), nullptr);
    // The page index alone does not tell that the row has come to rest, so both are waited for
    // before the second tap.
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetPageView()->IsSettled(); }));
    EXPECT_EQ(gpZubblePlayer->GetCurrentWorld(), 2) << "the page change is the player's current world";
    Frames(8);

    // World 2 is locked: the alert names the world to finish first.
    Tap(Page(1));
    Frames(4);
    EXPECT_EQ(WorldScreen()->GetLevelScreen(), nullptr);
    OZAlertDialog* alert = Alert();
    ASSERT_NE(alert, nullptr);
    OZLabel* title = dynamic_cast<OZLabel*>(alert->GetRootView()->FindChildByName("Title"));
    OZLabel* message = dynamic_cast<OZLabel*>(alert->GetRootView()->FindChildByName("Message"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(message, nullptr);
    // The exact texts come from the bundle's strings and world names, so a change to those data
    // needs a change here.
    EXPECT_EQ(title->GetText(), "LOCKED") << "the alert shows its title in capitals";
    EXPECT_EQ(message->GetText(), "FINISH MEADOW TO OPEN THIS WORLD");
}

TEST_F(OZFrontEndFlowTest, AWorldJustUnlockedIsScrolledToWithTheScreenHeldUntilOneAndAHalfSeconds)
{
    Start();
    // Two separate facts: the player's profile holds the world as open, while the menu holds which
    // world to present as new. Both must be set before Play.
    gpZubblePlayer->SetWorldUnlocked(2);
    gpMenuMode->SetUnlockedWorld(2);
    EXPECT_EQ(gpMenuMode->GetUnlockedWorld(), 2);
    gpZubblePlayer->SetDifficulty(1);
    Frame();
    Tap(TitleView("PlayButton"));
    // OpenWorldSelect is not used here, because it waits for the pages to rest and would miss the
    // start of the sequence, when the back button is invisible and page 0 is current.
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetUnlockSequence() != nullptr; }));
    OZWorldScreen* world = WorldScreen();
    OZView* back = WorldView("BackButton");
    EXPECT_EQ(back->GetAlpha(), 0.0f);
    EXPECT_FALSE(world->GetRootView()->GetEnabledFlag());
    EXPECT_EQ(world->GetPageView()->GetCurrentPage(), 0);

    // Half a second on, the row scrolls to world 2; the screen still ignores touches.
    ASSERT_TRUE(FramesUntil([&] { return world->GetUnlockSequence()->GetNextStep() >= 1; }));
    // World 2 is page 1. The pending world is still 2 here and falls back to -1, meaning none,
    // when the sequence ends.
    EXPECT_EQ(world->GetPageView()->GetCurrentPage(), 1);
    EXPECT_EQ(world->mUnlockedWorld, 2);
    // The tap lands on the back button's place, but the disabled root view keeps it from leaving
    // the world select.
    Tap(back);
    EXPECT_EQ(MenuChild(), OZMenuMode::WorldSelect) << "touches are ignored";
    // The waits follow the sequence's own state rather than a frame count, so a moderate change of
    // its step times does not break them.
    ASSERT_TRUE(FramesUntil([&] { return !world->GetUnlockSequence()->IsRunning(); }));
    EXPECT_EQ(world->mUnlockedWorld, -1);
    EXPECT_EQ(world->mUnlockedLevel, -1);
    EXPECT_TRUE(world->GetRootView()->GetEnabledFlag());
    ASSERT_TRUE(FramesUntil([&] { return back->GetAlpha() == 1.0f; })) << "the back button fades in";
    EXPECT_EQ(world->GetCurrentWorld(), 2);
    EXPECT_EQ(gpZubblePlayer->GetCurrentWorld(), 2);
}

TEST_F(OZFrontEndFlowTest, ALevelJustUnlockedOpensTheLevelSelectByItself)
{
    Start();
    // Only a level is marked as new, no world. The level select then opens with no page tapped, in
    // world 1, to which level 102 belongs.
    gpMenuMode->SetUnlockedLevel(102);
    gpZubblePlayer->SetDifficulty(3);
    Frame();
    Tap(TitleView("PlayButton"));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetLevelScreen() != nullptr; }));
    OZLevelScreen* levels = WorldScreen()->GetLevelScreen();
    EXPECT_EQ(levels->GetLevelToShow(), 102);
    EXPECT_EQ(levels->GetWorld()->GetId(), 1);
    // Cleared once the level select has taken it over; the level to show is then held by that
    // screen.
    EXPECT_EQ(WorldScreen()->mUnlockedLevel, -1);
    EXPECT_FALSE(WorldScreen()->GetPageView()->GetEnabledFlag());
}

TEST_F(OZFrontEndFlowTest, TheWorldOfTheProfileIsTheCurrentPageAndTheSocialPageComesLast)
{
    Start();
    // Set before the world select opens, since the starting page comes from the profile: world 3
    // gives page 2.
    gpZubblePlayer->SetCurrentWorld(3);
    OpenWorldSelect();
    OZWorldScreen* world = WorldScreen();
    // Worlds 1 to 5 of the bundle: pages for 1 to 4 and the social page.
    EXPECT_EQ(world->GetWorlds().Size(), 4u);
    // Four worlds and the social page make five columns, with indexes 0 to 4.
    EXPECT_EQ(world->NumberOfColumns(), 5);
    EXPECT_EQ(world->GetPageView()->GetCurrentPage(), 2);
    ASSERT_NE(Page(2), nullptr);
    EXPECT_EQ(Page(2)->GetWorld()->GetId(), 3);
    // Index 4 is the social page. Counted like the others it would be world 5, so the current
    // world staying 3 shows that this page is left out of the profile.
    world->GetPageView()->ScrollToPage(4, false);
    Frames(4);
    EXPECT_EQ(world->GetCurrentWorld(), 3) << "the social page leaves the profile alone";
    EXPECT_EQ(gpZubblePlayer->GetCurrentWorld(), 3);
    EXPECT_NE(world->GetPageView()->GetCurrentPageCell(), nullptr);
    EXPECT_EQ(world->GetPageView()->GetCurrentPageCell()->GetReuseIdentifier(), "Social");
}

TEST_F(OZFrontEndFlowTest, ButtonsOfScreensNotBuiltYetLeadNowhereAndSaySoOnce)
{
    Start();
    // Every screen of the title's buttons exists now; a class the program lacks
    // still leads nowhere.
    const struct {
        const char* screen;
    } cases[] = {
        {"OZNoSuchScreen"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.screen);
        mLog.Clear();
        // Both calls must fail, but only the first may log. The fixture's constructor resets the
        // log-once memory, so an earlier test in the same process cannot have used up the line.
        EXPECT_FALSE(OZShowMenuScreen(entry.screen));
        EXPECT_FALSE(OZShowMenuScreen(entry.screen));
        Frames(4);
        int lines = 0;
        for (const std::string& line : mLog.Lines()) {
            // Adds 1 for a line that contains the text and 0 otherwise.
            lines += line.find(std::string("the screen ") + entry.screen + " is not built yet") != std::string::npos;
        }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(MenuChild(), OZMenuMode::Title);
        EXPECT_TRUE(TitleScreen()->IsPresented());
    }
    // The hidden buttons.
    EXPECT_TRUE(TitleView("SpinButton")->IsHidden());
    EXPECT_TRUE(TitleView("ReplaysButton")->IsHidden());
}

TEST_F(OZFrontEndFlowTest, ADifficultyChosenWhileTheTitleIsUpMovesOnToTheWorldSelect)
{
    Start();
    gpZubblePlayer->SetDifficulty(1);
    // No button is tapped: the change of difficulty alone makes the title move on.
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->IsPresented(); }));
    EXPECT_FALSE(TitleScreen()->IsPresented());
    // The world screen follows later changes on its difficulty button.
    OZView* difficulty = WorldView("DifficultyButton");
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(dynamic_cast<OZLabel*>(difficulty->FindChildByName("Title"))->GetText(), "Casual");
    // The button found before the change shows the new title without being fetched again: it is
    // relabelled in place, and no refresh is called here.
    gpZubblePlayer->SetDifficulty(3);
    Frames(2);
    EXPECT_EQ(dynamic_cast<OZLabel*>(difficulty->FindChildByName("Title"))->GetText(), "Hardcore");
    EXPECT_EQ(MenuChild(), OZMenuMode::WorldSelect) << "the title's listener left with it";
}

TEST_F(OZFrontEndFlowTest, TheDifficultyButtonShowsTheProfilesDifficulty)
{
    // The second zubble is lit from difficulty 2 up and the third from 3 up; an unlit one has
    // alpha 0.2. So 2 gives 1.0 and 0.2 with "Normal". Values outside 1 to 3 are titled "NONE",
    // though 7 still lights both.
    const struct {
        int difficulty;
        float zubble2;
        float zubble3;
        const char* title;
    } cases[] = {
        {0, 0.2f, 0.2f, "NONE"},     {1, 0.2f, 0.2f, "Casual"}, {2, 1.0f, 0.2f, "Normal"},
        {3, 1.0f, 1.0f, "Hardcore"}, {7, 1.0f, 1.0f, "NONE"},
    };
    Start();
    OpenWorldSelect();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.difficulty);
        // Written to the stat by name and followed by a refresh called by hand, so the mapping is
        // checked without relying on the change reaching the screen.
        gpZubblePlayer->SetStat("Difficulty", entry.difficulty);
        WorldScreen()->RefreshDifficultyButton();
        OZView* button = WorldView("DifficultyButton");
        EXPECT_EQ(button->FindChildByName("Zubble2")->GetAlpha(), entry.zubble2);
        EXPECT_EQ(button->FindChildByName("Zubble3")->GetAlpha(), entry.zubble3);
        EXPECT_EQ(dynamic_cast<OZLabel*>(button->FindChildByName("Title"))->GetText(), entry.title);
    }
}

TEST_F(OZFrontEndFlowTest, ALanguageChangeRelabelsTheTitlesButtons)
{
    Start();
    OZTextButton* play = dynamic_cast<OZTextButton*>(TitleView("PlayButton"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetLabel()->GetText(), "Play");
    // A text that the relabelling must overwrite. The language itself stays the same, so the
    // return of "Play" shows that the message was handled.
    play->GetLabel()->SetText("Spielen");
    // Immediate delivers within the call, which is why the label is checked without a frame in
    // between.
    gpMessageMgr->PostMessage(OZMsg::LanguageChanged(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(play->GetLabel()->GetText(), "Play");
    EXPECT_EQ(play->GetLabel()->GetParent() != nullptr, true);
    EXPECT_EQ(dynamic_cast<OZTextButton*>(TitleView("SpinButton"))->GetLabel()->GetText(), "Win Zubbles");
}

TEST_F(OZFrontEndFlowTest, AHeadToHeadRequestIsActedOnAtTheNextTitleOnly)
{
    Start();
    // Asked for with the title already up, so it takes the trip to the level mode and back to
    // reach the next title, where it is acted on and cleared.
    OZTitleMode::GetInstance()->RequestHeadToHead();
    mpGame->SetGameMode(OZLevelMode::kModeId);
    ASSERT_TRUE(FramesUntil([&] { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }));
    mLog.Clear();
    mpGame->SetGameMode(OZMenuMode::kModeId);
    ASSERT_TRUE(FramesUntil([] { return TitleScreen()->IsPresented(); }));
    Frames(2);
    EXPECT_FALSE(OZTitleMode::GetInstance()->IsHeadToHeadRequested());
    EXPECT_NE(Shown<OZHeadToHeadScreen>(), nullptr) << "the set-up is open again";
}

TEST_F(OZFrontEndFlowTest, TheChestGameReturnsToTheChildThatWasCurrentBefore)
{
    Start();
    OpenWorldSelect();
    // The chest game is waited for by its id alone, since nothing on its screen is touched.
    gpMenuMode->SetChildMode(OZMenuMode::ChestGame);
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::ChestGame; }));
    EXPECT_EQ(gpMenuMode->GetPreviousChildMode(), OZMenuMode::WorldSelect);
    gpMenuMode->ReturnToPreviousChildMode();
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    EXPECT_TRUE(FramesUntil([] { return WorldScreen()->IsPresented(); }));
    // Returning counts as a change too: the previous child is now the one just left, the chest
    // game, not the one before it.
    EXPECT_EQ(gpMenuMode->GetPreviousChildMode(), OZMenuMode::ChestGame);
}

} // namespace
