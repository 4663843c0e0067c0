/*
 * Moves its own frame by the distance the finger has travelled since the last move.
 */
#include "Code/UI/OZDragControl.h"

#include "Code/Input/OZInputEvent.h"

OZDragControl::OZDragControl(const OZRect& frame) : OZControl(frame)
{
    SetRelativeLayout(false);
}

bool OZDragControl::OnTouchMoved(OZInputEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    // A drag listener may delete the control, so the guard is set up before the base call and
    // checked before any member is used.
    DeletionGuard guard(*this);
    OZControl::OnTouchMoved(event);
    if (guard.Deleted()) {
        return true;
    }
    const OZVector2 finger(static_cast<float>(event->mX), static_cast<float>(event->mY));
    const OZVector2 movement = finger - mLastTouchPoint;
    // A finger going from (100, 50) to (104, 47) shifts the origin by (4, -3).
    mLastTouchPoint = finger;
    OZRect frame = mFrame;
    frame.x += movement.x;
    frame.y += movement.y;
    SetFrame(frame);
    return true;
}
