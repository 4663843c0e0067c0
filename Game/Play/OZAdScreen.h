#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallback;
class OZCallbackData;

/// A full-screen interstitial (view info "AdBackgroundScreen") shown through
/// the ad service, with a fallback of its own when no ad is shown: a bouncing
/// title, a swaying zubble, a sweeping spotlight and a countdown, after which
/// the screen leaves. Kind 0 (between levels) counts 15 s and leaves with a
/// black fade; kind 1 (the chest game) is modal, counts 1.5 s without a number,
/// earns a spin when an ad was shown and deletes itself after its dismissal.
/// The completion runs once the screen has been dismissed. Main thread only.
class OZAdScreen : public OZScreenController {
public:
    enum Kind : int { BetweenLevels = 0, ChestGame = 1 };
    static constexpr float kBetweenLevelsSeconds = 15.0f;
    static constexpr float kChestGameSeconds = 1.5f;

    /// `onDone` (owned, may be null) runs after the dismissal.
    OZAdScreen(OZCallback* onDone, int kind);
    /// Takes its answer and countdown off the ad service and the scheduler.
    ~OZAdScreen() override;

    /// Hides the debug label and the fallback; the animated views get transforms.
    void ViewDidLoad() override;
    /// The base's, then the ad service is asked ("ChestScreen" or "BetweenLevels").
    void DidPresent(OZView* parent) override;

    /// The ad service's answer (an OZAdResult): no ad starts the fallback; a
    /// shown ad resets the service's timer (and earns a spin in the chest game)
    /// and the screen leaves.
    void OnAdResult(const OZCallbackData* data);
    /// The fallback animation and countdown.
    void StartFallback();
    /// One frame of the countdown ("UpdateUI").
    void OnUpdateUI(const OZCallbackData* data);
    /// The countdown's end: the screen leaves.
    void OnCountdownDone(const OZCallbackData* data);
    void OnDismissed(const OZCallbackData* data);

    int GetKind() const { return mKind; }
    float GetTimeLeft() const { return mTimeLeft; }
    int GetShownSeconds() const { return mShownSeconds; }
    bool IsFallbackShown() const { return mFallbackShown; }

private:
    void Leave();
    void StopListening();
    /// The whole seconds the countdown shows for the time left: 15 ... 1.
    static int SecondsShown(float timeLeft);

    float mTimeLeft = 0.0f;
    int mShownSeconds = 0;
    int mKind;
    OZCallback* mOnDone;
    OZCallback* mpCountdown = nullptr;
    bool mListening = false;
    bool mFallbackShown = false;
    bool mLeaving = false;
};
