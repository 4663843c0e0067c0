/*
 * A view that covers the whole screen, driven by one number, mProgress. An animation writes it
 * through SetAnimatedProperty, and the UpdateUI message passes it to DrawProgress while the wipe
 * is attached. A wipe-in raises it from 0 to kWipeInTarget and leaves the view up; a wipe-out
 * takes it from 1 to 0, after which AnimationFinished takes the view off its parent. One wipe at a
 * time is current, and the focus point is shared by all wipes.
 */
#include "Code/UI/OZScreenWipe.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"

#include <algorithm>

namespace {

// Owned through ReplaceCurrent, which deletes the wipe it replaces.
OZScreenWipe* gpCurrentWipe = nullptr;
OZVector2 gFocusPoint;
// False until a point is set or first asked for, since the default is the screen's centre and
// needs the screen size.
bool gFocusPointSet = false;

constexpr uint32_t kPercentHash = OZHashName(OZScreenWipe::kPercentProperty);

/// Every animation still filed that reports to `delegate` reports to nobody.
void ForgetDelegate(OZAnimation::Delegate* delegate)
{
    if (gpViewAnimations == nullptr) {
        return;
    }
    for (OZViewAnimation* animation : *gpViewAnimations) {
        if (animation->GetDelegate() == delegate) {
            animation->SetDelegate(nullptr);
        }
    }
}

} // namespace

OZScreenWipe::OZScreenWipe() : OZView(OZRect::Unit)
{
    SetTouchable(true);
    SetBlocksInputWhileAnimating(false);
    const OZSize screen = GetScreenSize();
    // A centred square with the longer side covers the screen in both directions: 1024 by 768
    // gives a side of 1024 at x 0, y -128.
    const float side = std::max(screen.width, screen.height);
    mpImageView = new OZImageView(OZRect((screen.width - side) / 2.0f, (screen.height - side) / 2.0f, side, side),
                                  OZString("white"));
    const float s = GetContentScale();
    // Starting 62 units above the bottom and 50 high, the label leaves 12 below it, the same as
    // its left margin.
    mpLoadingLabel = new OZLabel(OZRect(12.0f * s, screen.height - 62.0f * s, 1.0f, 50.0f * s), OZLocalize("Loading"),
                                 OZStyleName::Default());
    mpLoadingLabel->SetStyleName(OZStyleName::Button());
    AddChild(mpImageView);
    AddChild(mpLoadingLabel);
}

OZScreenWipe::~OZScreenWipe()
{
    // The view's destructor cuts the links of its animations, which then report
    // their end: to nobody, as this wipe is going.
    ForgetDelegate(this);
    // When ReplaceCurrent deletes an old wipe, the pointer already names the new one and must
    // stay.
    if (gpCurrentWipe == this) {
        gpCurrentWipe = nullptr;
    }
}

void OZScreenWipe::SetAnimatedProperty(uint32_t /*nameHash*/, float value)
{
    // Whatever the property's name, the value is taken as the progress; 1.2 becomes 1.
    mProgress = std::clamp(value, 0.0f, 1.0f);
}

void OZScreenWipe::OnAttached()
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZScreenWipe::OnUpdateUI));
    }
}

void OZScreenWipe::OnDetached()
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
}

void OZScreenWipe::OnUpdateUI(const OZCallbackData* /*data*/)
{
    UpdateFrame();
}

void OZScreenWipe::UpdateFrame()
{
    DrawProgress(mProgress);
    // The label appears in one step once the cover has grown past kLabelProgress. It is null after
    // a wipe-out has begun.
    if (mpLoadingLabel != nullptr && mpLoadingLabel->GetAlpha() == 0.0f && mShowLoadingLabel &&
        mProgress > kLabelProgress) {
        mpLoadingLabel->SetAlpha(1.0f);
    }
}

void OZScreenWipe::AnimationFinished(OZAnimation* /*animation*/)
{
    // Progress, not the animation, tells the two ends apart: above kGoneProgress the cover is
    // still up and stays. A finished wipe-out is at 0, so the view is removed but not deleted and
    // remains the current wipe.
    if (mProgress > kGoneProgress) {
        return;
    }
    if (GetParent() != nullptr) {
        RemoveFromParent();
    }
    mState = Idle;
}

