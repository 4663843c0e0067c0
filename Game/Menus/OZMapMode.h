#pragma once

#include "Code/App/OZGameMode.h"

class OZMapScreen;

/// Menu child mode 1: the test map. Each entry makes a new map screen as the
/// mode's screen; it is deleted once the mode has exited. Main thread.
class OZMapMode : public OZGameMode {
public:
    OZMapMode() = default;

    /// A new map screen, then the mode's entry (which presents it).
    void Enter() override;
    /// Deletes the map screen.
    void OnExited() override;

    /// The screen of the current entry, or null.
    OZMapScreen* GetMapScreen() const;
};
