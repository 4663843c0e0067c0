#pragma once

#include "Code/App/OZGameMode.h"

/// Child mode 1 of the level mode: the level's preview over the frozen scene.
/// Reached through gpLevelPreviewMode while it exists. Main thread.
class OZLevelPreviewMode : public OZGameMode {
public:
    /// Becomes gpLevelPreviewMode.
    OZLevelPreviewMode();
    /// Clears gpLevelPreviewMode when it is this one.
    ~OZLevelPreviewMode() override;
};

/// The level's preview mode; null when there is none.
extern OZLevelPreviewMode* gpLevelPreviewMode;
