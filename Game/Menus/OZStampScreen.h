#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZTableCell.h"
#include "Game/Menus/OZCollectionTableScreen.h"

class OZImageView;
class OZLabel;
class OZLevelInfo;
class OZWorldInfo;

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
/// "StampScreen"); rows name their world by its place in the world list. Modal;
/// deletes itself after its dismissal. Main thread.
class OZStampScreen : public OZCollectionTableScreen {
public:
    OZStampScreen();

protected:
    /// Headings, level rows and page breaks.
    OZTableCell* CellForRow(const CellInfo& row, OZWorldInfo* world) override;
};
