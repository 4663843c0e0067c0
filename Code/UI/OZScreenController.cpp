/*
 * Takes a screen from presentation to dismissal. WillPresent puts up the backdrop and sends a
 * covering wipe away, DidPresent animates the named children in and files their reverse
 * animations, Dismiss plays those, and AnimationFinished counts them down until FinishDismiss
 * hands over to the base class. The two halves meet in mHideAnimations, whose pointers are not
 * owned and may outlive their animations. Delegates and callbacks may delete the screen, so code
 * that runs after them checks the alive token before touching a member. Wipes report through the
 * same AnimationFinished, either as part of a dismissal or for PlayWipe's callback.
 */
#include "Code/UI/OZScreenController.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"

namespace {

// Indexed by EdgeType, so the order must match the enum: entry 4, "FadeView", is FadeEdge. A new
// kind needs its name here, its enum value and a higher kEdgeCount.
const char* const kEdgeNames[] = {"LeftView", "RightView", "TopView", "BottomView", "FadeView", "PopupView"};
constexpr int kEdgeCount = 6;

/// Seconds of the edge transitions.
constexpr float kSlideSeconds = 0.3f;
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.15f;

// Asks the manager's list whether it still holds this pointer, so callers test it before they
// dereference an animation that may be gone. Unplayed animations are listed too, which is why
// callers also ask IsPlaying.
bool IsRunning(const OZViewAnimation* animation)
{
    return gpViewAnimations != nullptr && gpViewAnimations->Contains(const_cast<OZViewAnimation*>(animation));
}

/// Plays the standard animation of the type on the view; nothing without a style set.
void PlayStandardAnimation(OZView* view, int type)
{
    OZUIStyle* style = OZView::ResolveUIStyle(view);
    if (style == nullptr) {
        return;
    }
    if (OZViewAnimation* animation = style->CreateViewAnimation(type, view, -1, -1)) {
        animation->Play();
    }
}

/// Deletes a view this screen owns outside its root (blocker, dim view).
void DeleteOwnedView(OZView*& view)
{
    // The member is cleared and the controller link cut before the delete, so nothing that runs
    // during it finds the dying view through this screen.
    OZView* doomed = view;
    view = nullptr;
    if (doomed != nullptr) {
        doomed->SetController(nullptr);
        OZView::DeleteTree(doomed);
    }
}

} // namespace

OZScreenController::OZScreenController(const OZString& layoutName, const OZHashKey& styleKey)
    : OZViewController(layoutName), mStyleKey(styleKey)
{
}

OZScreenController::~OZScreenController()
{
    if (gpUIScheduler != nullptr) {
        gpUIScheduler->ForgetController(this);
    }
    // Animations still running (a dismissal cut short, a wipe) report to nobody.
    if (gpViewAnimations != nullptr) {
        for (OZViewAnimation* animation : *gpViewAnimations) {
            if (animation->GetDelegate() == this) {
                animation->SetDelegate(nullptr);
            }
        }
    }
    // Comes after the delegates are cut, so an animation deleted here has no way to report to a
    // screen that is being destroyed.
    DiscardUnplayedHideAnimations();
    DeleteOwnedView(mpModalBlocker);
    DeleteOwnedView(mpDimView);
    // Callbacks still held are deleted without being run: a screen destroyed in the middle of its
    // dismissal does not announce that it ended.
    delete mpPendingDismissCallback;
    mpPendingDismissCallback = nullptr;
    for (OZCallback* callback : mJoinedDismissCallbacks) {
        delete callback;
    }
    mJoinedDismissCallbacks.Clear();
    delete mpWipeCallback;
    mpWipeCallback = nullptr;
}

void OZScreenController::DiscardUnplayedHideAnimations()
{
    // The list is emptied before the first delete. Playing animations are left to the manager, and
    // pointers it no longer lists are dropped without being dereferenced.
    OZArray<OZViewAnimation*> animations;
    std::swap(animations, mHideAnimations);
    for (OZViewAnimation* animation : animations) {
        if (IsRunning(animation) && !animation->IsPlaying()) {
            delete animation;
        }
    }
}

