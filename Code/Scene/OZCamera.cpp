/*
 * Keeps a camera's matrices and frustum in step with its position and target, and projects world
 * points to pixels. Setters only raise the dirty flag; queries that need the matrices call
 * UpdateMatrices first, so several changes in a row cost one rebuild. A derived camera supplies
 * the matrices, either in OnMatricesUpdated or before calling the base UpdateMatrices. Zoom,
 * unprojection and pick rays have neutral defaults here.
 */
#include "Code/Scene/OZCamera.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZRenderer.h"

OZCamera::OZCamera(const OZRect& viewport) : mViewport(viewport) {}

const OZMatrix4* OZCamera::GetProjectionMatrix()
{
    UpdateMatrices();
    return &mProjection;
}

const OZMatrix4* OZCamera::GetViewMatrix()
{
    UpdateMatrices();
    return &mView;
}

void OZCamera::Apply()
{
    UpdateMatrices();
    if (gpRenderer == nullptr) {
        return;
    }
    gpRenderer->SetViewport(mViewport);
    gpRenderer->LoadCamera(mProjection, mView);
}

void OZCamera::SetZoom(float) {}

OZVector3 OZCamera::ScreenToWorld(const OZVector3&)
{
    return OZVector3();
}

void OZCamera::GetViewDirection(OZVector3& direction, float& distance)
{
    UpdateMatrices();
    const OZVector3 d = mTarget - mPosition;
    distance = d.Length();
    direction = distance > 0.0f ? d / distance : OZVector3();
}

bool OZCamera::IsPointVisible(const OZVector3& point)
{
    UpdateMatrices();
    return mFrustum.ContainsPoint(point);
}

bool OZCamera::IsBoxVisible(const OZBoxVolume& box)
{
    UpdateMatrices();
    return mFrustum.IntersectsBox(box);
}

OZRay OZCamera::GetPickRay(const OZVector2&)
{
    return OZRay();
}

void OZCamera::UpdateMatrices()
{
    if (!mDirty) {
        return;
    }
    // Cleared before the hook runs, so a query made inside OnMatricesUpdated returns at once
    // instead of recursing. The frustum comes last because it needs the finished matrices.
    mDirty = false;
    OnMatricesUpdated();
    mFrustum.SetFromMatrix(OZMatrix4::Multiply(mProjection, mView));
}

void OZCamera::SetPosition(const OZVector2& position)
{
    mPosition.x = position.x;
    mPosition.y = position.y;
    if (mTargetFollowsPosition) {
        mTarget.x = position.x;
        mTarget.y = position.y;
    }
    Modified();
}

void OZCamera::SetPosition3D(const OZVector3& position)
{
    mPosition = position;
    if (mTargetFollowsPosition) {
        mTarget.x = position.x;
        mTarget.y = position.y;
    }
    Modified();
}

void OZCamera::SetTarget(const OZVector3& target)
{
    // No message is posted, unlike for a position change. While the target follows the position,
    // the next move overwrites x and y set here and keeps z.
    mTarget = target;
    mDirty = true;
}

OZVector3 OZCamera::WorldToScreen(const OZVector3& point)
{
    UpdateMatrices();
    OZVector3 v = point;
    v.TransformPoint(mView);
    const float w = v.TransformHomogeneous(mProjection, 1.0f);
    OZVector3 screen;
    // Maps -1..1 after the division by w onto the viewport. For an 800 by 600 viewport at the
    // origin, 0.5 on both axes gives x = 800 * 0.75 = 600 and y = 600 * 0.25 = 150, y being
    // flipped to run downwards.
    screen.x = mViewport.x + mViewport.width * ((v.x / w + 1.0f) * 0.5f);
    screen.y = mViewport.y + mViewport.height * ((1.0f - v.y / w) * 0.5f);
    screen.z = v.z;
    return screen;
}

const OZFrustum& OZCamera::GetFrustum()
{
    UpdateMatrices();
    return mFrustum;
}

void OZCamera::Modified()
{
    // Raised before posting, so a listener that queries the camera during the message gets rebuilt
    // matrices.
    mDirty = true;
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZMsg::CameraTransformModified(), new OZMessageData(static_cast<OZCamera*>(this)),
                                  OZMessageMgr::Immediate);
    }
}
