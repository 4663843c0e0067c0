#include "Game/Menus/OZWinZubblesMode.h"

#include "Code/Core/OZLog.h"

void OZWinZubblesMode::Enter()
{
    if (GetScreen() == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Menus:OZWinZubblesMode",
                  "Menus: the chest game (menu child mode 4) has no screen yet");
    }
    OZGameMode::Enter();
}