void OZScreenController::OnOwnedViewDeleted(OZView* view)
{
    if (view == mpModalBlocker) {
        mpModalBlocker = nullptr;
    } else if (view == mpDimView) {
        mpDimView = nullptr;
    } else {
        OZViewController::OnOwnedViewDeleted(view);
    }
}

const char* OZScreenController::GetEdgeName(int edgeType)
{
    return edgeType >= 0 && edgeType < kEdgeCount ? kEdgeNames[edgeType] : "";
}

int OZScreenController::GetEdgeType(const OZString& name)
{
    for (int i = 0; i < kEdgeCount; ++i) {
        if (name == kEdgeNames[i]) {
            return i;
        }
    }
    return -1;
}

OZView* OZScreenController::GetDefaultParentView()
{
    return gpUIHost != nullptr ? gpUIHost->GetScreenLayerView() : nullptr;
}

void OZScreenController::WillPresent(OZView* parent)
{
    // The slides and the popup move or scale their view and need a transform; a fade changes alpha
    // alone and gets none.
    for (OZView* child : mpRootView->GetChildren()) {
        const int type = GetEdgeType(child->GetName());
        if (type >= 0 && type != FadeEdge) {
            child->GetOrCreateTransform();
        }
    }
    if (mModal) {
        // The kind of blocker is chosen when it is first made. DidDismiss takes it off its parent
        // without deleting it, so later presentations reuse it and do not look at
        // mTapOutsideDismisses again.
        if (mpModalBlocker == nullptr) {
            if (mTapOutsideDismisses) {
                OZControl* control = new OZControl(OZRect::Unit);
                control->AddEventCallback(OZMakeCallback(this, &OZScreenController::OnBlockerTapped),
                                          OZControlEvent::TouchUpInside);
                mpModalBlocker = control;
            } else {
                mpModalBlocker = new OZView(OZRect::Unit);
            }
            mpModalBlocker->SetTouchable(true);
            mpModalBlocker->SetName("ModalBlocker");
            mpModalBlocker->SetController(this);
        }
        if (mpModalBlocker->GetParent() == nullptr) {
            parent->AddChild(mpModalBlocker);
        }
        // Made afresh for each modal presentation, so it takes the current mDimColor and its
        // fade-in starts on a new view.
        DeleteOwnedView(mpDimView);
        mpDimView = new OZView(OZRect::Unit);
        mpDimView->SetName("DimView");
        mpDimView->SetController(this);
        mpDimView->SetProperty(OZViewKey::BackgroundColor(), mDimColor);
        parent->AddChild(mpDimView);
        PlayStandardAnimation(mpDimView, OZUIStyle::FadeIn);
    }
    OZScreenWipe* wipe = OZScreenWipe::GetCurrent();
    const OZView* overlay = gpUIHost != nullptr ? gpUIHost->GetOverlayLayerView() : nullptr;
    // A wipe already on its way out is left to finish.
    if (parent != overlay && wipe != nullptr && wipe->IsAttached() && wipe->GetState() != OZScreenWipe::WipingOut) {
        wipe->WipeOut();
    }
}

void OZScreenController::DidPresent(OZView* /*parent*/)
{
    // Hide animations of an earlier presentation that never played (its root was
    // taken away without a dismissal) make way for this presentation's.
    if (!mDismissing) {
        // During a dismissal the list is left alone, because the countdown in AnimationFinished is
        // matching against it.
        DiscardUnplayedHideAnimations();
    }
    // By index: an animation's first values may not change the children, but a
    // subclass's hooks could.
    const OZArray<OZView*>& children = mpRootView->GetChildren();
    for (size_t i = 0; i < children.Size(); ++i) {
        OZView* child = children[i];
        const int type = GetEdgeType(child->GetName());
        if (type >= 0) {
            AnimateEdgeViewIn(child, type);
        }
    }
    if (mAutoDelete && gpUIScheduler != nullptr) {
        gpUIScheduler->AddAutoDeleteController(this);
    }
}

