/*
 * Shows the player's zubble on a button and makes it wobble from time to time while nobody touches
 * it. Attaching registers two listeners: one refreshes the icon and title when the zubble changes,
 * the other runs on the UI update and counts mWobbleTimer down to the next wobble. Control state
 * changes stop a running wobble, and a press also sets the timer back. mListening records whether
 * the listeners are registered, so that they are added once and removed by either the detaching or
 * the destructor.
 */
#include "Game/Menus/OZZubbleButton.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZMenuScreens.h"

#include <cstdlib>

OZZubbleButton::OZZubbleButton() : OZButtonControl(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZStyleName::Default())
{
    SetRelativeLayout(true);
    AddEventCallback(OZMakeCallback(this, &OZZubbleButton::OnStateChanged), OZControlEvent::StateChanged);
}

OZZubbleButton::OZZubbleButton(const OZZubbleButton& other) : OZButtonControl(other), mWobbleTimer(other.mWobbleTimer)
{
    // The callback is bound to one object, so the copy needs its own. mListening is not copied and
    // starts false, so the copy does not take itself for registered.
    AddEventCallback(OZMakeCallback(this, &OZZubbleButton::OnStateChanged), OZControlEvent::StateChanged);
}

OZZubbleButton::~OZZubbleButton()
{
    // Covers a button destroyed while still attached; after OnDetached the flag is false and
    // nothing is removed twice.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::PlayerZubbleChanged(), this);
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
}

void OZZubbleButton::DidLoadFromInfo()
{
    OZButtonControl::DidLoadFromInfo();
    if (OZLabel* title = OZFindMenuView<OZLabel>(this, "Title")) {
        title->SetCurveAngle(OZAngle::FromDegrees(16.0f));
    }
    Refresh();
}

void OZZubbleButton::Refresh()
{
    if (gpLevelMode == nullptr) {
        return;
    }
    // Without a zubble for player 0 the icon and title keep what they last showed.
    const OZZubbleInfo* zubble = OZGetPlayerZubbleInfo(0);
    if (zubble == nullptr) {
        return;
    }
    if (OZImageView* icon = OZFindMenuView<OZImageView>(this, "Icon")) {
        icon->SetImageName(zubble->GetIconPath());
    }
    if (OZLabel* title = OZFindMenuView<OZLabel>(this, "Title")) {
        title->SetText(zubble->GetName());
    }
}

void OZZubbleButton::OnAttached()
{
    OZButtonControl::OnAttached();
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::PlayerZubbleChanged(),
                                  OZMakeCallback(this, &OZZubbleButton::OnZubbleChanged));
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZZubbleButton::UpdateWobble));
        mListening = true;
    }
    // Called for its effect, not its result: the wobble code uses GetContentViewIfMade and would
    // do nothing if the content view had not been made.
    GetContentView();
    mWobbleTimer = kFirstWobble;
}

void OZZubbleButton::OnDetached()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::PlayerZubbleChanged(), this);
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mListening = false;
    OZButtonControl::OnDetached();
}

void OZZubbleButton::OnZubbleChanged(const OZCallbackData* /*data*/)
{
    Refresh();
}

void OZZubbleButton::OnStateChanged(const OZCallbackData* /*data*/)
{
    OZView* content = GetContentViewIfMade();
    if (content != nullptr) {
        // Any change of state ends the wobble, so that it does not run on against the look of the
        // new state.
        if (OZViewAnimation* running = content->GetCurrentAnimation()) {
            running->Detach();
        }
    }
    if (GetState() == Pressed) {
        mWobbleTimer = kWobbleAfterPress;
    }
}

void OZZubbleButton::UpdateWobble(const OZCallbackData* /*data*/)
{
    // The timer stands still outside the normal state, so the wait after a press starts counting
    // when the button is back at rest.
    if (GetState() != Normal) {
        return;
    }
    // Without a frame clock no time passes and no further wobble comes due.
    mWobbleTimer -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    if (mWobbleTimer > 0.0f) {
        return;
    }
    // Scales rand() by 2 to the power of 31, giving a fraction from 0 to 1. A fraction of 0.5 sets
    // the next wobble 4 s from now, counted from the start of this one.
    const float r = static_cast<float>(rand() / 2147483648.0);
    mWobbleTimer = 3.0f + 2.0f * r;
    PlayWobble();
}

void OZZubbleButton::PlayWobble()
{
    OZView* content = GetContentViewIfMade();
    if (content == nullptr) {
        return;
    }
    if (OZViewAnimation* running = content->GetCurrentAnimation()) {
        running->Detach();
    }
    // Rotation and scale act through the view's transform, so it has to exist before the animation
    // plays.
    content->GetOrCreateTransform();
    OZViewAnimation* wobble = new OZViewAnimation(content, OZHashKey::Null);
    wobble->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
    // Times are seconds from the start. The swing is back at 0 degrees after 0.7 s, and the last
    // key holds it there until 1.5 s, when the scale is back at 1 too.
    const struct {
        float time;
        float degrees;
    } turns[] = {{0.1f, -5.0f}, {0.2f, 6.0f}, {0.3f, -5.0f}, {0.4f, 5.0f},
                 {0.5f, -5.0f}, {0.6f, 5.0f}, {0.7f, 0.0f},  {1.5f, 0.0f}};
    for (const auto& turn : turns) {
        wobble->AddRotationKey(OZAngle::FromDegrees(turn.degrees), turn.time);
    }
    // The value comes first, then the time: 1.4 times the size at 0.4 s, 1.3 at 1 s and normal
    // size at 1.5 s.
    wobble->AddUniformScaleKey(1.4f, 0.4f);
    wobble->AddUniformScaleKey(1.3f, 1.0f);
    wobble->AddUniformScaleKey(1.0f, 1.5f);
    wobble->Play();
}
