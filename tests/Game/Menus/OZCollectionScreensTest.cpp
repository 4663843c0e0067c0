// The collection screens of the world select on the running game: stamps, bone
// medals and assets, opened by their buttons and filled from the current
// player's saved progress; and the two view classes they rest on, the animated
// cell and the asset icon.

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZFakeGameService.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/System/OZGLContext.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTableView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZAnimCell.h"
#include "Game/Menus/OZAssetIcon.h"
#include "Game/Menus/OZAssetScreen.h"
#include "Game/Menus/OZBonesScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZStampScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Brings the game to the world select and opens its collection screens by real taps. Saved
// progress is set after Start and before a screen is opened, since the cells are filled from it.
// The lookups find only cells that exist at the moment, so rows far down a table need scrolling
// first.
class OZCollectionScreensTest : public oztest::FrontEndTest {
protected:
    void OpenWorldSelect()
    {
        // The difficulty is set, and a frame run with it, before the play button is tapped.
        gpZubblePlayer->SetDifficulty(2);
        Frame();
        Tap(TitleView("PlayButton"));
        // Waits for three things at once: the screen is presented, no wipe runs any more and the
        // pages have stopped moving. Tapping earlier could aim at a button that is still on its
        // way. ASSERT_TRUE leaves only this helper when it fails, and needs it to return void.
        ASSERT_TRUE(FramesUntil([] {
            return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
                   WorldScreen()->GetPageView()->IsSettled();
        }));
        Frames(8);
    }
    /// Taps the world screen's button and waits for the screen of class T.
    template <typename T> T* Open(const char* button)
    {
        Tap(WorldView(button));
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. When the
        // screen never comes up the result is null, which the callers check.
        EXPECT_TRUE(FramesUntil([&] { return Shown<T>() != nullptr; }));
        Frames(30);
        return Shown<T>();
    }
    // Ids are the world times 100 plus the level, so 203 is the third level of world 2. The cast
    // is unchecked and relies on this manager holding level records only.
    static OZLevelInfo* Level(int id) { return static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(id)); }
    /// The middle of the view on the screen (pixels, y down).
    static OZVector2 ScreenMiddle(OZView* view)
    {
        // Only the size of the frame is used: the point is given in the view's own coordinates,
        // where the middle is half the width and half the height, and then converted.
        const OZRect frame = view->GetFrame();
        return view->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
    }
    /// The tally cell of `world` on the bones screen, its score button inside
    /// the window: the table is scrolled from its top until the tally is shown
    /// (the table makes its cells anew as they scroll in). Null when it never is.
    OZBonesTallyCell* ScrollToTally(OZBonesScreen* bones, int world)
    {
        OZTableView* table = bones->GetTable();
        if (table == nullptr) {
            return nullptr;
        }
        OZVector2 low;
        OZVector2 high;
        table->GetScrollLimits(low, high);
        // The table's own window on the screen: a button a tap can reach lies
        // inside it, clear of the screen's bars above and below it.
        const float tableMiddle = ScreenMiddle(table).y;
        const float top = tableMiddle - table->GetFrame().height / 2.0f;
        const float bottom = tableMiddle + table->GetFrame().height / 2.0f;
        // Steps of about a tenth of a screen, however long the list grows.
        const float height = gPlatformSettings.mScreenHeight;
        // A list 12800 long on a screen 640 high gives 12800 * 10 / 640 = 200 steps of 64 each.
        // One of 1280 would give 20, so the minimum of 40 applies and the steps are 32.
        const int steps = std::max(40, static_cast<int>(std::abs(high.y - low.y) * 10.0f / height));
        // Runs to `steps` inclusive, so that both the first and the last scroll position are
        // tried.
        for (int step = 0; step <= steps; ++step) {
            table->SetContentPosition(
                OZVector2(low.x, low.y + (high.y - low.y) * static_cast<float>(step) / static_cast<float>(steps)));
            // The frame lets the table make the cells for the new position; the tallies are
            // collected afresh after it, as those of the last step may be gone.
            Frames(1);
            std::vector<OZBonesTallyCell*> tallies;
            Collect(bones->GetRootView(), tallies);
            for (OZBonesTallyCell* tally : tallies) {
                // Tallies without a world and those of other worlds give null here and are passed
                // over.
                OZView* button = tally->GetWorld() != nullptr && tally->GetWorld()->GetId() == world
                                     ? tally->GetContentView()->FindChildByName("ScoreButton")
                                     : nullptr;
                if (button == nullptr) {
                    continue;
                }
                const OZRect frame = button->GetFrame();
                const float middle = ScreenMiddle(button).y;
                // Being in the window is not enough: the middle must keep one button height from
                // both edges. With a window from 100 to 500 on a taller screen and a button 40
                // high, it has to lie between 140 and 460. The screen's own edges replace the
                // table's where those reach beyond it.
                if (middle > std::max(top, 0.0f) + frame.height && middle < std::min(bottom, height) - frame.height) {
                    return tally;
                }
            }
        }
        return nullptr;
    }
    template <typename Cell> static Cell* CellOfLevel(OZView* root, int id)
    {
        // Works for any cell class with a GetLevel that may be null. A level whose row has not
        // been scrolled in has no cell and gives null.
        std::vector<Cell*> cells;
        Collect(root, cells);
        for (Cell* cell : cells) {
            if (cell->GetLevel() != nullptr && cell->GetLevel()->GetId() == id) {
                return cell;
            }
        }
        return nullptr;
    }
    static std::string Text(OZView* root, const char* name)
    {
        OZLabel* label = OZFindMenuView<OZLabel>(root, name);
        return label != nullptr ? std::string(label->GetText()) : std::string("<none>");
    }
    static OZAssetIcon* Icon(OZView* root, const char* name) { return OZFindMenuView<OZAssetIcon>(root, name); }
};

