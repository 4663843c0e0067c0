/*
 * Creates a fresh map screen before each base entry and drops it only after the base exit.
 */
#include "Game/Menus/OZMapMode.h"

#include "Game/Menus/OZMapScreen.h"

void OZMapMode::Enter()
{
    SetScreen(new OZMapScreen());
    OZGameMode::Enter();
}

void OZMapMode::OnExited()
{
    OZGameMode::OnExited();
    SetScreen(nullptr);
}

OZMapScreen* OZMapMode::GetMapScreen() const
{
    return dynamic_cast<OZMapScreen*>(GetScreen());
}
