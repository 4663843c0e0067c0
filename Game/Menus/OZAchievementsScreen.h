#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"

class OZAchievementInfo;
class OZCallbackData;
class OZImageView;
class OZLabel;

/// The header row of the achievements list (view info "AchievementsHeaderCell").
class OZAchievementsHeaderCell : public OZTableCell {
public:
    OZAchievementsHeaderCell();
};

/// One achievement (view info "AchievementCell"): "AchievementName",
/// "AchievementDescription" (the unlocked or the locked text) and
/// "AchievementIcon", shown only while unlocked, set off by up to 3 points and
/// tilted by up to 30 degrees at random like a stamped badge.
class OZAchievementCell : public OZTableCell {
public:
    OZAchievementCell();
    /// Nothing when the achievement is already shown (or null). Takes six draws
    /// of the shared random generator for an unlocked one.
    void SetAchievement(OZAchievementInfo* achievement);
    OZAchievementInfo* GetAchievement() const { return mpAchievement; }
    OZImageView* GetIcon() const { return mpIcon; }

private:
    OZLabel* mpName = nullptr;
    OZLabel* mpDescription = nullptr;
    OZImageView* mpIcon = nullptr;
    OZAchievementInfo* mpAchievement = nullptr;
};

/// Every achievement of the game below a header row (view info
/// "AchievementsScreen"), in one table in "Table". While the game service is
/// available and signed in, "GCButton" opens the service's view and opening the
/// screen brings the local and the service's achievement state into line.
/// Modal; deletes itself after its dismissal. Main thread.
class OZAchievementsScreen : public OZScreenController, public OZTableView::Delegate {
public:
    /// A row: -1 for the header, else an achievement's id.
    struct CellInfo {
        int mId = -1;
    };
    /// Row heights, points (times the content scale).
    static constexpr float kHeaderHeight = 48.0f;
    static constexpr float kAchievementHeight = 60.0f;

    /// The rows: the header, then every achievement by ascending id.
    OZAchievementsScreen();
    ~OZAchievementsScreen() override;

    void ViewDidLoad() override;

    int NumberOfColumns() override { return 1; }
    int NumberOfRows() override { return static_cast<int>(mRows.Size()); }
    OZSize CellSize(OZTableIndex* index) override;
    OZTableCell* CellForIndex(OZTableIndex* index) override;

    const OZArray<CellInfo>& GetRows() const { return mRows; }
    OZTableView* GetTable() const { return mpTable; }

private:
    void OnClose(const OZCallbackData* data);
    void OnGameCenter(const OZCallbackData* data);

    OZTableView* mpTable = nullptr;
    OZArray<CellInfo> mRows;
};
