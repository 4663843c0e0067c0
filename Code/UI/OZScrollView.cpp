/*
 * Turns touches into a velocity and the velocity into a content position. The touch handlers only
 * record the finger and whether it drags; the content moves later, in the step run by each
 * "UpdateUI" message. There StepScroll measures the finger's movement since the last step, lets
 * StepAxis set each scrolling axis's velocity, applies auto-scroll and adds velocity times step to
 * the position. The scroll bar works on the same position and velocity, so it is updated after the
 * content has moved.
 */
#include "Code/UI/OZScrollView.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZScrollBar.h"

#include <algorithm>
#include <cmath>

namespace {

OZInputMgr* ManagerOf(const OZInputEvent* event)
{
    return event != nullptr && event->mpInputMgr != nullptr ? event->mpInputMgr : gpInputMgr;
}

OZVector2 FingerOf(const OZInputEvent* event)
{
    return OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY));
}

} // namespace

OZScrollView::OZScrollView() : OZScrollView(OZRect::Unit, false) {}

OZScrollView::OZScrollView(const OZRect& frame, bool opaque) : OZControl(frame), mpContentView(nullptr)
{
    SetProperty(OZViewKey::BackgroundColor(), opaque ? OZColor(127, 127, 127, 255) : OZColor(0, 0, 0, 0));
    GetOrCreateTransform();
    SetClipsToFrame(true);
    MakeContentView(new OZView(OZRect::Unit));
}

OZScrollView::OZScrollView(const OZScrollView& other)
    : OZControl(other), mScrollAxes(other.mScrollAxes), mAutoScrollAxes(other.mAutoScrollAxes),
      mHardEdges(other.mHardEdges), mShowsScrollBar(other.mShowsScrollBar), mDragThreshold(other.mDragThreshold),
      mpContentView(nullptr)
{
    MakeContentView(new OZView(*other.mpContentView));
}

void OZScrollView::MakeContentView(OZView* view)
{
    mpContentView = view;
    mpContentView->GetOrCreateTransform();
    AddChild(mpContentView);
}

OZScrollView::~OZScrollView()
{
    // Detached here, while the scroll view's own OnDetached still runs.
    if (mAttached) {
        Detach();
    }
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
}

// Touches.

bool OZScrollView::OnTouchBegan(OZInputEvent* event)
{
    // The base sends TouchDown, whose callback may delete this view, so no member may be used
    // until the guard has been asked. A deleted view still reports the touch as handled.
    DeletionGuard guard(*this);
    if (!OZControl::OnTouchBegan(event)) {
        return false;
    }
    if (guard.Deleted()) {
        return true;
    }
    mDragging = true;
    mTouchPoint = FingerOf(event);
    // Without this the next step would count the distance from the previous touch as movement: a
    // touch at y 200 after one that ended at 600 would throw the content by -400.
    mLastTouchPoint = mTouchPoint;
    return true;
}

bool OZScrollView::OnTouchMoved(OZInputEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    mTouchPoint = FingerOf(event);
    if (!mDragging) {
        const OZVector2 start(static_cast<float>(event->mStartX), static_cast<float>(event->mStartY));
        if (!PassesDragThreshold(start, mTouchPoint)) {
            return false;
        }
        mDragging = true;
        // The content follows from here on, without jumping by the distance
        // the finger travelled before the threshold.
        mLastTouchPoint = mTouchPoint;
    }
    OZInputMgr* manager = ManagerOf(event);
    if (manager != nullptr && manager->GetFirstResponder() != this) {
        // Takes the touch away from the child that held it (its touch is cancelled).
        manager->SetFirstResponder(this);
    }
    return true;
}

bool OZScrollView::OnTouchEnded(OZInputEvent* event)
{
    if (event != nullptr) {
        mTouchPoint = FingerOf(event);
    }
    // The velocity of the last dragging step stays in place and becomes the momentum.
    mDragging = false;
    ReleaseCapture(event);
    return true;
}

bool OZScrollView::OnTouchCancelled(OZInputEvent* event)
{
    mDragging = false;
    ReleaseCapture(event);
    return false;
}