OZViewAnimation* OZScreenWipe::CreateWipeInAnimation()
{
    if (mpLoadingLabel != nullptr && mpLoadingLabel->GetAlpha() != 0.0f) {
        mpLoadingLabel->SetAlpha(0.0f);
    }
    mState = WipingIn;
    if (GetParent() == nullptr) {
        OZView* overlay = gpUIHost != nullptr ? gpUIHost->GetOverlayLayerView() : nullptr;
        if (overlay != nullptr) {
            overlay->AddChild(this);
        }
    }
    // Returned unplayed and without a delegate: WipeIn makes the wipe its own delegate, while a
    // screen sets itself. The key at 0 restarts the progress whatever an earlier run left.
    OZViewAnimation* animation = new OZViewAnimation(this, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Sine, OZEaseType::EaseInOut);
    animation->AddPropertyKey(kPercentHash, 0.0f, 0.0f);
    animation->AddPropertyKey(kPercentHash, kWipeInTarget, mDuration);
    return animation;
}

void OZScreenWipe::WipeIn()
{
    OZViewAnimation* animation = CreateWipeInAnimation();
    animation->SetDelegate(this);
    animation->Play();
}

void OZScreenWipe::WipeOut()
{
    // A wipe-in still running is replaced below, which would leave its delegate
    // (a screen waiting for its dismissal wipe) waiting for ever: it is told now.
    OZViewAnimation* running = GetCurrentAnimation();
    OZAnimation::Delegate* waiting = nullptr;
    if (running != nullptr && running->IsPlaying() && !running->IsFinished()) {
        waiting = running->GetDelegate();
        // Cut here so that the replaced animation cannot report a second time after the call at
        // the end.
        running->SetDelegate(nullptr);
    }
    if (mpLoadingLabel != nullptr) {
        OZLabel* label = mpLoadingLabel;
        mpLoadingLabel = nullptr;
        label->RemoveFromParent();
        delete label;
    }
    OZViewAnimation* animation = new OZViewAnimation(this, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Sine, OZEaseType::EaseInOut);
    // Starts from full cover whatever was reached: a wipe-in cut short at 0.4 still goes from 1
    // down to 0.
    animation->AddPropertyKey(kPercentHash, 1.0f, 0.0f);
    animation->AddPropertyKey(kPercentHash, 0.0f, mDuration);
    animation->SetDelegate(this);
    animation->Play();
    mState = WipingOut;
    // Comes last, because the delegate may replace or delete this wipe, and no member is used
    // afterwards. A wipe that was its own delegate needs no report.
    if (waiting != nullptr && waiting != this) {
        // The replaced animation lives until the next UpdateAll.
        waiting->AnimationFinished(running);
    }
}

bool OZScreenWipe::IsActive()
{
    return gpCurrentWipe != nullptr && gpCurrentWipe->GetParent() != nullptr;
}

OZScreenWipe* OZScreenWipe::GetCurrent()
{
    return gpCurrentWipe;
}

void OZScreenWipe::ReplaceCurrent(OZScreenWipe* wipe)
{
    OZScreenWipe* old = gpCurrentWipe;
    // Switched before the delete, so code that runs during it gets the new wipe from GetCurrent.
    // Passing the current wipe again keeps it, and null leaves none.
    gpCurrentWipe = wipe;
    if (old != nullptr && old != wipe) {
        old->RemoveFromParent();
        delete old;
    }
}

void OZScreenWipe::SetFocusPoint(const OZVector2& point)
{
    gFocusPoint = point;
    gFocusPointSet = true;
}

void OZScreenWipe::ResetFocusPoint()
{
    const OZSize screen = GetScreenSize();
    gFocusPoint = OZVector2(screen.width / 2.0f, screen.height / 2.0f);
    gFocusPointSet = true;
}

const OZVector2& OZScreenWipe::GetFocusPoint()
{
    // The centre is computed once and kept; after a change of screen size it stays as it was until
    // ResetFocusPoint or SetFocusPoint is called.
    if (!gFocusPointSet) {
        ResetFocusPoint();
    }
    return gFocusPoint;
}
