#pragma once

#include "Code/App/OZGameMode.h"

/// Child mode 4 of the level mode: a player's zubble died. For now it is entered
/// and left as a plain mode; the respawn, the restart and the skip and too-hard
/// offers join it with death and respawn. Main thread.
class OZLevelDeadMode : public OZGameMode {
public:
    OZLevelDeadMode() = default;
};
