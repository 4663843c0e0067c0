/*
 * Gives the level result screens their common parts: hearing "UpdateUI", the clock of the counting
 * sound, the skip control, and the hiding and fading of buttons. A derived screen binds its
 * buttons and skip control once the root view is loaded, then starts listening and resets the
 * clock as it is about to be presented. Its OnUpdateUI advances the counters and calls
 * TickCounting when the shown total moves. WillDismiss ends the listening and has the counters
 * deleted.
 */
#include "Game/Play/OZLevelCompleteBase.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Game/Level/OZLevelMode.h"

namespace {

constexpr int kIrisWipe = 2;
/// The UI style's fade-in view animation.
constexpr int kFadeInAnimation = 8;

} // namespace

OZLevelCompleteBase::OZLevelCompleteBase(const char* viewInfoName, float tickInterval)
    : OZScreenController(OZString(), OZStyleName::None()), mTickInterval(tickInterval)
{
    mViewInfoName = viewInfoName;
    mModal = true;
    mDismissWipeType = kIrisWipe;
    mWipeColor = OZColor(0, 0, 0, 255);
}

OZLevelCompleteBase::~OZLevelCompleteBase()
{
    // DeleteCounters cannot be called here: the derived part is already destroyed and the method
    // is pure virtual in this class. A derived destructor has to delete its own counters.
    StopListening();
}

void OZLevelCompleteBase::WillDismiss()
{
    OZScreenController::WillDismiss();
    // Listening ends before the counters go, so no "UpdateUI" can reach a counter that has been
    // deleted.
    StopListening();
    DeleteCounters();
}

void OZLevelCompleteBase::StartListening()
{
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZLevelCompleteBase::OnUpdateUI));
        mListening = true;
    }
}

void OZLevelCompleteBase::StopListening()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mListening = false;
}

OZButtonControl* OZLevelCompleteBase::BindButton(const char* name, OZCallback* onPress)
{
    OZButtonControl* button =
        mpRootView != nullptr ? dynamic_cast<OZButtonControl*>(mpRootView->FindChildByName(name)) : nullptr;
    if (button == nullptr) {
        delete onPress;
        return nullptr;
    }
    button->AddEventCallback(onPress, OZControlEvent::TouchUpInside);
    return button;
}

void OZLevelCompleteBase::AddSkipControl(const char* holderName, OZCallback* onTap)
{
    if (mpRootView == nullptr) {
        delete onTap;
        return;
    }
    mpSkipControl = new OZControl(OZRect::Unit);
    mpSkipControl->SetName("SkipControl");
    mpSkipControl->AddEventCallback(onTap, OZControlEvent::TouchUpInside);
    OZView* holder = mpRootView->FindChildByName(holderName);
    (holder != nullptr ? holder : mpRootView)->AddChild(mpSkipControl);
}

void OZLevelCompleteBase::ResetCounting()
{
    mTickDelay = 0.0f;
    if (mpSkipControl != nullptr) {
        mpSkipControl->SetEnabled(true);
    }
}

void OZLevelCompleteBase::TickCounting(float dt)
{
    // The clock runs only in frames that change the total. With an interval of 0.2 and frames of
    // 0.125 s, the first call plays and sets 0.2, the second leaves 0.075, and the third reaches
    // -0.05 and plays again. The overshoot is dropped, not carried over.
    mTickDelay -= dt;
    if (mTickDelay <= 0.0f) {
        mTickDelay = mTickInterval;
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect("CoinPickup");
        }
    }
}

void OZLevelCompleteBase::DisableSkipControl()
{
    if (mpSkipControl != nullptr) {
        mpSkipControl->SetEnabled(false);
    }
}

void OZLevelCompleteBase::HideButtons(std::initializer_list<OZButtonControl*> buttons)
{
    for (OZButtonControl* button : buttons) {
        if (button != nullptr) {
            button->SetAlpha(0.0f);
            button->SetDisabled(true);
        }
    }
}

void OZLevelCompleteBase::FadeInButtons(std::initializer_list<OZButtonControl*> buttons)
{
    for (OZButtonControl* button : buttons) {
        if (button != nullptr) {
            // Fading in does not enable the button; the caller clears the disabled state set by
            // HideButtons when presses may count.
            button->PlayStyleAnimation(kFadeInAnimation);
        }
    }
}

void OZLevelCompleteBase::ShowNumber(OZLabel* label, int value)
{
    if (label != nullptr) {
        OZString text;
        text.Format("%d", value);
        label->SetText(text);
    }
}

void OZLevelCompleteBase::Unpause()
{
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetPaused(false);
    }
}
