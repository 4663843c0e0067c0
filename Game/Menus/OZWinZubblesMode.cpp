/*
 * Gives each entry its own screen, set before the base's Enter and dropped after its OnExited.
 */
#include "Game/Menus/OZWinZubblesMode.h"

#include "Game/Menus/OZSpinScreen.h"

void OZWinZubblesMode::Enter()
{
    SetScreen(new OZSpinScreen());
    OZGameMode::Enter();
}

void OZWinZubblesMode::OnExited()
{
    OZGameMode::OnExited();
    SetScreen(nullptr);
}
