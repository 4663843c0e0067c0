// The world pages and the level select's cells on data the tests shape: a world
// still to come, locked and open worlds, levels with medals and stamps earned,
// locked levels, and the pulse of the newest open level.

#include "Code/Core/OZMessageMgr.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZTableCell.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZWorldPage.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

class OZLevelSelectTest : public oztest::FrontEndTest {
protected:
    OZLevelSelectTest()
    {
        // World 4 is still to come.
        oztest::WriteFile(mDir / "Data/Info/Worlds.json", R"({
            "1_Meadow": {"Class": "OZWorldInfo", "Active": true, "NextWorld": 2},
            "2_Caves": {"Class": "OZWorldInfo", "Active": true, "NextWorld": 3},
            "3_Desert": {"Class": "OZWorldInfo", "Active": true, "NextWorld": 4},
            "4_Sky": {"Class": "OZWorldInfo", "Active": false, "NextWorld": 5},
            "5_Castle": {"Class": "OZWorldInfo", "Active": true}})");
    }
    void OpenWorldSelect()
    {
        gpZubblePlayer->SetDifficulty(2);
        Frame();
        Tap(TitleView("PlayButton"));
        ASSERT_TRUE(FramesUntil([] {
            return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
                   WorldScreen()->GetPageView()->IsSettled();
        }));
    }
    OZWorldPage* Page(int index)
    {
        std::vector<OZWorldPage*> pages;
        Collect(WorldScreen()->GetRootView(), pages);
        for (OZWorldPage* page : pages) {
            if (page->GetIndex() == index && page->GetParent() != nullptr) {
                return page;
            }
        }
        return nullptr;
    }
    /// Opens the level select of world 1 and lets it swing in.
    void OpenLevels()
    {
        WorldScreen()->ShowLevelScreen(gpWorldMgr->FindWorld(1), -1);
        Frames(40);
        ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    }
    OZLevelCell* Cell(int number)
    {
        OZString name;
        name.Format("Level%d", number);
        return dynamic_cast<OZLevelCell*>(WorldScreen()->GetLevelScreen()->GetRootView()->FindChildByName(name));
    }
    static OZString ImageOf(OZView* view)
    {
        OZImageView* image = dynamic_cast<OZImageView*>(view);
        return image != nullptr && image->GetTexture() != nullptr ? image->GetTexture()->GetName() : OZString();
    }
    static bool Pulses(OZLevelCell* cell)
    {
        OZViewAnimation* running = cell->GetBG()->GetCurrentAnimation();
        return running != nullptr && running->GetNameKey() == OZHashKey("Play");
    }
    static OZLevelInfo* Level(const char* name) { return gpLevelInfoMgr->FindInfo(name); }
};

TEST_F(OZLevelSelectTest, PagesShowOpenLockedAndComingWorldsAlsoWhenReused)
{
    Start();
    gpZubblePlayer->SetCurrentWorld(1);
    OpenWorldSelect();
    OZWorldPage* page = Page(0);
    ASSERT_NE(page, nullptr);
    OZLabel* folderTitle = dynamic_cast<OZLabel*>(page->FindChildByName("FolderTitle"));
    OZLabel* worldTitle = dynamic_cast<OZLabel*>(page->FindChildByName("WorldTitle"));
    ASSERT_NE(folderTitle, nullptr);
    ASSERT_NE(worldTitle, nullptr);

    const OZColor grey(192, 192, 192, 255);
    const OZColor white(255, 255, 255, 255);
    const struct {
        int world;
        const char* code;
        const char* name;
        bool labelShown;
        const char* label;
        OZColor photo;
    } cases[] = {
        {4, "IRS-W4", "Sky", true, "COMING SOON", grey},
        {2, "IRS-W2", "Caves", true, "Locked", grey},
        {1, "IRS-W1", "Meadow", false, nullptr, white},
        {4, "IRS-W4", "Sky", true, "COMING SOON", grey},
    };
    // One page object shows one world after another, as the page view reuses it.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.world);
        page->SetWorld(gpWorldMgr->FindWorld(entry.world));
        EXPECT_EQ(folderTitle->GetText(), entry.code);
        EXPECT_EQ(worldTitle->GetText(), entry.name);
        EXPECT_EQ(ImageOf(page->GetPreview()), OZString("UI/WorldSelectPhotos/") + std::to_string(entry.world));
        EXPECT_EQ(page->GetPreview()->GetColor(), entry.photo);
        EXPECT_EQ(page->GetLockLabel()->IsHidden(), !entry.labelShown);
        if (entry.label != nullptr) {
            EXPECT_EQ(page->GetLockLabel()->GetText(), entry.label);
        }
        EXPECT_EQ(page->GetLockLabel()->GetParent(), page->GetPreview()) << "the label lies on the photo";
    }
    page->SetWorld(gpWorldMgr->FindWorld(1));
    EXPECT_EQ(dynamic_cast<OZLabel*>(page->FindChildByName("StampCount"))->GetText(), "0/24");
}

