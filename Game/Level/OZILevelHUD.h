#pragma once

#include "Code/UI/OZIScreen.h"

/// What the play mode asks of the HUD it shows (the single-player and the
/// two-player HUD answer it). The HUD is the play mode's screen. Main thread.
class OZILevelHUD : public OZIScreen {
public:
    /// The timer label shows the whole seconds ("%d").
    virtual void SetTimerText(int seconds) = 0;
    /// Opens the pause screen (as the HUD's pause button does).
    virtual void OpenPauseScreen() = 0;
};
