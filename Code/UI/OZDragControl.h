#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/UI/OZControl.h"

/// A control that moves itself with the finger that holds it: each move adds
/// the finger's movement to its frame's origin. Its frame is absolute (relative
/// layout off). The table view carries the copies of reordered cells in one.
/// Main thread only.
class OZDragControl : public OZControl {
public:
    /// The frame as given, absolute.
    explicit OZDragControl(const OZRect& frame);
    OZDragControl(const OZDragControl& other) = default;
    ~OZDragControl() override = default;

    /// The control's drag events (DragInside or DragOutside), then the frame moves
    /// by the finger's movement since the last point. Handled: the finger
    /// carries this control, so no scroll view behind takes the touch.
    bool OnTouchMoved(OZInputEvent* event) override;

    /// Where the finger was at the last move (screen pixels); the owner sets the
    /// starting point.
    OZVector2 mLastTouchPoint;
};

template <> struct OZParentClassOf<OZDragControl> {
    using Type = OZControl;
};
