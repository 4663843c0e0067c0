/*
 * Lays out a delegate's rows and columns in a scroll view and creates cells just for the slots
 * that meet the visible area. ReloadData measures the slots and fills mCellRects and mCells, which
 * share the linear index; UpdateVisibleCells, run again at each scroll step, gets cells through
 * GetCell and sends those out of sight to the reuse pool through RecycleCell. A reorder begins
 * with a press armed by a selected cell, is carried by a drag control over the content, and ends
 * by reordering mCells, telling the delegate and reloading.
 */
#include "Code/UI/OZTableView.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZCallbackTable.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZDragControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTableCell.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const OZString kDefaultIdentifier("Default");

OZVector2 FingerOf(const OZCallbackData* data)
{
    const auto* event = static_cast<const OZControlEventData*>(data)->mpEvent;
    return OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY));
}

} // namespace

OZTableView::OZTableView(const OZRect& frame, bool opaque) : OZScrollView(frame, opaque)
{
    SetClipsTouches(true);
}

OZTableView::OZTableView(const OZTableView& other)
    : OZScrollView(other), mReorderEnabled(other.mReorderEnabled), mpDelegate(other.mpDelegate)
{
}

OZTableView::~OZTableView()
{
    // Detached here, while virtual calls still reach this class's OnDetached, so that a running
    // reorder is cancelled first. That leaves the drag control without a parent, and the next step
    // deletes it.
    if (mAttached) {
        Detach();
    }
    if (mpDragControl != nullptr && mpDragControl->GetParent() == nullptr) {
        delete mpDragControl;
    }
    mpDragControl = nullptr;
    // Pooled cells have no parent, so the table is their owner; placed cells are children of the
    // content view.
    for (auto& entry : mReusePool) {
        for (OZTableCell* cell : *entry.second) {
            delete cell;
        }
        delete entry.second;
    }
    mReusePool.Clear();
}

// Counts and indexes.

int OZTableView::RowCount()
{
    return mpDelegate != nullptr ? std::max(0, mpDelegate->NumberOfRows()) : kDefaultRows;
}

int OZTableView::ColumnCount()
{
    return mpDelegate != nullptr ? std::max(0, mpDelegate->NumberOfColumns()) : kDefaultColumns;
}

// With 3 columns index 7 is row 2, column 1. Without columns the index itself serves as the row,
// which avoids a division by zero.
OZTableIndex OZTableView::GetTableIndex(int index)
{
    const int columns = ColumnCount();
    OZTableIndex result;
    result.mIndex = index;
    if (columns == 0) {
        result.mRow = index;
        result.mColumn = 0;
    } else {
        result.mRow = index / columns;
        result.mColumn = index % columns;
    }
    return result;
}

// The reverse of GetTableIndex: with 3 columns, row 2 and column 1 give 1 + 2 * 3 = 7. Without a
// delegate the index is the row.
OZTableIndex OZTableView::GetIndexForRowColumn(int row, int column)
{
    OZTableIndex result;
    result.mRow = row;
    result.mColumn = column;
    const int columns = mpDelegate != nullptr ? ColumnCount() : 0;
    result.mIndex = columns == 0 ? row : column % columns + row * columns;
    return result;
}

size_t OZTableView::GetPooledCount(const OZString& reuseIdentifier) const
{
    const OZArray<OZTableCell*>* pool = mReusePool.Get(reuseIdentifier, nullptr);
    return pool != nullptr ? pool->Size() : 0;
}

// Scrolling makes the content's position negative: at (0, -150) in a 300 x 200 frame the area is
// (0, 150, 300, 200) in content coordinates. A positive position, content pulled past its start,
// counts as 0.
OZRect OZTableView::GetVisibleArea() const
{
    const OZVector2 p = GetContentPosition();
    const OZRect frame = GetFrame();
    return OZRect(std::max(0.0f, -p.x), std::max(0.0f, -p.y), frame.width, frame.height);
}

// Touching edges count: a cell ending at 150 meets an area that starts at 150.
bool OZTableView::RectsMeet(const OZRect& a, const OZRect& b)
{
    return a.x <= b.x + b.width && a.x + a.width >= b.x && a.y <= b.y + b.height && a.y + a.height >= b.y;
}

