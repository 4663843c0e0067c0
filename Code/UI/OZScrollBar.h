#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZControl.h"

class OZButtonControl;
class OZCallbackData;
class OZScrollView;

/// The vertical bar of a scroll view: a light track that pages the content by
/// the bar's height when tapped above or below the handle, and a stretchable
/// handle, sized by the visible share of the content, that can be dragged. The
/// bar drives the vertical axis only; driving it puts the content's x at 0.
/// Made and deleted by its scroll view (OZScrollView::UpdateScrollBar), whose
/// child it is. Main thread only.
class OZScrollBar : public OZControl {
public:
    /// The paging tween's length, seconds.
    static constexpr float kPageDuration = 0.12f;

    /// A bar of the unit frame for `scrollView` (not owned): "BackgroundColor"
    /// (190, 190, 190) brightened by 0.25; the handle is a button (style
    /// "Default") whose background has one layer, a white stretch view of the
    /// image "ScrollBarHandle" with caps (6, 8).
    explicit OZScrollBar(OZScrollView* scrollView);
    /// The control's copy for the same scroll view, with a handle of its own.
    OZScrollBar(const OZScrollBar& other);
    ~OZScrollBar() override = default;

    /// The control's drag events; the move is consumed (handled), so the scroll
    /// view behind does not take the touch.
    bool OnTouchMoved(OZInputEvent* event) override;
    /// The handle's frame: (0, 0, W, 2W + (H - 4W) x view height / content height)
    /// for the bar's width W and height H.
    void LayoutSubviews() override;

    /// Handle y := |content y| / |minimum y| x (bar height - handle height); x := 0.
    void UpdateHandlePosition();
    /// While the paging tween runs: advances it by the frame step and puts the
    /// content at (0, its value), at rest.
    void StepTrackTween();
    /// The handle's top at `y` (clamped to the bar) and the content where the
    /// handle says; the scroll view comes to rest.
    void MoveHandleTo(float y);

    OZButtonControl* GetHandle() const { return mpHandle; }
    OZScrollView* GetScrollView() const { return mpScrollView; }
    const OZEase<float>& GetTrackTween() const { return mTrackTween; }

private:
    void MakeHandle();
    void OnTrackPressed(const OZCallbackData* data);
    void OnHandlePressed(const OZCallbackData* data);
    void OnHandleDragged(const OZCallbackData* data);
    /// The room the handle moves in: bar height minus handle height.
    float HandleRange() const;

    OZScrollView* mpScrollView;
    OZButtonControl* mpHandle = nullptr;
    /// Where the handle was grabbed, in handle coordinates.
    OZVector2 mGrabOffset;
    OZEase<float> mTrackTween;
};

template <> struct OZParentClassOf<OZScrollBar> {
    using Type = OZControl;
};
