// Table views: the default table, cells made only where visible and reused,
// the two reloads (at once and deferred), selection, reordering, the scroll
// wheel, and delegates that reload the table from inside its own calls.

#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZDragControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"
#include "tests/UI/OZScrollTestSupport.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using oztest::ScrollTest;

constexpr double kStep = 1.0 / 16.0;

/// A cell that counts the cells alive. The count is shared: the fixture's root
/// deletes the table and its cells at teardown, after the test's delegate is gone.
class CountedCell : public OZTableCell {
public:
    explicit CountedCell(std::shared_ptr<int> alive) : OZTableCell("Row"), mpAlive(std::move(alive)) { ++*mpAlive; }
    ~CountedCell() override { --*mpAlive; }
    void RefreshContent() override { ++mRefreshes; }
    std::shared_ptr<int> mpAlive;
    int mRefreshes = 0;
};

/// Rows of cells of one identifier, dequeued when the pool has one; a button on
/// every cell, selected for the rows in mSelected. Records what it is told.
class Rows : public OZTableView::Delegate {
public:
    int NumberOfRows() override { return mRows; }
    int NumberOfColumns() override { return mColumns; }
    OZSize CellSize(OZTableIndex* index) override
    {
        (void)index;
        return mSize;
    }
    OZTableCell* CellForIndex(OZTableIndex* index) override
    {
        OZTableCell* cell = mpTable->DequeueReusableCell("Row");
        if (cell == nullptr) {
            cell = new CountedCell(mpAlive);
            ++mMade;
            OZButtonControl* button = new OZButtonControl(OZRect::Unit, OZStyleName::Default());
            cell->SetButton(button);
        }
        cell->GetButton()->SetState(mSelected.count(index->mIndex) != 0 ? OZControl::Selected : OZControl::Normal);
        return cell;
    }
    void CellCreated(OZTableCell* cell) override
    {
        mCreated.push_back(cell->GetIndex());
        if (mOnCreated) {
            mOnCreated(cell);
        }
    }
    void CellSelected(OZTableCell* cell, const OZInputEvent* event) override
    {
        (void)event;
        mSelections.push_back(cell->GetIndex());
        if (mOnSelected) {
            mOnSelected(cell);
        }
    }
    void CellMoved(const OZArray<OZTableCell*>& moved, OZTableCell* target, int newIndex) override
    {
        mMoved.clear();
        for (OZTableCell* cell : moved) {
            mMoved.push_back(cell->GetIndex());
        }
        mTarget = target->GetIndex();
        mNewIndex = newIndex;
        mOrderWhenMoved = Order();
    }
    void ReorderFinished(const OZArray<OZTableCell*>& moved) override
    {
        mFinished = static_cast<int>(moved.Size());
        mOrderWhenFinished = Order();
    }
    /// The indexes the cells of the table's slots had when placed (-1 for empty slots).
    std::vector<int> Order() const
    {
        std::vector<int> order;
        for (OZTableCell* cell : mpTable->GetCells()) {
            order.push_back(cell != nullptr ? cell->GetIndex() : -1);
        }
        return order;
    }
    /// The cells alive.
    int Alive() const { return *mpAlive; }

    OZTableView* mpTable = nullptr;
    int mRows = 20;
    int mColumns = 1;
    OZSize mSize{1, 40};
    std::set<int> mSelected;
    std::shared_ptr<int> mpAlive = std::make_shared<int>(0);
    int mMade = 0;
    std::vector<int> mCreated;
    std::vector<int> mSelections;
    std::vector<int> mMoved;
    int mTarget = -1;
    int mNewIndex = -2;
    int mFinished = -1;
    std::vector<int> mOrderWhenMoved;
    std::vector<int> mOrderWhenFinished;
    std::function<void(OZTableCell*)> mOnCreated;
    std::function<void(OZTableCell*)> mOnSelected;
};

