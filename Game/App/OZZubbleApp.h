#pragma once

#include "Code/App/OZGame.h"

/// The layer between the engine's game object and the game's: no state and no
/// code of its own.
class OZZubbleApp : public OZGame {
public:
    using OZGame::OZGame;
};