void OZScreenController::AnimateEdgeViewIn(OZView* view, int edgeType)
{
    if (view == nullptr || edgeType < LeftEdge || edgeType > PopupEdge) {
        return;
    }
    const OZRect f = view->GetFrame();
    const float screenHeight = OZView::GetScreenSize().height;
    OZVector2 away;
    // Offsets from the frame's own place. The sides move by the view's width: 200 wide on the left
    // gives -200. Top and bottom go just past the screen's edge: a top view at y 10 and 50 high
    // moves by -60, and a bottom view at y 700 on a screen 768 high moves by 68. Fades and popups
    // do not use the offset.
    switch (edgeType) {
    case LeftEdge:
        away = OZVector2(-f.width, 0.0f);
        break;
    case RightEdge:
        away = OZVector2(f.width, 0.0f);
        break;
    case TopEdge:
        away = OZVector2(0.0f, -(f.y + f.height));
        break;
    case BottomEdge:
        away = OZVector2(0.0f, screenHeight - f.y);
        break;
    default:
        break;
    }
    const OZVector2 home(0.0f, 0.0f);
    // Relies on the enum order: the four sliding kinds are 0 to 3, before FadeEdge and PopupEdge.
    if (edgeType <= BottomEdge) {
        view->GetOrCreateTransform();
        // The view is put off its place before the animation plays, as the in-animation has a key
        // for home but none for the start.
        view->SetPosition(away);
        OZViewAnimation* in = new OZViewAnimation(view, OZHashKey::Null);
        in->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
        in->AddTranslationKey(home, kSlideSeconds);
        in->Play();
        // Made now but left unplayed until Dismiss. Its key at 0 pins the start to home, since the
        // view stands at the away offset at this moment.
        OZViewAnimation* hide = new OZViewAnimation(view, OZHashKey::Null);
        hide->SetEase(OZEaseCurve::Sine, OZEaseType::EaseIn);
        hide->AddTranslationKey(home, 0.0f);
        hide->AddTranslationKey(away, kSlideSeconds);
        AddHideAnimation(hide);
        return;
    }
    // Fades and popups both start invisible, and their first key brings alpha up to 1.
    if (view->GetAlpha() != 0.0f) {
        view->SetAlpha(0.0f);
    }
    if (edgeType == FadeEdge) {
        OZViewAnimation* in = new OZViewAnimation(view, OZHashKey::Null);
        in->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
        in->AddAlphaKey(1.0f, kFadeInSeconds);
        in->Play();
        OZViewAnimation* hide = new OZViewAnimation(view, OZHashKey::Null);
        hide->SetEase(OZEaseCurve::Sine, OZEaseType::EaseIn);
        hide->AddAlphaKey(1.0f, 0.0f);
        hide->AddAlphaKey(0.0f, kFadeOutSeconds);
        AddHideAnimation(hide);
        return;
    }
    // The popup: fades in while it overshoots and settles; it has no hide animation.
    view->GetOrCreateTransform();
    // The scale goes from 0.6 past full size to 1.15, back to 0.95 and ends at 1. With no hide
    // animation filed, a screen that has just a popup and no dismissal wipe is dismissed at once.
    view->SetUniformScale(0.6f);
    OZViewAnimation* in = new OZViewAnimation(view, OZHashKey::Null);
    in->SetEase(OZEaseCurve::Linear, OZEaseType::EaseIn);
    in->AddAlphaKey(1.0f, 0.2f);
    in->AddUniformScaleKey(1.15f, 0.1f);
    in->AddUniformScaleKey(0.95f, 0.2f);
    in->AddUniformScaleKey(1.0f, 0.3f);
    in->Play();
}

void OZScreenController::AddHideAnimation(OZViewAnimation* animation)
{
    // Null is accepted because Dismiss passes on the result of StartWipeAnimation unchecked.
    if (animation != nullptr) {
        mHideAnimations.Append(animation);
    }
}

