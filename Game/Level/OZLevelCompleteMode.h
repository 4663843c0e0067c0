#pragma once

#include "Code/App/OZGameMode.h"

/// Child mode 3 of the level mode: the level was won. For now it is entered and
/// left as a plain mode; scoring, saving the progress, the unlocks and the
/// result screen join it with level completion. Reached through
/// gpLevelCompleteMode while it exists. Main thread.
class OZLevelCompleteMode : public OZGameMode {
public:
    /// Becomes gpLevelCompleteMode.
    OZLevelCompleteMode();
    /// Clears gpLevelCompleteMode when it is this one.
    ~OZLevelCompleteMode() override;
};

/// The level's complete mode; null when there is none.
extern OZLevelCompleteMode* gpLevelCompleteMode;
