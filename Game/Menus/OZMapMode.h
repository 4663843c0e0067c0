#pragma once

#include "Code/App/OZGameMode.h"

/// Menu child mode 1: the test map. Until its map screen is built the mode enters and
/// leaves without a screen, saying so once in the log. Main thread.
class OZMapMode : public OZGameMode {
public:
    OZMapMode() = default;

    /// The mode's entry, with one log line (once per run) that the test map has no screen yet.
    void Enter() override;
};
