/*
 * Shows a looping spinner while content downloads and gates the way to the title screen.
 * ViewDidLoad hides the action button, clears the progress text and starts the animation;
 * SetDownloadState only records two flags, which OnAction reads at the moment of a tap.
 */
#include "Game/Menus/OZDownloadScreen.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

constexpr int kIrisWipe = 2;
constexpr float kTwoPi = 6.2831853f;

} // namespace

OZDownloadScreen::OZDownloadScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "DownloadScreen";
    mDeleteRootViewOnDismiss = true;
    SetDismissWipe(kIrisWipe);
    SetWipeColor(OZColor(0, 0, 0, 255));
}

void OZDownloadScreen::ViewDidLoad()
{
    mpActionButton = OZWireMenuClick(mpRootView, "ActionButton", OZMakeCallback(this, &OZDownloadScreen::OnAction));
    if (mpActionButton != nullptr) {
        mpActionButton->SetHidden(true);
    }
    mpSpinner = mpRootView->FindChildByName("DownloadSpinner");
    mpProgress = mpRootView->FindChildByName("Progress");
    if (mpProgress != nullptr) {
        mpProgress->SetProperty(OZViewKey::Text(), OZString());
    }
    if (mpSpinner != nullptr) {
        mpSpinner->GetOrCreateTransform();
        OZViewAnimation* spin = new OZViewAnimation(mpSpinner, OZHashKey::Null);
        spin->SetEase(OZEaseCurve::Linear, OZEaseType::EaseIn);
        spin->SetLoops(true);
        // The two keys are one full turn apart, so the last frame of a loop matches the first and
        // the repeat shows no jump. The linear curve keeps the speed even across that seam.
        spin->AddRotationKey(OZAngle(0.0f, OZAngle::Radians), 0.0f);
        spin->AddRotationKey(OZAngle(kTwoPi, OZAngle::Radians), kSpinSeconds);
        spin->Play();
    }
}

void OZDownloadScreen::SetDownloadState(bool failed, bool finished)
{
    mFailed = failed;
    mFinished = finished;
}

void OZDownloadScreen::OnAction(const OZCallbackData* /*data*/)
{
    // Both flags start false, so a tap before any SetDownloadState call does nothing. A state that
    // is both failed and finished is refused too.
    if (mFailed || !mFinished) {
        return;
    }
    if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
        menu->SetChildMode(OZMenuMode::Title);
    }
}
