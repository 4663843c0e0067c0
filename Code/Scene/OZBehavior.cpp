/*
 * Gives the default touch answers: false when a touch begins or moves, true when it ends.
 */
#include "Code/Scene/OZBehavior.h"

#include "Code/Core/OZVector2.h"

bool OZBehavior::OnTouchBegan(const OZVector2&)
{
    return false;
}

bool OZBehavior::OnTouchMoved(const OZVector2&)
{
    return false;
}

bool OZBehavior::OnTouchEnded(const OZVector2&)
{
    return true;
}
