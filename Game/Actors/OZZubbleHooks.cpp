/*
 * Decides whether a zubble can be hit, refusing null before an installed hook sees it.
 */
#include "Game/Actors/OZZubbleHooks.h"

#include "Game/Actors/OZIZubble.h"

bool OZZubbleHooks::CanTakeHit(const OZIZubble* zubble)
{
    if (zubble == nullptr) {
        return false;
    }
    // An installed hook replaces the checks below entirely.
    if (sCanTakeHit != nullptr) {
        return sCanTakeHit(zubble);
    }
    return zubble->IsAlive() && !zubble->IsGiant() && !zubble->IsHidden();
}
