/*
 * Asks the ad service for an ad once presented, then leaves, either at once when an ad was shown
 * or after a timed fallback when none was. Both paths meet in Leave, and OnDismissed then runs the
 * completion. During the fallback two clocks run side by side: the scheduler's timed callback ends
 * the wait, while the "UpdateUI" listener only keeps the number on the label current. The flags
 * for the fallback, the listener and the leaving keep these steps from being started twice.
 */
#include "Game/Play/OZAdScreen.h"

#include "Code/App/OZAdService.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Menus/OZMenuScreens.h"

#include <cmath>
#include <string>

namespace {

const char* const kViewInfoName = "AdBackgroundScreen";
constexpr int kFadeWipe = 1;
constexpr int kEaseSine = 1;
constexpr int kEaseBounce = 10;
constexpr int kEaseOut = 1;
constexpr int kEaseInOut = 2;
const OZHashKey kFallbackKey("AdFallback");

OZAngle Degrees(float degrees)
{
    return OZAngle(degrees * OZAngle::kDegreesToRadians);
}

} // namespace

OZAdScreen::OZAdScreen(OZCallback* onDone, int kind)
    : OZScreenController(OZString(), OZHashKey::Null), mKind(kind), mOnDone(onDone)
{
    mViewInfoName = kViewInfoName;
    // Any kind other than ChestGame is treated as the one between levels, here and in the later
    // tests.
    if (mKind == ChestGame) {
        mModal = true;
        mAutoDelete = true;
    } else {
        mDismissWipeType = kFadeWipe;
        mWipeColor = OZColor(0, 0, 0, 255);
    }
}

OZAdScreen::~OZAdScreen()
{
    // The listener, the ad answer and the countdown all call methods of this object, so each is
    // withdrawn before it goes.
    StopListening();
    if (gpAdService != nullptr) {
        gpAdService->Cancel(this);
    }
    if (mpCountdown != nullptr && gpUIScheduler != nullptr) {
        gpUIScheduler->RemoveTimedCallback(mpCountdown);
    }
    // Null once OnDismissed has taken the completion; otherwise the screen goes without having run
    // it and frees it here.
    delete mOnDone;
}

void OZAdScreen::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    if (mpRootView == nullptr) {
        return;
    }
    for (const char* name : {"DebugLabel", "AdFallback"}) {
        if (OZView* view = mpRootView->FindChildByName(name)) {
            view->SetHidden(true);
        }
    }
    // StartFallback animates the position, scale or rotation of these views, so their transforms
    // are made ready in advance.
    for (const char* name : {"FallbackTitle", "ZubbleGraphic", "Spotlight"}) {
        if (OZView* view = mpRootView->FindChildByName(name)) {
            view->GetOrCreateTransform();
        }
    }
    if (OZLabel* title = dynamic_cast<OZLabel*>(mpRootView->FindChildByName("FallbackTitle"))) {
        title->SetCurveAngle(Degrees(6.0f));
    }
}

void OZAdScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    OZCallback* answer = OZMakeCallback(this, &OZAdScreen::OnAdResult);
    const OZString placement(mKind == ChestGame ? "ChestScreen" : "BetweenLevels");
    if (gpAdService != nullptr) {
        gpAdService->ShowAd(answer, placement);
    } else {
        // Nobody to ask: as if no ad was shown.
        OZAdResult none(false);
        answer->Invoke(&none);
        // No service has taken the callback, so it is freed here after its single use.
        delete answer;
    }
}

void OZAdScreen::OnAdResult(const OZCallbackData* data)
{
    const OZAdResult* result = dynamic_cast<const OZAdResult*>(data);
    // Data of another type, or none, counts as no ad shown.
    if (result == nullptr || !result->mShown) {
        StartFallback();
        return;
    }
    if (gpAdService != nullptr) {
        gpAdService->ResetTimer();
    }
    if (mKind == ChestGame && gpZubbleInfoMgr != nullptr) {
        gpZubbleInfoMgr->AddSpins(1);
    }
    Leave();
}

