#include "Game/Menus/OZMapMode.h"

#include "Code/Core/OZLog.h"

void OZMapMode::Enter()
{
    if (GetScreen() == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Menus:OZMapMode", "Menus: the test map (menu child mode 1) has no screen yet");
    }
    OZGameMode::Enter();
}