class OZTableViewTest : public ScrollTest {
protected:
    /// A table of 200 x 200 at (0, 0) with the delegate (null: none), attached.
    OZTableView* MakeTable(Rows* rows, bool bar = false)
    {
        OZTableView* table = new OZTableView(OZRect(0, 0, 200, 200), true);
        table->mShowsScrollBar = bar;
        if (rows != nullptr) {
            rows->mpTable = table;
            table->SetDelegate(rows);
        }
        Root()->AddChild(table);
        return table;
    }
    static std::vector<int> LiveIndexes(OZTableView* table)
    {
        std::vector<int> indexes;
        for (size_t i = 0; i < table->GetCells().Size(); ++i) {
            if (table->GetCells()[i] != nullptr) {
                EXPECT_EQ(table->GetCells()[i]->GetIndex(), static_cast<int>(i));
                EXPECT_EQ(table->GetCells()[i]->GetParent(), table->GetContentView());
                indexes.push_back(static_cast<int>(i));
            }
        }
        return indexes;
    }
    static std::set<OZTableCell*> LiveCells(OZTableView* table)
    {
        std::set<OZTableCell*> cells;
        for (OZTableCell* cell : table->GetCells()) {
            if (cell != nullptr) {
                cells.insert(cell);
            }
        }
        return cells;
    }
    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> range;
        for (int i = first; i <= last; ++i) {
            range.push_back(i);
        }
        return range;
    }
};

TEST_F(OZTableViewTest, WithoutADelegateFiftyDefaultCellsAreLabelledByTheirIndex)
{
    OZTableView* table = new OZTableView(OZRect(0, 0, 80, 100), false);
    table->mShowsScrollBar = false;
    Root()->AddChild(table);
    EXPECT_EQ(table->GetCellRects().Size(), 50u);
    EXPECT_EQ(table->GetCells().Size(), 50u);
    EXPECT_EQ(table->GetContentView()->GetFrame(), OZRect(0, 0, 80, 1000));
    EXPECT_EQ(table->GetCellRects()[0], OZRect(0, 0, 80, 20));
    EXPECT_EQ(table->GetCellRects()[49], OZRect(0, 980, 80, 20));
    // Rows 0 to 5 meet the visible area (row 5 touches its bottom edge).
    EXPECT_EQ(LiveIndexes(table), Range(0, 5));
    OZTableCell* first = table->GetCells()[0];
    EXPECT_EQ(first->GetReuseIdentifier(), "Default");
    EXPECT_EQ(first->GetFrame(), OZRect(0, 0, 80, 20));
    EXPECT_EQ(first->GetRow(), 0);
    EXPECT_EQ(first->GetColumn(), 0);
    EXPECT_EQ(first->GetTableView(), table);
    ASSERT_NE(dynamic_cast<OZLabel*>(first->GetContentView()), nullptr);
    EXPECT_EQ(dynamic_cast<OZLabel*>(first->GetContentView())->GetText(), "Cell 0");

    // Scrolled down, the same cell objects show rows 20 to 25, relabelled.
    const std::set<OZTableCell*> before = LiveCells(table);
    table->SetContentPosition(OZVector2(0, -410));
    Frame(kStep);
    EXPECT_EQ(LiveIndexes(table), Range(20, 25));
    EXPECT_EQ(LiveCells(table), before);
    for (int i = 20; i <= 25; ++i) {
        EXPECT_EQ(dynamic_cast<OZLabel*>(table->GetCells()[i]->GetContentView())->GetText(),
                  "Cell " + std::to_string(i));
    }
    EXPECT_EQ(table->GetPooledCount("Default"), 0u);

    // With the bar, the content leaves its 12 pixels.
    OZTableView* barred = new OZTableView(OZRect(100, 0, 80, 100), false);
    Root()->AddChild(barred);
    EXPECT_EQ(barred->GetContentView()->GetFrame(), OZRect(0, 0, 68, 1000));
    EXPECT_NE(barred->GetScrollBar(), nullptr);
    // The bar lies above the content.
    EXPECT_EQ(barred->GetChildren().Size(), 2u);
}

TEST_F(OZTableViewTest, ADelegateWithoutRowsGivesNoRectanglesAndNoCells)
{
    Rows rows;
    rows.mRows = 0;
    OZTableView* table = MakeTable(&rows);
    EXPECT_TRUE(table->GetCellRects().IsEmpty());
    EXPECT_TRUE(table->GetCells().IsEmpty());
    EXPECT_EQ(table->GetContentView()->GetFrame(), OZRect(0, 0, 0, 0));
    EXPECT_TRUE(rows.mCreated.empty());
    Frames(3, kStep);
    // A delegate's negative counts count as none.
    rows.mRows = -4;
    table->ReloadData(false);
    EXPECT_TRUE(table->GetCells().IsEmpty());
    EXPECT_TRUE(table->GetCellRects().IsEmpty());
}