TEST_F(OZLevelSelectTest, CellsShowMedalsInOrderStampsAndHideTheLevelsTheWorldLacks)
{
    Start();
    // Passed with 50 %, 70 % and 100 % of the bone par; the fourth level locked.
    const struct {
        const char* level;
        unsigned percentOfPar;
        int medals;
    } cases[] = {
        {"W1Level1", 50, 1},
        {"W1Level2", 70, 2},
        {"W1Level3", 100, 3},
    };
    for (const auto& entry : cases) {
        OZLevelInfo* level = Level(entry.level);
        level->Unlock();
        level->SetLevelPassed(true);
        level->SetMostCoins(entry.percentOfPar * level->GetBonePar() / 100);
    }
    Level("W1Level1")->SetObjectiveComplete(4); // the second objective of the level
    OpenWorldSelect();
    OpenLevels();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].level);
        OZLevelCell* cell = Cell(i + 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetLevel(), Level(cases[i].level));
        ASSERT_EQ(cell->GetMedals().Size(), 3u);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(cell->GetMedals()[static_cast<size_t>(m)]->IsHidden(), m >= cases[i].medals) << "medal " << m;
        }
        EXPECT_EQ(dynamic_cast<OZLabel*>(cell->FindChildByName("Number"))->GetText(),
                  OZString("1-") + std::to_string(i + 1));
        EXPECT_NE(cell->GetState(), OZControl::Disabled);
    }
    const OZArray<OZImageView*>& stamps = Cell(1)->GetStamps();
    EXPECT_TRUE(stamps[0]->IsHidden());
    EXPECT_FALSE(stamps[1]->IsHidden());
    EXPECT_EQ(ImageOf(stamps[1]), "UI/Stamps/Complete");
    EXPECT_TRUE(stamps[2]->IsHidden());
    EXPECT_EQ(dynamic_cast<OZLabel*>(Cell(1)->FindChildByName("Title"))->GetText(), "First Bounce");
    EXPECT_EQ(ImageOf(Cell(1)->FindChildByName("Preview")), "W1Level1Preview");

    // The locked fourth level: grey, disabled, nothing earned shown.
    OZLevelCell* locked = Cell(4);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->GetLevel()->IsLocked());
    EXPECT_EQ(locked->GetState(), OZControl::Disabled);
    EXPECT_EQ(ImageOf(locked->GetBG()), "UI/LevelSelectInactive");
    for (OZImageView* medal : locked->GetMedals()) {
        EXPECT_TRUE(medal->IsHidden());
    }
    // World 1's levels fill the first cells: the other cells are hidden.
    const int levels = static_cast<int>(gpWorldMgr->FindWorld(1)->GetLevels().Size());
    ASSERT_GE(levels, 6);
    for (int i = 5; i <= 8; ++i) {
        EXPECT_EQ(Cell(i)->IsHidden(), i > levels) << i;
    }
    EXPECT_EQ(WorldScreen()->GetLevelScreen()->GetCells().Size(), static_cast<size_t>(levels));

    // Only the newest open level pulses.
    EXPECT_FALSE(Pulses(Cell(1)));
    EXPECT_FALSE(Pulses(Cell(2)));
    EXPECT_TRUE(Pulses(Cell(3)));
    EXPECT_FALSE(Pulses(Cell(4)));

    // A tap on the locked level does nothing.
    Tap(locked);
    Frames(4);
    EXPECT_EQ(mpGame->GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    EXPECT_NE(WorldScreen()->GetLevelScreen(), nullptr);
}

TEST_F(OZLevelSelectTest, WithEveryLevelOpenTheLastPulsesAndAPressShrinksItsCard)
{
    Start();
    for (const char* name : {"W1Level1", "W1Level2", "W1Level3", "W1Speed"}) {
        Level(name)->Unlock();
    }
    OpenWorldSelect();
    OpenLevels();
    EXPECT_TRUE(Pulses(Cell(4)));
    EXPECT_FALSE(Pulses(Cell(3)));

    // Held down, the card shrinks to 0.95; released outside, it grows back and pulses again.
    OZLevelCell* cell = Cell(2);
    const OZRect frame = cell->GetFrame();
    const OZVector2 middle = cell->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
    gpInputMgr->HandleTouch(9, static_cast<int>(middle.x), static_cast<int>(middle.y), OZInputEvent::TouchBegan, 1);
    Frames(64);
    EXPECT_NEAR(cell->GetBG()->GetScale().x, 0.95f, 0.002f);
    gpInputMgr->HandleTouch(9, 2, 2, OZInputEvent::TouchEnded, 1);
    Frames(64);
    EXPECT_NEAR(cell->GetBG()->GetScale().x, 1.0f, 0.03f);
    EXPECT_TRUE(Pulses(cell)) << "the grow-back ends in the pulse";
    EXPECT_EQ(mpGame->GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode) << "released outside: no level";
}

