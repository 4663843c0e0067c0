#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/UI/OZControl.h"

class OZCallbackData;
class OZScrollBar;

/// A control that moves one content view inside its frame by touch. The content
/// follows the finger while dragged, keeps the finger's last speed as momentum
/// and brakes it at a constant rate, may be pulled past its limits with growing
/// resistance and springs back, can roll by itself (credits), and shows a
/// vertical scroll bar while the content is taller than the view.
///
/// A touch that begins on a child (a button, a cell) stays with the child until
/// the finger has moved past the drag threshold; then the scroll view takes the
/// touch (the child's is cancelled) and the content follows from there without
/// a jump. Nested scroll views along different axes hand a touch outwards the
/// same way.
///
/// Positions are pixels. The content position is the translation of the content
/// view's transform; it runs from the minimum (view size minus content size, a
/// negative number, for content larger than the view) to 0 on each axis. The
/// view steps once per "UpdateUI" message while attached, with the frame
/// clock's gameplay step. Main thread only.
class OZScrollView : public OZControl {
public:
    /// Axis sets of mScrollAxes and mAutoScrollAxes.
    enum Axes : int { NoAxes = 0, Horizontal = 1, Vertical = 2, BothAxes = 3 };
    /// The bar's width in pixels (not scaled).
    static constexpr float kScrollBarWidth = 12.0f;
    /// The default drag threshold, in units (times the content scale).
    static constexpr float kDragThreshold = 12.0f;
    /// Braking inside the limits, units per second squared.
    static constexpr float kBrake = 500.0f;
    /// Spring-back speed per pixel of overshoot, units per second.
    static constexpr float kSpring = 10.0f;
    /// The least speed of auto-scrolling, units per second.
    static constexpr float kAutoScrollSpeed = 30.0f;

    /// The unit frame, transparent.
    OZScrollView();
    /// "BackgroundColor" grey (127, 127, 127, 255) when `opaque`, else
    /// transparent; the view has a transform and clips its content to its frame;
    /// the content view (unit frame, with a transform) is its first child.
    OZScrollView(const OZRect& frame, bool opaque);
    /// The control's copy with the settings and a content view of its own (a copy
    /// of the source's, without children, at the same position); no bar (the
    /// next attach makes it), not dragging, at rest.
    OZScrollView(const OZScrollView& other);
    /// Stops listening for "UpdateUI" (detaching while attached).
    ~OZScrollView() override;

    bool CanBecomeFirstResponder() override { return true; }
    /// Inside the grown frame: the control's touch-down (capture, TouchDown),
    /// then dragging from the finger; handled.
    bool OnTouchBegan(OZInputEvent* event) override;
    /// Records the finger. A touch not yet dragging starts to once it has moved
    /// past the threshold from its start (not handled before); then the view
    /// takes the touch when it does not hold it; handled.
    bool OnTouchMoved(OZInputEvent* event) override;
    /// Records the finger, stops dragging, gives the capture up; handled. No
    /// control event is sent.
    bool OnTouchEnded(OZInputEvent* event) override;
    /// Stops dragging, gives the capture up; not handled.
    bool OnTouchCancelled(OZInputEvent* event) override;
    /// The control's attach, UpdateScrollBar, then listening for "UpdateUI".
    void OnAttached() override;
    /// Stops listening for "UpdateUI".
    void OnDetached() override;

    /// One step: StepScroll, then the bar's paging tween.
    virtual void UpdateScroll();
    /// The rule of one axis: `velocity` (pixels per second) from whether a
    /// finger drags, the finger's movement since the last step, the position, the
    /// limits, the view's size along the axis and the step (seconds).
    virtual void StepAxis(float& velocity, bool dragging, float movement, float position, float minimum, float maximum,
                          float viewSize, float dt);

    /// The content view's frame becomes (0, 0, w, h): a component of at most 1 is
    /// a fraction of the view's size; with the bar shown and a given height above
    /// the view's, the width leaves the bar's 12 pixels. Then UpdateScrollBar.
    void SetContentSize(const OZVector2& size);
    /// With the bar shown and the content view in the view: the old bar goes, and
    /// a new one is made at the right edge while the content is taller than the
    /// view and the view scrolls vertically.
    void UpdateScrollBar();
    /// minimum = (min(view width - content width, 0), min(view height - content
    /// height, 0)); maximum = (0, 0).
    void GetScrollLimits(OZVector2& minimum, OZVector2& maximum) const;
    /// Whether the finger has moved far enough to drag: along the scroll axis
    /// (|dx| or |dy|), or the distance for both, at least the threshold times the
    /// content scale.
    bool PassesDragThreshold(const OZVector2& start, const OZVector2& current) const;
    /// Velocity and position of one step (see the cpp). A step of 0 seconds
    /// changes nothing and keeps the finger's movement for the next step.
    void StepScroll();

    OZView* GetContentView() const { return mpContentView; }
    /// The content view's translation (pixels).
    OZVector2 GetContentPosition() const;
    void SetContentPosition(const OZVector2& position);
    const OZVector2& GetVelocity() const { return mVelocity; }
    void SetVelocity(const OZVector2& velocity) { mVelocity = velocity; }
    bool IsDragging() const { return mDragging; }
    /// The bar, or null; owned through the tree.
    OZScrollBar* GetScrollBar() const { return mpScrollBar; }

    /// Set directly by the owner after construction.
    int mScrollAxes = Vertical;            ///< Axes: the axes that follow the finger
    int mAutoScrollAxes = NoAxes;          ///< Axes that roll towards their end when no finger drags
    int mHardEdges = 0;                    ///< 1: positions are clamped to the limits; 0: elastic edges
    bool mShowsScrollBar = true;           ///< make a bar while the content is taller than the view
    float mDragThreshold = kDragThreshold; ///< units (times the content scale)

protected:
    /// The elastic edges' resistance: a velocity pulling the content past an
    /// edge shrinks with the overshoot's share of the view's size.
    static void ResistPastEdges(float& velocity, float position, float minimum, float maximum, float viewSize);

    OZView* mpContentView;
    bool mDragging = false;
    /// Latest finger position and the one of the previous step (screen pixels).
    OZVector2 mTouchPoint;
    OZVector2 mLastTouchPoint;
    /// Content velocity, pixels per second.
    OZVector2 mVelocity;
    OZScrollBar* mpScrollBar = nullptr;

private:
    void MakeContentView(OZView* view);
    void OnUpdateUI(const OZCallbackData* data);
    /// Gives the first-responder role up when this view holds it.
    void ReleaseCapture(const OZInputEvent* event);

    bool mListening = false;
};

template <> struct OZParentClassOf<OZScrollView> {
    using Type = OZControl;
};