TEST_F(OZTableViewTest, ScrollingMakesCellsOnlyForVisibleRowsAndReusesThoseThatLeft)
{
    Rows rows;
    rows.mRows = 100;
    OZTableView* table = MakeTable(&rows);
    // Cells of width 1 fill the content's width.
    EXPECT_EQ(table->GetCells()[0]->GetFrame(), OZRect(0, 0, 200, 40));
    EXPECT_EQ(LiveIndexes(table), Range(0, 5));
    EXPECT_EQ(rows.mMade, 6);
    // A flick down the list.
    Touch(1, 100, 190, OZInputEvent::TouchBegan);
    Frame(kStep);
    Touch(1, 100, 150, OZInputEvent::TouchMoved);
    Frame(kStep);
    Touch(1, 100, 70, OZInputEvent::TouchMoved);
    Frame(kStep);
    Touch(1, 100, 70, OZInputEvent::TouchEnded);
    Frames(45, kStep);
    EXPECT_EQ(table->GetVelocity().y, 0.0f);
    const float y = table->GetContentPosition().y;
    EXPECT_LT(y, -500);
    const int first = static_cast<int>(-y / 40);
    const std::vector<int> live = LiveIndexes(table);
    ASSERT_FALSE(live.empty());
    // The first visible row (or the one whose bottom edge touches the view's top).
    EXPECT_LE(std::abs(live.front() - first), 1);
    EXPECT_LE(live.size(), 7u);
    // Every row on the way was shown, by at most seven cell objects.
    EXPECT_LE(rows.mMade, 7);
    EXPECT_EQ(rows.Alive(), rows.mMade);
    EXPECT_GE(rows.mCreated.size(), static_cast<size_t>(first + 5));
    // Every visible cell refreshed at each step.
    CountedCell* shown = dynamic_cast<CountedCell*>(table->GetCells()[live.front()]);
    ASSERT_NE(shown, nullptr);
    const int refreshes = shown->mRefreshes;
    Frame(kStep);
    EXPECT_EQ(shown->mRefreshes, refreshes + 1);
}

TEST_F(OZTableViewTest, AReloadKeepsTheCellsForTheSameCountAndDeletesThemForAnother)
{
    Rows rows;
    OZTableView* table = MakeTable(&rows);
    const std::set<OZTableCell*> before = LiveCells(table);
    EXPECT_EQ(before.size(), 6u);
    // The same count: the cells go to the pool and come back from it.
    table->ReloadData(false);
    EXPECT_EQ(LiveCells(table), before);
    EXPECT_EQ(rows.Alive(), 6);
    EXPECT_EQ(rows.mMade, 6);
    EXPECT_EQ(table->GetPooledCount("Row"), 0u);

    // Another count: the cells are deleted, the new ones made afresh.
    rows.mRows = 30;
    table->ReloadData(false);
    EXPECT_EQ(rows.mMade, 12);
    EXPECT_EQ(rows.Alive(), 6);
    EXPECT_EQ(table->GetCells().Size(), 30u);
    EXPECT_EQ(LiveIndexes(table), Range(0, 5));

    // Deferred: nothing changes until the next step.
    rows.mRows = 3;
    table->ReloadData(true);
    EXPECT_TRUE(table->IsReloadPending());
    EXPECT_EQ(table->GetCells().Size(), 30u);
    Frame(kStep);
    EXPECT_FALSE(table->IsReloadPending());
    EXPECT_EQ(table->GetCells().Size(), 3u);
    EXPECT_EQ(LiveIndexes(table), Range(0, 2));
    EXPECT_EQ(rows.Alive(), 3);
}

TEST_F(OZTableViewTest, AReloadAskedForWhileACellIsSelectedWaitsForTheNextStep)
{
    Rows rows;
    OZTableView* table = MakeTable(&rows);
    rows.mOnSelected = [&rows, table](OZTableCell*) {
        rows.mRows = 4;
        table->ReloadData(false);
    };
    Tap(100, 60);
    ASSERT_EQ(rows.mSelections, std::vector<int>{1});
    EXPECT_TRUE(table->IsReloadPending());
    EXPECT_EQ(table->GetCells().Size(), 20u);
    Frame(kStep);
    EXPECT_EQ(table->GetCells().Size(), 4u);
    EXPECT_EQ(LiveIndexes(table), Range(0, 3));
    // A press on a cell stops the table's motion.
    table->SetVelocity(OZVector2(0, -300));
    Touch(2, 100, 20, OZInputEvent::TouchBegan);
    EXPECT_EQ(table->GetVelocity(), OZVector2(0, 0));
    Touch(2, 100, 20, OZInputEvent::TouchEnded);
    EXPECT_EQ(rows.mSelections, (std::vector<int>{1, 0}));
}

