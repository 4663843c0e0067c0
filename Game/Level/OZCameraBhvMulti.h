#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Game/Level/OZLevelCameraBehavior.h"

/// The level camera of two-player levels: it heads for the average position of
/// its targets (5% of the way per frame), zooms out as their horizontal spread
/// grows beyond the base view width, and keeps the view inside its limits.
/// With fewer than two targets it stays where it is (and still shakes). Main
/// thread.
class OZCameraBhvMulti : public OZLevelCameraBehavior {
public:
    /// Fraction of the remaining distance covered per frame.
    static constexpr float kFollowRate = 0.05f;
    /// Added to the targets' horizontal distance before it is compared with
    /// the view width.
    static constexpr float kSpreadMargin = 5.0f;

    /// `minSpeedX` is kept (the level scene passes -1); the update does not
    /// use it.
    OZCameraBhvMulti(OZCamera* camera, float minSpeedX);

    /// The target becomes the camera's position.
    void Begin() override;
    /// The rotation back to zero and a shake at the next begin.
    void End() override;
    void Update() override;
    /// The target becomes the point and the camera moves there.
    void SetCameraPosition(const OZVector3& position) override;
    void SetTarget(const OZVector3& target) override;

    void AddTarget(OZActor* actor) override;
    void RemoveTarget(OZActor* actor) override;
    void SetLimits(const OZVector3& min, const OZVector3& max) override;
    void SetZoom(float zoom) override { mZoom = zoom; }
    /// Starts the zoom ease (the update does not advance it).
    void EaseZoomTo(float zoom) override;
    void SetAnchor(const OZVector2& anchor) override { mAnchor = anchor; }

    const OZArray<OZActor*>& GetTargets() const { return mTargets; }
    const OZVector3& GetTarget() const { return mTarget; }
    float GetZoom() const { return mZoom; }
    const OZVector3& GetMinLimit() const { return mMinLimit; }
    const OZVector3& GetMaxLimit() const { return mMaxLimit; }

protected:
    /// The point to frame given the targets' average position.
    virtual OZVector3 GetFramingPoint(const OZVector3& average) const { return average; }

    /// Not owned.
    OZArray<OZActor*> mTargets;
    OZEase<float> mZoomEase;
    int mZoomEaseType = OZEaseType::EaseOut;
    int mZoomEaseCurve = OZEaseCurve::Bounce;
    /// Seconds.
    float mZoomEaseTime = 2.0f;
    OZVector3 mTarget;
    OZVector3 mMinLimit{-100.0f, -100.0f, -100.0f};
    OZVector3 mMaxLimit{150.0f, 100.0f, 100.0f};
    float mZoom = 0.0f;
    OZVector2 mAnchor;
    float mMinSpeedX;
};
