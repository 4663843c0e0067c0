/*
 * Steers the camera along rails: ChooseRail picks a rail and node for the followed actor, and
 * Update then searches only that rail, turning the actor's position into an aim point, an offset
 * and a zoom. Two eases run beside this, one for the follow speed and one for the zoom, both
 * restarted on sudden changes. A locked offset bypasses the rail altogether. Position and zoom go
 * to the camera at the end of Update, and only when they changed.
 */
#include "Game/Level/OZCameraBhvRail.h"

#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZCamera2D.h"
#include "Game/Level/OZICameraRailNode.h"

#include <algorithm>

namespace {

/// Seconds of the follow-speed ease and of the zoom ease.
constexpr float kFollowSpeedEaseTime = 0.6f;
constexpr float kZoomEaseTime = 0.5f;
/// A jump of the aim longer than this in one frame slows the camera down.
constexpr float kJumpDistance = 0.4f;

} // namespace

OZCameraBhvRail::OZCameraBhvRail(OZCamera* camera) : OZLevelCameraBehavior(camera, OZHashKey::Null) {}

void OZCameraBhvRail::AddNode(OZActor* node)
{
    // The cast finds the rail interface on a general actor; a null node fails it too and is
    // ignored.
    if (OZICameraRailNode* cameraNode = dynamic_cast<OZICameraRailNode*>(node)) {
        mNodes.Append(cameraNode);
    }
}

void OZCameraBhvRail::SetLimits(const OZVector3& min, const OZVector3& max)
{
    mMinLimit = min;
    mMaxLimit = max;
}

void OZCameraBhvRail::LockTargetOffset(bool lock)
{
    if (!lock) {
        mOffsetLocked = false;
        return;
    }
    if (mpFollowed == nullptr || mpCamera == nullptr || (mpNode != nullptr && mpNode->IsFixedCamera())) {
        return;
    }
    mLockedOffset = mpCamera->GetPosition().XY() - mpFollowed->GetWorldPosition();
    mOffsetLocked = true;
}

bool OZCameraBhvRail::ChooseRail()
{
    if (mpFollowed == nullptr || mNodes.IsEmpty()) {
        return false;
    }
    const OZVector2 position = mpFollowed->GetWorldPosition();
    float best = 0.0f;
    bool found = false;
    for (size_t i = 0; i < mNodes.Size(); ++i) {
        OZICameraRailNode* group = mNodes[i];
        // The search overwrites the point it is given, so each rail starts from a fresh copy of
        // the actor's position.
        OZVector2 point = position;
        OZICameraRailNode* node = group->FindClosestRailNode(point, nullptr);
        if (node == nullptr) {
            continue;
        }
        const float distance = (point - position).LengthSquared();
        // The found flag lets the first hit win whatever its distance; on a tie the earlier rail
        // stays. Squared lengths suffice for comparing.
        if (!found || distance < best) {
            found = true;
            best = distance;
            mpNodeGroup = group;
            mpNode = node;
            mTargetPoint = point;
        }
    }
    return found;
}

void OZCameraBhvRail::StartFollowSpeedEase()
{
    mFollowSpeedEase.Start(kSlowFollowSpeed, kFollowSpeed - kSlowFollowSpeed, kFollowSpeedEaseTime);
}

void OZCameraBhvRail::EaseZoomFromCamera(float zoom)
{
    const float current = mpCamera != nullptr ? mpCamera->GetZoom() : 0.0f;
    if (current != zoom) {
        mZoomEase.Start(current, zoom - current, kZoomEaseTime);
    }
}

void OZCameraBhvRail::Begin()
{
    if (!ChooseRail()) {
        return;
    }
    StartFollowSpeedEase();
    // Relies on ChooseRail having succeeded, which sets both mpNode and mTargetPoint.
    EaseZoomFromCamera(mpNode->GetZoomAt(mpNode->GetProgress(mTargetPoint)).mValue);
}

void OZCameraBhvRail::End()
{
    EndShake();
    mpFollowed = nullptr;
    mOffsetLocked = false;
    mpNode = nullptr;
}

void OZCameraBhvRail::Update()
{
    if (mpCamera == nullptr) {
        return;
    }
    const float dt = GetFrameDelta();
    mPosition = mpCamera->GetPosition();
    const OZVector2 old = mPosition.XY();
    // A followed actor given after Begin (or nodes that came later) starts the
    // rail now.
    if (mpFollowed != nullptr && !mOffsetLocked && mpNodeGroup == nullptr) {
        Begin();
    }
    if (mpFollowed != nullptr && mOffsetLocked) {
        const OZVector2 actor = mpFollowed->GetWorldPosition();
        mPosition = OZVector3(actor.x + mLockedOffset.x, actor.y + mLockedOffset.y, 0.0f);
    } else if (mpFollowed != nullptr && mpNodeGroup != nullptr) {
        // Saved before the search overwrites the aim, for the jump test below.
        const OZVector2 previous = mTargetPoint;
        mTargetPoint = mpFollowed->GetWorldPosition();
        OZICameraRailNode* oldNode = mpNode;
        // The current node as filter restricts the search to nodes related to it, so the camera
        // does not switch to an unrelated corridor that happens to be nearer. On null the old node
        // stays and the aim is the actor's own position.
        OZICameraRailNode* node = mpNodeGroup->FindClosestRailNode(mTargetPoint, mpNode);
        if (node != nullptr) {
            mpNode = node;
        }
        // Between two fixed cameras the zoom would change in one frame, so it is eased from the
        // camera's present value.
        if (mpNode != nullptr && oldNode != nullptr && mpNode != oldNode && mpNode->GetZoom() != oldNode->GetZoom() &&
            mpNode->IsFixedCamera() && oldNode->IsFixedCamera()) {
            EaseZoomFromCamera(mpNode->GetZoom());
        }

        OZVector2 offset;
        float zoom = mZoom;
        if (mpNode != nullptr) {
            const float t = mpNode->GetProgress(mTargetPoint);
            offset = mpNode->GetTargetOffsetAt(t);
            zoom = mpNode->GetZoomAt(t).mValue;
        }
        if (!mZoomEase.IsFinished()) {
            // The ease ends where the corridor's zoom is now.
            mZoomEase.mChange = zoom - mZoomEase.mStart;
            // With a start of 0.2 and a corridor zoom of 0.5 the change is 0.3; recomputing it
            // each frame lets the ease land on a zoom that moves with the actor.
            zoom = mZoomEase.Update(false);
        }
        mZoom = zoom;

        if ((mTargetPoint - previous).Length() > kJumpDistance) {
            StartFollowSpeedEase();
        }
        if (!mFollowSpeedEase.IsFinished()) {
            mFollowSpeed = mFollowSpeedEase.Update(false);
        }
        // The share of the remaining way covered this frame: 0.02 s at speed 25 gives 0.5, at the
        // slow 3.75 about 0.075. The cap at 1 stops a long frame, over 0.04 s at full speed, from
        // overshooting the aim.
        const float f = std::min(dt * mFollowSpeed, 1.0f);
        mPosition.x += f * (mTargetPoint.x + offset.x - mPosition.x);
        mPosition.y += f * (mTargetPoint.y + offset.y - mPosition.y);
    }
    UpdateShake(dt);
    if (mPosition.XY() != old) {
        mpCamera->SetPosition3D(mPosition);
    }
    // SetZoom changes only mAppliedZoom, so a value set from outside makes this test true and the
    // wanted zoom is sent again.
    if (mZoom != mAppliedZoom) {
        mAppliedZoom = mZoom;
        mpCamera->SetZoom(mZoom);
    }
}
