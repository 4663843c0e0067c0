// The character select on the running game: the table of zubble records from
// the bundle's data, what locked zubbles show, taps on the cells through the
// input manager, and what a choice writes in single-player and head-to-head use.

#include "Code/Core/OZNames.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageRequestView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleSelectScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

// The tests put a select screen up on the running game, find its cells by zubble id and compare
// their colours, labels and buttons with the zubble records. A tap goes through the input manager,
// and its effect is read from the player's stats, the level mode and the count of
// PlayerZubbleChanged messages. Unlocks and player choices are set before the screen opens, so
// that the cells are built from them. The cell helpers need a select screen that is up.
class OZZubbleSelectScreenTest : public oztest::FrontEndTest {
protected:
    OZZubbleSelectScreen* Open(OZZubbleSelectScreen* screen)
    {
        screen->Show();
        Frames(30);
        // Looks the screen up by type instead of returning the argument, so the result is null
        // when no select screen is showing after the 30 frames.
        return Shown<OZZubbleSelectScreen>();
    }
    /// The shown cell of the zubble of the id, or null.
    OZZubbleSelectCell* CellOf(int id)
    {
        std::vector<OZZubbleSelectCell*> cells;
        Collect(Shown<OZZubbleSelectScreen>()->GetTable(), cells);
        for (OZZubbleSelectCell* cell : cells) {
            // The table also holds hidden cells for places without a zubble; those must not match,
            // and a cell without a record has no id to ask for.
            if (!cell->IsHidden() && cell->GetZubble() != nullptr && cell->GetZubble()->GetId() == id) {
                return cell;
            }
        }
        return nullptr;
    }
    static std::string Text(OZView* cell, const char* name)
    {
        // A missing label gives "(none)", which fails the comparison and names the cause, where a
        // null label would crash.
        OZLabel* label = OZFindMenuView<OZLabel>(cell, name);
        return label != nullptr ? std::string(label->GetText()) : std::string("(none)");
    }
    static OZImageRequestView* Icon(OZView* cell) { return OZFindMenuView<OZImageRequestView>(cell, "Icon"); }
    static OZColor BG(OZView* cell)
    {
        // Reads the colour set on the "BG" child, not the one drawn, so the child's alpha plays no
        // part in it.
        OZColor color;
        cell->FindChildByName("BG")->GetColorProperty(OZViewKey::BackgroundColor(), color);
        return color;
    }
};

TEST_F(OZZubbleSelectScreenTest, TheTableShowsEveryZubbleAndWhatUnlocksTheLockedOnes)
{
    Start();
    OZZubbleSelectScreen* screen = Open(new OZZubbleSelectScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetZubbles().Size(), 5u);
    EXPECT_EQ(screen->NumberOfRows(), 2) << "ceil(5 / 4)";
    EXPECT_EQ(screen->NumberOfColumns(), 4);
    std::vector<OZZubbleSelectCell*> cells;
    Collect(screen->GetTable(), cells);
    // Two rows of four make 8 places; 5 zubbles fill them up to the first place of the second row,
    // which leaves 3 hidden.
    int hidden = 0;
    for (OZZubbleSelectCell* cell : cells) {
        hidden += cell->IsHidden();
    }
    EXPECT_EQ(hidden, 3) << "the last row's empty places";
    EXPECT_TRUE(ShownView<OZZubbleSelectScreen>("SpinButton")->IsHidden());

    // A null text means that the label must be hidden. Ids 1 and 2 are both locked but each shows
    // a different one of the two labels, so the table covers both kinds of lock and the unlocked
    // case.
    const struct {
        int id;
        bool locked;
        const char* label;      // "LockedLabel" when shown
        const char* levelLabel; // "LockedLevelLabel" when shown
    } cases[] = {
        {0, false, nullptr, nullptr},
        {1, true, "x3", nullptr},
        {2, true, nullptr, "Beat 1-3"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.id);
        OZZubbleSelectCell* cell = CellOf(entry.id);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(Text(cell, "ZubbleName"), std::string(cell->GetZubble()->GetName()));
        EXPECT_EQ(cell->GetButton()->GetEnabledFlag(), !entry.locked);
        const OZColor expected = entry.locked ? OZColor(0, 0, 0, 255) : OZColor(255, 255, 255, 255);
        EXPECT_EQ(Icon(cell)->GetImageView()->GetColor(), expected) << "a black silhouette while locked";
        EXPECT_EQ(cell->FindChildByName("LockedLabel")->IsHidden(), entry.label == nullptr);
        EXPECT_EQ(cell->FindChildByName("LockedLevelLabel")->IsHidden(), entry.levelLabel == nullptr);
        // The text is compared only where the label should show; for a hidden label its text does
        // not matter.
        if (entry.label != nullptr) {
            EXPECT_EQ(Text(cell, "LockedLabel"), entry.label);
        }
        if (entry.levelLabel != nullptr) {
            EXPECT_EQ(Text(cell, "LockedLevelLabel"), entry.levelLabel);
        }
    }
    EXPECT_EQ(BG(CellOf(0)), OZZubbleSelectScreen::kGold) << "the chosen zubble";
    EXPECT_EQ(BG(CellOf(1)), OZZubbleSelectScreen::kWhite);

    // A tap on a locked zubble does nothing.
    MessageCount changes(OZGameMsg::PlayerZubbleChanged());
    // The counter is made after the screen has opened, so it counts only what this tap causes. The
    // screen staying up is the second sign, since a choice closes it.
    Tap(CellOf(1));
    Frames(2);
    EXPECT_NE(Shown<OZZubbleSelectScreen>(), nullptr);
    EXPECT_EQ(changes.Count(), 0);
}

