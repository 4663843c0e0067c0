#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZSize.h"
#include "Code/Scene/OZCamera.h"

class OZTransform;

/// The orthographic camera of every scene and of the UI: a view rectangle of
/// world units centred on the position, an optional rotation, and a zoom from
/// -1 to 1 that widens or narrows the view between two widths (the height
/// follows the viewport's aspect). A negative view height turns y upwards, as
/// the scenes' default camera does.
class OZCamera2D : public OZCamera {
public:
    /// `view` in world units (its size may be negative), `viewport` in pixels.
    OZCamera2D(const OZRect& view, const OZRect& viewport);
    /// Releases its transform.
    ~OZCamera2D() override;

    float GetZoom() override { return mZoom; }
    /// Clamps to [-1, 1]; 0 is the view's own width, -1 the minimum-zoom width,
    /// +1 the maximum-zoom width.
    void SetZoom(float zoom) override;
    /// Rotation and lift are not applied.
    OZVector3 ScreenToWorld(const OZVector3& pixels) override;
    /// Against the visible rectangle; touching edges count as visible.
    bool IsBoxVisible(const OZBoxVolume& box) override;
    void UpdateMatrices() override;

    /// The widths at zoom -1 and +1; used from the next SetZoom.
    void SetZoomRange(float minZoomWidth, float maxZoomWidth);
    void SetRotation(const OZAngle& rotation);
    const OZAngle& GetRotation() const { return mRotation; }
    /// The absolute visible width and height.
    OZSize GetViewSize() const;
    /// The visible rectangle: minimum corner and positive size.
    const OZRect& GetVisibleRect();
    /// The view's own width, the width at zoom 0.
    float GetBaseWidth() const { return mBaseWidth; }
    float GetMinZoomWidth() const { return mMinZoomWidth; }
    float GetMaxZoomWidth() const { return mMaxZoomWidth; }

private:
    float mZoom = 0.0f;
    float mHalfWidth;
    float mHalfHeight;
    float mBaseWidth;
    float mBaseHeight;
    float mMinZoomWidth;
    float mMaxZoomWidth;
    OZAngle mRotation;
    OZTransform* mpTransform;
    OZRect mVisibleRect;
};