bool OZScreenController::IsAnimating() const
{
    if (mDismissing) {
        return true;
    }
    // The list is filled at presentation, long before it plays, so being listed is not enough.
    // In-animations are not in it: a screen that is sliding in does not count as animating.
    for (const OZViewAnimation* animation : mHideAnimations) {
        if (IsRunning(animation) && animation->IsPlaying() && !animation->IsFinished()) {
            return true;
        }
    }
    return false;
}

bool OZScreenController::Dismiss(OZCallback* completion)
{
    if (mDismissing) {
        // A second tap outside, say: the running dismissal stands, and this
        // completion runs when it ends.
        if (completion != nullptr) {
            mJoinedDismissCallbacks.Append(completion);
        }
        return false;
    }
    // WillDismiss and the delegate may delete this screen. The token outlives it, and in that case
    // the completion is deleted uninvoked and the dismissal counts as ended.
    const std::shared_ptr<bool> alive = GetAliveToken();
    mDismissing = true;
    WillDismiss();
    if (mpDelegate != nullptr) {
        mpDelegate->ViewControllerWillDismiss(this);
    }
    if (!*alive) {
        delete completion;
        return true;
    }
    // Only animations that still have their view can end a dismissal.
    OZArray<OZViewAnimation*> hides;
    // Sorts the filed animations: those with a view on a presented screen are kept, unplayed ones
    // that cannot be used are deleted here, playing ones stay with the manager, and pointers it no
    // longer lists are dropped.
    for (OZViewAnimation* animation : mHideAnimations) {
        if (IsRunning(animation) && animation->GetView() != nullptr && IsPresented()) {
            hides.Append(animation);
        } else if (IsRunning(animation) && !animation->IsPlaying()) {
            delete animation;
        }
    }
    mHideAnimations = hides;
    // The wipe's animation joins the hide list, so the dismissal also waits until the wipe has
    // covered the screen.
    if (mDismissWipeType != kNoWipe && IsPresented()) {
        if (OZScreenWipe* wipe = CreateWipe(mDismissWipeType, mWipeColor)) {
            AddHideAnimation(StartWipeAnimation(wipe));
        }
    }
    if (mHideAnimations.IsEmpty()) {
        FinishDismiss(completion);
        return true;
    }
    delete mpPendingDismissCallback;
    mpPendingDismissCallback = completion;
    // The counters are set before the first Play, and the loop walks a copy, because
    // AnimationFinished erases from mHideAnimations. Two slides and a wipe give a pending count of
    // 3, and the third report ends the dismissal.
    mFinishedHideCount = 0;
    mPendingHideCount = static_cast<int>(mHideAnimations.Size());
    const OZArray<OZViewAnimation*> playing = mHideAnimations;
    for (OZViewAnimation* animation : playing) {
        animation->SetDelegate(this);
        animation->Play();
    }
    // The dim view's fade-out is not counted: the dismissal does not wait for it, and DidDismiss
    // deletes the view wherever the fade has got to.
    if (mpDimView != nullptr) {
        PlayStandardAnimation(mpDimView, OZUIStyle::FadeOut);
    }
    return false;
}

