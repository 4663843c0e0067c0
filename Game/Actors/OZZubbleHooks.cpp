#include "Game/Actors/OZZubbleHooks.h"

#include "Game/Characters/OZZubbleActor.h"

bool OZZubbleHooks::CanTakeHit(const OZZubbleActor* zubble)
{
    if (zubble == nullptr) {
        return false;
    }
    if (sCanTakeHit != nullptr) {
        return sCanTakeHit(zubble);
    }
    return zubble->IsAlive() && !zubble->IsGiant() && !zubble->IsHidden();
}