// Reloading.

void OZTableView::ReloadData(bool defer)
{
    // The postponed reload is carried out by a later UpdateVisibleCells, which UpdateScroll runs.
    if (mInDelegateCallback || defer) {
        mReloadPending = true;
        return;
    }
    mReloadPending = false;
    CancelReorder();
    // Out of the table while it is rebuilt, so that nothing half made is attached.
    mpContentView->RemoveFromParent();

    const int rows = RowCount();
    const int columns = ColumnCount();
    const size_t total = static_cast<size_t>(rows) * static_cast<size_t>(columns);

    // Measure: each row is as wide as its cells together and as tall as its tallest.
    std::vector<OZSize> sizes;
    sizes.reserve(total);
    std::vector<float> rowHeights(static_cast<size_t>(rows), 0.0f);
    OZVector2 contentSize;
    // Cells of 80 x 20 and 100 x 30 in one row make it 180 wide and 30 high.
    for (int row = 0; row < rows; ++row) {
        float rowWidth = 0.0f;
        for (int column = 0; column < columns; ++column) {
            OZTableIndex index = GetIndexForRowColumn(row, column);
            const OZSize size = mpDelegate != nullptr ? mpDelegate->CellSize(&index) : OZSize(80.0f, 20.0f);
            sizes.push_back(size);
            rowWidth += size.width;
            rowHeights[static_cast<size_t>(row)] = std::max(rowHeights[static_cast<size_t>(row)], size.height);
        }
        contentSize.x = std::max(contentSize.x, rowWidth);
        contentSize.y += rowHeights[static_cast<size_t>(row)];
    }
    SetContentSize(contentSize);

    // Lay out: left to right in each row, rows downwards.
    mCellRects.Clear();
    float top = 0.0f;
    for (int row = 0; row < rows; ++row) {
        float x = 0.0f;
        for (int column = 0; column < columns; ++column) {
            const OZSize& size = sizes[static_cast<size_t>(row) * static_cast<size_t>(columns) + column];
            // Appended row by row, so a rectangle's position in the array is the cell's linear
            // index.
            mCellRects.Append(OZRect(x, top, size.width, size.height));
            x += size.width;
        }
        top += rowHeights[static_cast<size_t>(row)];
    }

    // The same count keeps the cells for reuse; another count deletes them.
    if (mCells.Size() == total) {
        for (size_t i = 0; i < mCells.Size(); ++i) {
            OZTableCell* cell = mCells[i];
            mCells[i] = nullptr;
            RecycleCell(cell);
        }
    } else {
        // Deleting from a copy leaves mCells empty meanwhile, so code run by a deletion finds no
        // cell that is already gone.
        const OZArray<OZTableCell*> old = mCells;
        mCells.Clear();
        for (OZTableCell* cell : old) {
            OZView::DeleteTree(cell);
        }
        mCells.Resize(total, nullptr);
    }

    UpdateVisibleCells();
    // A reload from a delegate call made above has put the content back already.
    if (mpContentView->GetParent() == nullptr) {
        AddChild(mpContentView);
    }
    UpdateScrollBar();
}

void OZTableView::UpdateVisibleCells()
{
    if (mReloadPending) {
        // ReloadData ends with its own UpdateVisibleCells, so this pass stops here. During a
        // delegate callback it sets the flag again instead.
        mReloadPending = false;
        ReloadData(false);
        return;
    }
    if (RowCount() * ColumnCount() == 0) {
        return;
    }
    const OZRect visible = GetVisibleArea();
    // By index, checked against the current arrays at every step: the delegate
    // and the cells' hooks may reload the table meanwhile.
    for (size_t i = 0; i < mCellRects.Size(); ++i) {
        const OZRect rect = mCellRects[i];
        OZTableCell* cell = i < mCells.Size() ? mCells[i] : nullptr;
        if (!RectsMeet(rect, visible)) {
            if (cell != nullptr) {
                mCells[i] = nullptr;
                RecycleCell(cell);
            }
            continue;
        }
        if (cell == nullptr) {
            OZTableIndex index = GetTableIndex(static_cast<int>(i));
            cell = GetCell(&index);
        }
        // A reload inside GetCell may have recycled the cell, which is then no longer in its slot
        // and is not refreshed.
        if (cell != nullptr && i < mCells.Size() && mCells[i] == cell) {
            cell->RefreshContent();
        }
    }
}