void OZScreenController::AnimationFinished(OZAnimation* animation)
{
    const std::shared_ptr<bool> alive = GetAliveToken();
    OZScreenWipe* wipe = OZScreenWipe::GetCurrent();
    const bool wipeAnimation = wipe != nullptr && animation == wipe->GetCurrentAnimation();
    const auto* viewAnimation = dynamic_cast<const OZViewAnimation*>(animation);
    // Recognises PlayWipe's animation after WipeOut has replaced it, when it is no longer the
    // wipe's current one but is still reported as finished.
    const bool playedWipe =
        viewAnimation != nullptr && mPlayedWipeSerial != 0 && viewAnimation->GetSerial() == mPlayedWipeSerial;
    if (playedWipe) {
        mPlayedWipeSerial = 0;
    }
    // The screen took the delegate's place that WipeIn gives to the wipe itself, so it has to pass
    // the report on.
    if (wipeAnimation) {
        wipe->AnimationFinished(animation);
    }
    if ((wipeAnimation || playedWipe) && mpWipeCallback != nullptr) {
        // Taken off the screen before the call: the callback may play the next
        // wipe, which would otherwise delete it while it runs.
        OZCallback* callback = mpWipeCallback;
        mpWipeCallback = nullptr;
        if (!InvokeAndDelete(callback)) {
            return;
        }
    }
    if (!*alive || !mDismissing) {
        return;
    }
    // Erasing the match keeps a second report of the same animation from being counted. Animations
    // that are not in the list do not move the countdown.
    bool ours = false;
    for (size_t i = 0; i < mHideAnimations.Size(); ++i) {
        if (static_cast<OZAnimation*>(mHideAnimations[i]) == animation) {
            mHideAnimations.Erase(i);
            ours = true;
            break;
        }
    }
    if (!ours) {
        return;
    }
    ++mFinishedHideCount;
    if (mFinishedHideCount < mPendingHideCount) {
        return;
    }
    // The animations themselves go with the running list once finished.
    mHideAnimations.Clear();
    // Taken out of the member first, since FinishDismiss runs code that may delete this screen or
    // start another dismissal.
    OZCallback* completion = mpPendingDismissCallback;
    mpPendingDismissCallback = nullptr;
    FinishDismiss(completion);
}

void OZScreenController::FinishDismiss(OZCallback* completion)
{
    // The state is reset before any callback runs, so a callback may dismiss again. Joined
    // completions are moved to a local list: ones added meanwhile belong to the next dismissal,
    // and if the screen is deleted the rest are freed uninvoked.
    mDismissing = false;
    mPendingHideCount = 0;
    OZArray<OZCallback*> joined;
    std::swap(joined, mJoinedDismissCallbacks);
    const std::shared_ptr<bool> alive = GetAliveToken();
    OZViewController::FinishDismiss(completion);
    for (size_t i = 0; i < joined.Size(); ++i) {
        if (!*alive) {
            delete joined[i];
            continue;
        }
        OZCallbackData data(this);
        joined[i]->Invoke(&data);
        delete joined[i];
    }
}

void OZScreenController::DidDismiss()
{
    if (mpModalBlocker != nullptr) {
        mpModalBlocker->RemoveFromParent();
    }
    DeleteOwnedView(mpDimView);
}

void OZScreenController::OnBlockerTapped(const OZCallbackData* /*data*/)
{
    // Further taps while the dismissal runs join it with a null completion and so change nothing.
    Dismiss(nullptr);
}

OZScreenWipe* OZScreenController::CreateWipe(int wipeType, const OZColor& color)
{
    // The old wipe goes before the checks, so a null result also means that there is no current
    // wipe.
    OZScreenWipe::DeleteCurrent();
    if (mpRootView == nullptr) {
        return nullptr;
    }
    OZUIStyle* style = OZView::ResolveUIStyle(mpRootView);
    if (style == nullptr) {
        return nullptr;
    }
    OZScreenWipe* wipe = style->CreateScreenWipe(wipeType, color);
    OZScreenWipe::ReplaceCurrent(wipe);
    return wipe;
}

OZViewAnimation* OZScreenController::StartWipeAnimation(OZScreenWipe* wipe)
{
    return wipe != nullptr ? wipe->CreateWipeInAnimation() : nullptr;
}

void OZScreenController::PlayWipe(int wipeType, const OZColor& color, OZCallback* callback)
{
    delete mpWipeCallback;
    mpWipeCallback = callback;
    OZScreenWipe* wipe = CreateWipe(wipeType, color);
    OZViewAnimation* animation = StartWipeAnimation(wipe);
    if (animation == nullptr) {
        // No wipe to wait for: the screen counts as covered now.
        OZCallback* now = mpWipeCallback;
        mpWipeCallback = nullptr;
        InvokeAndDelete(now);
        return;
    }
    animation->SetDelegate(this);
    // Noted before Play, so that the report is recognised however soon it comes.
    mPlayedWipeSerial = animation->GetSerial();
    animation->Play();
}
