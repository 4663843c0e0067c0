#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZTableCell.h"
#include "Game/Menus/OZCollectionTableScreen.h"
#include "Game/Menus/OZStampScreen.h"

class OZCallbackData;
class OZImageView;
class OZLabel;
class OZLevelInfo;
class OZWorldInfo;

/// A world's heading in the bone-medal list (view info "BonesWorldCell"):
/// "WorldNumber" "W<n>-B" and "WorldName".
class OZBonesWorldCell : public OZStampWorldCell {
public:
    OZBonesWorldCell() : OZStampWorldCell("BonesWorldCell", "B") {}
};

/// One level's bone medals and passed difficulty (view info "BonesLevelCell"):
/// "LevelNumber", "LevelName", "Medal1".."Medal3" (those above the level's
/// medal count hidden) and "Zubble1".."Zubble3" (those above the passed
/// difficulty dimmed to alpha 0.2).
class OZBonesLevelCell : public OZTableCell {
public:
    static constexpr int kMarkCount = 3;
    static constexpr float kDimmedAlpha = 0.2f;
    OZBonesLevelCell();
    /// Nothing when the level is already shown (or null).
    void SetLevel(OZLevelInfo* level);
    OZLevelInfo* GetLevel() const { return mpLevel; }
    const OZArray<OZView*>& GetMedals() const { return mMedals; }
    const OZArray<OZView*>& GetZubbles() const { return mZubbles; }

private:
    OZLabel* mpNumber = nullptr;
    OZLabel* mpName = nullptr;
    OZArray<OZView*> mMedals;
    OZArray<OZView*> mZubbles;
    OZLevelInfo* mpLevel = nullptr;
};

/// The gap after a world's tally (view info "StampPageBreak").
class OZBonesPageBreakCell : public OZStampPageBreakCell {};

/// A world's total of best scores (view info "BonesLevelTallyCell"):
/// "WorldScore", and "ScoreButton" to the game service's leaderboards, shown only
/// while the service is available and signed in when the cell is made.
class OZBonesTallyCell : public OZTableCell {
public:
    OZBonesTallyCell();
    /// Nothing when the world is already shown (or null).
    void SetWorld(OZWorldInfo* world);
    OZWorldInfo* GetWorld() const { return mpWorld; }

private:
    void OnScore(const OZCallbackData* data);

    OZLabel* mpScore = nullptr;
    OZWorldInfo* mpWorld = nullptr;
};

/// The bone medals earned, level by level under world headings, with each
/// world's score tally (view info "BonesScreen"); rows name their world by its
/// number. Modal; deletes itself after its dismissal. Main thread.
class OZBonesScreen : public OZCollectionTableScreen {
public:
    OZBonesScreen();

protected:
    /// Headings, level rows, tallies and page breaks.
    OZTableCell* CellForRow(const CellInfo& row, OZWorldInfo* world) override;
};
