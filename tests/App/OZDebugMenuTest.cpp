// The debug menu: the "System" rows and what each press does, the debug-draw
// toggles over the scenes of the current mode, the "Reset Game?" alert, the
// glyph-page viewer, categories of delegates, the information panel and the
// game object's menu.

#include "Code/App/OZDebugMenu.h"

#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/App/OZTextButtonTableCell.h"
#include "Code/Core/OZStats.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontGlyphPage.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZTextureAtlas.h"
#include "Code/Scene/OZScene.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTableIndex.h"
#include "Code/UI/OZTextButton.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

/// A category whose rows name their press counts; the rows in `mClosing` close the menu.
class CountingDelegate : public OZDebugMenuDelegate {
public:
    // The row count is kept as the size of mPresses, with each count starting at 0.
    CountingDelegate(std::string name, int rows, Log& log) : mName(std::move(name)), mPresses(rows, 0), mLog(log) {}

    OZString GetDebugCategoryName() const override { return mName; }
    int GetDebugItemCount() const override { return static_cast<int>(mPresses.size()); }
    OZString GetDebugItemName(int row) const override
    {
        if (row < 0 || row >= GetDebugItemCount()) {
            return "";
        }
        // The count is part of the name, so a cell that wasn't refreshed after a press shows an
        // outdated text: row 1 of "First" reads "First 1 x0" before its first press and "First 1
        // x1" after it.
        return mName + " " + std::to_string(row) + " x" + std::to_string(mPresses[static_cast<size_t>(row)]);
    }
    // Logs the press even for a row out of range, but counts it only when the row has an entry.
    // The result is true for a row in mClosing, which asks the menu to close.
    bool OnDebugItemPressed(int row) override
    {
        mLog.push_back(mName + ":press " + std::to_string(row));
        if (row >= 0 && row < GetDebugItemCount()) {
            ++mPresses[static_cast<size_t>(row)];
        }
        return std::find(mClosing.begin(), mClosing.end(), row) != mClosing.end();
    }
    void OnDebugMenuClosed(int lastPressedRow) override
    {
        mLog.push_back(mName + ":closed " + std::to_string(lastPressedRow));
    }
    void AddDebugInfoLines(OZArray<OZString>& lines) override
    {
        lines.Append(mName + " line 1");
        lines.Append(mName + " line 2");
    }

    std::string mName;
    std::vector<int> mPresses;
    std::vector<int> mClosing;
    // A reference to the test's own log, so the log must outlive the delegate. Delegates that
    // share one log leave their calls in a single order across categories.
    Log& mLog;
};

/// A game whose resets are counted.
class ResetCountingGame : public oztest::UIGame {
public:
    // Doesn't call the base class, so a confirmed reset changes nothing but the count and the test
    // can go on with the same game.
    void ResetGame() override { ++mResets; }
    int mResets = 0;
};

// Gives an empty string for a null button or a button without a label, so callers can compare
// without checking first.
std::string ButtonText(const OZTextButton* button)
{
    return button != nullptr && button->GetLabel() != nullptr ? std::string(button->GetLabel()->GetText()) : "";
}

/// The first text button under `view` (depth first) whose text is `text`.
OZTextButton* FindButton(OZView* view, const std::string& text)
{
    // The view itself is tested before its children. A text button with another text doesn't end
    // the search: its own children are still looked through.
    if (OZTextButton* button = dynamic_cast<OZTextButton*>(view)) {
        if (ButtonText(button) == text) {
            return button;
        }
    }
    for (size_t i = 0; i < view->GetChildren().Size(); ++i) {
        if (OZTextButton* found = FindButton(view->GetChildren()[i], text)) {
            return found;
        }
    }
    return nullptr;
}

