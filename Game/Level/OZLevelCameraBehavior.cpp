/*
 * Supplies the steps the level cameras share: the frame time, the follow step, the zoom ease, the
 * shake and the clamping to limits. FollowStep and ClampToLimits only compute and return a point,
 * leaving the camera untouched, whereas the shake functions write its rotation directly.
 * mShakeTime carries the shake from frame to frame, so UpdateShake has to be called once per
 * update.
 */
#include "Game/Level/OZLevelCameraBehavior.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZSize.h"
#include "Code/Scene/OZCamera2D.h"

#include <cmath>

namespace {

/// A coordinate kept in [lo, hi]; a range narrower than the view (lo > hi)
/// becomes the single value lo + (lo - hi) / 2.
float ClampAxis(float value, float lo, float hi)
{
    if (lo > hi) {
        lo = lo + (lo - hi) / 2.0f;
        hi = lo;
    }
    if (value > hi) {
        return hi;
    }
    if (value < lo) {
        return lo;
    }
    return value;
}

} // namespace

OZVector3 OZLevelCameraBehavior::FollowStep(const OZVector3& from, const OZVector3& target, float rate, float dt,
                                            float minSpeedX)
{
    // Guards the division below; a frame without time leaves the camera in place.
    if (dt <= 0.0f) {
        return from;
    }
    // The time cancels out when the velocity is applied: from 0 to 10 at rate 0.24 the step is 2.4
    // whatever dt is. It matters only for the speed bound, which is in units per second.
    OZVector2 velocity((target.x - from.x) / dt * rate, (target.y - from.y) / dt * rate);
    if (minSpeedX != kNoMinSpeed && velocity.x < minSpeedX) {
        velocity.x = minSpeedX;
    }
    return OZVector3(from.x + dt * velocity.x, from.y + dt * velocity.y, from.z);
}

void OZLevelCameraBehavior::StartZoomEase(OZEase<float>& ease, float from, float to, float seconds, int type, int curve)
{
    ease.Start(from, to - from, seconds);
    if (type != -1) {
        ease.mType = type;
    }
    if (curve != -1) {
        ease.mCurve = curve;
    }
    // Comes last, after the type and curve have been replaced.
    ease.ChooseFunction();
}

OZCamera2D* OZLevelCameraBehavior::GetCamera2D() const
{
    return dynamic_cast<OZCamera2D*>(mpCamera);
}

float OZLevelCameraBehavior::GetFrameDelta()
{
    // Without a clock the delta is 0, so FollowStep stays put and the shake does not advance.
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
}

void OZLevelCameraBehavior::UpdateShake(float dt)
{
    if (mShakeTime >= kShakeDuration) {
        return;
    }
    mShakeTime += dt;
    OZCamera2D* camera = GetCamera2D();
    if (camera == nullptr) {
        return;
    }
    // The frame that reaches the end levels the camera, so no tilt is left over.
    if (mShakeTime >= kShakeDuration) {
        camera->SetRotation(OZAngle::FromDegrees(0.0f));
        return;
    }
    // The swing fades as time grows: its amplitude is 0.6 / (1 + t) degrees, so 0.6 at the start
    // and 0.3 after one second.
    const float degrees = std::sin(50.0f * mShakeTime) / ((mShakeTime + 1.0f) * 10.0f) * 6.0f;
    camera->SetRotation(OZAngle::FromDegrees(degrees));
}

void OZLevelCameraBehavior::EndShake()
{
    if (OZCamera2D* camera = GetCamera2D()) {
        camera->SetRotation(OZAngle::FromDegrees(0.0f));
    }
    mShakeTime = 0.0f;
}

OZVector3 OZLevelCameraBehavior::ClampToLimits(const OZVector3& point, const OZVector3& min, const OZVector3& max,
                                               const OZSize& view)
{
    // Limits bound the view's edges while the point is its centre: a minimum of -100 with a width
    // of 20 keeps x at -90 or more.
    const float halfWidth = view.width / 2.0f;
    const float halfHeight = view.height / 2.0f;
    return OZVector3(ClampAxis(point.x, min.x + halfWidth, max.x - halfWidth),
                     ClampAxis(point.y, min.y + halfHeight, max.y - halfHeight), ClampAxis(point.z, min.z, max.z));
}
