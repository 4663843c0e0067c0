#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"

class OZCallbackData;
class OZLevelCell;
class OZLevelInfo;
class OZWorldInfo;

/// The panel listing the levels of one world (view info "LevelSelect"), shown
/// inside the world select screen: up to eight level cells ("Level1".."Level8")
/// with each level's name, number, preview, medals, stamps and special pickups;
/// locked levels are grey and refuse taps, and the newest unlocked level pulses.
/// Tapping an unlocked cell starts that level (the level mode with its preview)
/// and dismisses the panel. The panel swings in and out on its "AnimView" and
/// deletes itself after its dismissal. Main thread.
class OZLevelScreen : public OZScreenController {
public:
    /// Cells of the view info.
    static constexpr int kMaxCells = 8;

    /// The world shown (not owned; the world manager's) and the id of a level to
    /// show first (-1 none).
    OZLevelScreen(OZWorldInfo* world, int levelToShow);
    ~OZLevelScreen() override;

    /// Binds "TouchControl", "AnimView", "Title", "WorldIndex" and the cells.
    void ViewDidLoad() override;
    /// The base's; the swing in now and the swing out kept for the dismissal; the
    /// newest unlocked level's cell pulses.
    void DidPresent(OZView* parent) override;

    /// A cell's click: the level mode gets the cell's level, the game switches to
    /// it and the panel is dismissed.
    void OnLevelCellPressed(const OZCallbackData* data);
    /// The level after this one in its world; null for the last or without a world.
    OZLevelInfo* GetNextLevel(OZLevelInfo* level) const;

    OZWorldInfo* GetWorld() const { return mpWorld; }
    int GetLevelToShow() const { return mLevelToShow; }
    /// The view that swings in and out; null before the first presentation.
    OZView* GetAnimView() const { return mpAnimView; }
    const OZArray<OZLevelCell*>& GetCells() const { return mCells; }

private:
    OZWorldInfo* mpWorld;
    int mLevelToShow;
    OZView* mpAnimView = nullptr;
    OZArray<OZLevelCell*> mCells;
};
