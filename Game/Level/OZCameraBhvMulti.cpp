/*
 * Frames a group of actors: Update averages their positions, passes the average through the
 * virtual GetFramingPoint, takes one FollowStep toward the result, clamps it and writes position
 * and zoom. The targets are raw pointers read every frame, so an actor must be removed from the
 * list before it is deleted. Limits and zoom set from outside are stored and take effect in the
 * next Update that has at least two targets.
 */
#include "Game/Level/OZCameraBhvMulti.h"

#include "Code/Core/OZSize.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZCamera2D.h"

#include <algorithm>
#include <cmath>

OZCameraBhvMulti::OZCameraBhvMulti(OZCamera* camera, float minSpeedX)
    : OZLevelCameraBehavior(camera, OZHashKey::Null), mMinSpeedX(minSpeedX)
{
}

void OZCameraBhvMulti::Begin()
{
    if (mpCamera != nullptr) {
        mTarget = mpCamera->GetPosition();
    }
}

void OZCameraBhvMulti::End()
{
    EndShake();
}

void OZCameraBhvMulti::SetCameraPosition(const OZVector3& position)
{
    mTarget = position;
    OZLevelCameraBehavior::SetCameraPosition(position);
}

void OZCameraBhvMulti::SetTarget(const OZVector3& target)
{
    mTarget = target;
}

void OZCameraBhvMulti::AddTarget(OZActor* actor)
{
    // Null is refused here because Update dereferences the entries without a test.
    if (actor != nullptr) {
        mTargets.Append(actor);
    }
}

void OZCameraBhvMulti::RemoveTarget(OZActor* actor)
{
    // Runs backwards so that erasing an entry does not shift those still to be visited. It does
    // not stop at the first match, since AddTarget accepts duplicates.
    for (size_t i = mTargets.Size(); i > 0; --i) {
        if (mTargets[i - 1] == actor) {
            mTargets.Erase(i - 1);
        }
    }
}

void OZCameraBhvMulti::SetLimits(const OZVector3& min, const OZVector3& max)
{
    mMinLimit = min;
    mMaxLimit = max;
}

void OZCameraBhvMulti::EaseZoomTo(float zoom)
{
    StartZoomEase(mZoomEase, mZoom, zoom, mZoomEaseTime, mZoomEaseType, mZoomEaseCurve);
}

void OZCameraBhvMulti::Update()
{
    if (mpCamera == nullptr) {
        return;
    }
    const float dt = GetFrameDelta();
    OZCamera2D* camera = GetCamera2D();
    if (mTargets.Size() < 2) {
        // Nothing to frame: the camera stays, a shake still runs its course.
        UpdateShake(dt);
        return;
    }
    const OZVector3 k = mpCamera->GetPosition();
    OZVector3 sum;
    for (OZActor* target : mTargets) {
        const OZVector3 position = target->GetWorldPosition3D();
        sum = OZVector3(sum.x + position.x, sum.y + position.y, sum.z + position.z);
    }
    const float count = static_cast<float>(mTargets.Size());
    // Derived cameras change the aim here, before following and clamping, so the limits still
    // apply to their point.
    mTarget = GetFramingPoint(OZVector3(sum.x / count, sum.y / count, sum.z / count));

    OZVector3 p = FollowStep(k, mTarget, kFollowRate, dt);

    if (camera != nullptr) {
        // Only the horizontal spread of the first two targets counts.
        const float spread =
            std::fabs(mTargets[0]->GetWorldPosition().x - mTargets[1]->GetWorldPosition().x) + kSpreadMargin;
        const float base = camera->GetBaseWidth();
        const float widest = camera->GetMaxZoomWidth();
        // Maps the spread to 0 at the base width and 1 at the widest: with widths 20 and 40,
        // actors 25 apart give a spread of 30 and a zoom of 0.5. The minimum caps it at 1, and the
        // second test avoids a division by zero.
        if (spread > base && widest != base) {
            mZoom = (std::min(spread, widest) - base) / (widest - base);
        }
        p = ClampToLimits(p, mMinLimit, mMaxLimit, camera->GetViewSize());
    }
    UpdateShake(dt);
    mpCamera->SetPosition3D(p);
    mpCamera->SetZoom(mZoom);
}
