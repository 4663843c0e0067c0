#pragma once

#include "Code/App/OZGameMode.h"
#include "Code/Core/OZString.h"

class OZLevelInfo;
class OZLevelScene;

/// Top-level mode 1: one level from its scene file to its result. For now it
/// keeps what the front end and the debug menu hand it (the level to play, the
/// players that reached the exit) and enters and leaves as a mode with no scene;
/// loading the level, its child modes (preview, play, complete, dead) and its
/// statistics join with level play. One instance, reached through gpLevelMode.
/// Main thread.
class OZLevelMode : public OZGameMode {
public:
    /// The mode's id among the game's top-level modes.
    static constexpr int kModeId = 1;
    /// The ids of the child modes.
    enum ChildMode : int {
        Preview = 1,
        Play = 2,
        Complete = 3,
        Dead = 4,
    };
    /// Players of a level (two-player levels have two).
    static constexpr int kMaxPlayers = 2;

    /// Becomes gpLevelMode.
    OZLevelMode();
    /// Clears gpLevelMode when it is this one.
    ~OZLevelMode() override;

    /// The level to play next, by its level (or scene) name.
    void SetLevelName(const OZString& name) { mLevelName = name; }
    const OZString& GetLevelName() const { return mLevelName; }
    /// The level record of that name in the current level manager; null when
    /// none (a level chosen by scene name alone).
    OZLevelInfo* GetLevelInfo() const;
    /// Marks a player (0 or 1) as having reached the exit; other indices are ignored.
    void SetPlayerFinished(int player);
    bool IsPlayerFinished(int player) const;
    /// Writes a player's level statistics to the log (the statistics themselves
    /// are level play's; until then one line says there are none).
    virtual void PrintPlayerReport(int player) const;
    /// The level scene while a level is loaded, else null.
    OZLevelScene* GetScene() const { return mpScene; }

protected:
    OZLevelScene* mpScene = nullptr;

private:
    OZString mLevelName;
    bool mFinished[kMaxPlayers] = {false, false};
};

/// The level mode, set by its constructor; null when there is none.
extern OZLevelMode* gpLevelMode;
