/*
 * Each chooser is offered one actor at a time and remembers the best measure so far, so the last
 * actor accepted is the pick.
 */
#include "Code/Scene/OZActorTouchChooser.h"

#include "Code/Scene/OZActor.h"

bool OZActorTouchChooserClosest2D::Consider(OZActor* actor)
{
    // Written as a negation so that a NaN depth is refused too.
    if (actor == nullptr || !actor->IsTouchable() || !actor->ContainsPoint(mWorldPoint) ||
        !(actor->GetDepth() > mBestDepth)) {
        return false;
    }
    mBestDepth = actor->GetDepth();
    return true;
}

bool OZActorTouchChooserFarthest2D::Consider(OZActor* actor)
{
    if (actor == nullptr || !actor->IsTouchable() || !actor->ContainsPoint(mWorldPoint) ||
        !(actor->GetDepth() < mBestDepth)) {
        return false;
    }
    mBestDepth = actor->GetDepth();
    return true;
}

bool OZActorTouchChooserClosest3D::Consider(OZActor* actor)
{
    if (actor == nullptr || !actor->IsTouchable()) {
        return false;
    }
    float distance = 0.0f;
    if (!actor->IntersectRay(mRay, &distance) || !(distance < mBestDistance)) {
        return false;
    }
    mBestDistance = distance;
    // The distance counts in lengths of mDirection: from z 10 along (0, 0, -1), distance 4 gives z
    // 6.
    mHitPoint = mRay.mOrigin + mRay.mDirection * distance;
    return true;
}