TEST_F(OZTableViewTest, TwoSelectedCellsDroppedOnAThirdGoAfterItInTheirOrder)
{
    Rows rows;
    rows.mRows = 5;
    rows.mSelected = {1, 3};
    OZTableView* table = MakeTable(&rows);
    table->mReorderEnabled = true;
    EXPECT_EQ(LiveIndexes(table), Range(0, 4));

    // Held on selected cell 1 and moved: the reorder starts.
    Touch(1, 100, 60, OZInputEvent::TouchBegan);
    Touch(1, 100, 65, OZInputEvent::TouchMoved);
    OZDragControl* drag = table->GetDragControl();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetParent(), table->GetContentView());
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), drag);
    // One translucent copy per selected cell.
    ASSERT_EQ(drag->GetChildren().Size(), 2u);
    EXPECT_EQ(drag->GetChildren()[0]->GetFrame(), OZRect(0, 40, 200, 40));
    EXPECT_EQ(drag->GetChildren()[0]->GetAlpha(), 0.5f);
    ASSERT_NE(table->GetDropMarker(), nullptr);
    EXPECT_EQ(table->GetDropMarker()->GetFrame(), OZRect(0, 77.5f, 200, 5));

    // Over cell 4 the marker lies under it; the copies follow the finger.
    Touch(1, 100, 180, OZInputEvent::TouchMoved);
    ASSERT_NE(table->GetDropMarker(), nullptr);
    EXPECT_EQ(table->GetDropMarker()->GetFrame(), OZRect(0, 197.5f, 200, 5));
    EXPECT_EQ(drag->GetFrame().y, 120.0f);
    EXPECT_FALSE(table->IsDragging());

    Touch(1, 100, 180, OZInputEvent::TouchEnded);
    EXPECT_EQ(rows.mMoved, (std::vector<int>{1, 3}));
    EXPECT_EQ(rows.mTarget, 4);
    // The order without the moved cells is 0, 2, 4: the target is third.
    EXPECT_EQ(rows.mNewIndex, 2);
    EXPECT_EQ(rows.mOrderWhenMoved, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(rows.mOrderWhenFinished, (std::vector<int>{0, 2, 4, 1, 3}));
    EXPECT_EQ(rows.mFinished, 2);
    // Then the table reloaded from the delegate.
    EXPECT_EQ(LiveIndexes(table), Range(0, 4));
    EXPECT_EQ(drag->GetParent(), nullptr);
    EXPECT_EQ(table->GetDragControl(), drag);
    EXPECT_EQ(table->GetDropMarker(), nullptr);
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), nullptr);
    EXPECT_EQ(rows.Alive(), 5);

    // A second reorder replaces the kept drag control.
    Touch(2, 100, 140, OZInputEvent::TouchBegan);
    Touch(2, 100, 150, OZInputEvent::TouchMoved);
    EXPECT_NE(table->GetDragControl(), nullptr);
    Touch(2, 100, 150, OZInputEvent::TouchEnded);
    EXPECT_EQ(rows.mTarget, 3);
}

TEST_F(OZTableViewTest, WithoutReorderingAHeldSelectedCellScrollsTheTable)
{
    Rows rows;
    rows.mSelected = {1};
    OZTableView* table = MakeTable(&rows);
    Touch(1, 100, 60, OZInputEvent::TouchBegan);
    Frame(kStep);
    Touch(1, 100, 40, OZInputEvent::TouchMoved);
    EXPECT_EQ(table->GetDragControl(), nullptr);
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), table);
    Frame(kStep);
    Touch(1, 100, 30, OZInputEvent::TouchMoved);
    Frame(kStep);
    EXPECT_FLOAT_EQ(table->GetContentPosition().y, -10);
    Touch(1, 100, 30, OZInputEvent::TouchEnded);
    EXPECT_TRUE(rows.mSelections.empty());
}

