// The head-to-head set-up on the running game: opened from the title, its
// default choices, a zubble changed through the character select and a level
// through the two-player level screen (locked ones refused), and the start.

#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZLabel.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleSelectScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

// Drives the head-to-head set-up by taps on the running game and reads back its labels, the chosen
// level and the stored zubbles. Start() has to come before Open(), because Open() taps a button of
// the title. The helpers look views up by name at the moment of the call, so they follow whatever
// the screen shows then. The choices live in gpZubblePlayer, which the tests also read and write
// directly to tell a stored choice from a label that is merely redrawn.
class OZHeadToHeadScreenTest : public oztest::FrontEndTest {
protected:
    OZView* View(const char* name) const { return ShownView<OZHeadToHeadScreen>(name); }
    std::string Text(const char* name) const
    {
        // A missing view and a view of another type both end as null here, so a check fails with
        // "(none)" in its message and nothing is dereferenced.
        auto* label = dynamic_cast<OZLabel*>(View(name));
        return label != nullptr ? std::string(label->GetText()) : std::string("(none)");
    }
    void Open()
    {
        Tap(TitleView("MultiplayButton"));
        // A failed ASSERT leaves only Open(), not the test that called it.
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZHeadToHeadScreen>() != nullptr; }));
        Frames(30);
    }
    OZMPLevelButton* Cell(int number) const
    {
        OZString name;
        name.Format("Cell%d", number);
        return dynamic_cast<OZMPLevelButton*>(ShownView<OZMPLevelScreen>(name.c_str()));
    }
};

TEST_F(OZHeadToHeadScreenTest, AFirstGameUsesZubblesZeroAndOneAndLevel10001)
{
    Start();
    Open();
    EXPECT_TRUE(Shown<OZHeadToHeadScreen>()->IsModal());
    EXPECT_EQ(Text("P1Label"), "Tobb");
    EXPECT_EQ(Text("P2Label"), "Frell") << "zubble 1, locked or not";
    // The label is compared with the level's own localized name, so a changed text does not fail
    // the test; the id below pins the level.
    EXPECT_EQ(Text("LevelLabel"), std::string(OZHeadToHeadScreen::GetChosenLevel()->GetLocalizedName()));
    EXPECT_EQ(OZHeadToHeadScreen::GetChosenLevel()->GetId(), 10001);
    EXPECT_EQ(OZGetPlayerZubbleInfo(0)->GetId(), 0);
    EXPECT_EQ(OZGetPlayerZubbleInfo(1)->GetId(), 1);

    // Play: the set-up closes and the two-player level starts.
    Tap(View("PlayButton"));
    ASSERT_TRUE(FramesUntil([&] { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }));
    ASSERT_NE(gpLevelMode->GetLevelInfo(), nullptr);
    EXPECT_EQ(gpLevelMode->GetLevelInfo()->GetId(), 10001);
    EXPECT_TRUE(gpLevelMode->GetLevelInfo()->IsMultiplayer());
}

TEST_F(OZHeadToHeadScreenTest, PlayerTwosNewZubbleShowsOneFlushLater)
{
    Start();
    gpZubbleInfoMgr->AppendUnlockedId(3);
    Open();
    Tap(View("P2ZubbleButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZZubbleSelectScreen>() != nullptr; }));
    Frames(30);
    OZZubbleSelectScreen* select = Shown<OZZubbleSelectScreen>();
    EXPECT_EQ(select->GetPlayerIndex(), 1);
    EXPECT_FALSE(select->IsSinglePlayer());
    std::vector<OZZubbleSelectCell*> cells;
    Collect(select->GetTable(), cells);
    OZZubbleSelectCell* orla = nullptr;
    // Found by id and not by position. A cell may hold no zubble, hence the null check before
    // GetId().
    for (OZZubbleSelectCell* cell : cells) {
        if (cell->GetZubble() != nullptr && cell->GetZubble()->GetId() == 3) {
            orla = cell;
        }
    }
    ASSERT_NE(orla, nullptr);
    Tap(orla);
    // The choice is stored within the tap, while the label is read two frames later. Player one's
    // label stays "Tobb", so only index 1 was changed.
    EXPECT_EQ(gpZubblePlayer->GetPlayerZubbleIndex(1), 3);
    Frames(2);
    EXPECT_EQ(Text("P2Label"), "Orla");
    EXPECT_EQ(Text("P1Label"), "Tobb");
}

TEST_F(OZHeadToHeadScreenTest, ALevelBeyondTheEarnedBoneMedalsIsRefusedAndAnOpenOneIsChosen)
{
    Start();
    Open();
    Tap(View("LevelButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZMPLevelScreen>() != nullptr; }));
    Frames(30);
    ASSERT_EQ(Shown<OZMPLevelScreen>()->GetLevels().Size(), 2u);
    ASSERT_NE(Cell(1), nullptr);
    ASSERT_NE(Cell(2), nullptr);
    // The first level needs 0 medals and 0 are earned, so reaching the count is enough; the second
    // needs 12.
    EXPECT_FALSE(Cell(1)->IsLocked()) << "exactly at its count (0)";
    EXPECT_TRUE(Cell(2)->IsLocked());
    EXPECT_FALSE(Cell(2)->GetEnabledFlag());
    auto* locked = dynamic_cast<OZLabel*>(Cell(2)->FindChildByName("LockedLabel"));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetText(), "x12");
    EXPECT_TRUE(Cell(2)->FindChildByName("Title")->IsHidden());
    EXPECT_TRUE(Cell(1)->FindChildByName("LockedLabel")->IsHidden());

    Tap(Cell(2));
    EXPECT_NE(Shown<OZMPLevelScreen>(), nullptr) << "refused";
    EXPECT_EQ(gpZubblePlayer->GetMPLevelIndex(), 10001);

    // With another level stored, a pick of the open one stores it and the set-up follows.
    gpZubblePlayer->SetMPLevelIndex(10002);
    // 10001 was stored before, so without the switch to 10002 the check below would pass even if
    // the tap stored nothing.
    Tap(Cell(1));
    EXPECT_EQ(Shown<OZMPLevelScreen>(), nullptr);
    EXPECT_EQ(gpZubblePlayer->GetMPLevelIndex(), 10001);
    Frames(2);
    EXPECT_EQ(Text("LevelLabel"), std::string(OZHeadToHeadScreen::GetChosenLevel()->GetLocalizedName()));
}

} // namespace
