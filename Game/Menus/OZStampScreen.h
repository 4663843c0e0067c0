#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"

class OZCallbackData;
class OZImageView;
class OZLabel;
class OZLevelInfo;
class OZWorldInfo;

/// The level at place n (from 1) of the world's level list; null outside it or
/// for a null world.
OZLevelInfo* OZGetWorldLevelByIndex(OZWorldInfo* world, int n);

/// A world's heading in the stamp list (view info "StampWorldCell"):
/// "WorldNumber" "W<n>-S" and "WorldName" the world's localized name.
class OZStampWorldCell : public OZTableCell {
public:
    /// The content view of `infoName`; the heading's suffix ("S" or "B").
    explicit OZStampWorldCell(const char* infoName = "StampWorldCell", const char* suffix = "S");
    /// Nothing when the world is already shown.
    void SetWorld(OZWorldInfo* world);
    OZWorldInfo* GetWorld() const { return mpWorld; }

private:
    OZLabel* mpNumber = nullptr;
    OZLabel* mpName = nullptr;
    const char* mSuffix;
    OZWorldInfo* mpWorld = nullptr;
};

/// One level's row of stamps (view info "StampLevelCell"): "LevelNumber",
/// "LevelName" and "Stamp1".."Stamp3", stamp i showing objective i's stamp
/// while that objective is complete. Stamp views without an objective keep
/// their look from the view info; objectives beyond the three views are not
/// shown.
class OZStampLevelCell : public OZTableCell {
public:
    static constexpr int kStampCount = 3;
    OZStampLevelCell();
    /// Nothing when the level is already shown (or null).
    void SetLevel(OZLevelInfo* level);
    OZLevelInfo* GetLevel() const { return mpLevel; }
    const OZArray<OZImageView*>& GetStamps() const { return mStamps; }

private:
    OZLabel* mpNumber = nullptr;
    OZLabel* mpName = nullptr;
    OZArray<OZImageView*> mStamps;
    OZLevelInfo* mpLevel = nullptr;
};

/// The gap after a world's levels (view info "StampPageBreak").
class OZStampPageBreakCell : public OZTableCell {
public:
    OZStampPageBreakCell();
};

/// The stamps earned, level by level under world headings (view info
/// "StampScreen"), in one table in "Table". The rows are taken once, when the
/// screen is made, from the active worlds by ascending id. Modal; deletes
/// itself after its dismissal. Main thread.
class OZStampScreen : public OZScreenController, public OZTableView::Delegate {
public:
    /// A row: the world's place in the world list and its kind (0 heading, -1
    /// page break, else the level's "UnlockIndex").
    struct CellInfo {
        int mWorld = 0;
        int mKind = 0;
    };
    /// Row heights, points (times the content scale).
    static constexpr float kWorldHeight = 48.0f;
    static constexpr float kLevelHeight = 66.0f;
    static constexpr float kPageBreakHeight = 20.0f;

    OZStampScreen();
    ~OZStampScreen() override;

    /// The table in "Table" and "CloseButton" ("DrawerClose").
    void ViewDidLoad() override;

    int NumberOfColumns() override { return 1; }
    int NumberOfRows() override { return static_cast<int>(mRows.Size()); }
    OZSize CellSize(OZTableIndex* index) override;
    OZTableCell* CellForIndex(OZTableIndex* index) override;

    const OZArray<CellInfo>& GetRows() const { return mRows; }
    OZTableView* GetTable() const { return mpTable; }

private:
    void OnClose(const OZCallbackData* data);
    OZWorldInfo* WorldAt(int place) const;

    OZTableView* mpTable = nullptr;
    OZArray<OZWorldInfo*> mWorlds;
    OZArray<CellInfo> mRows;
};