TEST_F(OZLevelSelectTest, APressThatReachesALockedLevelsCellStartsNothing)
{
    Start();
    OpenWorldSelect();
    OpenLevels();
    OZLevelCell* locked = Cell(2);
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(locked->GetLevel()->IsLocked());
    // A disabled cell takes no touch; a press that reaches it all the same
    // (sent as the control's own event) still opens no locked level.
    locked->SendControlEvent(OZControlEvent::TouchUpInside, nullptr);
    EXPECT_EQ(mpGame->GetModeMgr()->GetRequestedId(), OZGameModeMgr::NoRequest) << "no level asked for";
    Frames(4);
    EXPECT_EQ(mpGame->GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    EXPECT_TRUE(WorldScreen()->GetLevelScreen()->IsPresented()) << "the level select stays up";
}

TEST_F(OZLevelSelectTest, EachWorldPageIsTappedWhereItIsDrawnInTheScrolledPages)
{
    Start();
    gpZubblePlayer->SetCurrentWorld(2);
    OpenWorldSelect();
    OZPageView* pages = WorldScreen()->GetPageView();
    ASSERT_EQ(pages->GetCurrentPage(), 1);
    ASSERT_NE(pages->GetContentPosition().x, 0.0f) << "the pages are scrolled";
    // Each page grows or shrinks about its middle, so its middle stays where the
    // scrolled row puts it: the current page's on the middle of the screen, the
    // others a page width to each side.
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        OZWorldPage* page = Page(index);
        ASSERT_NE(page, nullptr);
        const OZRect frame = page->GetFrame();
        const OZVector2 local(frame.width * 0.5f, frame.height * 0.5f);
        const OZVector2 middle = page->ConvertToScreen(local, true);
        EXPECT_NEAR(middle.x, kWidth * 0.5f + frame.width * static_cast<float>(index - 1), 0.01f);
        EXPECT_NEAR(middle.y, page->GetScreenOrigin().y + local.y, 0.01f);
        const OZVector2 back = page->ConvertFromScreen(middle, true);
        EXPECT_NEAR(back.x, local.x, 0.01f);
        EXPECT_NEAR(back.y, local.y, 0.01f);
        EXPECT_TRUE(page->GetPageButton()->HitTest(middle, 0.0f));
        // The current page is drawn larger: its corner lies outside its frame's.
        const OZVector2 corner = page->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
        EXPECT_EQ(corner.x < middle.x - local.x, index == 1) << corner.x;
    }
    // A tap on the next page's middle turns to it.
    Tap(Page(2));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetPageView()->IsSettled(); }));
    EXPECT_EQ(pages->GetCurrentPage(), 2);
}

TEST_F(OZLevelSelectTest, APageFirstShownWhileTheRowScrollsIsDrawnAndTappedAboutItsMiddle)
{
    Start();
    gpZubblePlayer->SetCurrentWorld(1);
    OpenWorldSelect();
    OZPageView* pages = WorldScreen()->GetPageView();
    ASSERT_EQ(Page(3), nullptr) << "world 4's page is not made yet";
    pages->ScrollToPage(2, true);
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetPageView()->IsSettled(); }));
    OZWorldPage* page = Page(3);
    ASSERT_NE(page, nullptr);
    const OZRect frame = page->GetFrame();
    const OZVector2 local(frame.width * 0.5f, frame.height * 0.5f);
    const OZVector2 middle = page->ConvertToScreen(local, true);
    // An animated scroll settles within 0.2 pixels of its page.
    EXPECT_NEAR(middle.x, kWidth * 0.5f + frame.width, 0.2f);
    EXPECT_NEAR(middle.y, page->GetScreenOrigin().y + local.y, 0.01f);
    EXPECT_TRUE(page->GetPageButton()->HitTest(middle, 0.0f));
    const OZVector2 back = page->ConvertFromScreen(middle, true);
    EXPECT_NEAR(back.x, local.x, 0.01f);
    EXPECT_NEAR(back.y, local.y, 0.01f);
    // Shrunk about its middle: its corner lies inside its frame's.
    const OZVector2 corner = page->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
    EXPECT_GT(corner.x, middle.x - local.x);
    EXPECT_GT(corner.y, middle.y - local.y);

    // The social page at the end of the row too, grown as the current page.
    const int last = static_cast<int>(pages->GetCellRects().Size()) - 1;
    pages->ScrollToPage(last, true);
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetPageView()->IsSettled(); }));
    OZTableCell* social = pages->GetCurrentPageCell();
    ASSERT_NE(social, nullptr);
    ASSERT_EQ(social->GetReuseIdentifier(), "Social");
    const OZRect socialFrame = social->GetFrame();
    const OZVector2 socialLocal(socialFrame.width * 0.5f, socialFrame.height * 0.5f);
    const OZVector2 socialMiddle = social->ConvertToScreen(socialLocal, true);
    EXPECT_NEAR(socialMiddle.x, kWidth * 0.5f, 0.2f);
    EXPECT_NEAR(socialMiddle.y, social->GetScreenOrigin().y + socialLocal.y, 0.01f);
    EXPECT_LT(social->ConvertToScreen(OZVector2(0.0f, 0.0f), true).x, socialMiddle.x - socialLocal.x);
}

} // namespace
