/*
 * Makes the title screen together with the mode and publishes the mode through a file-local
 * pointer for GetInstance.
 */
#include "Game/Menus/OZTitleMode.h"

#include "Game/Menus/OZTitleScreen.h"

namespace {

OZTitleMode* gpTitleMode = nullptr;

} // namespace

OZTitleMode::OZTitleMode()
{
    gpTitleMode = this;
    mpTitleScreen = new OZTitleScreen();
    SetScreen(mpTitleScreen);
}

OZTitleMode::~OZTitleMode()
{
    // Only the published instance clears the pointer, so a newer mode stays reachable when an
    // older one goes.
    if (gpTitleMode == this) {
        gpTitleMode = nullptr;
    }
}

OZTitleMode* OZTitleMode::GetInstance()
{
    return gpTitleMode;
}