OZTableCell* OZTableView::GetCell(OZTableIndex* index)
{
    // Returns the slot's cell or fills the empty slot: from the delegate, else with a pooled
    // default cell, else with a new one. The slot number is kept apart from the index, which the
    // delegate receives by pointer.
    if (index == nullptr || index->mIndex < 0 || static_cast<size_t>(index->mIndex) >= mCells.Size() ||
        static_cast<size_t>(index->mIndex) >= mCellRects.Size()) {
        return nullptr;
    }
    const size_t slot = static_cast<size_t>(index->mIndex);
    if (mCells[slot] != nullptr) {
        return mCells[slot];
    }
    OZTableCell* cell = mpDelegate != nullptr ? mpDelegate->CellForIndex(index) : nullptr;
    if (cell != nullptr && cell->GetParent() != nullptr) {
        // A cell in use elsewhere would be owned twice: a default cell takes its place.
        OZLogOnce(OZLogLevel::Error, "OZTableView:CellInUse",
                  "Table %s: the delegate gave a cell that already has a parent (index %d); a default cell is "
                  "shown instead",
                  mName.c_str(), index->mIndex);
        cell = nullptr;
    }
    if (cell == nullptr) {
        char text[32];
        std::snprintf(text, sizeof(text), "Cell %d", index->mIndex);
        cell = DequeueReusableCell(kDefaultIdentifier);
        // A pooled default cell keeps its label, so replacing the text is enough.
        if (cell != nullptr && cell->GetContentView() != nullptr) {
            cell->GetContentView()->SetProperty(OZViewKey::Text(), OZString(text));
        } else {
            if (cell == nullptr) {
                cell = new OZTableCell(kDefaultIdentifier);
            }
            cell->SetContentView(new OZLabel(OZRect::Unit, text, OZStyleName::Default()));
        }
    }
    // CellForIndex may have reloaded the table.
    if (slot >= mCells.Size() || slot >= mCellRects.Size() || mCells[slot] != nullptr) {
        // The cell just obtained goes to the pool, and the caller gets what the reload put in the
        // slot, or null when the slot is gone.
        RecycleCell(cell);
        return slot < mCells.Size() ? mCells[slot] : nullptr;
    }
    // Set before the cell joins the content, so that CellAttached can already read its place and
    // table.
    cell->mIndex = index->mIndex;
    cell->mRow = index->mRow;
    cell->mColumn = index->mColumn;
    cell->mpTableView = this;
    cell->SetFrame(mCellRects[slot]);
    mCells[slot] = cell;
    mpContentView->AddChild(cell);
    if (mpDelegate != nullptr) {
        // Called last, because the delegate may reload here and recycle this cell;
        // UpdateVisibleCells compares the result with the slot for that reason.
        mpDelegate->CellCreated(cell);
    }
    return cell;
}

// Hands out the cell filed last and drops it from the pool, so the caller has to pass it on,
// normally as the result of CellForIndex. The cell still holds its earlier content.
OZTableCell* OZTableView::DequeueReusableCell(const OZString& reuseIdentifier)
{
    OZArray<OZTableCell*>* pool = mReusePool.Get(reuseIdentifier, nullptr);
    if (pool == nullptr || pool->IsEmpty()) {
        return nullptr;
    }
    OZTableCell* cell = pool->Back();
    pool->PopBack();
    return cell;
}

