/*
 * Compares squared lengths, avoiding a square root; null is rejected and the edge counts as
 * inside.
 */
#include "Game/Level/OZDistance2DFilter.h"

#include "Code/Scene/OZActor.h"

bool OZDistance2DFilter::Accept(OZActor* actor)
{
    if (actor == nullptr) {
        return false;
    }
    const OZVector2 d = actor->GetWorldPosition() - mCenter;
    return d.x * d.x + d.y * d.y <= mRadius2;
}
