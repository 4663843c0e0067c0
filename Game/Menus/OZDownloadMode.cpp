#include "Game/Menus/OZDownloadMode.h"

#include "Code/Core/OZLog.h"

void OZDownloadMode::Enter()
{
    if (GetScreen() == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Menus:OZDownloadMode",
                  "Menus: the content download (menu child mode 3) has no screen yet");
    }
    OZGameMode::Enter();
}
