#pragma once

#include "Code/App/OZGameMode.h"

/// Menu child mode 4: the chest game. Each entry makes a new chest-game screen
/// (OZSpinScreen), shown by the mode's entry; the screen is deleted once the
/// mode has exited. Main thread.
class OZWinZubblesMode : public OZGameMode {
public:
    OZWinZubblesMode() = default;

    /// A new chest-game screen, then the mode's entry.
    void Enter() override;
    /// The mode's end of the exit, then the screen is deleted.
    void OnExited() override;
};