class OZDebugMenuTest : public oztest::ScreenTest {
protected:
    // Tests that read no pixels keep the default of false; the GL fixture below passes true.
    explicit OZDebugMenuTest(bool gl = false) : ScreenTest(gl) {}

    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // for here before the game is replaced.
        if (IsSkipped()) {
            return;
        }
        // Emptied first on purpose: with a single reset the new game would be constructed while
        // the old one still existed.
        mpGame.reset();
        mpGame.reset(mpResetGame = new ResetCountingGame());
    }
    void TearDown() override
    {
        // The menu is deleted while the game that shows it is still there, before the base class
        // tears down.
        mpMenu.reset();
        ScreenTest::TearDown();
    }

    /// A new menu, shown, its slide in done.
    OZDebugMenu* ShowMenu()
    {
        // Replaces a menu left from an earlier call. The new one is constructed before the old one
        // is deleted, and pointers to the old one are invalid afterwards.
        mpMenu.reset(new OZDebugMenu());
        mpMenu->Show();
        Frames(0.5);
        return mpMenu.get();
    }
    /// A mode (id 0, current) with scenes whose touch bits start as given.
    std::vector<OZScene*> EnterModeWithScenes(std::initializer_list<bool> touchBits)
    {
        std::vector<OZScene*> scenes;
        OZGameMode* mode = new OZGameMode();
        for (bool bit : touchBits) {
            OZScene* scene = new OZScene();
            if (bit) {
                scene->GetDebugDrawFlags().SetBit(OZScene::DebugDrawTouchAreas);
            }
            mode->AddScene(scene);
            scenes.push_back(scene);
        }
        mpGame->GetModeMgr()->AddMode(mode, 0);
        // The request is only noted; the update below makes the switch, and the check after it
        // confirms that the mode is current before a test relies on its scenes.
        mpGame->GetModeMgr()->RequestMode(0);
        mpGame->GetModeMgr()->Update();
        EXPECT_EQ(mpGame->GetGameMode(OZGameModeMgr::NoRequest), mode);
        return scenes;
    }
    /// A tap at the centre of a view.
    void Press(OZView* view)
    {
        // A fatal check in a helper leaves only the helper. A null view is reported and nothing is
        // tapped, but the calling test carries on.
        ASSERT_NE(view, nullptr);
        const OZRect f = view->GetFrame();
        // The centre is given in the view's own coordinates and converted to the screen, so nested
        // views and scrolled cells are hit correctly. A view of 320 by 80 is tapped 160 and 40
        // from its origin.
        const OZVector2 centre = view->GetScreenOrigin(OZVector2(f.width / 2.0f, f.height / 2.0f));
        Tap(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    /// The visible cell of a row, or null.
    OZTextButtonTableCell* Cell(int row)
    {
        for (OZTableCell* cell : mpMenu->GetTableView()->GetCells()) {
            // Matches by the row a cell currently shows, not by its place in the list. Slots can
            // be null, and a row scrolled out of sight has no cell.
            if (cell != nullptr && cell->GetIndex() == row) {
                return dynamic_cast<OZTextButtonTableCell*>(cell);
            }
        }
        return nullptr;
    }

    std::unique_ptr<OZDebugMenu> mpMenu;
    // Not an owner: it points at the game held by mpGame and is valid only as long as that game
    // is.
    ResetCountingGame* mpResetGame = nullptr;
    oztest::LogCapture mLogCapture;
};

TEST_F(OZDebugMenuTest, SystemRowsAreNamedInOrderAndOthersAreUnknown)
{
    OZDebugMenu* menu = ShowMenu();
    // The layout "DebugMenu" splits the screen into its two halves.
    OZView* root = menu->GetRootView();
    ASSERT_NE(root->FindChildByName("LeftView"), nullptr);
    // The screen is 640 by 480, so each half is 320 wide and the right one starts at x = 320.
    EXPECT_EQ(root->FindChildByName("LeftView")->GetFrame(), OZRect(0, 0, 320, 480));
    EXPECT_EQ(root->FindChildByName("RightView")->GetFrame(), OZRect(320, 0, 320, 480));
    // The list fills the left half under the category row.
    const OZRect list = menu->GetTableView()->GetFrame();
    const OZRect category = menu->GetCategoryButton()->GetFrame();
    EXPECT_EQ(list.x, 0.0f);
    EXPECT_EQ(list.width, 320.0f);
    // The list starts at or below the bottom of the category row and must end exactly at 480, so
    // its height is whatever the row leaves over.
    EXPECT_GE(list.y, category.y + category.height);
    EXPECT_EQ(list.y + list.height, 480.0f);
    EXPECT_EQ(menu->NumberOfRows(), 23);
    // At 80 units a row, 23 rows need 1840 units and the list has less than 480. Only part of the
    // rows have cells at one time, which is why Cell can return null.
    EXPECT_EQ(menu->CellSize(nullptr), OZSize(1.0f, 80.0f));
    // Picks rows from each part of the list and then the borders: 22 is the last valid row, 23 the
    // first one past it, and -1 lies before the start.
    const std::vector<std::pair<int, std::string>> names = {
        {0, "Reset Mode"},
        {1, "Reset Game"},
        {2, "Unlock Achievements"},
        {3, "Re-lock Achievements"},
        {4, "Draw Scene Touch: N/A"},
        {5, "Draw Scene Collision: N/A"},
        {6, "Draw Scene Physics: N/A"},
        {7, "Draw Scene Draw Volumes: N/A"},
        {8, "Texture Report"},
        {12, "UI Draw Report"},
        {16, "Font Report"},
        {17, "InfoMgr Report"},
        {19, "(Android) Hardware Back"},
        {20, "Show Review Dialog"},
        {21, "Profile PNG Decoding"},
        {22, "Render Context Reset"},
        {23, "Unknown"},
        {-1, "Unknown"},
        {1000, "Unknown"},
    };
    for (const auto& [row, name] : names) {
        EXPECT_EQ(std::string(menu->GetRowName(row)), name) << row;
    }
    // The cells show the names, and come from the table's reuse pool once made.
    OZTextButtonTableCell* first = Cell(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ButtonText(first->GetTextButton()), "Reset Mode");
    EXPECT_EQ(first->GetReuseIdentifier(), "Default");
    // Sets of pointers compare which cells exist and ignore their order, since the pool may hand a
    // cell to another row.
    std::set<OZTableCell*> before;
    for (OZTableCell* cell : menu->GetTableView()->GetCells()) {
        before.insert(cell);
    }
    menu->GetTableView()->ReloadData(false);
    std::set<OZTableCell*> after;
    for (OZTableCell* cell : menu->GetTableView()->GetCells()) {
        after.insert(cell);
    }
    EXPECT_EQ(after, before) << "the reloaded rows took their cells back from the pool";
}

TEST_F(OZDebugMenuTest, EveryRowIsSafeToPressWithoutTheServicesAndTheRightOnesCloseTheMenu)
{
    // No scenes, achievements, renderer, fonts or review prompt: each command
    // finds nothing to do, and only the commands that close the menu close it.
    EnterModeWithScenes({});
    // ResetGame isn't in the list, because pressing it only opens the alert and leaves the menu up
    // behind it.
    const std::vector<int> closing = {OZDebugMenu::ResetMode, OZDebugMenu::HardwareBack, OZDebugMenu::ShowReviewDialog,
                                      OZDebugMenu::RenderContextReset};
    // Runs one row past each end, from -1 to the row count, so both unknown rows are pressed too:
    // 25 presses for 23 rows.
    for (int row = -1; row <= OZDebugMenu::SystemRowCount; ++row) {
        SCOPED_TRACE(row);
        // A fresh menu for each row, as the previous press may have closed the last one.
        OZDebugMenu* menu = ShowMenu();
        const std::string before = menu->GetRowName(row);
        menu->PressRow(row);
        Frames(0.5);
        const bool closes = std::find(closing.begin(), closing.end(), row) != closing.end();
        EXPECT_EQ(menu->IsPresented(), !closes);
        // The row is remembered even when it is unknown, so -1 and 23 are expected here as well.
        EXPECT_EQ(menu->GetLastPressedRow(), row);
        EXPECT_EQ(std::string(menu->GetRowName(row)), before) << "no scene: the toggles stay N/A";
        if (row == OZDebugMenu::ResetGame) {
            // The alert in the debug view; "No" is pressed to go on.
            OZTextButton* no = FindButton(mpGame->GetDebugView(), "No");
            ASSERT_NE(no, nullptr);
            Press(no);
            Frames(0.5);
        }
        // Checked for each row, so an alert left behind is reported with the row that opened it.
        EXPECT_TRUE(mpGame->GetDebugView()->GetChildren().IsEmpty());
    }
    EXPECT_EQ(mpResetGame->mResets, 0);
}

TEST_F(OZDebugMenuTest, DebugDrawTogglesFlipEachSceneOnItsOwnAndReadTheFirst)
{
    // The two scenes start with different touch bits. That tells flipping each scene apart from
    // setting both to one value: {off, on} becomes {on, off} and then {off, on} again, whereas a
    // common value would make them equal.
    std::vector<OZScene*> scenes = EnterModeWithScenes({false, true});
    OZDebugMenu* menu = ShowMenu();
    // With mixed scenes the row shows the state of the first one, here off, although the second is
    // on.
    EXPECT_EQ(std::string(menu->GetRowName(OZDebugMenu::DrawSceneTouch)), "Draw Scene Touch: Off");

    // Pressed through its cell: the button shows the new state at once.
    OZTextButtonTableCell* cell = Cell(OZDebugMenu::DrawSceneTouch);
    ASSERT_NE(cell, nullptr);
    // Goes the whole way from a tap on the screen through the cell's button to the row. The
    // presses further down call PressRow directly.
    Press(cell->GetTextButton());
    EXPECT_EQ(menu->GetLastPressedRow(), OZDebugMenu::DrawSceneTouch);
    EXPECT_TRUE(scenes[0]->GetDebugDrawFlags().TestBit(OZScene::DebugDrawTouchAreas));
    EXPECT_FALSE(scenes[1]->GetDebugDrawFlags().TestBit(OZScene::DebugDrawTouchAreas));
    // The cell pointer is the one fetched before the press, so the text must have changed in that
    // same cell.
    EXPECT_EQ(ButtonText(cell->GetTextButton()), "Draw Scene Touch: On");
    Press(cell->GetTextButton());
    EXPECT_FALSE(scenes[0]->GetDebugDrawFlags().TestBit(OZScene::DebugDrawTouchAreas));
    EXPECT_TRUE(scenes[1]->GetDebugDrawFlags().TestBit(OZScene::DebugDrawTouchAreas)) << "back where it was";
    EXPECT_EQ(ButtonText(cell->GetTextButton()), "Draw Scene Touch: Off");

    struct Case {
        int row;
        uint32_t bit;
        const char* on;
    };
    // These three bits start clear in both scenes, so one press must set them in both.
    for (const Case c :
         {Case{OZDebugMenu::DrawSceneCollision, OZScene::DebugDrawCollisionAreas, "Draw Scene Collision: On"},
          Case{OZDebugMenu::DrawScenePhysics, OZScene::DebugDrawPhysics, "Draw Scene Physics: On"},
          Case{OZDebugMenu::DrawSceneDrawVolumes, OZScene::DebugDrawVolumes, "Draw Scene Draw Volumes: On"}}) {
        SCOPED_TRACE(c.row);
        menu->PressRow(c.row);
        for (OZScene* scene : scenes) {
            EXPECT_TRUE(scene->GetDebugDrawFlags().TestBit(c.bit));
            // Only that bit of the four moved.
            int set = 0;
            // Counts the flags set at bit positions 0 to 3.
            for (uint32_t bit = 0; bit < 4; ++bit) {
                set += scene->GetDebugDrawFlags().TestBit(bit) ? 1 : 0;
            }
            // The first scene has just the bit under test. The second also has the touch bit it
            // started with, so it has two.
            EXPECT_EQ(set, 1 + (scene == scenes[1] ? 1 : 0));
        }
        EXPECT_EQ(std::string(menu->GetRowName(c.row)), c.on);
        // The second press clears the bit again, which gives the next case the same starting bits
        // and keeps the expected counts valid.
        menu->PressRow(c.row);
        EXPECT_FALSE(scenes[0]->GetDebugDrawFlags().TestBit(c.bit));
    }
    EXPECT_TRUE(menu->IsPresented()) << "toggles leave the menu open";
}

TEST_F(OZDebugMenuTest, ResetModeRestartsTheCurrentModeAndCloses)
{
    /// A mode that counts its entries and exits.
    class CountingMode : public OZGameMode {
    public:
        // Counts and then calls the base class, so the mode still goes through its normal entry.
        void Enter() override
        {
            ++mEntries;
            OZGameMode::Enter();
        }
        void OnExited() override
        {
            ++mExits;
            OZGameMode::OnExited();
        }
        int mEntries = 0;
        int mExits = 0;
    };
    CountingMode* mode = new CountingMode();
    // An id other than 0, so a reset that asked for a default id of 0 instead of the current mode
    // would fail.
    mpGame->GetModeMgr()->AddMode(mode, 3);
    mpGame->GetModeMgr()->RequestMode(3);
    mpGame->GetModeMgr()->Update();
    ASSERT_EQ(mode->mEntries, 1);
    OZDebugMenu* menu = ShowMenu();
    menu->PressRow(OZDebugMenu::ResetMode);
    // The request names the current mode again; the manager's next update
    // takes it out and back in.
    EXPECT_EQ(mpGame->GetModeMgr()->GetRequestedId(), 3);
    // Two updates must end in exactly one exit and two entries in total. A request that stayed
    // pending would restart the mode again and push the counts higher.
    mpGame->GetModeMgr()->Update();
    mpGame->GetModeMgr()->Update();
    EXPECT_EQ(mode->mExits, 1);
    EXPECT_EQ(mode->mEntries, 2);
    EXPECT_EQ(mpGame->GetModeMgr()->GetCurrentMode(), mode);
    // The press only starts the closing; the menu counts as presented until its slide out is done.
    Frames(0.5);
    EXPECT_FALSE(menu->IsPresented());
}

TEST_F(OZDebugMenuTest, ResetGameAsksFirstAndOnlyYesResetsAndCloses)
{
    OZDebugMenu* menu = ShowMenu();
    menu->PressRow(OZDebugMenu::ResetGame);
    // Gives the alert time to settle before its buttons are looked up and tapped at their place on
    // the screen.
    Frames(0.5);
    OZTextButton* no = FindButton(mpGame->GetDebugView(), "No");
    ASSERT_NE(no, nullptr);
    EXPECT_NE(FindButton(mpGame->GetDebugView(), "Yes"), nullptr);
    Press(no);
    Frames(0.5);
    EXPECT_EQ(mpResetGame->mResets, 0);
    EXPECT_TRUE(menu->IsPresented()) << "\"No\" leaves the menu open";

    // Asks again with a new alert. Its buttons are searched for anew, since those of the first
    // alert went with it.
    menu->PressRow(OZDebugMenu::ResetGame);
    Frames(0.5);
    OZTextButton* yes = FindButton(mpGame->GetDebugView(), "Yes");
    ASSERT_NE(yes, nullptr);
    Press(yes);
    Frames(0.5);
    // Exactly one, which also shows that the earlier "No" added nothing.
    EXPECT_EQ(mpResetGame->mResets, 1);
    EXPECT_FALSE(menu->IsPresented());
    EXPECT_TRUE(mpGame->GetDebugView()->GetChildren().IsEmpty()) << "the alert went at the next update";
}

TEST_F(OZDebugMenuTest, TheResetAlertOutlivingItsMenuReachesNoOne)
{
    OZDebugMenu* menu = ShowMenu();
    menu->PressRow(OZDebugMenu::ResetGame);
    Frames(0.5);
    // The menu is deleted while its alert is up; "Yes" then resets nothing.
    mpMenu.reset();
    OZTextButton* yes = FindButton(mpGame->GetDebugView(), "Yes");
    ASSERT_NE(yes, nullptr);
    Press(yes);
    Frames(0.5);
    // A count of 0 means the alert's answer no longer leads to a reset once the menu that asked is
    // gone, while the alert itself still closes.
    EXPECT_EQ(mpResetGame->mResets, 0);
    EXPECT_TRUE(mpGame->GetDebugView()->GetChildren().IsEmpty());
}

TEST_F(OZDebugMenuTest, ProfilePNGDecodingDecodesEveryImageOfTheResolutionFolderDeep)
{
    // Of the four files two count: a.png, and b.png one folder deeper. The broken file must
    // neither be counted nor stop the walk, and outside.png lies outside the "100" folder.
    PutPng("100/Images/a.png", 4, 4, 0xFF0000FFu);
    PutPng("100/Images/Sub/b.png", 2, 2, 0xFF00FF00u);
    PutFile("100/Images/Sub/broken.png", "not a png");
    PutPng("Images/outside.png", 2, 2, 0xFFFFFFFFu);
    OZDebugMenu* menu = ShowMenu();
    // Drops what showing the menu has logged, so the line found below can only come from the
    // press.
    mLogCapture.Clear();
    menu->PressRow(OZDebugMenu::ProfilePNGDecoding);
    EXPECT_TRUE(mLogCapture.Contains("Profile PNG decoding: 2 images decoded"));
    EXPECT_TRUE(menu->IsPresented());
}

TEST_F(OZDebugMenuTest, InfoMgrReportLogsEachManager)
{
    OZDebugMenu* menu = ShowMenu();
    mLogCapture.Clear();
    menu->PressRow(OZDebugMenu::InfoMgrReport);
    EXPECT_TRUE(mLogCapture.Contains("View infos: "));
}

TEST_F(OZDebugMenuTest, OnlySystemMeansTheCategoryButtonDoesNothing)
{
    OZDebugMenu* menu = ShowMenu();
    ASSERT_EQ(menu->GetCategoryNames().Size(), 1u);
    EXPECT_EQ(ButtonText(menu->GetCategoryButton()), "System");
    // With one category the step to the next wraps from 0 straight back to 0, so category, text
    // and row count stay as they were.
    Press(menu->GetCategoryButton());
    EXPECT_EQ(menu->GetCurrentCategory(), 0);
    EXPECT_EQ(ButtonText(menu->GetCategoryButton()), "System");
    EXPECT_EQ(menu->NumberOfRows(), 23);
}

TEST_F(OZDebugMenuTest, CategoriesOfDelegatesWrapAndTheirRowsPressAndClose)
{
    Log log;
    CountingDelegate first("First", 3, log);
    CountingDelegate second("Second", 40, log);
    // Row 2 of "First" is the one that closes the menu; "Second" has none.
    first.mClosing = {2};
    mpMenu.reset(new OZDebugMenu());
    mpMenu->AddDelegate(&first);
    // A null delegate is ignored and leaves no gap: the names are "System", "First" and "Second",
    // so the second real delegate is category 2.
    mpMenu->AddDelegate(nullptr);
    mpMenu->AddDelegate(&second);
    OZDebugMenu* menu = mpMenu.get();
    ASSERT_EQ(menu->GetCategoryNames().Size(), 3u);
    EXPECT_EQ(std::string(menu->GetCategoryNames()[1]), "First");
    EXPECT_EQ(std::string(menu->GetCategoryNames()[2]), "Second");
    menu->Show();
    Frames(0.5);

    // The button moves on, wrapping to "System"; the list follows.
    const std::vector<std::pair<std::string, int>> walk = {{"First", 3}, {"Second", 40}, {"System", 23}, {"First", 3}};
    for (const auto& [name, rows] : walk) {
        Press(menu->GetCategoryButton());
        EXPECT_EQ(ButtonText(menu->GetCategoryButton()), name);
        EXPECT_EQ(menu->NumberOfRows(), rows);
        // Looked up again after each switch, because the reloaded list may give row 0 another
        // cell.
        OZTextButtonTableCell* cell = Cell(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(ButtonText(cell->GetTextButton()), std::string(menu->GetRowName(0)));
    }
    EXPECT_EQ(menu->GetCurrentCategory(), 1);

    // A press that keeps the menu open shows the row's name again.
    OZTextButtonTableCell* cell = Cell(1);
    ASSERT_NE(cell, nullptr);
    Press(cell->GetTextButton());
    EXPECT_EQ(ButtonText(cell->GetTextButton()), "First 1 x1");
    EXPECT_TRUE(menu->IsPresented());
    // A closing row: the menu goes, and the category hears the last row once it has.
    Press(Cell(2)->GetTextButton());
    // Compared before any frame has passed: the press is logged, but the closing isn't yet, as the
    // menu is still sliding out.
    EXPECT_EQ(log, (Log{"First:press 1", "First:press 2"}));
    Frames(0.5);
    EXPECT_FALSE(menu->IsPresented());
    EXPECT_EQ(log.back(), "First:closed 2");

    // Shown again: the category stays; closed without a press, no one hears it.
    log.clear();
    menu->Show();
    Frames(0.5);
    EXPECT_EQ(ButtonText(menu->GetCategoryButton()), "First");
    // Showing the menu clears the last pressed row but keeps the category. The -1 is also why
    // closing with "X" reports nothing to the delegate.
    EXPECT_EQ(menu->GetLastPressedRow(), -1);
    Press(FindButton(menu->GetRootView(), "X"));
    Frames(0.5);
    EXPECT_FALSE(menu->IsPresented());
    EXPECT_TRUE(log.empty());
}

TEST_F(OZDebugMenuTest, TheInformationPanelIsRebuiltAtEachPresentation)
{
    OZStats stats([this] { return mNow; });
    // Asking for a timer by name creates it, so the statistics have an "Update" line to find.
    stats.GetTimer("Update");
    // Declared after the statistics and so destroyed before them, which ends the override of the
    // global while its target still exists.
    oztest::ScopedGlobal<OZStats> setStats(gpStats, &stats);
    Log log;
    CountingDelegate first("First", 1, log);
    CountingDelegate second("Second", 1, log);
    mpMenu.reset(new OZDebugMenu());
    mpMenu->AddDelegate(&first);
    mpMenu->AddDelegate(&second);
    // The second round is what shows a rebuild: a panel added beside the old one would give two,
    // and lines appended to it would give too many children.
    for (int presentation = 0; presentation < 2; ++presentation) {
        SCOPED_TRACE(presentation);
        mpMenu->Show();
        Frames(0.5);
        OZView* info = mpMenu->GetInfoView();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetName(), "TextView");
        int panels = 0;
        // Looks at the panel's siblings, since a leftover panel would sit next to the new one
        // under the same name.
        for (OZView* child : info->GetParent()->GetChildren()) {
            panels += child->GetName() == "TextView" ? 1 : 0;
        }
        EXPECT_EQ(panels, 1);
        // One line from the menu itself, then each delegate's lines in the order in which they
        // were added.
        const std::vector<std::string> lines = {"Build Version: Unknown", "First line 1", "First line 2",
                                                "Second line 1", "Second line 2"};
        // The extra child is the statistics label, which comes last: five lines and one label make
        // six.
        ASSERT_EQ(info->GetChildren().Size(), lines.size() + 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            OZLabel* label = dynamic_cast<OZLabel*>(info->GetChildren()[i]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(std::string(label->GetText()), lines[i]);
            // The lines are 30 units apart: 0, 30, 60, 90 and 120.
            EXPECT_EQ(label->GetFrame().y, 30.0f * static_cast<float>(i)) << "relative frames in content units";
        }
        OZLabel* statsLabel = mpMenu->GetStatsLabel();
        ASSERT_EQ(statsLabel, info->GetChildren()[lines.size()]);
        EXPECT_NE(std::string(statsLabel->GetText()).find("Update:"), std::string::npos);
        // Each "UpdateUI" shows the statistics again.
        stats.GetTimer("A Timer");
        Frame(0.0625);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check. The timer was made after "Update" and must still be listed first.
        EXPECT_EQ(std::string(statsLabel->GetText()).rfind("A Timer:", 0), 0u);
        mpMenu->Dismiss(nullptr);
        Frames(0.5);
    }
}

TEST_F(OZDebugMenuTest, TheGameObjectsMenuHasItsCategoryOnlyWithRows)
{
    // CreateDebugMenu returns a plain pointer that the test takes over and deletes.
    std::unique_ptr<OZDebugMenu> engine(mpGame->CreateDebugMenu());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetCategoryNames().Size(), 1u);

    class RowGame : public oztest::UIGame {
    public:
        OZString GetDebugCategoryName() const override { return "Game"; }
        // Two rows are enough for the game to get a category of its own. The plain game above has
        // none, so its menu holds "System" alone.
        int GetDebugItemCount() const override { return 2; }
    };
    mpGame.reset();
    mpGame.reset(new RowGame());
    std::unique_ptr<OZDebugMenu> game(mpGame->CreateDebugMenu());
    ASSERT_EQ(game->GetCategoryNames().Size(), 2u);
    EXPECT_EQ(std::string(game->GetCategoryNames()[1]), "Game");
}

/// The glyph-page viewer needs fonts on a GL context.
class OZDebugMenuGLTest : public OZDebugMenuTest {
protected:
    // Asks the base fixture for a GL context.
    OZDebugMenuGLTest() : OZDebugMenuTest(true) {}

    /// The viewers on the game's root view.
    std::vector<OZImageView*> Viewers()
    {
        std::vector<OZImageView*> viewers;
        for (OZView* child : mpGame->GetRootView()->GetChildren()) {
            if (child->GetName() == OZDebugMenu::kGlyphPageViewName) {
                // The cast gives null for a view that has the name but isn't an image view; the
                // test checks for that before using the entry.
                viewers.push_back(dynamic_cast<OZImageView*>(child));
            }
        }
        return viewers;
    }
};

TEST_F(OZDebugMenuGLTest, FontReportWalksTheGlyphPagesThenShowsNone)
{
    ASSERT_NE(gpFontMgr, nullptr);
    gPlatformSettings.mResolutionScale = 0.5f;
    // Two glyphs this large fill more than one page. At least two pages are required below, or the
    // walk from page to page would have nothing to show.
    std::vector<unsigned char> big(500 * 500, 1);
    gpFontMgr->AddGlyph(big.data(), 500, 500, 500, 0, 0, 0, 0, 24);
    gpFontMgr->AddGlyph(big.data(), 500, 500, 500, 0, 0, 0, 0, 24);
    const size_t pages = gpFontMgr->GetGlyphPages().Size();
    ASSERT_GE(pages, 2u);
    OZDebugMenu* menu = ShowMenu();
    // Every page in turn, then none, then the first again.
    for (size_t press = 0; press < 2 * (pages + 1); ++press) {
        SCOPED_TRACE(press);
        menu->PressRow(OZDebugMenu::FontReport);
        const size_t page = press % (pages + 1);
        const std::vector<OZImageView*> viewers = Viewers();
        if (page == pages) {
            EXPECT_TRUE(viewers.empty());
            continue;
        }
        // Exactly one: the viewer of the page before must be gone or reused, not covered by
        // another.
        ASSERT_EQ(viewers.size(), 1u);
        ASSERT_NE(viewers[0], nullptr);
        // Both sides become plain texture pointers, so this compares identity: the viewer shows
        // the page's own texture and not a copy.
        EXPECT_EQ(static_cast<const OZTexture*>(viewers[0]->GetTexture()),
                  static_cast<const OZTexture*>(gpFontMgr->GetGlyphPages()[page]->GetTexture()));
        EXPECT_EQ(viewers[0]->GetFrame(), OZRect(0.0f, 0.0f, 512.0f, 512.0f));
    }
    EXPECT_TRUE(menu->IsPresented());
}

TEST_F(OZDebugMenuGLTest, TheMenuDrawsItsGreyHalvesOverTheDimmedScreen)
{
    OZView* white = new OZView(OZRect::Unit);
    // White lies beneath the menu, so a panel that let the screen through would come out lighter
    // than the grey of 90.
    white->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 255, 255, 255));
    ScreenLayer()->AddChild(white);
    ShowMenu();
    DrawUI(mpGame->GetRootView());
    // The panels' grey at the corners the halves leave free of their parts.
    EXPECT_TRUE(oztest::NearRGB(Pixel(2, 2), oztest::RGBA8{90, 90, 90, 0}, 2));
    EXPECT_TRUE(oztest::NearRGB(Pixel(637, 477), oztest::RGBA8{90, 90, 90, 0}, 2));
    // A row's button is drawn over the left half's grey.
    OZTextButtonTableCell* cell = Cell(0);
    ASSERT_NE(cell, nullptr);
    // Four units inside the button, near its corner and away from the text in the middle.
    const OZVector2 corner = cell->GetTextButton()->GetScreenOrigin(OZVector2(4.0f, 4.0f));
    EXPECT_FALSE(oztest::NearRGB(Pixel(static_cast<int>(corner.x), static_cast<int>(corner.y)),
                                 oztest::RGBA8{90, 90, 90, 0}, 2));
}

} // namespace
