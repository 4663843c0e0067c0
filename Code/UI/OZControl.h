#pragma once

#include "Code/Core/OZCallback.h"
#include "Code/UI/OZView.h"

#include <functional>
#include <memory>

class OZCallbackTable;
class OZControl;
class OZInputEvent;

/// Control event ids, as handed to the callback table.
struct OZControlEvent {
    enum : int {
        TouchDown = 0,      ///< a touch began inside the grown frame and the capture was taken
        TouchUpInside = 1,  ///< the captured touch ended inside; also the back key of buttons
        TouchUpOutside = 2, ///< the captured touch ended outside
        DragInside = 3,     ///< the captured touch moved inside
        DragOutside = 4,    ///< the captured touch moved outside
        ValueChanged = 5,   ///< a value control changed its value
        StateChanged = 6,   ///< OZControl::StateChanged ran
    };
};

/// The data of a control event: the sending control (also the sender) and the
/// input event that caused it (the shared blank event when no touch did).
class OZControlEventData : public OZCallbackData {
public:
    OZControlEventData(OZControl* control, const OZInputEvent* event)
        : OZCallbackData(control), mpControl(control), mpEvent(event)
    {
    }

    OZControl* mpControl;
    const OZInputEvent* mpEvent;
};

/// A view that tracks a touch and tells listeners what happened through control
/// events. It captures a touch by becoming the input manager's first responder,
/// so the moves and the end of that touch come to it directly. Events are sent
/// only while the control is attached.
///
/// A listener may delete the control (or a tree holding it) from inside an event:
/// the control touches nothing of itself afterwards, and its callback table lives
/// until the firing is over. Listeners should use OZView::DeleteTree, which
/// defers the deletion past the input dispatch. Main thread only.
class OZControl : public OZView {
public:
    /// Control states.
    enum State : int { NoState = -1, Normal = 0, Pressed = 1, Selected = 2, Disabled = 3 };
    /// Units added on every side of the frame for the control's hit tests.
    static constexpr float kTouchMargin = 10.0f;

    /// The unit frame: the view factory's default.
    OZControl();
    /// State -1 (none yet), an empty callback table whose sender is the control.
    explicit OZControl(const OZRect& frame);
    /// The view's copy with the state and margin; an empty callback table.
    OZControl(const OZControl& other);
    /// Deletes the callback table and its listeners (after the firing, when a
    /// listener deletes the control).
    ~OZControl() override;

    bool CanBecomeFirstResponder() override { return true; }
    /// Inside the grown frame: takes the capture and sends TouchDown; true. Else false.
    bool OnTouchBegan(OZInputEvent* event) override;
    /// DragInside or DragOutside; false.
    bool OnTouchMoved(OZInputEvent* event) override;
    /// TouchUpInside (the centre becomes the wipe focus point) or TouchUpOutside,
    /// then the capture is given up; false.
    bool OnTouchEnded(OZInputEvent* event) override;
    /// A state of -1 becomes 0; then StateChanged (-1, state): every attach
    /// refreshes the look.
    void OnAttached() override;

    /// The table takes the callback; callbacks of one id run in registration order.
    virtual void AddEventCallback(OZCallback* callback, int eventId);
    /// True: state Selected unless already; false: Normal unless already.
    virtual void SetSelected(bool selected);
    /// The same with Disabled.
    virtual void SetDisabled(bool disabled);
    /// Sends StateChanged.
    virtual void StateChanged(int oldState, int newState);

    /// Fires the id with the control and the event (the blank event for null)
    /// while attached; nothing when detached. False when a listener deleted the
    /// control: the caller then must not touch it.
    bool SendControlEvent(int eventId, const OZInputEvent* event);
    /// When different, stores the state and calls StateChanged (old, new).
    void SetState(int state);
    int GetState() const { return mState; }
    void SetTouchMargin(float units) { mTouchMargin = units; }
    float GetTouchMargin() const { return mTouchMargin; }
    /// The hit test with the touch margin (units times the content scale).
    bool IsInside(const OZInputEvent* event);
    OZCallbackTable* GetEventCallbacks() const { return mpEventCallbacks; }

    /// Where a touch that ended inside a control puts the screen wipe's focus
    /// point (screen pixels); the wipes install it. Unset: nowhere.
    using FocusPointSink = std::function<void(const OZVector2&)>;
    static void SetFocusPointSink(FocusPointSink sink);

protected:
    /// Watches the control while listeners run: Deleted() turns true when the
    /// control was deleted meanwhile. Guards nest; declare one on the stack.
    class DeletionGuard {
    public:
        explicit DeletionGuard(OZControl& control);
        ~DeletionGuard();
        DeletionGuard(const DeletionGuard&) = delete;
        DeletionGuard& operator=(const DeletionGuard&) = delete;
        bool Deleted() const { return mDeleted; }

    private:
        friend class OZControl;
        OZControl* mpControl;
        DeletionGuard* mpOuter;
        bool mDeleted = false;
        /// The table of a control deleted under this (outermost) guard.
        OZCallbackTable* mpOrphanedTable = nullptr;
    };

    int mState = NoState;
    OZCallbackTable* mpEventCallbacks;
    float mTouchMargin = kTouchMargin;

private:
    DeletionGuard* mpGuard = nullptr;
};

template <> struct OZParentClassOf<OZControl> {
    using Type = OZView;
};
