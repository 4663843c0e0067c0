/*
 * Files the behaviour under the Dead key and locks it on entry.
 */
#include "Game/Characters/OZZubbleBhvDead.h"

#include "Game/Core/OZGameNames.h"

OZZubbleBhvDead::OZZubbleBhvDead(OZZubbleActor* zubble) : OZZubbleBhv(zubble, OZZubbleBhvName::Dead()) {}

void OZZubbleBhvDead::Begin()
{
    SetLocked(true);
}
