// The table screen the stamp and bone-medal screens share, on the running game:
// the rows each takes from the worlds, the heights of the row kinds, a view info
// without its "Table", rows asked for outside the list, and recycled cells of
// another class.

#include "Code/UI/OZTableIndex.h"
#include "Code/UI/OZTableView.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZBonesScreen.h"
#include "Game/Menus/OZCollectionTableScreen.h"
#include "Game/Menus/OZStampScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

/// One collection screen as the tests see it.
struct ScreenKind {
    // Goes into the trace of each loop pass, so a failure tells which of the two screens it came
    // from.
    const char* mName;
    // Path below the test's own data folder `mDir`; the test without a table rewrites this file
    // there before the game starts.
    const char* mViewInfoFile;
    // Returns a raw pointer that the caller must look after: held in a unique_ptr if the screen is
    // never shown, or left to delete itself once shown and closed.
    std::function<OZCollectionTableScreen*()> mMake;
    /// The world a row names, for a world of the list at `place`.
    std::function<int(size_t place, const OZWorldInfo& world)> mWorldKey;
    // Whether a tally row stands between a world's levels and its page break. It also decides what
    // a level row carries as its world: the world's key when true, the level's world number less
    // one when false.
    bool mTally;
    // The exact class of the page break cell. It is compared by typeid, so a derived class would
    // not match.
    const std::type_info* mPageBreak;
};

// The two screens name worlds differently: stamps by place in the sorted list, medals by world id.
// A world with id 5 at place 2 is thus 2 in a stamp row and 5 in a medal row.
const ScreenKind kScreens[] = {
    {"stamps", "Data/Info/Views/StampScreen.json", [] { return new OZStampScreen(); },
     [](size_t place, const OZWorldInfo&) { return static_cast<int>(place); }, false, &typeid(OZStampPageBreakCell)},
    {"bone medals", "Data/Info/Views/BonesScreen.json", [] { return new OZBonesScreen(); },
     [](size_t, const OZWorldInfo& world) { return world.GetId(); }, true, &typeid(OZBonesPageBreakCell)},
};

class OZCollectionTableScreenTest : public oztest::FrontEndTest {
protected:
    /// Presents a new screen of the kind in the screen layer.
    OZCollectionTableScreen* Present(const ScreenKind& kind)
    {
        // Nothing here frees the screen, so a test that presents one must also pass it to Close.
        OZCollectionTableScreen* screen = kind.mMake();
        screen->Show();
        Frames(30); // past its entrance
        return screen;
    }
    /// Closes it with its close button; it deletes itself.
    void Close(OZCollectionTableScreen* screen)
    {
        OZView* close = screen->GetRootView()->FindChildByName("CloseButton");
        // An ASSERT in a helper leaves only the helper; the calling test runs on.
        ASSERT_NE(close, nullptr);
        Tap(close);
        // The screen goes away over several frames. After them the caller's pointer must not be
        // used again.
        Frames(30);
        EXPECT_EQ(Shown<OZCollectionTableScreen>(), nullptr);
    }
    static OZTableIndex Index(int index)
    {
        // Index and row are the same number because these tables have a single column.
        OZTableIndex at;
        at.mIndex = index;
        at.mRow = index;
        return at;
    }
};

