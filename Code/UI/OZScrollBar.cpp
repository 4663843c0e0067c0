/*
 * Keeps the handle and the scroll view's content position matched in both directions. Dragging the
 * handle writes the content position at once, while a tap on the track only sets up a tween, which
 * StepTrackTween plays out over the scroll view's steps. In return the scroll view calls
 * UpdateHandlePosition after it has moved the content. Both directions scale by HandleRange, so
 * they depend on the handle height that LayoutSubviews sets.
 */
#include "Code/UI/OZScrollBar.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZScrollView.h"
#include "Code/UI/OZStretchView.h"

#include <algorithm>
#include <cmath>

namespace {

const OZString kHandleImage("ScrollBarHandle");

// For control events only: the cast is unchecked, and the data must carry its input event.
OZVector2 FingerOf(const OZCallbackData* data)
{
    const auto* event = static_cast<const OZControlEventData*>(data)->mpEvent;
    return OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY));
}

} // namespace

OZScrollBar::OZScrollBar(OZScrollView* scrollView) : OZControl(OZRect::Unit), mpScrollView(scrollView)
{
    SetProperty(OZViewKey::BackgroundColor(), OZColor(190, 190, 190, 255).Brightened(0.25f));
    MakeHandle();
}

OZScrollBar::OZScrollBar(const OZScrollBar& other)
    : OZControl(other), mpScrollView(other.mpScrollView), mGrabOffset(other.mGrabOffset), mTrackTween(other.mTrackTween)
{
    MakeHandle();
}

void OZScrollBar::MakeHandle()
{
    AddEventCallback(new OZTypedCallback<OZScrollBar>(this, &OZScrollBar::OnTrackPressed), OZControlEvent::TouchDown);
    mpHandle = new OZButtonControl(OZRect::Unit, OZStyleName::Default());
    mpHandle->GetBackground()->AddLayer(
        new OZStretchView(OZRect::Unit, kHandleImage, OZVector2(6.0f, 8.0f), OZVector2(0.0f, 0.0f)),
        OZColor(255, 255, 255, 255));
    mpHandle->AddEventCallback(new OZTypedCallback<OZScrollBar>(this, &OZScrollBar::OnHandlePressed),
                               OZControlEvent::TouchDown);
    // Both drag events lead to the same handler, so the handle goes on following a finger that has
    // slid off it.
    mpHandle->AddEventCallback(new OZTypedCallback<OZScrollBar>(this, &OZScrollBar::OnHandleDragged),
                               OZControlEvent::DragInside);
    mpHandle->AddEventCallback(new OZTypedCallback<OZScrollBar>(this, &OZScrollBar::OnHandleDragged),
                               OZControlEvent::DragOutside);
    mpHandle->GetOrCreateTransform();
    AddChild(mpHandle);
}

bool OZScrollBar::OnTouchMoved(OZInputEvent* event)
{
    OZControl::OnTouchMoved(event);
    return true;
}

void OZScrollBar::LayoutSubviews()
{
    const float w = mFrame.width;
    const float h = mFrame.height;
    const float view = mpScrollView->GetFrame().height;
    const float content = mpScrollView->GetContentView()->GetFrame().height;
    const float share = content > 0.0f ? view / content : 1.0f;
    // The height nears 2w for very long content and is h - 2w when the content just fits. With w =
    // 12, h = 400, a view of 400 and content of 800, the share is 0.5 and the handle 24 + 352 x
    // 0.5 = 200 high.
    mpHandle->SetFrame(OZRect(0.0f, 0.0f, w, 2.0f * w + (h - 4.0f * w) * share));
}

float OZScrollBar::HandleRange() const
{
    return mFrame.height - mpHandle->GetFrame().height;
}

void OZScrollBar::OnHandlePressed(const OZCallbackData* data)
{
    mGrabOffset = mpHandle->ConvertFromScreen(FingerOf(data), true);
    // Ends any momentum, which would otherwise carry the content on under the held handle.
    mpScrollView->SetVelocity(OZVector2(0.0f, 0.0f));
}

void OZScrollBar::OnHandleDragged(const OZCallbackData* data)
{
    const OZVector2 finger = ConvertFromScreen(FingerOf(data), true);
    MoveHandleTo(finger.y - mGrabOffset.y);
}

void OZScrollBar::MoveHandleTo(float y)
{
    // With a range of 200 and a minimum of -400, a top of 50 puts the content at -400 x 50 / 200 =
    // -100. UpdateHandlePosition does the inverse.
    const float range = HandleRange();
    const float top = std::min(std::max(y, 0.0f), std::max(range, 0.0f));
    mpHandle->SetPosition(OZVector2(0.0f, top));
    OZVector2 lo;
    OZVector2 hi;
    mpScrollView->GetScrollLimits(lo, hi);
    // A handle with no room to move leaves the content at the top.
    mpScrollView->SetContentPosition(OZVector2(0.0f, range > 0.0f ? lo.y * top / range : 0.0f));
    mpScrollView->SetVelocity(OZVector2(0.0f, 0.0f));
}

void OZScrollBar::OnTrackPressed(const OZCallbackData* data)
{
    const OZVector2 finger = ConvertFromScreen(FingerOf(data), true);
    const float y = mpScrollView->GetContentPosition().y;
    const float handleTop = mpHandle->GetPosition().y;
    const float pageHeight = mFrame.height;
    // Tapped below the handle: a page down (the content moves up).
    float target = finger.y > handleTop ? y - pageHeight : y + pageHeight;
    OZVector2 lo;
    OZVector2 hi;
    mpScrollView->GetScrollLimits(lo, hi);
    // A page stops at the limits: from -300 with a page of 400 and a minimum of -400, the target
    // -700 becomes -400 and the change -100.
    target = target > 0.0f ? 0.0f : std::max(target, lo.y);
    mTrackTween.mStart = y;
    mTrackTween.mChange = target - y;
    mTrackTween.mDuration = kPageDuration;
    // StepTrackTween runs while the elapsed time is below the duration, so this starts the tween,
    // or restarts a running one from the present position.
    mTrackTween.mElapsed = 0.0f;
    mTrackTween.mType = OZEaseType::EaseIn;
    mTrackTween.mCurve = OZEaseCurve::Quadratic;
    mTrackTween.ChooseFunction();
}

void OZScrollBar::StepTrackTween()
{
    if (!(mTrackTween.mElapsed < mTrackTween.mDuration)) {
        return;
    }
    const float value = mTrackTween.Update(false);
    mpScrollView->SetContentPosition(OZVector2(0.0f, value));
    // Otherwise the next StepScroll would add leftover momentum to the tween's position.
    mpScrollView->SetVelocity(OZVector2(0.0f, 0.0f));
}

void OZScrollBar::UpdateHandlePosition()
{
    OZVector2 lo;
    OZVector2 hi;
    mpScrollView->GetScrollLimits(lo, hi);
    const float p = mpScrollView->GetContentPosition().y;
    // The bar exists only while the content is taller than the view (lo.y < 0);
    // content that shrank since rests the handle at the top.
    const float top = lo.y != 0.0f ? std::fabs(p) / std::fabs(lo.y) * HandleRange() : 0.0f;
    mpHandle->SetPosition(OZVector2(0.0f, top));
}