TEST_F(OZCollectionScreensTest, TheWorldScreensButtonsOpenTheCollectionsAndTheirCloseButtonsShutThem)
{
    Start();
    OpenWorldSelect();
    const char* const buttons[] = {"AssetsButton", "StampsButton", "BonesButton"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        OZScreenController* screen = nullptr;
        OZTableView* table = nullptr;
        // Open needs the screen's class at compile time, so the name picks the branch. What
        // follows is the same for the three and works through the common base class.
        if (std::string(button) == "AssetsButton") {
            OZAssetScreen* assets = Open<OZAssetScreen>(button);
            screen = assets;
            table = assets != nullptr ? assets->GetTable() : nullptr;
        } else if (std::string(button) == "StampsButton") {
            OZStampScreen* stamps = Open<OZStampScreen>(button);
            screen = stamps;
            table = stamps != nullptr ? stamps->GetTable() : nullptr;
        } else {
            OZBonesScreen* bones = Open<OZBonesScreen>(button);
            screen = bones;
            table = bones != nullptr ? bones->GetTable() : nullptr;
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->IsModal());
        ASSERT_NE(table, nullptr);
        // The layout only holds a place named "Table"; the screen hangs its own table view into
        // it.
        EXPECT_EQ(table->GetParent(), screen->GetRootView()->FindChildByName("Table"));
        OZView* close = screen->GetRootView()->FindChildByName("CloseButton");
        ASSERT_NE(close, nullptr);
        OZString sound;
        EXPECT_TRUE(close->GetStringProperty(OZStyleKey::ButtonSound(), sound));
        EXPECT_EQ(sound, "DrawerClose");
        Tap(close);
        Frames(30);
        // All three classes are checked each time, so a screen opened by the wrong button cannot
        // stay behind unnoticed.
        EXPECT_EQ(Shown<OZAssetScreen>(), nullptr);
        EXPECT_EQ(Shown<OZStampScreen>(), nullptr);
        EXPECT_EQ(Shown<OZBonesScreen>(), nullptr);
        EXPECT_TRUE(WorldScreen()->IsPresented());
    }
}

TEST_F(OZCollectionScreensTest, StampRowsFollowTheActiveWorldsAndShowTheSavedObjectives)
{
    // World 3 switched off; level 102 with two objectives only.
    std::string worlds = oztest::ReadFile(mDir / "Data/Info/Worlds.json");
    // The files are changed before Start, so the game loads the changed records. 30 is the exact
    // length of the text searched for, as 24 is for the objectives below. Only the first match is
    // replaced, and the spacing must agree with the file: without a match, find returns npos and
    // replace throws.
    worlds.replace(worlds.find("\"Active\": true, \"NextWorld\": 4"), 30, "\"Active\": false, \"NextWorld\": 4");
    oztest::WriteFile(mDir / "Data/Info/Worlds.json", worlds);
    std::string levels = oztest::ReadFile(mDir / "Data/Info/Levels.json");
    levels.replace(levels.find("\"Objectives\": [1, 5, 11]"), 24, "\"Objectives\": [1, 5]");
    oztest::WriteFile(mDir / "Data/Info/Levels.json", levels);
    Start();
    // Objectives are completed by their id, not by their place in the level's list. Id 4 is the
    // second of level 101, so its middle stamp alone is expected below.
    Level(101)->SetObjectiveComplete(4); // objective 2 of 101
    Level(102)->SetObjectiveComplete(1);
    Level(102)->SetObjectiveComplete(5);
    OpenWorldSelect();
    OZStampScreen* stamps = Open<OZStampScreen>("StampsButton");
    ASSERT_NE(stamps, nullptr);

    // Heading, levels, page break for worlds 1, 2, 4 and 5; none for world 3.
    std::vector<std::pair<int, int>> expected;
    // The expected rows are built from the world records. A row holds the world counted from 0 and
    // a kind: 0 for the heading, the level's unlock index for a level, -1 for the page break.
    // World 1 therefore starts with (0, 0) and ends with (0, -1).
    for (OZWorldInfo* world : gpWorldMgr->GetSortedInfos()) {
        if (world->GetId() == 3) {
            continue;
        }
        expected.emplace_back(world->GetId() - 1, 0);
        for (OZLevelInfo* level : world->GetLevels()) {
            expected.emplace_back(level->GetWorldNumber() - 1, level->GetUnlockIndex());
        }
        expected.emplace_back(world->GetId() - 1, -1);
    }
    std::vector<std::pair<int, int>> rows;
    for (const OZStampScreen::CellInfo& row : stamps->GetRows()) {
        rows.emplace_back(row.mWorld, row.mKind);
    }
    EXPECT_EQ(rows, expected);
    // World 1's levels, world 2's (the caves' boss among them), world 4's and one
    // of world 5.
    const size_t world1 = gpWorldMgr->FindWorld(1)->GetLevels().Size();
    const size_t world2 = gpWorldMgr->FindWorld(2)->GetLevels().Size();
    EXPECT_GE(world1, 6u);
    const size_t world4 = gpWorldMgr->FindWorld(4)->GetLevels().Size();
    EXPECT_GE(world2, 5u);
    EXPECT_GE(world4, 2u);
    // A second count, made without the loop above: heading and break for four worlds, the levels
    // of worlds 1, 2 and 4, and the single level of world 5. With eight levels in each of the
    // three that would be 8 + 24 + 1 = 33.
    EXPECT_EQ(rows.size(), 4u * 2u + world1 + world2 + world4 + 1u);

    std::vector<OZStampWorldCell*> headings;
    // Only the headings at the top of the list need to exist here; the first one collected must be
    // world 1's.
    Collect(stamps->GetRootView(), headings);
    ASSERT_FALSE(headings.empty());
    EXPECT_EQ(Text(headings[0], "WorldNumber"), "W1-S");

    struct Case {
        int level;
        const char* number;
        // Whether the stamp at each of the three places is visible.
        bool shown[3];
    };
    const Case cases[] = {
        {101, "1-1", {false, true, false}},
        {102, "1-2", {true, true, true}}, // the third: the view info's own look
        {103, "1-3", {false, false, false}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.level);
        OZStampLevelCell* cell = CellOfLevel<OZStampLevelCell>(stamps->GetRootView(), entry.level);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(Text(cell, "LevelNumber"), entry.number);
        EXPECT_EQ(Text(cell, "LevelName"), std::string(Level(entry.level)->GetLocalizedName()));
        for (int i = 0; i < 3; ++i) {
            OZImageView* stamp = cell->GetStamps()[static_cast<size_t>(i)];
            ASSERT_NE(stamp, nullptr);
            EXPECT_EQ(!stamp->IsHidden(), entry.shown[i]) << "stamp " << i + 1;
        }
    }
    // With two objectives the third stamp keeps the view info's look.
    OZStampLevelCell* two = CellOfLevel<OZStampLevelCell>(stamps->GetRootView(), 102);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(two->GetStamps()[2]->GetTexture(), nullptr);
    EXPECT_NE(two->GetStamps()[0]->GetTexture(), two->GetStamps()[2]->GetTexture());
}

