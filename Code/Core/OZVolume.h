#pragma once

#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector3.h"

class OZColor;

/// A ray; distances along it are in units of the direction vector.
struct OZRay {
    OZVector3 mOrigin;
    OZVector3 mDirection;
};

/// A 3-D volume with a ray test and a point test. Main thread.
class OZVolume {
public:
    virtual ~OZVolume() = default;
    /// Whether the ray meets the volume; the entry distance goes to `outDistance`
    /// when it is given (negative when the origin is inside).
    virtual bool IntersectRay(const OZRay& ray, float* outDistance) const = 0;
    virtual bool ContainsPoint(const OZVector3& point) const = 0;
    /// Draws the outline through the debug drawer (nothing when none is set).
    virtual void DebugDraw(const OZColor& color) const = 0;
    virtual void SetPosition(const OZVector3& position) = 0;
};

/// An axis-aligned box: a centre and half extents.
class OZBoxVolume : public OZVolume {
public:
    OZBoxVolume() = default;
    /// Centred at the origin, with the full sizes given.
    OZBoxVolume(float width, float height, float depth);
    /// From the minimum and maximum corners.
    OZBoxVolume(const OZVector3& min, const OZVector3& max);

    /// Slab test. A hit needs an entry distance below 1000 and an exit distance
    /// above 0; the entry distance is written even on a miss past the slabs' checks.
    bool IntersectRay(const OZRay& ray, float* outDistance) const override;
    /// Inclusive on every face.
    bool ContainsPoint(const OZVector3& point) const override;
    void DebugDraw(const OZColor& color) const override;
    /// Sets the centre.
    void SetPosition(const OZVector3& position) override { mCenter = position; }

    void GetMinMax(OZVector3& min, OZVector3& max) const;
    /// The full size: twice the half extents.
    OZVector3 GetSize() const { return mHalfExtents * 2.0f; }
    /// The x-y footprint.
    OZRect GetRect() const;

    OZVector3 mCenter;
    OZVector3 mHalfExtents;
};