void OZAdScreen::StartFallback()
{
    // A second answer must not restart the animations or add another countdown.
    if (mpRootView == nullptr || mFallbackShown) {
        return;
    }
    mFallbackShown = true;
    if (OZView* fallback = mpRootView->FindChildByName("AdFallback")) {
        fallback->SetHidden(false);
    }
    if (OZView* title = mpRootView->FindChildByName("FallbackTitle")) {
        const OZRect frame = title->GetFrame();
        // Moves the title up until its lower edge is at the top of its parent: with y 40 and
        // height 60 the offset is -100. The drop then ends at offset 0, its place in the layout.
        title->SetPosition(OZVector2(0.0f, -(frame.y + frame.height)));
        OZViewAnimation* drop = new OZViewAnimation(title, kFallbackKey);
        drop->SetEase(kEaseBounce, kEaseOut);
        drop->AddTranslationKey(OZVector2(0.0f, 0.0f), 0.5f);
        drop->Play();
    }
    if (OZView* zubble = mpRootView->FindChildByName("ZubbleGraphic")) {
        OZViewAnimation* sway = new OZViewAnimation(zubble, kFallbackKey);
        sway->SetEase(kEaseSine, kEaseInOut);
        // Each row holds scale, degrees and time in seconds. The first and last rows have the same
        // pose, so the two-second loop repeats without a jump.
        const float keys[][3] = {{0.9f, -10.0f, 0.0f}, {1.05f, 10.0f, 1.0f}, {0.9f, -10.0f, 2.0f}};
        for (const auto& key : keys) {
            sway->AddUniformScaleKey(key[0], key[2]);
        }
        for (const auto& key : keys) {
            sway->AddRotationKey(Degrees(key[1]), key[2]);
        }
        sway->SetLoops(true);
        sway->Play();
    }
    OZPlaySpotlightSweep(mpRootView->FindChildByName("Spotlight"));
    if (OZView* shadow = mpRootView->FindChildByName("Shadow")) {
        shadow->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 0, 0, 255));
        shadow->SetAlpha(0.65f);
    }
    OZLabel* timer = dynamic_cast<OZLabel*>(mpRootView->FindChildByName("TimerText"));
    if (mKind == ChestGame) {
        mTimeLeft = kChestGameSeconds;
        if (timer != nullptr) {
            timer->SetHidden(true);
        }
    } else {
        mTimeLeft = kBetweenLevelsSeconds;
        if (timer != nullptr) {
            // Written here because OnUpdateUI changes the text only when the number differs from
            // mShownSeconds, which starts at the same 15.
            timer->SetText(OZString(std::to_string(static_cast<int>(kBetweenLevelsSeconds))));
        }
    }
    mShownSeconds = SecondsShown(mTimeLeft);
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZAdScreen::OnUpdateUI));
        mListening = true;
    }
    if (gpUIScheduler != nullptr) {
        // Kept so that the destructor can remove the callback if the screen goes before the time
        // is up.
        mpCountdown =
            gpUIScheduler->AddTimedCallback(OZMakeCallback(this, &OZAdScreen::OnCountdownDone), nullptr, mTimeLeft);
    }
}

// For example, 14.2 seconds left shows 15, exactly 14 shows 14, and zero or less gives 0.
int OZAdScreen::SecondsShown(float timeLeft)
{
    // Rounded up, so the count reads 15 ... 1 and never 0 while it still runs.
    return timeLeft > 0.0f ? static_cast<int>(std::ceil(timeLeft)) : 0;
}

void OZAdScreen::OnUpdateUI(const OZCallbackData* /*data*/)
{
    // Without a frame clock the number stands still, but the scheduler's callback still ends the
    // countdown.
    mTimeLeft -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    const int seconds = SecondsShown(mTimeLeft);
    // The label is written once per whole second, not every frame. A result of 0 is skipped, so 1
    // stays on display until the countdown callback arrives.
    if (seconds == mShownSeconds || seconds <= 0) {
        return;
    }
    mShownSeconds = seconds;
    if (OZLabel* timer =
            mpRootView != nullptr ? dynamic_cast<OZLabel*>(mpRootView->FindChildByName("TimerText")) : nullptr) {
        timer->SetText(OZString(std::to_string(seconds)));
    }
}

void OZAdScreen::OnCountdownDone(const OZCallbackData* /*data*/)
{
    // The callback has fired, so the pointer is dropped first; the destructor must not try to
    // remove it again.
    mpCountdown = nullptr;
    StopListening();
    Leave();
}

void OZAdScreen::StopListening()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mListening = false;
}

void OZAdScreen::Leave()
{
    // Only the first call dismisses, so an ad answer and the countdown can't both start a
    // dismissal.
    if (mLeaving) {
        return;
    }
    mLeaving = true;
    Dismiss(OZMakeCallback(this, &OZAdScreen::OnDismissed));
}

void OZAdScreen::OnDismissed(const OZCallbackData* /*data*/)
{
    // The completion is moved out of the member before it runs. If it deletes this screen, the
    // destructor finds null and doesn't free it a second time, and the code below uses only
    // locals.
    OZCallback* done = mOnDone;
    mOnDone = nullptr;
    if (done != nullptr) {
        OZCallbackData sender(this);
        done->Invoke(&sender);
        delete done;
    }
}