TEST_F(OZCollectionScreensTest, BoneMedalsDifficultyMarksAndTheWorldTallyFollowTheSavedProgress)
{
    Start();
    // The saved state given to a level before the screen is opened.
    struct Progress {
        int level;
        bool passed;
        float coinShare; // of the level's coin par
        int difficulty;
        unsigned best;
    };
    // Half of level 102's coin par: the medal for passing alone.
    const Progress progress[] = {
        {101, true, 0.0f, 3, 100},
        {102, true, 0.5f, 1, 250},
        {103, false, 0.0f, 0, 0},
    };
    for (const Progress& entry : progress) {
        OZLevelInfo* level = Level(entry.level);
        level->SetLevelPassed(entry.passed);
        // The cast cuts off the fraction: half of a par of 25 is 12.5 and becomes 12, so the level
        // stays at or below the share that was asked for.
        level->SetMostCoins(static_cast<unsigned>(entry.coinShare * static_cast<float>(level->GetBonePar())));
        level->SetPassedDifficulty(entry.difficulty);
        level->SetBestScore(entry.best);
    }
    OpenWorldSelect();
    OZBonesScreen* bones = Open<OZBonesScreen>("BonesButton");
    ASSERT_NE(bones, nullptr);
    ASSERT_GE(bones->GetRows().Size(), 3u);
    EXPECT_EQ(bones->GetRows()[0].mWorld, 1);
    EXPECT_EQ(bones->GetRows()[0].mKind, 0);

    // The marks are the alpha of the three difficulty pictures. Passing on difficulty n lights the
    // first n: 3 lights all of them, 1 gives 1.0, 0.2, 0.2, and 0 leaves all three at 0.2.
    struct Case {
        int level;
        int medals;
        float marks[3];
    };
    const Case cases[] = {
        {101, Level(101)->GetBoneMedalCount(), {1.0f, 1.0f, 1.0f}},
        {102, 1, {1.0f, 0.2f, 0.2f}},
        {103, 0, {0.2f, 0.2f, 0.2f}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.level);
        OZBonesLevelCell* cell = CellOfLevel<OZBonesLevelCell>(bones->GetRootView(), entry.level);
        ASSERT_NE(cell, nullptr);
        int shown = 0;
        // The cell keeps its medal views whatever the count is and hides those not earned, so the
        // visible ones are counted.
        for (OZView* medal : cell->GetMedals()) {
            ASSERT_NE(medal, nullptr);
            shown += medal->IsHidden() ? 0 : 1;
        }
        EXPECT_EQ(shown, entry.medals);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(cell->GetZubbles()[static_cast<size_t>(i)]->GetAlpha(), entry.marks[i]) << "mark " << i;
        }
    }
    // Level 101's expected count came from the level itself, so the comparison would also pass
    // with none. This makes sure that at least one medal was there to show.
    EXPECT_GE(Level(101)->GetBoneMedalCount(), 1);

    // World 1's tally closes its rows, below its levels.
    OZBonesTallyCell* tally = ScrollToTally(bones, 1);
    ASSERT_NE(tally, nullptr);
    // The sum of the best scores set above: 100 + 250 + 0.
    EXPECT_EQ(Text(tally, "WorldScore"), "350");
    EXPECT_TRUE(tally->GetContentView()->FindChildByName("ScoreButton")->IsHidden()) << "signed out";
    EXPECT_TRUE(tally->GetContentView()->FindChildByName("GPlayButton")->IsHidden());
    EXPECT_TRUE(tally->GetContentView()->FindChildByName("GameCircleButton")->IsHidden());
}

TEST_F(OZCollectionScreensTest, TheScoreButtonShowsWhenSignedInAndOpensTheLeaderboards)
{
    Start();
    OZFakeGameService service;
    OZSocialMgr social(&service);
    social.AuthenticateLocalPlayer();
    social.Update();
    ASSERT_TRUE(social.IsAvailable());
    ASSERT_TRUE(social.IsAuthenticated());
    // Put in place before the screen is opened, so its cells are filled with the signed-in
    // manager. Being declared after `social`, it is also destroyed before it.
    oztest::ScopedGlobal<OZSocialMgr> useSocial(gpSocialMgr, &social);
    OpenWorldSelect();
    OZBonesScreen* bones = Open<OZBonesScreen>("BonesButton");
    ASSERT_NE(bones, nullptr);
    // World 1's tally follows its levels' rows.
    OZBonesTallyCell* tally = ScrollToTally(bones, 1);
    ASSERT_NE(tally, nullptr) << "world 1's score button scrolled into the window";
    // ScrollToTally returns a tally only if this button was found in it, so the pointer is not
    // null here.
    OZView* score = tally->GetContentView()->FindChildByName("ScoreButton");
    EXPECT_FALSE(score->IsHidden());
    Tap(score);
    EXPECT_EQ(service.mViews.Size(), 1u);
    // The screen is closed while the test's manager and service still exist.
    Tap(bones->GetRootView()->FindChildByName("CloseButton"));
    Frames(30);
}

