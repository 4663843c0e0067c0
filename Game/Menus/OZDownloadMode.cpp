/*
 * Creates the download screen together with its mode, installs it through SetScreen and publishes
 * the mode through a file-local pointer for GetInstance.
 */
#include "Game/Menus/OZDownloadMode.h"

#include "Game/Menus/OZDownloadScreen.h"

namespace {

OZDownloadMode* gpDownloadMode = nullptr;

} // namespace

OZDownloadMode::OZDownloadMode()
{
    gpDownloadMode = this;
    mpDownloadScreen = new OZDownloadScreen();
    SetScreen(mpDownloadScreen);
}

OZDownloadMode::~OZDownloadMode()
{
    // Only the mode still published withdraws itself, so a newer instance stays reachable when an
    // older one is destroyed.
    if (gpDownloadMode == this) {
        gpDownloadMode = nullptr;
    }
}

OZDownloadMode* OZDownloadMode::GetInstance()
{
    return gpDownloadMode;
}
