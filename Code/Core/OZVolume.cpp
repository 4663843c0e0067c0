/*
 * Implements the axis-aligned box: ray and point tests, debug outline and x-y footprint. The box
 * is stored as centre and half extents, and both tests first turn these into corners through
 * GetMinMax, so moving the centre moves everything.
 */
#include "Code/Core/OZVolume.h"

#include "Code/Core/OZIDebugDrawer.h"

#include <algorithm>

OZBoxVolume::OZBoxVolume(float width, float height, float depth)
    : mCenter(0.0f, 0.0f, 0.0f), mHalfExtents(width * 0.5f, height * 0.5f, depth * 0.5f)
{
}

OZBoxVolume::OZBoxVolume(const OZVector3& min, const OZVector3& max) : mCenter(), mHalfExtents((max - min) * 0.5f)
{
    // Corners (0, 0, 0) and (4, 2, 2) give half extents and centre (2, 1, 1). The corners are not
    // sorted: a swapped pair gives negative half extents, and ContainsPoint then accepts nothing.
    mCenter = min + mHalfExtents;
}

bool OZBoxVolume::IntersectRay(const OZRay& ray, float* outDistance) const
{
    OZVector3 min;
    OZVector3 max;
    GetMinMax(min, max);
    const OZVector3& o = ray.mOrigin;
    const OZVector3& d = ray.mDirection;

    // Division by a zero component gives infinities, which the comparisons handle.
    const float nearX = d.x >= 0.0f ? min.x : max.x;
    const float farX = d.x >= 0.0f ? max.x : min.x;
    const float nearY = d.y >= 0.0f ? min.y : max.y;
    const float farY = d.y >= 0.0f ? max.y : min.y;
    const float tNearX = (nearX - o.x) / d.x;
    const float tFarX = (farX - o.x) / d.x;
    const float tNearY = (nearY - o.y) / d.y;
    const float tFarY = (farY - o.y) / d.y;
    // The ray is inside x and y over separate stretches, so it misses: x over 2 to 4 and y over 5
    // to 7 never overlap. The distance is not written on this path.
    if (tNearX > tFarY || tNearY > tFarX) {
        return false;
    }
    const float tMin = std::max(tNearX, tNearY);
    const float tMax = std::min(tFarX, tFarY);

    const float nearZ = d.z >= 0.0f ? min.z : max.z;
    const float farZ = d.z >= 0.0f ? max.z : min.z;
    const float tNearZ = (nearZ - o.z) / d.z;
    const float tFarZ = (farZ - o.z) / d.z;
    if (tMin > tFarZ || tNearZ > tMax) {
        return false;
    }
    // For a box from -1 to 1 on each axis, origin (-5, 0, 0) and direction (1, 0, 0), x gives 4 to
    // 6 and the other axes are unbounded, so entry is 4 and exit 6.
    const float entry = std::max(tNearZ, tMin);
    const float exit = std::min(tFarZ, tMax);
    if (outDistance != nullptr) {
        *outDistance = entry;
    }
    return entry < 1000.0f && exit > 0.0f;
}

bool OZBoxVolume::ContainsPoint(const OZVector3& p) const
{
    OZVector3 min;
    OZVector3 max;
    GetMinMax(min, max);
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

void OZBoxVolume::DebugDraw(const OZColor& color) const
{
    if (gpDebugDrawer != nullptr) {
        gpDebugDrawer->DrawWireBox(mCenter, GetSize(), color);
    }
}

void OZBoxVolume::GetMinMax(OZVector3& min, OZVector3& max) const
{
    min = mCenter - mHalfExtents;
    max = mCenter + mHalfExtents;
}

OZRect OZBoxVolume::GetRect() const
{
    return OZRect(mCenter.x - mHalfExtents.x, mCenter.y - mHalfExtents.y, 2.0f * mHalfExtents.x, 2.0f * mHalfExtents.y);
}
