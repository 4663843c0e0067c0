/*
 * Turns platform touches into events that stay in mTouches from their began to their end, and
 * offers events to a chain of responders until one handles them. HandleTouch, SendBackEvent and
 * EndAllTouches feed Dispatch, which also resets the idle time that AddTime grows.
 * SetFirstResponder changes the head of the chain and can run inside a dispatch, so touches are
 * looked up again by id after responders have run.
 */
#include "Code/Input/OZInputMgr.h"

#include "Code/Input/OZIWindowHost.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZResponder.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZFrameClock.h"

OZInputMgr* gpInputMgr = nullptr;

namespace {

OZResponder* gpDefaultResponder = nullptr;

} // namespace

void OZInputMgr::SetDefaultResponder(OZResponder* responder)
{
    gpDefaultResponder = responder;
}

OZResponder* OZInputMgr::GetDefaultResponder()
{
    return gpDefaultResponder;
}

OZInputMgr::OZInputMgr(int ownerValue, const WindowHostMaker& makeWindowHost) : mOwnerValue(ownerValue)
{
    if (makeWindowHost) {
        // The maker receives a manager whose members are initialised, but GetWindowHost still
        // gives null until it returns.
        mpWindowHost = makeWindowHost(*this);
    }
}

OZInputMgr::~OZInputMgr()
{
    mTextInput.EndTextEntry();
    mTouches.DeleteAll();
}

void OZInputMgr::ShowWindow()
{
    if (mpWindowHost != nullptr) {
        mpWindowHost->Show();
    }
}

OZInputEvent* OZInputMgr::FindTouch(uint64_t touchId) const
{
    return mTouches.Get(touchId, nullptr);
}

void OZInputMgr::HandleTouch(uint64_t touchId, int x, int y, int action, int touchValue)
{
    OZInputEvent* event = FindTouch(touchId);
    // With no live touch the first finger passes even if the responder refuses additional ones;
    // only a second, unknown id is stopped here.
    if (event == nullptr && !mTouches.IsEmpty() && mpFirstResponder != nullptr &&
        !mpFirstResponder->AcceptsAdditionalTouches()) {
        // A control holding the role keeps the touches it has: another finger
        // reaches nobody, from its beginning to its end.
        return;
    }

    switch (action) {
    case OZInputEvent::TouchMoved:
    case OZInputEvent::TouchEnded:
        if (event == nullptr) {
            return;
        }
        // Only a repeated move is dropped: after a began at (10, 20), a first move to (10, 20) is
        // dispatched and the next identical one is not. A dropped move leaves the idle time alone.
        if (action == OZInputEvent::TouchMoved && event->mType == OZInputEvent::TouchMoved && event->mX == x &&
            event->mY == y) {
            return;
        }
        event->mX = x;
        event->mY = y;
        event->mType = action;
        event->mTouchValue = touchValue;
        break;
    case OZInputEvent::TouchBegan:
        if (event != nullptr) {
            return;
        }
        event = new OZInputEvent();
        event->mTouchId = touchId;
        event->mType = OZInputEvent::TouchBegan;
        event->mStartX = event->mX = x;
        event->mStartY = event->mY = y;
        event->mTouchValue = touchValue;
        // Stored before the dispatch, so a responder that takes the role while handling the began
        // already finds this touch among the live ones.
        mTouches.Set(touchId, event);
        break;
    default:
        return;
    }

    Dispatch(event);

    // Looked up again before the event is read: a responder may have ended the
    // touch (and so deleted the event) during the dispatch.
    if (FindTouch(touchId) == event && event->mType == OZInputEvent::TouchEnded) {
        mTouches.Remove(touchId);
        delete event;
    }
}

bool OZInputMgr::Dispatch(OZInputEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    event->mpInputMgr = this;
    mIdleTime = 0.0;

    // Kept in a local so that the check after the walk compares with the responder that stood in,
    // even if SetDefaultResponder is called meanwhile.
    OZResponder* defaultResponder = gpDefaultResponder;
    if (mpFirstResponder == nullptr) {
        mpFirstResponder = defaultResponder;
    }
    bool handled = false;
    // The next responder is asked for after the current one declined, so a responder that returns
    // false must still exist at that point.
    for (OZResponder* responder = mpFirstResponder; responder != nullptr; responder = responder->GetNextResponder()) {
        if (responder->HandleInputEvent(event)) {
            handled = true;
            break;
        }
    }
    if (mpFirstResponder == defaultResponder) {
        mpFirstResponder = nullptr;
    }
    return handled;
}

bool OZInputMgr::SetFirstResponder(OZResponder* responder)
{
    if (responder == mpFirstResponder) {
        return true;
    }
    // The new responder is asked before the old one is touched, so a refusal here cancels nothing.
    if (responder != nullptr && !responder->CanBecomeFirstResponder()) {
        return false;
    }
    if (OZResponder* old = mpFirstResponder) {
        if (!old->CanResignFirstResponder()) {
            return false;
        }
        // The role is empty while the old responder resigns, so GetFirstResponder gives null
        // inside that call; a refusal puts it back.
        mpFirstResponder = nullptr;
        if (!old->ResignFirstResponder()) {
            mpFirstResponder = old;
            return false;
        }
        // A snapshot of the ids: a responder may end touches while it cancels.
        OZArray<uint64_t> ids;
        mTouches.GetKeys(ids);
        for (uint64_t id : ids) {
            if (OZInputEvent* event = FindTouch(id)) {
                old->OnTouchCancelled(event);
            }
        }
    }
    if (responder == nullptr) {
        return true;
    }
    if (!responder->BecomeFirstResponder()) {
        return false;
    }
    mpFirstResponder = responder;
    return true;
}

void OZInputMgr::AddTime()
{
    if (gpFrameClock == nullptr) {
        return;
    }
    // A fixed step is added as it is, without the time scale. With none, a measured 0.02 s at
    // scale 0.5 adds 0.01.
    const double fixed = gpFrameClock->GetFixedDelta();
    mIdleTime +=
        fixed != 0.0 ? fixed : gpFrameClock->GetMeasuredDelta() * static_cast<double>(gpFrameClock->GetTimeScale());
}

void OZInputMgr::SendBackEvent()
{
    if (mScreenWipeActive && mScreenWipeActive()) {
        return;
    }
    // Lives on the stack and never enters mTouches, so responders must not keep the pointer after
    // the dispatch.
    OZInputEvent event;
    event.mType = OZInputEvent::BackPressed;
    Dispatch(&event);
}

void OZInputMgr::EndAllTouches()
{
    OZArray<uint64_t> ids;
    mTouches.GetKeys(ids);
    for (uint64_t id : ids) {
        // An earlier dispatch in this loop may have ended this touch already, so the id can be
        // gone.
        OZInputEvent* event = FindTouch(id);
        if (event == nullptr) {
            continue;
        }
        event->mType = OZInputEvent::TouchEnded;
        Dispatch(event);
        if (FindTouch(id) == event) {
            mTouches.Remove(id);
            delete event;
        }
    }
}
