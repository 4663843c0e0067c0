#pragma once

#include "Code/App/OZGameMode.h"

/// Menu child mode 4: the chest game. Until its chest-game screen is built the mode enters and
/// leaves without a screen, saying so once in the log. Main thread.
class OZWinZubblesMode : public OZGameMode {
public:
    OZWinZubblesMode() = default;

    /// The mode's entry, with one log line (once per run) that the chest game has no screen yet.
    void Enter() override;
};
