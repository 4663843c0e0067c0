#pragma once

#include "Code/App/OZGameMode.h"

/// Child mode 2 of the level mode: the play proper. Reached through
/// gpLevelPlayMode while it exists. Main thread.
class OZLevelPlayMode : public OZGameMode {
public:
    /// Becomes gpLevelPlayMode; the timer starts frozen.
    OZLevelPlayMode();
    /// Clears gpLevelPlayMode when it is this one.
    ~OZLevelPlayMode() override;

    /// Play was entered without the preview (a restart): the level starts at
    /// the scene's "RestartNode". Set by the level mode's Enter.
    bool IsRestart() const { return mRestart; }
    void SetRestart(bool restart) { mRestart = restart; }
    /// While set the level timer does not advance.
    bool IsTimerFrozen() const { return mTimerFrozen; }
    void SetTimerFrozen(bool frozen) { mTimerFrozen = frozen; }

private:
    bool mRestart = false;
    bool mTimerFrozen = true;
};

/// The level's play mode; null when there is none.
extern OZLevelPlayMode* gpLevelPlayMode;