void OZScrollView::ReleaseCapture(const OZInputEvent* event)
{
    OZInputMgr* manager = ManagerOf(event);
    // Another view may hold the role by now, and clearing it then would take the touch from that
    // view.
    if (manager != nullptr && manager->GetFirstResponder() == this) {
        manager->SetFirstResponder(nullptr);
    }
}

// Attachment.

void OZScrollView::OnAttached()
{
    OZControl::OnAttached();
    UpdateScrollBar();
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZScrollView::OnUpdateUI));
        mListening = true;
    }
}

void OZScrollView::OnDetached()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mListening = false;
    OZControl::OnDetached();
}

void OZScrollView::OnUpdateUI(const OZCallbackData* data)
{
    (void)data;
    // The step calls out (delegates, cell hooks): a tree they give to
    // OZView::DeleteTree, this view's included, goes after the step.
    OZView::EventScope scope;
    UpdateScroll();
}

// Content and bar.

void OZScrollView::SetContentSize(const OZVector2& size)
{
    const OZRect view = GetFrame();
    // For a view of 300 x 400, a size of (1, 800) gives a width of 300 x 1 - 12 = 288 beside the
    // bar and a height of 800 pixels.
    float width = size.x <= 1.0f ? size.x * view.width : size.x;
    const float height = size.y <= 1.0f ? size.y * view.height : size.y;
    if (size.y > view.height && mShowsScrollBar) {
        width -= kScrollBarWidth;
    }
    mpContentView->SetFrame(OZRect(0.0f, 0.0f, width, height));
    UpdateScrollBar();
}

void OZScrollView::UpdateScrollBar()
{
    if (!mShowsScrollBar || mpContentView->GetParent() == nullptr) {
        return;
    }
    if (mpScrollBar != nullptr) {
        // Deferred while a control event runs: the bar's handle may be sending it.
        OZScrollBar* old = mpScrollBar;
        // Cleared before the deletion, which may be put off: until the old bar is gone, no step
        // may drive it through this pointer.
        mpScrollBar = nullptr;
        OZView::DeleteTree(old);
    }
    const OZRect view = GetFrame();
    if (mpContentView->GetFrame().height > view.height && (mScrollAxes == Vertical || mScrollAxes == BothAxes)) {
        mpScrollBar = new OZScrollBar(this);
        // 12 pixels at the right edge, the full height (a fraction under relative layout).
        mpScrollBar->SetFrame(OZRect(view.width - kScrollBarWidth, 0.0f, kScrollBarWidth, 1.0f));
        AddChild(mpScrollBar);
    }
}

void OZScrollView::GetScrollLimits(OZVector2& minimum, OZVector2& maximum) const
{
    const OZRect view = GetFrame();
    const OZRect content = mpContentView->GetFrame();
    // A view 400 high with content 800 high gives a minimum of -400. Content smaller than the view
    // gives 0, so both limits meet and the content rests at the top left.
    minimum = OZVector2(std::min(view.width - content.width, 0.0f), std::min(view.height - content.height, 0.0f));
    maximum = OZVector2(0.0f, 0.0f);
}

bool OZScrollView::PassesDragThreshold(const OZVector2& start, const OZVector2& current) const
{
    const OZVector2 delta = current - start;
    float distance;
    if (mScrollAxes == Horizontal) {
        distance = std::fabs(delta.x);
    } else if (mScrollAxes == Vertical) {
        distance = std::fabs(delta.y);
    } else {
        distance = delta.Length();
    }
    // With the default threshold of 12 and a content scale of 2 the finger must travel 24 pixels;
    // a vertical view ignores a move of 40 across and 10 down.
    return distance >= mDragThreshold * GetContentScale();
}

OZVector2 OZScrollView::GetContentPosition() const
{
    const OZVector3& position = mpContentView->GetOrCreateTransform()->GetPosition();
    return OZVector2(position.x, position.y);
}

void OZScrollView::SetContentPosition(const OZVector2& position)
{
    mpContentView->SetPosition(position);
}

// Stepping.

void OZScrollView::UpdateScroll()
{
    // The tween comes second so that its position has the last word in this step.
    StepScroll();
    if (mpScrollBar != nullptr) {
        mpScrollBar->StepTrackTween();
    }
}