TEST_F(OZTableViewTest, TheWheelMovesTheContentWithinItsLimits)
{
    struct Case {
        int x;
        int amount;
        bool handled;
        float y;
    };
    // Content 800 in a view of 200: y runs from -600 to 0.
    const Case cases[] = {
        {100, -1, true, -20}, {100, -3, true, -40}, {100, 1, true, -20}, {100, 1, true, 0},
        {100, 1, true, 0},    {300, -1, false, 0},  {100, 0, true, 0},
    };
    Rows rows;
    OZTableView* table = MakeTable(&rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        OZInputEvent event;
        event.mType = OZInputEvent::Scroll;
        event.mX = c.x;
        event.mY = 100;
        event.mIntValue1 = c.amount;
        EXPECT_EQ(gpInputMgr->Dispatch(&event), c.handled);
        EXPECT_EQ(table->GetContentPosition().y, c.y);
    }
    table->SetContentPosition(OZVector2(0, -590));
    OZInputEvent down;
    down.mType = OZInputEvent::Scroll;
    down.mX = 100;
    down.mY = 100;
    down.mIntValue1 = -1;
    gpInputMgr->Dispatch(&down);
    EXPECT_EQ(table->GetContentPosition().y, -600.0f);
}

TEST_F(OZTableViewTest, DelegatesMayReloadTheTableFromInsideItsCalls)
{
    Rows rows;
    OZTableView* table = MakeTable(&rows);
    // A reload from CellCreated, once, while the table fills its visible rows.
    bool reloaded = false;
    rows.mOnCreated = [&](OZTableCell* cell) {
        if (!reloaded && cell->GetIndex() == 2) {
            reloaded = true;
            rows.mRows = 12;
            table->ReloadData(false);
        }
    };
    table->SetContentPosition(OZVector2(0, -44));
    table->ReloadData(false);
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(table->GetCells().Size(), 12u);
    EXPECT_EQ(LiveIndexes(table), Range(1, 6));
    EXPECT_EQ(table->GetContentView()->GetParent(), table);
    EXPECT_EQ(table->GetChildren().Size(), 1u);
    Frames(3, kStep);
    EXPECT_EQ(LiveIndexes(table), Range(1, 6));

    // A delegate handing out a cell that is in use gets a default cell instead.
    class Thief : public OZTableView::Delegate {
    public:
        OZTableCell* CellForIndex(OZTableIndex* index) override
        {
            return index->mIndex == 1 ? mpTable->GetCells()[0] : nullptr;
        }
        OZTableView* mpTable = nullptr;
    } thief;
    thief.mpTable = table;
    oztest::LogCapture log;
    table->SetDelegate(&thief);
    table->SetContentPosition(OZVector2(0, 0));
    table->ReloadData(false);
    EXPECT_TRUE(log.Contains("already has a parent"));
    EXPECT_EQ(table->GetCells()[1]->GetReuseIdentifier(), "Default");
    EXPECT_NE(table->GetCells()[1], table->GetCells()[0]);
    table->SetDelegate(nullptr);
    table->RemoveFromParent();
    delete table;
    EXPECT_EQ(rows.Alive(), 0);
}

TEST_F(OZTableViewTest, IndexesFollowTheColumns)
{
    Rows rows;
    rows.mRows = 3;
    rows.mColumns = 4;
    rows.mSize = OZSize(50, 50);
    OZTableView* table = MakeTable(&rows);
    EXPECT_EQ(table->GetCellRects().Size(), 12u);
    EXPECT_EQ(table->GetCellRects()[6], OZRect(100, 50, 50, 50));
    EXPECT_EQ(table->GetContentView()->GetFrame(), OZRect(0, 0, 200, 150));
    const OZTableIndex index = table->GetTableIndex(6);
    EXPECT_EQ(index.mRow, 1);
    EXPECT_EQ(index.mColumn, 2);
    EXPECT_EQ(table->GetIndexForRowColumn(2, 3).mIndex, 11);
    EXPECT_EQ(table->GetCells()[6]->GetRow(), 1);
    EXPECT_EQ(table->GetCells()[6]->GetColumn(), 2);
    rows.mColumns = 0;
    EXPECT_EQ(table->GetTableIndex(6).mRow, 6);
    EXPECT_EQ(table->GetTableIndex(6).mColumn, 0);
    EXPECT_EQ(table->GetIndexForRowColumn(2, 3).mIndex, 2);
}

TEST_F(OZTableViewTest, TouchesOutsideTheTableDoNotReachItsCells)
{
    Rows rows;
    OZTableView* table = MakeTable(&rows);
    table->SetFrame(OZRect(0, 0, 200, 100));
    // Row 2 (y 80 to 120) runs on past the table's frame and its 10-unit margin.
    ASSERT_NE(table->GetCells()[2], nullptr);
    Tap(100, 115);
    EXPECT_TRUE(rows.mSelections.empty());
    Tap(100, 90);
    EXPECT_EQ(rows.mSelections, std::vector<int>{2});
}

} // namespace
