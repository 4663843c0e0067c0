#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZView.h"

class OZButtonControl;
class OZCallbackData;
class OZTableView;

/// One cell of a table view: a view placed by the table at a row and column,
/// recycled into the table's reuse pool by its reuse identifier when it leaves
/// the visible area and handed out again. A cell with a button is selected by
/// the button's click (the table's delegate hears CellSelected); a selected
/// cell (by default: its button's state is Selected) may be dragged to another
/// place when the table allows reordering. Game cells derive from it and
/// override the hooks. Main thread only.
class OZTableCell : public OZView {
public:
    /// An empty cell of the unit frame, not placed (indexes -1).
    explicit OZTableCell(const OZString& reuseIdentifier);
    /// The view's copy with the identifier, not placed, for no table, without a
    /// content view or a button (a derived cell makes its own parts again).
    OZTableCell(const OZTableCell& other);
    /// The button's callbacks to this cell go.
    ~OZTableCell() override;

    /// CellAttached.
    void OnAttached() override;
    /// Row, column and index become -1.
    void OnDetached() override;

    /// Told when the cell enters the on-screen tree; nothing here.
    virtual void CellAttached() {}
    /// A new view (owned by the caller) with the cell's frame, red (255, 0, 0),
    /// alpha 0.5: what follows the finger while the cell is reordered.
    virtual OZView* CreateDragView();
    /// Whether the cell is selected: it has a button whose state is Selected.
    virtual bool IsSelected();
    /// The finger is over this cell during a reorder (screen pixels); nothing here.
    virtual void BeginDrag(const OZVector2& point) { (void)point; }
    /// The finger left this cell during a reorder, or the reorder ended; nothing here.
    virtual void EndHighlight() {}
    /// Where cells dropped on this one go: its index.
    virtual int GetDropIndex() { return mIndex; }
    /// Called on every visible cell at each scroll step; nothing here.
    virtual void RefreshContent() {}

    /// Removes and deletes the previous content view, keeps `view` (owned from
    /// now on) and adds it as a child; the same view again changes nothing.
    void SetContentView(OZView* view);
    /// Keeps the button, which selects the cell: its touch-down and its click go
    /// to the cell's table. A button without a parent becomes the cell's child;
    /// otherwise it must lie inside the cell's tree.
    void SetButton(OZButtonControl* button);

    OZView* GetContentView() const { return mpContentView; }
    OZButtonControl* GetButton() const { return mpButton; }
    const OZString& GetReuseIdentifier() const { return mReuseIdentifier; }
    OZTableView* GetTableView() const { return mpTableView; }
    int GetRow() const { return mRow; }
    int GetColumn() const { return mColumn; }
    int GetIndex() const { return mIndex; }

protected:
    friend class OZTableView;

    /// The table that placed the cell; not owned.
    OZTableView* mpTableView = nullptr;
    int mRow = -1;
    int mColumn = -1;
    int mIndex = -1;
    OZString mReuseIdentifier;
    /// Part of the cell's tree; null when none.
    OZButtonControl* mpButton = nullptr;
    /// A child; null when none.
    OZView* mpContentView = nullptr;

private:
    void OnButtonDown(const OZCallbackData* data);
    void OnButtonClicked(const OZCallbackData* data);
};

template <> struct OZParentClassOf<OZTableCell> {
    using Type = OZView;
};