TEST_F(OZZubbleSelectScreenTest, ASinglePlayerChoiceWritesZubbleIndexOnly)
{
    Start();
    // Unlocked before the screen opens, because the cell of a locked zubble has its button
    // disabled and would ignore the tap.
    gpZubbleInfoMgr->AppendUnlockedId(3);
    MessageCount changes(OZGameMsg::PlayerZubbleChanged());
    Open(new OZZubbleSelectScreen());
    ASSERT_NE(CellOf(3), nullptr);
    Tap(CellOf(3));
    Frames(2);
    EXPECT_EQ(Shown<OZZubbleSelectScreen>(), nullptr) << "closed by the choice";
    EXPECT_EQ(gpZubblePlayer->GetZubbleIndex(), 3);
    // The second argument is what GetStat returns for a stat that was never set. No zubble has the
    // id -7, so getting it back proves that nothing was written, where a 0 could be a real choice.
    EXPECT_EQ(gpZubblePlayer->GetStat("P0ZubbleIndex", -7), -7) << "the head-to-head choices stay unset";
    EXPECT_EQ(gpZubblePlayer->GetStat("P1ZubbleIndex", -7), -7);
    EXPECT_EQ(OZGetPlayerZubbleInfo(0)->GetId(), 3);
    EXPECT_EQ(changes.Count(), 1);
}

TEST_F(OZZubbleSelectScreenTest, HeadToHeadShowsTheOtherPlayersZubbleDimmedAndUntakeable)
{
    Start();
    // Player 1 holds id 0 and player 2 id 1. Id 3 is unlocked as well, so that there is a free
    // zubble for player 2 to take.
    gpZubbleInfoMgr->AppendUnlockedId(1);
    gpZubbleInfoMgr->AppendUnlockedId(3);
    gpLevelMode->SetPlayerZubble(0, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(0)));
    gpLevelMode->SetPlayerZubble(1, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(1)));
    Frames(2);
    // The 1 is the zero-based player index, so this screen chooses for player 2 and the colours
    // below are seen from that side.
    Open(new OZZubbleSelectScreen(1, false, nullptr));
    EXPECT_EQ(BG(CellOf(1)), OZZubbleSelectScreen::kRed) << "player 2's own zubble";
    EXPECT_EQ(BG(CellOf(0)), OZZubbleSelectScreen::kBlue) << "player 1's";
    EXPECT_EQ(CellOf(0)->FindChildByName("BG")->GetAlpha(), 0.5f);
    EXPECT_EQ(Icon(CellOf(0))->GetAlpha(), 0.5f);
    EXPECT_FALSE(CellOf(0)->GetButton()->GetEnabledFlag()) << "the other player's zubble cannot be taken";
    EXPECT_EQ(BG(CellOf(3)), OZZubbleSelectScreen::kWhite);

    // Reused for the same zubble, a cell keeps its look, its button included.
    OZZubbleSelectCell* cell = CellOf(0);
    // The call passes white for a cell that is blue. Both the colour and the disabled button have
    // to survive it, or a reused cell would offer the other player's zubble.
    cell->SetZubble(cell->GetZubble(), false, OZZubbleSelectScreen::kWhite, false);
    EXPECT_FALSE(cell->GetButton()->GetEnabledFlag());
    EXPECT_EQ(BG(cell), OZZubbleSelectScreen::kBlue);

    MessageCount changes(OZGameMsg::PlayerZubbleChanged());
    // The tap that must fail comes first, because the one that works closes the screen. The single
    // message counted at the end covers both taps.
    Tap(CellOf(0));
    Frames(2);
    EXPECT_NE(Shown<OZZubbleSelectScreen>(), nullptr);
    Tap(CellOf(3));
    Frames(2);
    EXPECT_EQ(Shown<OZZubbleSelectScreen>(), nullptr);
    EXPECT_EQ(gpZubblePlayer->GetPlayerZubbleIndex(1), 3);
    EXPECT_EQ(gpZubblePlayer->GetStat("ZubbleIndex", -7), -7) << "the single-player choice stays";
    EXPECT_EQ(OZGetPlayerZubbleInfo(1)->GetId(), 3);
    EXPECT_EQ(changes.Count(), 1);
}

