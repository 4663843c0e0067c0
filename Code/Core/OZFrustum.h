#pragma once

class OZBoxVolume;
class OZMatrix4;
class OZVector3;

/// A camera's view frustum: six planes with unit normals pointing inwards; a
/// point p is inside a plane when d + n . p is not negative. The camera rebuilds
/// it from projection x view whenever its matrices change. Main thread.
class OZFrustum {
public:
    struct Plane {
        float d = 0.0f;
        float nx = 0.0f;
        float ny = 0.0f;
        float nz = 0.0f;
    };
    enum { kPlaneCount = 6 };

    /// Every plane zero.
    OZFrustum() = default;

    /// The planes of a column-major view-projection matrix, in the order right,
    /// left, bottom, top, near, far, each normalised by its normal's length (a
    /// plane whose normal has no length is stored as it is).
    void SetFromMatrix(const OZMatrix4& viewProjection);
    /// Whether the point is inside every plane; a point exactly on a plane passes
    /// that plane, and the other planes are still tested.
    bool ContainsPoint(const OZVector3& point) const;
    /// False when the box lies wholly outside one plane (tested by its corner
    /// farthest along the normal); may answer true for boxes just outside a corner.
    bool IntersectsBox(const OZBoxVolume& box) const;

    const Plane& GetPlane(int index) const { return mPlanes[index]; }

private:
    Plane mPlanes[kPlaneCount];
};
