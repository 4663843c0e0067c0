/*
 * Builds, shows and takes down the modal loading screen, and keeps a global pointer to the current
 * one. Show sets the pointer and presents the screen, whose views come from LoadView. Hide clears
 * the pointer outright, while OnCancel, WillDismiss and the destructor clear it only if it still
 * names their own screen, so an older screen going away cannot make a newer one unknown.
 */
#include "Code/UI/OZLoadingScreen.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZViewAnimation.h"

namespace {

OZLoadingScreen* gpLoadingScreen = nullptr;

constexpr float kTwoPi = 6.2831853f;

} // namespace

OZLoadingScreen::OZLoadingScreen(OZCallback* cancelCallback)
    : OZScreenController("LoadingScreen", OZStyleName::None()), mpCancelCallback(cancelCallback)
{
    mAutoDelete = true;
}

OZLoadingScreen::~OZLoadingScreen()
{
    if (gpLoadingScreen == this) {
        gpLoadingScreen = nullptr;
    }
    delete mpCancelCallback;
    mpCancelCallback = nullptr;
}

OZLoadingScreen* OZLoadingScreen::Show(OZCallback* cancelCallback)
{
    OZLoadingScreen* screen = new OZLoadingScreen(cancelCallback);
    // Set before presenting, so code that runs during the presentation already finds the screen
    // through GetCurrent. If presenting fails, the destructor clears it again.
    gpLoadingScreen = screen;
    screen->OZScreenController::Show();
    if (!screen->IsPresented()) {
        // Nowhere to show it: the UI would never delete it.
        delete screen;
        return nullptr;
    }
    return screen;
}

void OZLoadingScreen::Hide()
{
    // The pointer is copied and cleared before Dismiss, so code reached from the dismissal sees no
    // current screen and a nested Hide does nothing.
    OZLoadingScreen* screen = gpLoadingScreen;
    gpLoadingScreen = nullptr;
    if (screen != nullptr) {
        screen->Dismiss(nullptr);
    }
}

OZLoadingScreen* OZLoadingScreen::GetCurrent()
{
    return gpLoadingScreen;
}

OZView* OZLoadingScreen::LoadView()
{
    OZView* root = new OZView(OZRect::Unit);
    root->SetTouchable(true);
    root->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 0, 0, 175));

    OZLabel* label = new OZLabel(OZRect::Unit, OZLocalize("Loading"), OZStyleName::Default());
    label->SetName("LoadingLabel");
    label->SetProperty(OZViewKey::Color(), OZColor(255, 255, 255, 255));
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    root->AddChild(label);

    OZImageView* spinner = new OZImageView(OZRect::Unit, OZString("UI/LoadingSpinner"));
    spinner->SetName("Spinner");
    spinner->SetContentMode(OZView::Center);
    // The result is ignored; the call makes sure that the spinner has a transform before the
    // animation that rotates it is made.
    spinner->GetOrCreateTransform();
    root->AddChild(spinner);
    OZViewAnimation* spin = new OZViewAnimation(spinner, OZHashKey::Null);
    spin->SetEase(OZEaseCurve::Linear, OZEaseType::EaseIn);
    spin->AddRotationKey(OZAngle(0.0f, OZAngle::Radians), 0.0f);
    // A full turn ends in the orientation it began with, so the loop has no visible jump; with the
    // linear ease the spinner turns a steady 90 degrees per second.
    spin->AddRotationKey(OZAngle(kTwoPi, OZAngle::Radians), kSpinSeconds);
    spin->SetLoops(true);
    spin->Play();

    if (mpCancelCallback != nullptr) {
        OZTextButton* cancel = new OZTextButton(OZRect::Unit, OZLocalize("Cancel"), OZStyleName::Default());
        cancel->SetName("CancelButton");
        cancel->AddEventCallback(OZMakeCallback(this, &OZLoadingScreen::OnCancel), OZControlEvent::TouchUpInside);
        root->AddChild(cancel);
    }
    return root;
}

void OZLoadingScreen::WillDismiss()
{
    if (gpLoadingScreen == this) {
        gpLoadingScreen = nullptr;
    }
    OZScreenController::WillDismiss();
}

void OZLoadingScreen::OnCancel(const OZCallbackData* /*data*/)
{
    // Cleared before the callback runs, so the callback may show a new loading screen; the check
    // in WillDismiss then leaves that newer pointer alone.
    if (gpLoadingScreen == this) {
        gpLoadingScreen = nullptr;
    }
    // The callback may delete this screen. The local shared pointer keeps the flag readable
    // afterwards, and no member may be touched once it reads false.
    const std::shared_ptr<bool> alive = GetAliveToken();
    if (mpCancelCallback != nullptr) {
        mpCancelCallback->Invoke(nullptr);
        if (!*alive) {
            return;
        }
    }
    Dismiss(nullptr);
}
