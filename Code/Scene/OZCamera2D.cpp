/*
 * Builds an orthographic projection from a centre and two half extents. Zoom changes the extents,
 * position moves the centre, and either marks the camera dirty. The next matrix query then fills
 * projection and view, lets the base class build the frustum and stores the visible rectangle that
 * box tests use. The half height keeps the sign of the view height, which decides whether y runs
 * up or down.
 */
#include "Code/Scene/OZCamera2D.h"

#include "Code/Core/OZTransform.h"

#include <algorithm>
#include <cmath>

OZCamera2D::OZCamera2D(const OZRect& view, const OZRect& viewport)
    : OZCamera(viewport), mHalfWidth(view.width / 2.0f), mHalfHeight(view.height / 2.0f), mBaseWidth(view.width),
      mBaseHeight(view.height), mMinZoomWidth(view.width),
      // The absolute height: a negative view height (y up) would give a negative
      // width at zoom +1 and mirror the view on the way there.
      mMaxZoomWidth(std::fabs(view.height)), mpTransform(new OZTransform())
{
    mPosition = OZVector3(view.x + view.width / 2.0f, view.y + view.height / 2.0f, 0.0f);
    mTarget = mPosition;
    mProjectionType = 1;
}

OZCamera2D::~OZCamera2D()
{
    mpTransform->Release();
}

void OZCamera2D::SetZoom(float zoom)
{
    mZoom = std::min(1.0f, std::max(-1.0f, zoom));
    const float target = mZoom < 0.0f ? mMinZoomWidth : mMaxZoomWidth;
    // Blends linearly from the base width towards one end of the range. With a base of 100, a
    // maximum-zoom width of 60 and zoom 0.5, the width is 100 + 0.5 * (60 - 100) = 80. An 800 by
    // 600 viewport then gives half extents of 40 and 30, the latter turned to -30 for a view with
    // y up.
    const float width = mBaseWidth + std::fabs(mZoom) * (target - mBaseWidth);
    mHalfWidth = width / 2.0f;
    mHalfHeight = mViewport.width != 0.0f ? mHalfWidth * mViewport.height / mViewport.width : 0.0f;
    if (mBaseHeight < 0.0f) {
        mHalfHeight = -mHalfHeight;
    }
    Modified();
}

OZVector3 OZCamera2D::ScreenToWorld(const OZVector3& pixels)
{
    // Works from position and extents alone, so no matrix update is needed. With y up, mHalfHeight
    // is negative and `bottom` is the largest y: at centre 0 and half height -30, the top pixel
    // row gives 30 and the bottom edge -30.
    const float left = mPosition.x - mHalfWidth;
    const float bottom = mPosition.y - mHalfHeight;
    OZVector3 world;
    world.x = left + (pixels.x - mViewport.x) / mViewport.width * (2.0f * mHalfWidth);
    world.y = bottom + (pixels.y - mViewport.y) / mViewport.height * (2.0f * mHalfHeight);
    world.z = pixels.z;
    return world;
}

bool OZCamera2D::IsBoxVisible(const OZBoxVolume& box)
{
    UpdateMatrices();
    const OZRect rect = box.GetRect();
    // The boxes are apart when one lies wholly beyond a side of the other. Only the box's
    // rectangle is tested, so depth plays no part here, unlike in the base class's frustum test.
    return !(rect.GetMaxX() < mVisibleRect.x || rect.x > mVisibleRect.GetMaxX() || rect.GetMaxY() < mVisibleRect.y ||
             rect.y > mVisibleRect.GetMaxY());
}

void OZCamera2D::UpdateMatrices()
{
    if (!mDirty) {
        return;
    }
    const float x = mPosition.x;
    const float y = mPosition.y;
    const float left = x - mHalfWidth;
    const float right = x + mHalfWidth;
    const float a = y - mHalfHeight;
    const float b = y + mHalfHeight;
    mProjection = OZMatrix4();
    mProjection[0] = 2.0f / (right - left);
    // `a` lands on +1, the top of the screen, and `b` on -1. A negative half height swaps which of
    // them is the larger y, and that alone turns the axis over.
    mProjection[5] = 2.0f / (a - b);
    mProjection[10] = -0.0001f;
    mProjection[12] = -(right + left) / (right - left);
    mProjection[13] = -(a + b) / (a - b);
    mProjection[14] = -0.0f;
    mProjection[15] = 1.0f;

    // Without rotation or lift the view is the identity. Otherwise the transform turns and scales
    // about the camera's position, keeping the view centred; a z of 1 gives a scale of 2.
    if (mRotation.mValue != 0.0f || mPosition.z != 0.0f) {
        mpTransform->SetPivot(mPosition);
        mpTransform->SetRotation(mRotation);
        const float lift = 1.0f + mPosition.z;
        mpTransform->SetScale(OZVector3(lift, lift, 1.0f));
        mView = mpTransform->GetWorldMatrix();
    } else {
        mView = OZMatrix4();
    }

    // Must follow both matrices, since the frustum is built from them. The dirty flag has to be
    // still set at this point, as the base returns early without it and is what clears it.
    OZCamera::UpdateMatrices();
    // The half height may be negative, so the smaller edge and absolute sizes are taken;
    // IsBoxVisible relies on a minimum corner and positive size.
    mVisibleRect =
        OZRect(std::min(left, right), std::min(a, b), std::fabs(2.0f * mHalfWidth), std::fabs(2.0f * mHalfHeight));
}

void OZCamera2D::SetZoomRange(float minZoomWidth, float maxZoomWidth)
{
    mMinZoomWidth = minZoomWidth;
    mMaxZoomWidth = maxZoomWidth;
}

void OZCamera2D::SetRotation(const OZAngle& rotation)
{
    mRotation = rotation;
    Modified();
}

OZSize OZCamera2D::GetViewSize() const
{
    return OZSize(std::fabs(2.0f * mHalfWidth), std::fabs(2.0f * mHalfHeight));
}

const OZRect& OZCamera2D::GetVisibleRect()
{
    UpdateMatrices();
    return mVisibleRect;
}
