#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/UI/OZView.h"

class OZCallbackData;
class OZImageView;
class OZLabel;
class OZViewAnimation;

/// A full-screen view laid over everything (in the game's overlay layer) that
/// covers the screen while one screen or mode is replaced by the next, then
/// uncovers it. Its coverage is one number, the progress from 0 (visible) to 1
/// (covered), driven by a view animation of its "Percent" property. It swallows
/// the touches that begin on it and keeps receiving input while it animates.
///
/// One wipe exists at a time, the current wipe (the toolkit owns it): a new one
/// replaces and deletes it. While the current wipe is attached (IsActive) the
/// hardware back event is not sent and the game keeps its loading screen.
/// Main thread only.
class OZScreenWipe : public OZView, public OZAnimation::Delegate {
public:
    enum State : int { Idle = 0, WipingIn = 1, WipingOut = 2 };
    /// The animated property of the progress.
    static constexpr const char* kPercentProperty = "Percent";
    /// The progress at which the "Loading" label shows, and at or below which a
    /// finished animation takes the wipe off the screen.
    static constexpr float kLabelProgress = 0.95f;
    static constexpr float kGoneProgress = 0.01f;
    /// How far the wipe-in animation drives the progress (clamped to 1), so the
    /// screen is covered a little before the end.
    static constexpr float kWipeInTarget = 1.1f;

    /// A unit-frame view (it fills its parent) with a full-screen square image of
    /// "white" centred on the screen and, above it, the "Loading" label (hidden
    /// until wanted). Idle, progress 0, duration 1 s.
    OZScreenWipe();
    /// Stops every animation from reporting to it; no longer the current wipe.
    ~OZScreenWipe() override;

    /// Any property value sets the progress, clamped to [0, 1].
    void SetAnimatedProperty(uint32_t nameHash, float value) override;
    /// Listens to "UpdateUI" while attached.
    void OnAttached() override;
    void OnDetached() override;

    /// The end of one of its animations: at a progress of kGoneProgress or less the
    /// wipe leaves its parent and becomes idle; otherwise (covered) it stays.
    void AnimationFinished(OZAnimation* animation) override;
    /// Plays the wipe-in animation (CreateWipeInAnimation).
    virtual void WipeIn();
    /// Deletes the "Loading" label, then plays a "Percent" animation from 1 to 0 over
    /// the duration (Sine, EaseInOut) reporting to the wipe itself; wiping out.
    /// A wipe-in still running counts as finished: its delegate hears of it.
    virtual void WipeOut();
    /// Draws the coverage; nothing here.
    virtual void DrawProgress(float progress) { (void)progress; }
    /// Each "UpdateUI" while attached: DrawProgress, then the label is shown once
    /// the progress passes kLabelProgress (when the wipe shows one).
    virtual void UpdateFrame();

    /// Hides the label, marks the wipe as wiping in, adds it to the game's overlay
    /// layer (when it has no parent) and makes its unplayed "Percent" animation, 0
    /// at 0 s to kWipeInTarget at the duration (Sine, EaseInOut). Null without a view.
    OZViewAnimation* CreateWipeInAnimation();

    /// The current wipe exists and has a parent.
    static bool IsActive();
    static OZScreenWipe* GetCurrent();
    /// Makes the wipe (owned from now on; may be null) the current one; the one
    /// before leaves its parent and is deleted.
    static void ReplaceCurrent(OZScreenWipe* wipe);
    /// ReplaceCurrent(nullptr).
    static void DeleteCurrent() { ReplaceCurrent(nullptr); }
    /// The point (screen pixels) an iris closes around: the centre of the last
    /// control a touch ended inside.
    static void SetFocusPoint(const OZVector2& point);
    /// The screen's centre.
    static void ResetFocusPoint();
    static const OZVector2& GetFocusPoint();

    float GetDuration() const { return mDuration; }
    float GetProgress() const { return mProgress; }
    int GetState() const { return mState; }
    void SetState(int state) { mState = state; }
    bool ShowsLoadingLabel() const { return mShowLoadingLabel; }
    OZLabel* GetLoadingLabel() const { return mpLoadingLabel; }
    OZImageView* GetImageView() const { return mpImageView; }

protected:
    float mDuration = 1.0f;
    float mProgress = 0.0f;
    OZLabel* mpLoadingLabel = nullptr;
    bool mShowLoadingLabel = false;
    OZImageView* mpImageView = nullptr;
    int mState = Idle;

private:
    void OnUpdateUI(const OZCallbackData* data);
};
