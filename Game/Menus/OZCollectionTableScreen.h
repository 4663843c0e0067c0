#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"

class OZCallbackData;
class OZLevelInfo;
class OZWorldInfo;

/// The level at place n (from 1) of the world's level list; null outside it or
/// for a null world.
OZLevelInfo* OZGetWorldLevelByIndex(OZWorldInfo* world, int n);

/// The table screen of the collections listed level by level under world
/// headings (the stamp and bone-medal screens): modal, deleting itself after its
/// dismissal, with one scrolling table made inside the view "Table" and a
/// "CloseButton" ("DrawerClose") that dismisses it. The rows are taken once,
/// when the screen is made, from the world manager's active worlds by ascending
/// id: a heading, a row per level, a tally when the screen has one, and a page
/// break. The screens differ in their cells (CellForRow) and in how a row names
/// its world. Main thread.
class OZCollectionTableScreen : public OZScreenController, public OZTableView::Delegate {
public:
    /// Row kinds; any other kind is a level row holding the level's "UnlockIndex".
    enum RowKind : int { WorldRow = 0, PageBreakRow = -1, TallyRow = -2 };
    /// A row: its world (a place in the world list or a world number, as the
    /// screen names worlds) and its kind.
    struct CellInfo {
        int mWorld = 0;
        int mKind = 0;
    };
    /// Row heights, points (times the content scale).
    static constexpr float kWorldHeight = 48.0f;
    static constexpr float kLevelHeight = 66.0f;
    static constexpr float kTallyHeight = 50.0f;
    static constexpr float kPageBreakHeight = 20.0f;

    /// The table no longer asks the screen for cells.
    ~OZCollectionTableScreen() override;

    /// The table in "Table" (hidden, with a log line, when the view info has
    /// none) and "CloseButton".
    void ViewDidLoad() override;

    int NumberOfColumns() override { return 1; }
    int NumberOfRows() override { return static_cast<int>(mRows.Size()); }
    /// The full width; the height of the row's kind (a level row's outside the rows).
    OZSize CellSize(OZTableIndex* index) override;
    /// The screen's cell for the row (a page break outside the rows).
    OZTableCell* CellForIndex(OZTableIndex* index) override;

    const OZArray<CellInfo>& GetRows() const { return mRows; }
    OZTableView* GetTable() const { return mpTable; }

    /// Makes the cell's content view from the view info; null, with one log
    /// line per view info, when there is none.
    static OZView* MakeCellContent(OZTableCell& cell, const char* infoName);

protected:
    /// How the rows name their world.
    enum class WorldKey {
        /// Headings and page breaks by the world's place in the world list,
        /// level rows by their level's world number minus 1.
        Place,
        /// Every row by the world's number.
        Number,
    };
    /// What tells the collection screens apart besides their cells.
    struct Setup {
        const char* mViewInfoName;
        /// The name of the table view.
        const char* mTableName;
        /// The log line when the view info has no "Table".
        const char* mNoTableMessage;
        WorldKey mWorldKey;
        /// A tally row after each world's levels.
        bool mTally;
    };

    explicit OZCollectionTableScreen(const Setup& setup);

    /// The cell of a row, filled with its world or, for a level row, the level
    /// (either may be null). Its kind names the recycled cells to ask for.
    virtual OZTableCell* CellForRow(const CellInfo& row, OZWorldInfo* world) = 0;

    /// A recycled cell of class T filed under `name`, or a new T. A recycled cell
    /// of another class goes back to the pool.
    template <typename T> T* ReuseOrMake(const char* name)
    {
        OZTableCell* recycled = mpTable != nullptr ? mpTable->DequeueReusableCell(name) : nullptr;
        if (T* cell = dynamic_cast<T*>(recycled)) {
            return cell;
        }
        if (recycled != nullptr) {
            mpTable->RecycleCell(recycled);
        }
        return new T();
    }

private:
    void OnClose(const OZCallbackData* data);
    OZWorldInfo* WorldOfRow(const CellInfo& row) const;

    Setup mSetup;
    OZTableView* mpTable = nullptr;
    OZArray<OZWorldInfo*> mWorlds;
    OZArray<CellInfo> mRows;
};