void OZTableView::RecycleCell(OZTableCell* cell)
{
    if (cell == nullptr) {
        return;
    }
    if (cell->mpButton != nullptr) {
        // Callbacks aimed at the table go; those made by SetButton aim at the cell and stay for
        // its next use.
        cell->mpButton->GetEventCallbacks()->RemoveCallbacks(this, OZControlEvent::TouchUpInside);
    }
    cell->RemoveFromParent();
    // OnDetached resets these too, but a cell recycled without having been attached does not pass
    // through it.
    cell->mRow = -1;
    cell->mColumn = -1;
    cell->mIndex = -1;
    OZArray<OZTableCell*>* pool = mReusePool.Get(cell->mReuseIdentifier, nullptr);
    if (pool == nullptr) {
        pool = new OZArray<OZTableCell*>();
        mReusePool.Set(cell->mReuseIdentifier, pool);
    }
    // Filed once: a cell in the pool twice would be handed out (and freed) twice.
    if (!pool->Contains(cell)) {
        pool->Append(cell);
    }
}

// Input and stepping.

bool OZTableView::OnTouchMoved(OZInputEvent* event)
{
    // The first move uses up the press; the drag control is made first responder and carries the
    // finger from then on.
    if (mReorderEnabled && mReorderPress != kNoPress) {
        StartReorder();
        mReorderPress = kNoPress;
        return true;
    }
    return OZScrollView::OnTouchMoved(event);
}

bool OZTableView::OnScroll(OZInputEvent* event)
{
    if (event == nullptr || !HitTest(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)), 0.0f)) {
        return false;
    }
    OZVector2 p = GetContentPosition();
    const float step = kWheelStep * GetContentScale();
    if (event->mIntValue1 > 0) {
        p.y += step;
    } else if (event->mIntValue1 < 0) {
        p.y -= step;
    }
    // A frame 200 high over content 500 high lets y run from -300 to 0; content shorter than the
    // frame stays at the top.
    const float lowest = std::min(GetFrame().height - mpContentView->GetFrame().height, 0.0f);
    p.y = std::min(std::max(p.y, lowest), 0.0f);
    SetContentPosition(p);
    return true;
}

void OZTableView::OnAttached()
{
    OZScrollView::OnAttached();
    ReloadData(false);
}

void OZTableView::OnDetached()
{
    CancelReorder();
    OZScrollView::OnDetached();
}

void OZTableView::UpdateScroll()
{
    OZScrollView::UpdateScroll();
    // After the base class has updated the scroll, since the visible area is read from the
    // content's position.
    UpdateVisibleCells();
}

// Reordering.

OZTableCell* OZTableView::FindCellAt(const OZVector2& point)
{
    // The search goes on after a hit: when cells share the point, the one with the highest index
    // wins.
    OZTableCell* found = nullptr;
    for (size_t i = 0; i < mCells.Size(); ++i) {
        if (mCells[i] != nullptr && mCells[i]->HitTest(point, 0.0f)) {
            found = mCells[i];
        }
    }
    return found;
}

void OZTableView::DeleteDropMarker()
{
    if (mpDropMarker != nullptr) {
        OZView* marker = mpDropMarker;
        mpDropMarker = nullptr;
        OZView::DeleteTree(marker);
    }
}

void OZTableView::UpdateDropMarker(const OZVector2& point)
{
    DeleteDropMarker();
    OZTableCell* target = FindCellAt(point);
    for (size_t i = 0; i < mCells.Size(); ++i) {
        if (mCells[i] != nullptr && mCells[i] != target) {
            // Sent to the other existing cells at each move, highlighted or not, so an override
            // has to bear repeated calls.
            mCells[i]->EndHighlight();
        }
    }
    if (target == nullptr) {
        return;
    }
    target->BeginDrag(point);
    const OZRect frame = target->GetFrame();
    // 5 pixels high on the cell's bottom edge, as wide as the content (a fraction).
    mpDropMarker = new OZView(OZRect(frame.x, frame.y + frame.height - 2.5f, 1.0f, 5.0f));
    mpDropMarker->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 255, 0, 255));
    mpContentView->AddChild(mpDropMarker);
}

