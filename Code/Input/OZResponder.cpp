/*
 * Supplies the default behaviour of a responder and routes an event to the handler for its type.
 * By default a responder declines the first-responder role, agrees to give it up, allows
 * additional touches and handles nothing, so subclasses override only what they need. A false
 * result from HandleInputEvent lets the input manager go on to the next responder.
 */
#include "Code/Input/OZResponder.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"

bool OZResponder::IsFirstResponder(const OZInputMgr* inputMgr) const
{
    return inputMgr != nullptr && inputMgr->GetFirstResponder() == this;
}

// A subclass that wants the role must override this, since SetFirstResponder stops at false before
// calling BecomeFirstResponder.
bool OZResponder::CanBecomeFirstResponder()
{
    return false;
}
bool OZResponder::BecomeFirstResponder()
{
    return true;
}
bool OZResponder::CanResignFirstResponder()
{
    return true;
}
bool OZResponder::ResignFirstResponder()
{
    return true;
}
// Null ends the walk in OZInputMgr::Dispatch, leaving the event unhandled if nobody took it.
OZResponder* OZResponder::GetNextResponder()
{
    return nullptr;
}
bool OZResponder::AcceptsAdditionalTouches()
{
    return true;
}
bool OZResponder::OnTouchBegan(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnTouchMoved(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnTouchEnded(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnTouchCancelled(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnBackPressed(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnKeyDown(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnKeyUp(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnOtherInput(OZInputEvent*)
{
    return false;
}
bool OZResponder::OnScroll(OZInputEvent*)
{
    return false;
}

// OnTouchCancelled has no case because no event type stands for it; SetFirstResponder calls it
// directly. The blank event's type, None (-1), falls to the default and counts as unhandled.
bool OZResponder::HandleInputEvent(OZInputEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    switch (event->mType) {
    case OZInputEvent::TouchBegan:
        return OnTouchBegan(event);
    case OZInputEvent::TouchMoved:
        return OnTouchMoved(event);
    case OZInputEvent::TouchEnded:
        return OnTouchEnded(event);
    case OZInputEvent::BackPressed:
        return OnBackPressed(event);
    case OZInputEvent::KeyDown:
        return OnKeyDown(event);
    case OZInputEvent::KeyUp:
        return OnKeyUp(event);
    case OZInputEvent::OtherInput:
        return OnOtherInput(event);
    case OZInputEvent::Scroll:
        return OnScroll(event);
    default:
        return false;
    }
}
