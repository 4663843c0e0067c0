/*
 * Moves the camera in steps: Update reads its position, lets FollowStep propose the next one,
 * replaces that with the target while the offset is locked, clamps it otherwise, and writes
 * position and zoom at the end. The setters and eases only store state that the next Update picks
 * up, apart from SetCameraPosition, which also calls the base class. mWasLocked outlives
 * mOffsetLocked, so the frames after a lock can be told from ordinary following.
 */
#include "Game/Level/OZCameraBhvChase.h"

#include "Code/Core/OZSize.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZCamera2D.h"

namespace {

/// After a lock the camera returns without limits until it is this close to
/// its limited place.
constexpr float kReturnDistance = 0.03f;
/// Seconds of the zoom ease of Begin and of the follow-rate ease.
constexpr float kBeginZoomTime = 0.5f;
constexpr float kFollowEaseTime = 0.5f;

} // namespace

OZCameraBhvChase::OZCameraBhvChase(OZCamera* camera, float minSpeedX)
    : OZLevelCameraBehavior(camera, OZHashKey::Null), mMinSpeedX(minSpeedX)
{
}

void OZCameraBhvChase::Begin()
{
    if (mpCamera == nullptr) {
        return;
    }
    mTarget = mpCamera->GetPosition();
    mFollowRate = kSlowFollowRate;
    mZoom = mpCamera->GetZoom();
    // An ease takes a start and a change, not an end value: from 0.4 the change is -0.4, which
    // ends at 0.
    mZoomEase.Start(mZoom, -mZoom, kBeginZoomTime);
}

void OZCameraBhvChase::End()
{
    EndShake();
    mpFollowed = nullptr;
    mFollowRateEase.mDuration = 0.0f;
}

void OZCameraBhvChase::SetCameraPosition(const OZVector3& position)
{
    mTarget = position;
    OZLevelCameraBehavior::SetCameraPosition(position);
}

void OZCameraBhvChase::SetTarget(const OZVector3& target)
{
    mTarget = target;
}

void OZCameraBhvChase::LockTargetOffset(bool lock)
{
    if (!lock) {
        mOffsetLocked = false;
        return;
    }
    if (mpFollowed == nullptr || mpCamera == nullptr) {
        return;
    }
    // Taken from the current positions so that locking causes no jump: camera (5, 3) and actor (4,
    // 1) give (1, 2), and Update then yields (5, 3) again.
    mLockedOffset = mpCamera->GetPosition().XY() - mpFollowed->GetWorldPosition();
    mOffsetLocked = true;
}

void OZCameraBhvChase::SetLimits(const OZVector3& min, const OZVector3& max)
{
    mMinLimit = min;
    mMaxLimit = max;
}

void OZCameraBhvChase::EaseZoomTo(float zoom)
{
    StartZoomEase(mZoomEase, mZoom, zoom, mZoomEaseTime, mZoomEaseType, mZoomEaseCurve);
}

void OZCameraBhvChase::EaseInFollow()
{
    mFollowRateEase.Start(kSlowFollowRate, kFollowRate - kSlowFollowRate, kFollowEaseTime);
}

void OZCameraBhvChase::Update()
{
    if (mpCamera == nullptr) {
        return;
    }
    const float dt = GetFrameDelta();
    const OZVector3 k = mpCamera->GetPosition();
    OZVector3 p = k;
    if (mpFollowed != nullptr) {
        if (!mFollowRateEase.IsFinished()) {
            mFollowRate = mFollowRateEase.Update(false);
        }
        const OZVector3 a = mpFollowed->GetWorldPosition3D();
        const OZVector2& offset = mOffsetLocked ? mLockedOffset : mAnchor;
        mTarget = OZVector3(a.x + offset.x, a.y + offset.y, a.z);
        p = FollowStep(k, mTarget, mFollowRate, dt, mMinSpeedX);
    }
    if (!mZoomEase.IsFinished()) {
        mZoom = mZoomEase.Update(false);
    }
    if (mOffsetLocked) {
        p = mTarget;
    }
    // Kept before clamping, because the return after a lock needs the step without limits.
    const OZVector2 unlimited = p.XY();
    OZCamera2D* camera = GetCamera2D();
    if (!mOffsetLocked && camera != nullptr) {
        p = ClampToLimits(p, mMinLimit, mMaxLimit, camera->GetViewSize());
    }
    UpdateShake(dt);

    const OZVector2 moved = p.XY() - k.XY();
    // The distance measured is to the clamped place. While it exceeds 0.03, the unclamped step is
    // used and mWasLocked stays true, so the test repeats next frame instead of snapping into the
    // limits.
    if (mWasLocked && !mOffsetLocked && moved.Length() > kReturnDistance) {
        mpCamera->SetPosition(unlimited);
        mpCamera->SetZoom(mZoom);
    } else {
        mpCamera->SetPosition3D(p);
        mpCamera->SetZoom(mZoom);
        mWasLocked = mOffsetLocked;
    }
}