void OZTableView::StartReorder()
{
    UpdateDropMarker(mPressPoint);
    // CancelReorder keeps the last drag control, which is deleted here, when the next reorder
    // begins.
    if (mpDragControl != nullptr) {
        OZDragControl* old = mpDragControl;
        mpDragControl = nullptr;
        OZView::DeleteTree(old);
    }
    const OZRect content = mpContentView->GetFrame();
    // It lies at the content's origin, so the drag views added below keep the places of the cells
    // whose frames they copy.
    mpDragControl = new OZDragControl(OZRect(0.0f, 0.0f, content.width, content.height));
    mpDragControl->mLastTouchPoint = mPressPoint;
    mpDragControl->AddEventCallback(new OZTypedCallback<OZTableView>(this, &OZTableView::OnReorderMoved),
                                    OZControlEvent::DragInside);
    mpDragControl->AddEventCallback(new OZTypedCallback<OZTableView>(this, &OZTableView::OnReorderEnded),
                                    OZControlEvent::TouchUpInside);
    mpContentView->AddChild(mpDragControl);
    for (size_t i = 0; i < mCells.Size(); ++i) {
        if (mCells[i] != nullptr && mCells[i]->IsSelected()) {
            mpDragControl->AddChild(mCells[i]->CreateDragView());
        }
    }
    // The finger now carries the drag control (the button's touch is cancelled).
    if (gpInputMgr != nullptr) {
        gpInputMgr->SetFirstResponder(mpDragControl);
    }
}

void OZTableView::OnReorderMoved(const OZCallbackData* data)
{
    UpdateDropMarker(FingerOf(data));
}

void OZTableView::CancelReorder()
{
    // Does nothing unless a drag control is in the tree, so ReloadData and OnDetached can call it
    // without a reorder running.
    if (mpDragControl == nullptr || mpDragControl->GetParent() == nullptr) {
        return;
    }
    // Out of the tree and kept: this may run inside the drag control's own event.
    mpDragControl->RemoveFromParent();
    DeleteDropMarker();
    for (size_t i = 0; i < mCells.Size(); ++i) {
        if (mCells[i] != nullptr) {
            mCells[i]->EndHighlight();
        }
    }
}

void OZTableView::OnReorderEnded(const OZCallbackData* data)
{
    const OZVector2 point = FingerOf(data);
    CancelReorder();
    if (mCells.IsEmpty()) {
        return;
    }
    OZTableCell* target = FindCellAt(point);
    for (size_t i = 0; i < mCells.Size(); ++i) {
        if (mCells[i] != nullptr) {
            mCells[i]->EndHighlight();
        }
    }
    if (target == nullptr) {
        return;
    }
    OZArray<OZTableCell*> selected;
    // Empty slots have no cell to ask, so the move covers the selected cells that exist at this
    // moment.
    for (size_t i = 0; i < mCells.Size(); ++i) {
        if (mCells[i] != nullptr && mCells[i]->IsSelected()) {
            selected.Append(mCells[i]);
        }
    }
    int drop = target->GetDropIndex();
    // The anchor remembers the drop place by cell, since the removals below shift the indexes.
    // With A B C D E, A and B selected and dropped on D, drop is 3; the removals leave C D E, and
    // drop becomes 1.
    OZTableCell* anchor = drop >= 0 && static_cast<size_t>(drop) < mCells.Size() ? mCells[drop] : nullptr;
    // The target itself stays where it is; the others leave the order.
    OZArray<OZTableCell*> moved;
    for (OZTableCell* cell : selected) {
        if (cell->mIndex == drop && cell->mIndex == target->mIndex) {
            continue;
        }
        mCells.Remove(cell);
        moved.Append(cell);
    }
    if (anchor != nullptr) {
        drop = mCells.IndexOf(anchor);
    }
    // The drop index is already counted without the moved cells. The delegate has to carry the
    // move into its own data, because the reload at the end asks it for the cells again.
    if (mpDelegate != nullptr) {
        mpDelegate->CellMoved(moved, target, drop);
    }
    // Insertion starts behind the anchor and advances with each cell, which keeps their order: in
    // the example it starts at 2 and gives C D A B E. A drop of -1 starts at the front.
    size_t at = static_cast<size_t>(drop + 1);
    for (OZTableCell* cell : moved) {
        if (at >= mCells.Size()) {
            mCells.Append(cell);
        } else {
            mCells.Insert(at, cell);
        }
        ++at;
    }
    if (mpDelegate != nullptr) {
        mpDelegate->ReorderFinished(moved);
    }
    // With an unchanged count the cells go to the pool and are handed out again in the order the
    // delegate now reports.
    ReloadData(false);
}