TEST_F(OZCollectionScreensTest, AssetIconsShowCollectedPickupsInColourAndTheRestAsSilhouettes)
{
    Start();
    // Pickups are counted from 0, levels from 1: this is the icon named W1L3Pickup2.
    Level(103)->SetPickupCollected(2);
    OpenWorldSelect();
    OZAssetScreen* assets = Open<OZAssetScreen>("AssetsButton");
    ASSERT_NE(assets, nullptr);
    ASSERT_EQ(assets->GetWorlds().Size(), 5u);
    // A cell made by the test itself does not depend on how far the screen's table is scrolled.
    OZAssetCell cell;
    cell.SetWorld(assets->GetWorlds()[0]);
    OZView* content = cell.GetContentView();
    ASSERT_NE(content, nullptr);

    const struct {
        const char* icon;
        bool collected;
    } cases[] = {
        {"W1L3Pickup2", true},
        {"W1L3Pickup1", false},
        {"W1L1Pickup0", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.icon);
        OZAssetIcon* icon = Icon(content, entry.icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->IsCollected(), entry.collected);
        ASSERT_NE(icon->GetImage(), nullptr);
        EXPECT_NE(icon->GetImage()->GetTexture(), nullptr);
        // Uncollected pickups are slightly see-through as well as black.
        EXPECT_FLOAT_EQ(icon->GetImage()->GetAlpha(), entry.collected ? 1.0f : 0.8f);
        OZMaterial* material = icon->GetImage()->GetMaterial();
        if (entry.collected) {
            // A collected icon may do without a material or have one of another colour; only
            // opaque black would turn it into a silhouette. For the uncollected one the material
            // is required.
            EXPECT_TRUE(material == nullptr || *material->GetRenderStates().GetGlobalColor() != 0xff000000u);
        } else {
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(*material->GetRenderStates().GetGlobalColor(), 0xff000000u) << "opaque black";
        }
    }

    // Names that do not hold world, level and pickup, or name no record: red, no image.
    struct Broken {
        const char* name;
    };
    // "W1L3" yields just 1 and 3, so the pickup is missing. The second name yields a full 1, 2, 3
    // and can only fail because no record has that name.
    for (const Broken& entry : {Broken{"W1L3"}, Broken{"NoSuchPickup1x2x3"}}) {
        SCOPED_TRACE(entry.name);
        OZViewInfo info;
        info.SetIdAndName(0, entry.name);
        OZAssetIcon icon;
        // The icon is set up from a bare view info, outside any cell, so nothing but the name
        // decides the outcome.
        icon.ApplyInfo(&info);
        EXPECT_EQ(icon.GetImage(), nullptr);
        OZColor color;
        ASSERT_TRUE(icon.GetColorProperty(OZViewKey::BackgroundColor(), color));
        EXPECT_EQ(color, OZColor(255, 0, 0, 255));
    }
}

TEST_F(OZCollectionScreensTest, NumbersAreEveryRunOfDigitsInOrder)
{
    const struct {
        const char* text;
        // Digits that stand together make one number: "W12L30Pickup0" gives 12, 30, 0. A run too
        // long for an int stops at 2147483647 instead of wrapping round, and a text without digits
        // gives an empty list.
        std::vector<int> numbers;
    } cases[] = {
        {"W1L3Pickup2", {1, 3, 2}},     {"W12L30Pickup0", {12, 30, 0}}, {"W1L3", {1, 3}}, {"Pickup", {}}, {"7", {7}},
        {"99999999999x", {2147483647}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        OZArray<int> numbers;
        OZAssetIcon::ReadNumbers(entry.text, numbers);
        EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), entry.numbers);
    }
}

TEST_F(OZCollectionScreensTest, ShelfLightsBurnOverTheThirdsThatHoldACollectedPickup)
{
    Start();
    Level(102)->SetPickupCollected(0); // the fourth of nine icons on world 1's top shelf
    OpenWorldSelect();
    ASSERT_NE(Open<OZAssetScreen>("AssetsButton"), nullptr);
    OZAssetCell cell;
    cell.SetWorld(gpWorldMgr->FindWorld(1));
    OZView* content = cell.GetContentView();
    ASSERT_NE(content, nullptr);
    // The result has one bit per third, the lowest for the first. Level 102's pickup 0 has index 3
    // of nine; with three icons to a third that is the second one, so bit 1 is set and the value
    // is 2.
    EXPECT_EQ(OZAssetCell::MarkedThirds(content->FindChildByName("TopRow")), 2u);
    EXPECT_EQ(OZAssetCell::MarkedThirds(content->FindChildByName("MiddleRow")), 0u);
    OZView* shelf = content->FindChildByName("BG")->FindChildByName("Shelf1");
    ASSERT_NE(shelf, nullptr);
    for (int light = 1; light <= 3; ++light) {
        SCOPED_TRACE(light);
        OZString name;
        name.Format("LightView%d", light);
        OZView* view = shelf->FindChildByName(name);
        ASSERT_NE(view, nullptr);
        OZView* glow = view->FindChildByName("Light");
        OZView* beam = view->FindChildByName("Beam");
        // A lit light shows its beam at alpha 0.2 and its glow at full strength. An unlit one
        // hides the beam and keeps the glow at half, so the lamp itself stays visible.
        if (light == 2) {
            EXPECT_FLOAT_EQ(beam->GetAlpha(), 0.2f);
            EXPECT_FALSE(beam->IsHidden());
            EXPECT_FLOAT_EQ(glow->GetAlpha(), 1.0f);
        } else {
            EXPECT_TRUE(beam->IsHidden());
            EXPECT_FLOAT_EQ(glow->GetAlpha(), 0.5f);
        }
    }

    // Rows of fewer than three icons: light 1 alone, and only with a collected one.
    OZView row;
    OZAssetIcon* collected = Icon(content, "W1L2Pickup0");
    OZAssetIcon* missing = Icon(content, "W1L1Pickup0");
    ASSERT_TRUE(collected != nullptr && missing != nullptr);
    ASSERT_TRUE(collected->IsCollected());
    // An icon hangs in one parent at a time, so it is taken out of its shelf row before it is put
    // into the test's row.
    missing->RemoveFromParent();
    row.AddChild(missing);
    EXPECT_EQ(OZAssetCell::MarkedThirds(&row), 0u);
    collected->RemoveFromParent();
    row.AddChild(collected);
    // Two icons make no whole third, yet one of them is collected, so the first light burns
    // although the collected icon comes second.
    EXPECT_EQ(OZAssetCell::MarkedThirds(&row), 1u);
}

