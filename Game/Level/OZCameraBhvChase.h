#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Game/Level/OZLevelCameraBehavior.h"

/// The level camera that chases one actor: each frame it covers a fraction
/// (the follow rate) of the way from where it is to the actor plus an anchor
/// offset, kept inside limits so that the view stays within them. While the
/// zubble is touched the offset to it is locked (the camera moves with it,
/// without limits); when the lock ends the camera returns to its limited place
/// without limits until it is within 0.03 of it. Main thread.
class OZCameraBhvChase : public OZLevelCameraBehavior {
public:
    /// Fraction of the remaining distance covered per frame at full speed.
    static constexpr float kFollowRate = 0.24f;
    /// The follow rate after Begin and at the start of EaseInFollow.
    static constexpr float kSlowFollowRate = 0.05f;

    /// `minSpeedX`: lower bound of the horizontal camera speed in units per
    /// second, -1 for none (the level scene passes -1).
    OZCameraBhvChase(OZCamera* camera, float minSpeedX);

    /// Starts from where the camera is, at the slow follow rate, its zoom
    /// easing from the camera's to 0 over 0.5 s.
    void Begin() override;
    /// The rotation back to zero, a shake at the next begin, the followed actor
    /// dropped and the follow-rate ease stopped.
    void End() override;
    void Update() override;
    /// The target becomes the point and the camera moves there.
    void SetCameraPosition(const OZVector3& position) override;
    void SetTarget(const OZVector3& target) override;

    void SetFollowedActor(OZActor* actor) override { mpFollowed = actor; }
    /// True (with a followed actor) keeps the camera's offset to the actor of
    /// now; false drops the lock.
    void LockTargetOffset(bool lock) override;
    void SetLimits(const OZVector3& min, const OZVector3& max) override;
    void SetZoom(float zoom) override { mZoom = zoom; }
    /// The zoom eases from its value to `zoom` over the ease time, with the
    /// ease type and curve of the settings (each when not -1).
    void EaseZoomTo(float zoom) override;
    void SetAnchor(const OZVector2& anchor) override { mAnchor = anchor; }

    /// The follow rate rises from 0.05 to 0.24 over 0.5 s (a rail the zubble
    /// gets on while the chase is the camera).
    void EaseInFollow();

    OZActor* GetFollowedActor() const { return mpFollowed; }
    const OZVector3& GetTarget() const { return mTarget; }
    float GetFollowRate() const { return mFollowRate; }
    float GetZoom() const { return mZoom; }
    bool IsOffsetLocked() const { return mOffsetLocked; }
    const OZVector2& GetLockedOffset() const { return mLockedOffset; }
    const OZVector3& GetMinLimit() const { return mMinLimit; }
    const OZVector3& GetMaxLimit() const { return mMaxLimit; }

private:
    OZEase<float> mFollowRateEase;
    OZEase<float> mZoomEase;
    int mZoomEaseType = OZEaseType::EaseOut;
    int mZoomEaseCurve = OZEaseCurve::Bounce;
    /// Seconds.
    float mZoomEaseTime = 2.0f;
    OZVector3 mTarget;
    /// Not owned; null when none.
    OZActor* mpFollowed = nullptr;
    OZVector3 mMinLimit{-1000.0f, -1000.0f, -100.0f};
    OZVector3 mMaxLimit{1000.0f, 1000.0f, 100.0f};
    float mZoom = 0.0f;
    OZVector2 mAnchor;
    OZVector2 mLockedOffset;
    bool mOffsetLocked = false;
    bool mWasLocked = false;
    /// Units per second; -1 for no bound.
    float mMinSpeedX;
    float mFollowRate = kFollowRate;
};
