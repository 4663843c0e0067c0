/*
 * Extracts six clip planes from a matrix and tests points and boxes against them. SetFromMatrix
 * overwrites the stored planes; both tests then only read them, leaving at the first plane that
 * rejects. Until it has run, the zero planes reject no finite point or box.
 */
#include "Code/Core/OZFrustum.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZVector3.h"
#include "Code/Core/OZVolume.h"

#include <cmath>

void OZFrustum::SetFromMatrix(const OZMatrix4& viewProjection)
{
    const float* m = viewProjection.m;
    // Row k of the column-major matrix: (m[k], m[4 + k], m[8 + k], m[12 + k]).
    auto row = [m](int k, int component) { return m[4 * component + k]; };
    // (row 3 sign row k) for the planes right, left, bottom, top, near, far.
    static const int kRows[kPlaneCount] = {0, 0, 1, 1, 2, 2};
    // With the identity matrix the right plane becomes d = 1, nx = -1, so 1 - x >= 0 keeps x up to
    // 1.
    static const float kSigns[kPlaneCount] = {-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    for (int i = 0; i < kPlaneCount; ++i) {
        const int k = kRows[i];
        const float sign = kSigns[i];
        const float a = row(3, 0) + sign * row(k, 0);
        const float b = row(3, 1) + sign * row(k, 1);
        const float c = row(3, 2) + sign * row(k, 2);
        const float w = row(3, 3) + sign * row(k, 3);
        const float length = std::sqrt(a * a + b * b + c * c);
        // Scaling d together with the normal keeps the plane in place and makes d + n . p a true
        // distance; the fallback of 1 avoids a division by zero.
        const float scale = length > 0.0f ? 1.0f / length : 1.0f;
        mPlanes[i].d = w * scale;
        mPlanes[i].nx = a * scale;
        mPlanes[i].ny = b * scale;
        mPlanes[i].nz = c * scale;
    }
}

bool OZFrustum::ContainsPoint(const OZVector3& p) const
{
    for (const Plane& plane : mPlanes) {
        if (plane.d + plane.nx * p.x + plane.ny * p.y + plane.nz * p.z < 0.0f) {
            return false;
        }
    }
    return true;
}

bool OZFrustum::IntersectsBox(const OZBoxVolume& box) const
{
    const OZVector3& c = box.mCenter;
    const OZVector3& h = box.mHalfExtents;
    for (const Plane& plane : mPlanes) {
        // Per axis the sign of the normal picks the corner. For the plane 1 - x, a box with centre
        // 3 and half extent 1 is tested at x = 2, giving -1: outside.
        const float x = plane.nx >= 0.0f ? c.x + h.x : c.x - h.x;
        const float y = plane.ny >= 0.0f ? c.y + h.y : c.y - h.y;
        const float z = plane.nz >= 0.0f ? c.z + h.z : c.z - h.z;
        if (plane.d + plane.nx * x + plane.ny * y + plane.nz * z < 0.0f) {
            return false;
        }
    }
    return true;
}
