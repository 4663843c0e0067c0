#pragma once

#include "Code/Core/OZString.h"

#include <cstdint>

class OZInputMgr;

/// One input event: a live touch (the same object from its began event to its
/// end, so responders may keep a pointer while the touch is live), or a
/// temporary one for the back event, keys and scrolls. Positions are whole
/// pixels from the top left of the view.
class OZInputEvent {
public:
    /// Event types; each reaches the OZResponder operation of the same name.
    enum Type : int32_t {
        None = -1,       ///< the blank event
        TouchBegan = 0,  ///< OnTouchBegan
        TouchMoved = 1,  ///< OnTouchMoved
        TouchEnded = 2,  ///< OnTouchEnded; a touch the platform cancelled arrives as this too
        BackPressed = 3, ///< OnBackPressed (hardware back, Escape on a desktop)
        KeyDown = 4,     ///< OnKeyDown
        KeyUp = 5,       ///< OnKeyUp
        OtherInput = 6,  ///< OnOtherInput
        Scroll = 7,      ///< OnScroll
    };

    /// The touch id of synthetic events (the back event, keys, scrolls).
    static constexpr uint64_t SyntheticTouchId = ~uint64_t(0);

    uint64_t mTouchId = SyntheticTouchId;
    int32_t mType = None;
    int32_t mStartX = 0;
    int32_t mStartY = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    /// An integer handed in with the touch (the GL view passes 1).
    int32_t mTouchValue = 0;
    /// Typed text; empty for touches and the back event.
    OZString mText;
    /// 0 for touches and the back event. Key events: mIntValue1 is the desktop
    /// virtual key code. Scroll events: mIntValue1 the vertical amount (positive
    /// up), mIntValue2 the horizontal one (positive right), at (mX, mY).
    int32_t mIntValue1 = 0;
    int32_t mIntValue2 = 0;
    int32_t mIntValue3 = 0;
    /// The manager that dispatched the event (set by every dispatch).
    OZInputMgr* mpInputMgr = nullptr;

    /// The process-wide blank event (type None, touch id all ones, numbers 0), for
    /// code that must pass an event when no real one applies. Never changed.
    static const OZInputEvent& Blank();
};