/// The view's frame in the coordinates of `root`, one of its ancestors.
OZRect RectIn(OZView* view, OZView* root)
{
    OZRect rect = view->GetFrame();
    // Adds up the offsets of the parents between the two views. An icon at (5, 10) in a row at
    // (20, 100) gives (25, 110). The offset of `root` is left out, as its corner is the origin.
    // Only frame positions count, no scale or rotation, and the size stays as it is.
    for (OZView* parent = view->GetParent(); parent != nullptr && parent != root; parent = parent->GetParent()) {
        rect.x += parent->GetFrame().x;
        rect.y += parent->GetFrame().y;
    }
    return rect;
}

// The comparisons are strict, so rectangles that only touch do not overlap: one from 0 to 10 and
// one starting at 10 are clear of each other.
bool Overlap(const OZRect& a, const OZRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The order matters: the row at index i stands on the view named Shelf i + 1, and the tests use
// the same index for both.
const char* const kShelfRows[] = {"TopRow", "MiddleRow", "BottomRow"};

/// The asset icons of one shelf row of a world's cell, in the row's order.
std::vector<OZAssetIcon*> RowIcons(OZView* content, const char* row)
{
    // Takes the direct children only and skips views of other classes. A row that is not found
    // gives an empty list.
    std::vector<OZAssetIcon*> icons;
    if (OZView* view = content->FindChildByName(row)) {
        for (OZView* child : view->GetChildren()) {
            if (OZAssetIcon* icon = dynamic_cast<OZAssetIcon*>(child)) {
                icons.push_back(icon);
            }
        }
    }
    return icons;
}

TEST_F(OZCollectionScreensTest, EverySpecialPickupOfAWorldStandsOnItsShelvesOnce)
{
    Start();
    OpenWorldSelect();
    ASSERT_NE(Open<OZAssetScreen>("AssetsButton"), nullptr);
    for (int worldNumber = 1; worldNumber <= 4; ++worldNumber) {
        SCOPED_TRACE(worldNumber);
        OZWorldInfo* world = gpWorldMgr->FindWorld(worldNumber);
        ASSERT_NE(world, nullptr);
        // The pickups the world's levels hold, by their actor records.
        std::map<std::string, OZActorInfo*> expected;
        size_t levels = 0;
        for (OZLevelInfo* level : world->GetLevels()) {
            // Multiplayer levels are left out of both the pickups and the level count.
            if (level->IsMultiplayer()) {
                continue;
            }
            ++levels;
            OZArray<OZActorInfo*> infos;
            level->GetSpecialPickupInfos(infos);
            EXPECT_EQ(infos.Size(), 3u) << level->GetName().c_str();
            for (OZActorInfo* info : infos) {
                expected[std::string(info->GetName())] = info;
            }
        }
        EXPECT_EQ(levels, 8u);
        // The map joins equal names, so 8 levels with 3 pickups each reach 24 entries only if no
        // two records share a name.
        ASSERT_EQ(expected.size(), levels * 3);

        OZAssetCell cell;
        cell.SetWorld(world);
        OZView* content = cell.GetContentView();
        ASSERT_NE(content, nullptr);
        // The backdrop fills the cell: its frame is the cell's in the content's units.
        OZView* bg = content->FindChildByName("BG");
        ASSERT_NE(bg, nullptr);
        const OZRect bounds = RectIn(bg, content);
        // The nine lights, three for each of the three shelves, in the content's coordinates like
        // the icons they are compared with.
        std::vector<OZRect> lights;
        for (int shelf = 1; shelf <= 3; ++shelf) {
            OZString shelfName;
            shelfName.Format("Shelf%d", shelf);
            OZView* shelfView = bg->FindChildByName(shelfName);
            ASSERT_NE(shelfView, nullptr);
            for (int light = 1; light <= 3; ++light) {
                OZString lightName;
                lightName.Format("LightView%d", light);
                OZView* lightView = shelfView->FindChildByName(lightName);
                ASSERT_NE(lightView, nullptr);
                lights.push_back(RectIn(lightView->FindChildByName("Light"), content));
            }
        }

        std::map<std::string, int> seen;
        // Kept across the three shelves, so icons of neighbouring rows are tested against each
        // other too.
        std::vector<OZRect> placed;
        for (int shelf = 0; shelf < 3; ++shelf) {
            SCOPED_TRACE(kShelfRows[shelf]);
            OZString shelfName;
            shelfName.Format("Shelf%d", shelf + 1);
            OZView* board = bg->FindChildByName(shelfName)->FindChildByName("Board");
            ASSERT_NE(board, nullptr);
            const OZRect boardRect = RectIn(board, content);
            const std::vector<OZAssetIcon*> icons = RowIcons(content, kShelfRows[shelf]);
            EXPECT_FALSE(icons.empty());
            for (OZAssetIcon* icon : icons) {
                const std::string name(icon->GetName());
                SCOPED_TRACE(name);
                ++seen[name];
                const auto record = expected.find(name);
                // Has to stop the test on failure, as the record is read through the iterator
                // below. It also catches an icon that belongs to no level of this world.
                ASSERT_NE(record, expected.end()) << "a pickup of the world's levels";
                // Its picture: the record's texture, loaded, not the stand-in for a missing image.
                OZString texName;
                record->second->GetStringValue(texName, "TexName", "");
                ASSERT_NE(icon->GetImage(), nullptr);
                OZTexture* texture = icon->GetImage()->GetTexture();
                ASSERT_NE(texture, nullptr);
                EXPECT_EQ(std::string(texture->GetName()), std::string(texName));
                EXPECT_NE(texture->GetEntry(), gpTextureCache->GetDefault());
                EXPECT_GT(texture->GetWidth(), 0u);
                // Standing on its board, inside the cell, clear of the others and of the lights.
                const OZRect rect = RectIn(icon, content);
                // With y growing downwards the icon's lower edge must meet the board's upper edge,
                // within half a unit: one at y 40 and 30 high stands on a board at y 70.
                EXPECT_NEAR(rect.y + rect.height, boardRect.y, 0.5f);
                EXPECT_GE(rect.x, boardRect.x);
                EXPECT_LE(rect.x + rect.width, boardRect.x + boardRect.width);
                EXPECT_TRUE(rect.x >= bounds.x && rect.y >= bounds.y &&
                            rect.x + rect.width <= bounds.x + bounds.width &&
                            rect.y + rect.height <= bounds.y + bounds.height)
                    << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " in " << bounds.width
                    << "x" << bounds.height;
                // Compared with the icons placed before it and added afterwards, so an icon never
                // meets itself and each pair is tested once.
                for (const OZRect& other : placed) {
                    EXPECT_FALSE(Overlap(rect, other)) << "another icon at " << other.x << ", " << other.y;
                }
                for (const OZRect& light : lights) {
                    EXPECT_FALSE(Overlap(rect, light)) << "a light at " << light.x << ", " << light.y;
                }
                placed.push_back(rect);
            }
        }
        for (const auto& [name, record] : expected) {
            // The lookup makes a 0 for a name that was never seen, so a missing pickup fails just
            // as one that stands on the shelves twice does.
            EXPECT_EQ(seen[name], 1) << name;
        }
    }
}

TEST_F(OZCollectionScreensTest, TheLitThirdsOfAFullWorldFollowItsCollectedPickups)
{
    Start();
    // World 2's shelves: levels 1-3 on the top, 4-6 in the middle, 7-8 at the bottom.
    const struct {
        int level;
        int pickup;
    } collected[] = {
        {203, 2}, // the last of nine on the top shelf: its last third
        {205, 0}, // the fourth of nine in the middle: its middle third
        {207, 1}, // the second of six at the bottom: its first third
        {208, 0}, // the fourth of six at the bottom: its middle third
    };
    for (const auto& entry : collected) {
        Level(entry.level)->SetPickupCollected(entry.pickup);
    }
    OpenWorldSelect();
    ASSERT_NE(Open<OZAssetScreen>("AssetsButton"), nullptr);
    OZAssetCell cell;
    cell.SetWorld(gpWorldMgr->FindWorld(2));
    OZView* content = cell.GetContentView();
    ASSERT_NE(content, nullptr);
    // One mask per shelf. On top, level 203's pickup 2 has index 8 of nine, the last third: 4. In
    // the middle, index 3 of nine is the second third: 2. The bottom shelf has six icons, two to a
    // third, and indices 1 and 3 mark the first and second: 1 + 2 = 3.
    const unsigned lit[] = {4u, 2u, 3u};
    size_t total = 0;
    for (int shelf = 0; shelf < 3; ++shelf) {
        SCOPED_TRACE(kShelfRows[shelf]);
        const std::vector<OZAssetIcon*> icons = RowIcons(content, kShelfRows[shelf]);
        total += icons.size();
        // If the count did not divide by three, the positions worked out above would no longer
        // name the right third.
        EXPECT_EQ(icons.size() % 3, 0u) << "whole thirds";
        EXPECT_EQ(OZAssetCell::MarkedThirds(content->FindChildByName(kShelfRows[shelf])), lit[shelf]);
        OZString shelfName;
        shelfName.Format("Shelf%d", shelf + 1);
        OZView* shelfView = content->FindChildByName("BG")->FindChildByName(shelfName);
        ASSERT_NE(shelfView, nullptr);
        for (int light = 0; light < 3; ++light) {
            SCOPED_TRACE(light + 1);
            OZString name;
            name.Format("LightView%d", light + 1);
            OZView* view = shelfView->FindChildByName(name);
            ASSERT_NE(view, nullptr);
            OZView* glow = view->FindChildByName("Light");
            OZView* beam = view->FindChildByName("Beam");
            // Bit `light` of the mask belongs to the view named LightView light + 1.
            if ((lit[shelf] & (1u << light)) != 0) {
                EXPECT_FALSE(beam->IsHidden());
                EXPECT_FLOAT_EQ(beam->GetAlpha(), 0.2f);
                EXPECT_FLOAT_EQ(glow->GetAlpha(), 1.0f);
            } else {
                EXPECT_TRUE(beam->IsHidden());
                EXPECT_FLOAT_EQ(glow->GetAlpha(), 0.5f);
            }
        }
    }
    // Nine, nine and six icons: eight levels with three pickups each.
    EXPECT_EQ(total, 24u);
    for (const auto& entry : collected) {
        OZString name;
        // Level 203 less 200 gives 3, so its entry looks for W2L3Pickup2. The lights tell only
        // which third is marked; this checks the icon itself.
        name.Format("W2L%dPickup%d", entry.level - 200, entry.pickup);
        OZAssetIcon* icon = Icon(content, name.c_str());
        ASSERT_NE(icon, nullptr) << name.c_str();
        EXPECT_TRUE(icon->IsCollected()) << name.c_str();
    }
}

TEST_F(OZCollectionScreensTest, EveryIconOnTheShelvesDrawsItsPicture)
{
    Start();
    // One collected icon, so that a picture in colour is drawn besides the silhouettes.
    Level(101)->SetPickupCollected(0);
    OpenWorldSelect();
    OZAssetScreen* assets = Open<OZAssetScreen>("AssetsButton");
    ASSERT_NE(assets, nullptr);
    OZTableView* table = assets->GetTable();
    ASSERT_NE(table, nullptr);
    const OZRect frame = table->GetFrame();
    // The corners of the table's window on the screen; an icon cut off by them could not show its
    // whole picture.
    const OZVector2 tableTop = table->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
    const OZVector2 tableBottom = table->ConvertToScreen(OZVector2(frame.width, frame.height), true);
    OZVector2 low;
    OZVector2 high;
    table->GetScrollLimits(low, high);
    // An icon can come by at several scroll positions and so end up in both sets. The verdict is
    // therefore given only after the last step.
    std::set<std::string> drawn;
    std::set<std::string> blank;
    const int steps = 24;
    for (int step = 0; step <= steps; ++step) {
        table->SetContentPosition(
            OZVector2(low.x, low.y + (high.y - low.y) * static_cast<float>(step) / static_cast<float>(steps)));
        Frames(1);
        std::vector<OZAssetCell*> cells;
        Collect(assets->GetRootView(), cells);
        // Hides or shows the shelf rows of the cells present at this scroll position. The backdrop
        // with boards and lights is not part of the rows and stays in both pictures.
        const auto hideRows = [&cells](bool hidden) {
            for (OZAssetCell* cell : cells) {
                for (const char* row : kShelfRows) {
                    OZView* view =
                        cell->GetContentView() != nullptr ? cell->GetContentView()->FindChildByName(row) : nullptr;
                    if (view != nullptr) {
                        view->SetHidden(hidden);
                    }
                }
            }
        };
        // The window with every shelf row hidden, then as it is.
        hideRows(true);
        DrawFrame();
        // Read before the rows are shown again. No scrolling happens between the two drawings, so
        // the pixels of both belong to the same places.
        const std::vector<uint8_t> without = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
        hideRows(false);
        DrawFrame();
        const std::vector<uint8_t> with = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
        // Four bytes to a pixel. The offsets below rely on this size, so a wrong one has to stop
        // the test.
        ASSERT_EQ(with.size(), static_cast<size_t>(kWidth * kHeight * 4));
        for (OZAssetCell* cell : cells) {
            if (cell->GetContentView() == nullptr) {
                continue;
            }
            for (const char* row : kShelfRows) {
                for (OZAssetIcon* icon : RowIcons(cell->GetContentView(), row)) {
                    const OZRect iconFrame = icon->GetFrame();
                    const OZVector2 a = icon->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
                    const OZVector2 b = icon->ConvertToScreen(OZVector2(iconFrame.width, iconFrame.height), true);
                    // Only icons wholly inside the table's window.
                    if (a.y < tableTop.y || b.y > tableBottom.y || a.x < tableTop.x || b.x > tableBottom.x ||
                        b.y > static_cast<float>(kHeight)) {
                        continue;
                    }
                    // `own` counts the pixels that the shelf rows changed, `area` the pixels
                    // looked at.
                    int own = 0;
                    int area = 0;
                    // Stays inside the icon's edges, where a pixel may be shared with its
                    // surroundings: from 10.4 to 50.6 the rows 11 to 48 are read.
                    for (int y = static_cast<int>(a.y) + 1; y < static_cast<int>(b.y) - 1; ++y) {
                        for (int x = static_cast<int>(a.x) + 1; x < static_cast<int>(b.x) - 1; ++x) {
                            // The pictures are stored from the top row down, which matches the y
                            // of the converted points.
                            const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                            // The largest change among the first three channels; the fourth is not
                            // looked at. The bytes are widened to int before the subtraction, so a
                            // negative difference is handled by abs. A change of 24 is still taken
                            // as none, 25 counts.
                            const int difference =
                                std::max({std::abs(with[at] - without[at]), std::abs(with[at + 1] - without[at + 1]),
                                          std::abs(with[at + 2] - without[at + 2])});
                            own += difference > 24 ? 1 : 0;
                            ++area;
                        }
                    }
                    // More than a tenth of the pixels must have changed: of 1000 that means 101 or
                    // more. An icon too small to have any pixel inside its edges counts as blank.
                    const std::string name(icon->GetName());
                    (own * 10 > area ? drawn : blank).insert(name);
                }
            }
        }
    }
    for (const std::string& name : blank) {
        // Blank at one position is accepted as long as the same icon was seen drawn at another.
        EXPECT_TRUE(drawn.count(name) == 1) << name << " draws nothing where it stands";
    }
    for (int world = 1; world <= 4; ++world) {
        for (int level = 1; level <= 8; ++level) {
            for (int pickup = 0; pickup < 3; ++pickup) {
                OZString name;
                name.Format("W%dL%dPickup%d", world, level, pickup);
                // The 4 * 8 * 3 = 96 names are spelled out, so an icon that never came wholly into
                // the window fails too, although it is in neither set.
                EXPECT_EQ(drawn.count(name.c_str()), 1u) << name.c_str() << " seen drawn in the window";
            }
        }
    }
}

TEST_F(OZCollectionScreensTest, DirtIsTheSameForAWorldEveryTimeAndTheGeneratorStartsAgainAfterwards)
{
    Start();
    OpenWorldSelect();
    ASSERT_NE(Open<OZAssetScreen>("AssetsButton"), nullptr);
    struct Look {
        bool hidden;
        float alpha;
        // Exact comparison of the alphas is right here: the same seed must lead to the very same
        // values.
        bool operator==(const Look& other) const { return hidden == other.hidden && alpha == other.alpha; }
    };
    auto grime = [](int world) {
        OZAssetCell cell;
        cell.SetWorld(gpWorldMgr->FindWorld(world));
        // Taken directly after SetWorld. If the cell left the generator at its start seed, this is
        // the first number of that sequence, and reseeding must bring the same one again. Any
        // rand() call in between would break the comparison.
        const int afterwards = rand();
        gpGame->ReseedRandom();
        EXPECT_EQ(afterwards, rand()) << "the start seed again";
        std::vector<Look> looks;
        for (int shelf = 1; shelf <= 3; ++shelf) {
            // Four patches on each of three shelves, twelve looks in a fixed order, so two lists
            // can be compared entry by entry.
            for (int i = 1; i <= 4; ++i) {
                OZString shelfName;
                shelfName.Format("Shelf%d", shelf);
                OZString name;
                name.Format("Grime%d", i);
                OZView* view = cell.GetContentView()->FindChildByName(shelfName)->FindChildByName(name);
                looks.push_back({view->IsHidden(), view->GetAlpha()});
            }
        }
        return looks;
    };
    for (int world = 1; world <= 4; ++world) {
        SCOPED_TRACE(world);
        const std::vector<Look> first = grime(world);
        // The second call builds a new cell from scratch, so equal lists mean that the dirt
        // depends on the world and not on what was drawn from the generator before.
        EXPECT_TRUE(first == grime(world));
        for (const Look& look : first) {
            // The range holds for visible patches only; a hidden one may have any alpha.
            if (!look.hidden) {
                EXPECT_GE(look.alpha, 0.6f);
                EXPECT_LE(look.alpha, 0.9f);
            }
        }
    }
}

TEST_F(OZCollectionScreensTest, TheUpperTitleNamesThePreviousWorldExceptOnTheFirst)
{
    Start();
    OpenWorldSelect();
    ASSERT_NE(Open<OZAssetScreen>("AssetsButton"), nullptr);
    OZAssetCell cell;
    cell.SetWorld(gpWorldMgr->FindWorld(1));
    // World 1 has no world before it to name, so the upper title is hidden together with its
    // background.
    EXPECT_TRUE(cell.GetContentView()->FindChildByName("TopTitleBG")->IsHidden());
    EXPECT_EQ(Text(cell.GetContentView(), "BottomTitleLabel"),
              std::string(gpWorldMgr->FindWorld(1)->GetLocalizedName()));
    // Kept to tell whether the content was built anew. After the change to world 2 it is only
    // compared, no longer read through.
    OZView* first = cell.GetContentView();
    cell.SetWorld(gpWorldMgr->FindWorld(1));
    EXPECT_EQ(cell.GetContentView(), first) << "the same world changes nothing";
    cell.SetWorld(gpWorldMgr->FindWorld(2));
    EXPECT_NE(cell.GetContentView(), first);
    EXPECT_FALSE(cell.GetContentView()->FindChildByName("TopTitleBG")->IsHidden());
    // The lower title names the cell's own world, the upper one the world before it: for world 2
    // that is world 1.
    EXPECT_EQ(Text(cell.GetContentView(), "TopTitleLabel"), std::string(gpWorldMgr->FindWorld(1)->GetLocalizedName()));
    EXPECT_EQ(Text(cell.GetContentView(), "BottomTitleLabel"),
              std::string(gpWorldMgr->FindWorld(2)->GetLocalizedName()));
}

TEST_F(OZCollectionScreensTest, AnAnimatedCellsBackgroundShrinksWhilePressedAndGrowsBack)
{
    // Written before Start, so that the view can be created by its name afterwards. The two cells
    // differ in one point: only the first has a child named BG, which is the view the cell
    // animates.
    oztest::WriteFile(mDir / "Data/Info/Views/TestAnimCells.json", R"({
        "TestAnimCells": {"Class": "OZView", "LayoutFrame": [0, 0, 568, 320], "Children": [
            {"Key": "WithBG", "Class": "OZAnimCell", "LayoutFrame": [20, 20, 100, 100], "LayoutParentSize": [568, 320],
             "Children": [{"Key": "BG", "Class": "OZImageView", "Image": "UI/LevelSelectActive",
                           "LayoutFrame": [0, 0, 100, 100], "LayoutParentSize": [100, 100]}]},
            {"Key": "WithoutBG", "Class": "OZAnimCell", "LayoutFrame": [200, 20, 100, 100], "LayoutParentSize": [568, 320]}
        ]}})");
    Start();
    OZView* root = gpViewMgr->CreateView("TestAnimCells");
    ASSERT_NE(root, nullptr);
    // The touches go in as screen positions, so the views must hang in the running game's layer to
    // be hit.
    mpGame->GetScreenLayerView()->AddChild(root);
    OZAnimCell* cell = OZFindMenuView<OZAnimCell>(root, "WithBG");
    OZAnimCell* bare = OZFindMenuView<OZAnimCell>(root, "WithoutBG");
    ASSERT_TRUE(cell != nullptr && bare != nullptr);
    ASSERT_NE(cell->GetBG(), nullptr);
    // A cell without such a child is valid and simply has no background.
    EXPECT_EQ(bare->GetBG(), nullptr);
    Frames(2);

    const OZRect frame = cell->GetFrame();
    const OZVector2 middle = cell->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
    // Pressed and released with the same touch id, 7, so that both events belong to one touch. The
    // touch is held over the frames between them, which Tap would not allow to observe.
    gpInputMgr->HandleTouch(7, static_cast<int>(middle.x), static_cast<int>(middle.y), OZInputEvent::TouchBegan, 1);
    Frame();
    EXPECT_EQ(cell->GetState(), OZControl::Pressed);
    ASSERT_NE(cell->GetBG()->GetCurrentAnimation(), nullptr);
    Frames(64); // 1 s: past the 0.6 s
    // The animation has ended by now, and the background must rest at 95 percent while the finger
    // is still down.
    EXPECT_NEAR(cell->GetBG()->GetScale().x, 0.95f, 1e-3f);
    gpInputMgr->HandleTouch(7, static_cast<int>(middle.x), static_cast<int>(middle.y), OZInputEvent::TouchEnded, 1);
    Frame();
    // Letting go must start a new animation; jumping straight back to full size would pass the
    // check of the scale below but fail here.
    EXPECT_NE(cell->GetBG()->GetCurrentAnimation(), nullptr) << "growing back";
    Frames(64);
    EXPECT_NEAR(cell->GetBG()->GetScale().x, 1.0f, 1e-3f);

    Tap(bare); // nothing to move, nothing breaks
    EXPECT_EQ(bare->GetCurrentAnimation(), nullptr);
    // Deletes the two cells together with the root, so neither pointer may be used after this. The
    // frames that follow run the game without them.
    OZView::DeleteTree(root);
    Frames(2);
}

} // namespace
