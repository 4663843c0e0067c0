#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZScrollView.h"
#include "Code/UI/OZTableIndex.h"

class OZCallbackData;
class OZDragControl;
class OZInputEvent;
class OZTableCell;

/// A scroll view showing a grid of cells that a delegate supplies: rows of
/// cells laid left to right, rows stacked downwards, each cell of the size the
/// delegate asks for. Only the cells whose rectangles meet the visible area
/// exist as views; a cell leaving it is filed in the reuse pool under its reuse
/// identifier, from which DequeueReusableCell hands it out again.
///
/// Every cell index has one slot in mCells: the visible cell, or null. A held
/// selected cell may be dragged to another place (reordering) when allowed:
/// translucent copies follow the finger and a marker line lies under the cell
/// the finger is over. Touches outside the table's frame are not offered to
/// its cells. Main thread only.
class OZTableView : public OZScrollView {
public:
    /// The data source and observer of a table. Every operation has the table's
    /// own default, used as well when there is no delegate.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual int NumberOfRows() { return 50; }
        virtual int NumberOfColumns() { return 1; }
        /// Pixels; a width or height of at most 1 is a fraction of the table's size.
        virtual OZSize CellSize(OZTableIndex* index)
        {
            (void)index;
            return OZSize(80.0f, 20.0f);
        }
        /// A new or dequeued cell (owned by the table from now on, without a
        /// parent), or null for the table's default cell.
        virtual OZTableCell* CellForIndex(OZTableIndex* index)
        {
            (void)index;
            return nullptr;
        }
        /// After a cell was placed in the table.
        virtual void CellCreated(OZTableCell* cell) { (void)cell; }
        /// A cell's button was released inside it. A reload asked for here waits
        /// for the next scroll step.
        virtual void CellSelected(OZTableCell* cell, const OZInputEvent* event)
        {
            (void)cell;
            (void)event;
        }
        /// During a reorder, before the table's order changes: the moved cells
        /// (the target left out) go right after `newIndex` of the order without
        /// them. The delegate applies the move to its data here; the table
        /// reloads afterwards.
        virtual void CellMoved(const OZArray<OZTableCell*>& moved, OZTableCell* target, int newIndex)
        {
            (void)moved;
            (void)target;
            (void)newIndex;
        }
        virtual void ReorderFinished(const OZArray<OZTableCell*>& moved) { (void)moved; }
    };

    /// The default table's rows, columns and cell size.
    static constexpr int kDefaultRows = 50;
    static constexpr int kDefaultColumns = 1;
    /// Units the scroll wheel moves the content per event.
    static constexpr float kWheelStep = 20.0f;
    /// mReorderPress values.
    static constexpr float kPressHeld = 1.0f;
    static constexpr float kNoPress = -1.0f;

    /// The scroll view's construction; touches outside the frame do not reach
    /// the cells.
    OZTableView(const OZRect& frame, bool opaque);
    /// The scroll view's copy with the settings and the same delegate; no cells
    /// (the next attach reloads).
    OZTableView(const OZTableView& other);
    /// Deletes the pooled cells, and the drag control when it is out of the
    /// tree; the cells in the tree go with the tree.
    ~OZTableView() override;

    /// With reordering allowed and a selected cell's button held: the reorder
    /// starts; handled. Otherwise the scroll view's rule.
    bool OnTouchMoved(OZInputEvent* event) override;
    /// A wheel over the table moves the content 20 units up or down within the
    /// limits; handled. Elsewhere not handled.
    bool OnScroll(OZInputEvent* event) override;
    /// The scroll view's attach, then a reload.
    void OnAttached() override;
    /// Ends a reorder, then the scroll view's detach.
    void OnDetached() override;
    /// The scroll step, then UpdateVisibleCells.
    void UpdateScroll() override;

    /// Rebuilds the cells from the delegate (see the cpp). With `defer`, or while
    /// a CellSelected call runs, only marks the reload for the next scroll step.
    virtual void ReloadData(bool defer);

    /// A pending reload first; else recycles the cells that left the visible area
    /// and makes those that entered it.
    void UpdateVisibleCells();
    /// The cell at the index: the one there, else the delegate's, else a default
    /// cell ("Cell %d"), placed and told to the delegate.
    OZTableCell* GetCell(OZTableIndex* index);
    /// The last cell filed under the identifier, taken out of the pool (owned by
    /// the caller until handed back through CellForIndex); null when none.
    OZTableCell* DequeueReusableCell(const OZString& reuseIdentifier);
    /// Takes the cell out of the tree (and so out of use) and files it in the
    /// reuse pool, which owns it from now on.
    void RecycleCell(OZTableCell* cell);
    /// row = index / columns, column = index % columns (row = index with 0 columns).
    OZTableIndex GetTableIndex(int index);
    /// index = column % columns + row x columns (the row alone without a
    /// delegate or with 0 columns).
    OZTableIndex GetIndexForRowColumn(int row, int column);

    /// Ends a reorder in progress: the drag control leaves the tree (the table
    /// keeps it), the marker goes, every cell ends its highlight.
    void CancelReorder();

    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }
    /// One slot per cell index: the visible cell, or null.
    const OZArray<OZTableCell*>& GetCells() const { return mCells; }
    /// Every cell index's rectangle in content coordinates.
    const OZArray<OZRect>& GetCellRects() const { return mCellRects; }
    /// Cells in the pool under the identifier.
    size_t GetPooledCount(const OZString& reuseIdentifier) const;
    bool IsReloadPending() const { return mReloadPending; }
    OZDragControl* GetDragControl() const { return mpDragControl; }
    OZView* GetDropMarker() const { return mpDropMarker; }

    /// A held selected cell may be dragged to another place.
    bool mReorderEnabled = false;

protected:
    friend class OZTableCell;

    /// The visible area in content coordinates: from (max(0, -x), max(0, -y)) of
    /// the content position, the table's size.
    OZRect GetVisibleArea() const;
    /// Whether two rectangles meet; touching edges count.
    static bool RectsMeet(const OZRect& a, const OZRect& b);
    /// Rows and columns (the defaults without a delegate), never below 0.
    int RowCount();
    int ColumnCount();
    /// Starts a reorder at mPressPoint.
    void StartReorder();
    /// The marker under the cell at the screen point (none when no cell is there).
    void UpdateDropMarker(const OZVector2& point);
    void DeleteDropMarker();
    /// The last cell whose frame contains the screen point, or null.
    OZTableCell* FindCellAt(const OZVector2& point);
    void OnReorderMoved(const OZCallbackData* data);
    void OnReorderEnded(const OZCallbackData* data);

    /// Not owned.
    Delegate* mpDelegate = nullptr;
    OZArray<OZTableCell*> mCells;
    OZArray<OZRect> mCellRects;
    /// Cells out of use by reuse identifier; the table owns the cells and the arrays.
    OZDictionary<OZString, OZArray<OZTableCell*>*> mReusePool;
    bool mInDelegateCallback = false;
    bool mReloadPending = false;
    /// kPressHeld from the touch-down on a selected cell's button until it is
    /// released inside or a reorder starts; kNoPress otherwise.
    float mReorderPress = kNoPress;
    /// Screen point of that press.
    OZVector2 mPressPoint;
    /// Owned: in the tree while a reorder runs, kept out of it afterwards.
    OZDragControl* mpDragControl = nullptr;
    /// In the content view while shown.
    OZView* mpDropMarker = nullptr;
};

template <> struct OZParentClassOf<OZTableView> {
    using Type = OZScrollView;
};
