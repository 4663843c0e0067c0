#pragma once

#include "Code/Core/OZFrustum.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector3.h"
#include "Code/Core/OZVolume.h"
#include "Code/Render/OZDrawLayer.h"

class OZVector2;

/// The base of cameras: a viewport in pixels, a position and a look target in
/// world units, the projection and view matrices with the frustum built from
/// them, and a dirty flag. Matrices are rebuilt lazily, on the next query or
/// Apply, after any setter. Every change of position is announced at once with
/// "CameraTransformModified" (sender: the camera). Main thread only.
class OZCamera : public OZDrawLayer::TransformDelegate {
public:
    explicit OZCamera(const OZRect& viewport);
    ~OZCamera() override = default;
    OZCamera(const OZCamera&) = delete;
    OZCamera& operator=(const OZCamera&) = delete;

    /// Rebuilt first when dirty; never null.
    const OZMatrix4* GetProjectionMatrix() override;
    const OZMatrix4* GetViewMatrix() override;

    /// The viewport into the renderer, the projection into matrix stack 0 and
    /// the view into stack 1. Nothing without a renderer.
    virtual void Apply();
    virtual float GetZoom() { return 0.0f; }
    virtual void SetZoom(float zoom);
    /// A point in pixels (y down from the top of the screen, z passed through)
    /// in world units; the zero vector here.
    virtual OZVector3 ScreenToWorld(const OZVector3& pixels);
    /// The unit direction from the position to the target and the distance; a
    /// zero direction when the target is the position.
    virtual void GetViewDirection(OZVector3& direction, float& distance);
    virtual bool IsPointVisible(const OZVector3& point);
    virtual bool IsBoxVisible(const OZBoxVolume& box);
    /// -1 here; 1 for the orthographic 2-D camera.
    virtual int GetProjectionType() { return mProjectionType; }
    /// The ray through a screen point (pixels); all zero here.
    virtual OZRay GetPickRay(const OZVector2& pixels);
    /// When dirty: clears the flag, calls OnMatricesUpdated and rebuilds the
    /// frustum from projection x view.
    virtual void UpdateMatrices();
    /// Called once each time the matrices are rebuilt.
    virtual void OnMatricesUpdated() {}

    /// x and y of the position (z kept), and of the target while it follows.
    void SetPosition(const OZVector2& position);
    /// The whole position; x and y of the target while it follows.
    void SetPosition3D(const OZVector3& position);
    /// A world point in pixels (y down) with the projected z.
    OZVector3 WorldToScreen(const OZVector3& point);

    const OZRect& GetViewport() const { return mViewport; }
    const OZVector3& GetPosition() const { return mPosition; }
    const OZVector3& GetTarget() const { return mTarget; }
    void SetTarget(const OZVector3& target);
    void SetTargetFollowsPosition(bool follows) { mTargetFollowsPosition = follows; }
    const OZFrustum& GetFrustum();
    bool IsDirty() const { return mDirty; }

protected:
    /// Marks the matrices dirty and posts "CameraTransformModified".
    void Modified();

    OZRect mViewport;
    OZVector3 mPosition;
    OZVector3 mTarget;
    bool mTargetFollowsPosition = true;
    int mProjectionType = -1;
    OZMatrix4 mProjection;
    OZMatrix4 mView;
    OZFrustum mFrustum;
    bool mDirty = true;
};