TEST_F(OZZubbleSelectScreenTest, OpeningUnlocksTheZubblesThatNeedNothing)
{
    // Written before Start so that the game loads these three records and not the bundle's. Frell
    // has no "Unlock" entry, Gim needs 40, and the DisplayIndex values differ from the id order.
    oztest::WriteFile(mDir / "Data/Info/Zubbles.json",
                      R"({"0_Tobb": {"Class": "OZZubbleInfo", "Name": "Tobb", "DisplayIndex": 2},
                          "1_Frell": {"Class": "OZZubbleInfo", "Name": "Frell", "DisplayIndex": 1},
                          "2_Gim": {"Class": "OZZubbleInfo", "Name": "Gim", "Unlock": 40, "DisplayIndex": 3}})");
    Start();
    // Frell is locked until the screen opens although it needs nothing, which shows that opening
    // is what unlocks it.
    ASSERT_TRUE(static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(1))->IsLocked());
    OZZubbleSelectScreen* screen = Open(new OZZubbleSelectScreen());
    EXPECT_FALSE(static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(1))->IsLocked());
    EXPECT_TRUE(static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(2))->IsLocked());
    ASSERT_EQ(screen->GetZubbles().Size(), 3u);
    // DisplayIndex 1, 2, 3 belong to the ids 1, 0, 2, so a list in id order would fail at the
    // first place.
    EXPECT_EQ(screen->GetZubbles()[0]->GetId(), 1) << "ordered by DisplayIndex";
    EXPECT_EQ(screen->GetZubbles()[1]->GetId(), 0);
    EXPECT_EQ(screen->GetZubbles()[2]->GetId(), 2);
    EXPECT_EQ(screen->NumberOfRows(), 1);
}

} // namespace

TEST_F(OZZubbleSelectScreenTest, TheLevelModeGivesEachPlayersChosenZubble)
{
    Start();
    ASSERT_NE(gpLevelMode, nullptr);
    gpLevelMode->SetPlayerZubble(0, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(3)));
    gpLevelMode->SetPlayerZubble(1, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(1)));
    ASSERT_NE(gpLevelMode->GetPlayerZubbleInfo(0), nullptr);
    EXPECT_EQ(gpLevelMode->GetPlayerZubbleInfo(0)->GetId(), 3);
    EXPECT_EQ(gpLevelMode->GetPlayerZubbleInfo(1)->GetId(), 1);
    // Compares pointers: both calls must give the same record, not just an equal id.
    EXPECT_EQ(OZGetPlayerZubbleInfo(0), gpLevelMode->GetPlayerZubbleInfo(0)) << "the menus ask the level mode";
    EXPECT_EQ(gpLevelMode->GetPlayerZubbleInfo(2), nullptr) << "two players at most";
    EXPECT_EQ(OZGetPlayerZubbleInfo(2), nullptr);

    // An id that names no record (a save from a larger collection).
    gpLevelMode->GetPlayerData(1)->mZubbleIndex = 77;
    // The index is set directly in the player's data, as SetPlayerZubble takes a record and 77 has
    // none. The level mode answers null here as it does for player index 2, but
    // OZGetPlayerZubbleInfo tells the two apart: an unknown player stays null, while a known
    // player with an unknown zubble gets id 0. Code that asks the level mode directly has to
    // handle the null.
    EXPECT_EQ(gpLevelMode->GetPlayerZubbleInfo(1), nullptr);
    ASSERT_NE(OZGetPlayerZubbleInfo(1), nullptr) << "the menus show the first zubble instead";
    EXPECT_EQ(OZGetPlayerZubbleInfo(1)->GetId(), 0);
}
