/*
 * Turns touches and state changes into control events fired through a callback table. A touch that
 * begins inside makes the control the first responder, moves send drag events, and the end sends a
 * touch-up event and gives up the capture. Each event passes through SendControlEvent, whose stack
 * guard notices when a listener deletes the control, so that callers can stop before touching a
 * member.
 */
#include "Code/UI/OZControl.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallbackTable.h"

namespace {

OZControl::FocusPointSink& FocusSink()
{
    static OZControl::FocusPointSink sink;
    return sink;
}

OZInputMgr* ManagerOf(const OZInputEvent* event)
{
    return event != nullptr && event->mpInputMgr != nullptr ? event->mpInputMgr : gpInputMgr;
}

} // namespace

OZControl::DeletionGuard::DeletionGuard(OZControl& control) : mpControl(&control), mpOuter(control.mpGuard)
{
    // Guards chain from newest to outermost, because a listener can cause another event on the
    // same control while the first is still firing.
    control.mpGuard = this;
}

OZControl::DeletionGuard::~DeletionGuard()
{
    // The control is gone here, so mpControl must not be followed. Only the outermost guard was
    // given a table; for the others the delete acts on null and does nothing.
    if (mDeleted) {
        delete mpOrphanedTable;
        return;
    }
    mpControl->mpGuard = mpOuter;
}

void OZControl::SetFocusPointSink(FocusPointSink sink)
{
    FocusSink() = std::move(sink);
}

OZControl::OZControl() : OZControl(OZRect::Unit) {}

OZControl::OZControl(const OZRect& frame) : OZView(frame), mpEventCallbacks(new OZCallbackTable(this)) {}

OZControl::OZControl(const OZControl& other)
    : OZView(other), mState(other.mState), mpEventCallbacks(new OZCallbackTable(this)), mTouchMargin(other.mTouchMargin)
{
}

OZControl::~OZControl()
{
    if (mpGuard == nullptr) {
        delete mpEventCallbacks;
        mpEventCallbacks = nullptr;
        return;
    }
    // A listener deleted the control while its table fires: every guard learns
    // of it, and the outermost one deletes the table once the firing is over.
    DeletionGuard* outermost = mpGuard;
    for (DeletionGuard* guard = mpGuard; guard != nullptr; guard = guard->mpOuter) {
        guard->mDeleted = true;
        outermost = guard;
    }
    outermost->mpOrphanedTable = mpEventCallbacks;
    mpEventCallbacks = nullptr;
    mpGuard = nullptr;
}

bool OZControl::IsInside(const OZInputEvent* event)
{
    // The margin is in units: 10 at a content scale of 2 passes 20 to the hit test.
    return HitTest(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)),
                   mTouchMargin * GetContentScale());
}

bool OZControl::OnTouchBegan(OZInputEvent* event)
{
    if (event == nullptr || !IsInside(event)) {
        return false;
    }
    OZInputMgr* manager = ManagerOf(event);
    // TouchDown is sent only once the capture is held; a refused capture leaves the touch
    // unhandled.
    if (manager == nullptr || !manager->SetFirstResponder(this)) {
        return false;
    }
    SendControlEvent(OZControlEvent::TouchDown, event);
    return true;
}

bool OZControl::OnTouchMoved(OZInputEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    SendControlEvent(IsInside(event) ? OZControlEvent::DragInside : OZControlEvent::DragOutside, event);
    return false;
}

bool OZControl::OnTouchEnded(OZInputEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    const bool inside = IsInside(event);
    // Done before the event, since afterwards the control and its frame may no longer exist.
    if (inside && mAttached && FocusSink()) {
        FocusSink()(ConvertToScreen(OZVector2(mFrame.width * 0.5f, mFrame.height * 0.5f), true));
    }
    OZInputMgr* manager = ManagerOf(event);
    if (!SendControlEvent(inside ? OZControlEvent::TouchUpInside : OZControlEvent::TouchUpOutside, event)) {
        return false;
    }
    // A listener may have given the capture to another responder, which must then keep it.
    if (manager != nullptr && manager->GetFirstResponder() == this) {
        manager->SetFirstResponder(nullptr);
    }
    return false;
}

void OZControl::OnAttached()
{
    if (mState == NoState) {
        mState = Normal;
    }
    // Called directly, because SetState would do nothing for an unchanged state.
    StateChanged(NoState, mState);
}

void OZControl::AddEventCallback(OZCallback* callback, int eventId)
{
    mpEventCallbacks->AddCallback(callback, eventId);
}

void OZControl::SetSelected(bool selected)
{
    SetState(selected ? Selected : Normal);
}

void OZControl::SetDisabled(bool disabled)
{
    SetState(disabled ? Disabled : Normal);
}

void OZControl::StateChanged(int oldState, int newState)
{
    (void)oldState;
    (void)newState;
    SendControlEvent(OZControlEvent::StateChanged, nullptr);
}

void OZControl::SetState(int state)
{
    if (state == mState) {
        return;
    }
    const int old = mState;
    // Stored before the call, so that StateChanged and its listeners read the new state.
    mState = state;
    StateChanged(old, state);
}

bool OZControl::SendControlEvent(int eventId, const OZInputEvent* event)
{
    if (!mAttached) {
        // True says that the control still exists, not that an event was sent.
        return true;
    }
    OZControlEventData data(this, event != nullptr ? event : &OZInputEvent::Blank());
    bool deleted = false;
    {
        DeletionGuard guard(*this);
        {
            // Trees a listener gives to OZView::DeleteTree go later; one the
            // listener deletes outright is seen by the guard.
            OZView::EventScope scope;
            mpEventCallbacks->Fire(eventId, &data);
        }
        // Copied to a local because the guard ends with this block, and after a deletion no member
        // may be read.
        deleted = guard.Deleted();
    }
    return !deleted;
}