void OZScrollView::StepScroll()
{
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // A step of no time has no speed to measure (the finger's movement would be
    // divided by 0): nothing changes, and the movement counts in the next step.
    if (!(dt > 0.0f)) {
        return;
    }
    const OZVector2 movement = mTouchPoint - mLastTouchPoint;
    mLastTouchPoint = mTouchPoint;

    OZVector2 p = GetContentPosition();
    OZVector2 lo;
    OZVector2 hi;
    GetScrollLimits(lo, hi);
    const OZRect view = GetFrame();
    if (mScrollAxes == Vertical || mScrollAxes == BothAxes) {
        StepAxis(mVelocity.y, mDragging, movement.y, p.y, lo.y, hi.y, view.height, dt);
    }
    if (mScrollAxes == Horizontal || mScrollAxes == BothAxes) {
        StepAxis(mVelocity.x, mDragging, movement.x, p.x, lo.x, hi.x, view.width, dt);
    }

    // Auto-scroll rolls towards the end at no less than its speed and stops there.
    if (mAutoScrollAxes != NoAxes && !mDragging) {
        // Applied after StepAxis, which would brake the roll and which zeroes the velocity at the
        // starting edge. At a content scale of 2 the limit is -60: a velocity of 0 or 50 becomes
        // -60, while a faster fling of -200 is kept.
        const float a = -kAutoScrollSpeed * GetContentScale();
        if ((mAutoScrollAxes == Vertical || mAutoScrollAxes == BothAxes) && p.y > lo.y) {
            mVelocity.y = std::min(mVelocity.y, a);
        }
        if ((mAutoScrollAxes == Horizontal || mAutoScrollAxes == BothAxes) && p.x > lo.x) {
            mVelocity.x = std::min(mVelocity.x, a);
        }
    }

    // While dragging inside the limits this gives back the finger's own movement: 8 pixels in 0.02
    // s make 400 pixels per second, and 400 x 0.02 moves the content by 8.
    p += mVelocity * dt;
    // Clamping puts the position exactly on the limit, so the equality test in StepAxis ends the
    // momentum in the next step.
    if (mHardEdges == 1) {
        p.x = std::min(std::max(p.x, lo.x), hi.x);
        p.y = std::min(std::max(p.y, lo.y), hi.y);
    }
    SetContentPosition(p);
    if (mpScrollBar != nullptr) {
        mpScrollBar->UpdateHandlePosition();
    }
}

void OZScrollView::StepAxis(float& velocity, bool dragging, float movement, float position, float minimum,
                            float maximum, float viewSize, float dt)
{
    if (dragging) {
        velocity = movement / dt;
        if (mHardEdges == 1) {
            // Each step ends clamped, so this applies when the position or the limits were changed
            // in between, for instance by a new content size.
            if (position > maximum || position < minimum) {
                velocity = 0.0f;
            }
            return;
        }
        ResistPastEdges(velocity, position, minimum, maximum, viewSize);
        return;
    }
    const float s = GetContentScale();
    if (position == maximum || position == minimum) {
        velocity = 0.0f;
    } else if (position > maximum) {
        // The speed is set from the overshoot and replaces any momentum. At a scale of 1, an
        // overshoot of 50 gives -500 pixels per second; a step of 0.02 s takes back 10 and leaves
        // 40, so the return slows as it nears the edge.
        velocity = -(kSpring * s * (position - maximum));
    } else if (position < minimum) {
        velocity = kSpring * s * (minimum - position);
    } else {
        const float brake = kBrake * s * dt;
        // A brake larger than the remaining speed would reverse the motion. At a scale of 1 and a
        // step of 0.02 s the brake is 10: a velocity of 100 drops to 90, one of 6 to 0.
        if (brake > std::fabs(velocity)) {
            velocity = 0.0f;
        } else {
            velocity -= velocity > 0.0f ? brake : -brake;
        }
    }
}

void OZScrollView::ResistPastEdges(float& velocity, float position, float minimum, float maximum, float viewSize)
{
    // Pulled past an edge, the content follows with growing resistance (a view
    // of no size resists completely).
    if (position > maximum && velocity > 0.0f) {
        velocity *= viewSize > 0.0f ? 1.0f - (position - maximum) / viewSize : 0.0f;
    } else if (position < minimum && velocity < 0.0f) {
        velocity *= viewSize > 0.0f ? 1.0f - std::fabs(position - minimum) / viewSize : 0.0f;
    }
}
