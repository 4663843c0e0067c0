#include "Game/Menus/OZMenuMode.h"

#include "Code/App/OZGame.h"

OZMenuMode* gpMenuMode = nullptr;

OZMenuMode::OZMenuMode()
{
    gpMenuMode = this;
}

OZMenuMode::~OZMenuMode()
{
    if (gpMenuMode == this) {
        gpMenuMode = nullptr;
    }
}

void OZMenuMode::ReturnToWorldSelect()
{
    mNextChildMode = WorldSelect;
    if (gpGame != nullptr) {
        gpGame->SetGameMode(kModeId);
    }
}