TEST_F(OZCollectionTableScreenTest, EachScreenTakesItsRowsFromTheActiveWorldsAndSizesThemByKind)
{
    std::string worlds = oztest::ReadFile(mDir / "Data/Info/Worlds.json");
    // The 30 is the length of the searched text. The NextWorld value is part of it so that just
    // one world is switched off, the one with id 3 below. Should the data file be worded
    // differently, find gives npos and replace throws instead of quietly testing nothing.
    worlds.replace(worlds.find("\"Active\": true, \"NextWorld\": 4"), 30, "\"Active\": false, \"NextWorld\": 4");
    oztest::WriteFile(mDir / "Data/Info/Worlds.json", worlds);
    Start();
    for (const ScreenKind& kind : kScreens) {
        SCOPED_TRACE(kind.mName);
        // Never shown: the rows and cell sizes must be available from a screen that has only been
        // built.
        std::unique_ptr<OZCollectionTableScreen> screen(kind.mMake());
        std::vector<std::pair<int, int>> expected;
        const OZArray<OZWorldInfo*>& sorted = gpWorldMgr->GetSortedInfos();
        // `place` also counts the switched-off world, so the stamp keys keep a gap there: with
        // that world at place 2, the keys run 0, 1, 3.
        for (size_t place = 0; place < sorted.Size(); ++place) {
            OZWorldInfo& world = *sorted[place];
            if (world.GetId() == 3) {
                continue; // switched off: no row at all
            }
            const int key = kind.mWorldKey(place, world);
            expected.emplace_back(key, OZCollectionTableScreen::WorldRow);
            for (const OZLevelInfo* level : world.GetLevels()) {
                // A level row has no kind of its own; its unlock index stands in the kind field.
                // On the stamp screen a level of world number 4 gives world 3.
                expected.emplace_back(kind.mTally ? key : level->GetWorldNumber() - 1, level->GetUnlockIndex());
            }
            if (kind.mTally) {
                expected.emplace_back(key, OZCollectionTableScreen::TallyRow);
            }
            expected.emplace_back(key, OZCollectionTableScreen::PageBreakRow);
        }
        std::vector<std::pair<int, int>> rows;
        for (const OZCollectionTableScreen::CellInfo& row : screen->GetRows()) {
            rows.emplace_back(row.mWorld, row.mKind);
        }
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(screen->NumberOfRows(), static_cast<int>(expected.size()));
        EXPECT_EQ(screen->NumberOfColumns(), 1);

        const struct {
            int kind;
            float height;
        } heights[] = {{OZCollectionTableScreen::WorldRow, 48.0f},
                       {1, 66.0f},
                       {OZCollectionTableScreen::TallyRow, 50.0f},
                       {OZCollectionTableScreen::PageBreakRow, 20.0f}};
        // Kind 1 stands for the level rows, being the row of a level with unlock index 1.
        for (const auto& entry : heights) {
            SCOPED_TRACE(entry.kind);
            int found = -1;
            for (size_t i = 0; i < rows.size() && found < 0; ++i) {
                found = rows[i].second == entry.kind ? static_cast<int>(i) : -1;
            }
            // The medal screen must have a row of each kind listed; a kind may be absent only on
            // the screen without tallies.
            if (found < 0) {
                EXPECT_FALSE(kind.mTally) << "only the stamps have no tally";
                continue;
            }
            OZTableIndex at = Index(found);
            EXPECT_EQ(screen->CellSize(&at), OZSize(1.0f, entry.height));
        }
        // Outside the rows: a level row's height.
        for (int outside : {-1, static_cast<int>(rows.size())}) {
            // The nearest misses on both sides: one before the first row and one past the last.
            OZTableIndex at = Index(outside);
            EXPECT_EQ(screen->CellSize(&at), OZSize(1.0f, 66.0f));
        }
        EXPECT_EQ(screen->CellSize(nullptr), OZSize(1.0f, 66.0f));
    }
}

TEST_F(OZCollectionTableScreenTest, WithoutATableTheScreenSaysSoShowsNoRowsAndStillCloses)
{
    for (const ScreenKind& kind : kScreens) {
        // Both view infos are changed before Start, so the game never sees the original key. The
        // 14 is the length of the replaced text.
        std::string info = oztest::ReadFile(mDir / kind.mViewInfoFile);
        info.replace(info.find("\"Key\": \"Table\""), 14, "\"Key\": \"Shelf\"");
        oztest::WriteFile(mDir / kind.mViewInfoFile, info);
    }
    Start();
    for (const ScreenKind& kind : kScreens) {
        SCOPED_TRACE(kind.mName);
        // A new capture for each screen, opened before it is presented, so the first screen's line
        // cannot pass for the second's.
        oztest::LogCapture log;
        OZCollectionTableScreen* screen = Present(kind);
        // The screen still owns a table, hidden under its root view, so callers of GetTable get a
        // real object even here.
        ASSERT_NE(screen->GetTable(), nullptr);
        EXPECT_TRUE(screen->GetTable()->IsHidden());
        EXPECT_EQ(screen->GetTable()->GetParent(), screen->GetRootView());
        EXPECT_TRUE(log.Contains("the view info has no \"Table\"")) << "one clear line";
        Close(screen);
    }
}

TEST_F(OZCollectionTableScreenTest, RowsOutsideTheListGetAPageBreakAndAStrayRecycledCellGoesBack)
{
    Start();
    for (const ScreenKind& kind : kScreens) {
        SCOPED_TRACE(kind.mName);
        OZCollectionTableScreen* screen = Present(kind);
        ASSERT_NE(screen->GetTable(), nullptr);
        for (int outside : {-1, screen->NumberOfRows()}) {
            OZTableIndex at = Index(outside);
            // The cell is new and belongs to the caller, hence the unique_ptr.
            std::unique_ptr<OZTableCell> cell(screen->CellForIndex(&at));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(typeid(*cell), *kind.mPageBreak);
        }
        std::unique_ptr<OZTableCell> cell(screen->CellForIndex(nullptr));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(typeid(*cell), *kind.mPageBreak);

        // A plain cell filed under the headings' name is not taken for a heading:
        // the heading is made new and the plain cell stays in the pool.
        OZTableCell* stray = new OZTableCell("World");
        screen->GetTable()->RecycleCell(stray);
        OZTableIndex first = Index(0);
        std::unique_ptr<OZTableCell> heading(screen->CellForIndex(&first));
        ASSERT_NE(heading, nullptr);
        EXPECT_NE(heading.get(), stray);
        // Both screens use the same heading class, so the check needs no entry in ScreenKind.
        EXPECT_NE(dynamic_cast<OZStampWorldCell*>(heading.get()), nullptr);
        // Taking the stray out of the pool proves it was left there and gives it back to the test,
        // which can then delete it before the table goes.
        EXPECT_EQ(screen->GetTable()->DequeueReusableCell("World"), stray);
        delete stray;
        Close(screen);
    }
}

} // namespace
