#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"

class OZCallbackData;
class OZWorldInfo;

/// One world's shelves on the asset screen (reuse identifier "AssetCell"): the
/// view tree of view info "W<number>AssetCell" with its shelf lights lit over
/// the thirds of each shelf row that hold a collected pickup, its dirt
/// decorations in the world's fixed pattern and its titles.
class OZAssetCell : public OZTableCell {
public:
    static constexpr int kShelfCount = 3;
    static constexpr int kLightCount = 3;
    static constexpr int kGrimeCount = 4;

    OZAssetCell();

    /// Shows the world (null shows nothing); the same world again changes
    /// nothing. The whole content view is built anew for another world. The
    /// shared random generator is seeded with the world's number for the dirt
    /// and afterwards with the game's start seed again.
    void SetWorld(OZWorldInfo* world);
    OZWorldInfo* GetWorld() const { return mpWorld; }

    /// Which thirds (bits 0..2) of a shelf row hold a collected icon.
    static unsigned MarkedThirds(OZView* row);

private:
    void LightShelves(OZView* content);
    void ScatterGrime(OZView* content, int worldNumber);
    void SetTitles(OZView* content, int worldNumber);

    /// The world shown; not owned.
    OZWorldInfo* mpWorld = nullptr;
};

/// The special pickups collected, world by world on lit shelves (view info
/// "AssetScreen"): a table of five rows in "Table", worlds 1 to 4 and an empty
/// spacer. Modal; deletes itself after its dismissal. Main thread.
class OZAssetScreen : public OZScreenController, public OZTableView::Delegate {
public:
    static constexpr int kRowCount = 5;
    /// Height of the spacer row, points (times the content scale).
    static constexpr float kSpacerHeight = 40.0f;

    OZAssetScreen();
    ~OZAssetScreen() override;

    /// The table in "Table" (grey background) and "CloseButton" ("DrawerClose").
    void ViewDidLoad() override;

    int NumberOfColumns() override { return 1; }
    int NumberOfRows() override { return kRowCount; }
    OZSize CellSize(OZTableIndex* index) override;
    OZTableCell* CellForIndex(OZTableIndex* index) override;

    OZTableView* GetTable() const { return mpTable; }
    const OZArray<OZWorldInfo*>& GetWorlds() const { return mWorlds; }

private:
    void OnClose(const OZCallbackData* data);

    OZTableView* mpTable = nullptr;
    /// The world manager's worlds by ascending id, taken when the screen is made.
    OZArray<OZWorldInfo*> mWorlds;
};
