#pragma once

#include "Code/App/OZGameMode.h"

/// Top-level mode 0: the front end. For now it keeps what level play hands it
/// for the menus' next showing (the child mode to enter, the world and level the
/// world screen shows, the level and world just unlocked) and enters and leaves
/// as a mode with no scene; the title, world select, content download and chest
/// game screens join with the menus. One instance, reached through gpMenuMode.
/// Main thread.
class OZMenuMode : public OZGameMode {
public:
    /// The child modes the menus enter.
    enum ChildMode : int {
        Title = 0,
        WorldSelect = 2,
    };
    /// The mode's id among the game's top-level modes.
    static constexpr int kModeId = 0;
    /// "None" of the unlocked level and world.
    static constexpr int kNone = -1;

    /// Becomes gpMenuMode.
    OZMenuMode();
    /// Clears gpMenuMode when it is this one.
    ~OZMenuMode() override;

    /// Enter world select next and switch the game to the menus.
    void ReturnToWorldSelect();
    /// The level (world) that was just unlocked, for the world screen's unlock
    /// presentation the next time the menus show.
    void SetUnlockedLevel(int levelId) { mUnlockedLevel = levelId; }
    void SetUnlockedWorld(int worldId) { mUnlockedWorld = worldId; }
    int GetUnlockedLevel() const { return mUnlockedLevel; }
    int GetUnlockedWorld() const { return mUnlockedWorld; }

    /// The child mode to enter next (Title or WorldSelect), and the world and level
    /// the world screen shows; set directly before switching the game to mode 0.
    int mNextChildMode = Title;
    int mWorldId = 1;
    int mLevelId = kNone;

private:
    int mUnlockedLevel = kNone;
    int mUnlockedWorld = kNone;
};

/// The menu mode, set by its constructor; null when there is none.
extern OZMenuMode* gpMenuMode;
