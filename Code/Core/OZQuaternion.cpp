/*
 * Combines, blends and converts rotation quaternions. Multiply and Slerp both normalise their
 * result, so rounding errors do not build up over chains of calls. GetMatrix does not normalise,
 * and its formulas give a pure rotation only for a quaternion of length 1.
 */
#include "Code/Core/OZQuaternion.h"

#include "Code/Core/OZMatrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float OZQuaternion::Length() const
{
    return std::sqrt(Dot(*this));
}

void OZQuaternion::Normalize()
{
    float length = Length();
    if (length != 0.0f) {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    }
}

OZQuaternion OZQuaternion::Multiply(const OZQuaternion& a, const OZQuaternion& b)
{
    OZQuaternion q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                   a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    q.Normalize();
    return q;
}

OZQuaternion OZQuaternion::Slerp(const OZQuaternion& a, const OZQuaternion& b, float t)
{
    if (t <= 0.0f) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    float d = a.Dot(b);
    // The nested call sees the opposite sign, -0.5 becoming 0.5, so the recursion is one level
    // deep.
    if (d < 0.0f) {
        // The negated quaternion is the same rotation: go the shorter way round.
        return Slerp(a, -b, t);
    }
    // Rounding can lift d slightly above 1, where acos would return NaN.
    float theta = std::acos(std::min(d, 1.0f));
    // A zero angle would make the weights below divide by sin(0).
    if (theta == 0.0f) {
        return a;
    }
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    OZQuaternion q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    q.Normalize();
    return q;
}

void OZQuaternion::GetMatrix(OZMatrix4& out) const
{
    // The terms fill a column-major 3x3 block; the cleared rest means no translation. For z = w =
    // 0.7071, m[0] is 0 and m[1] is 1, turning the x axis onto y.
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    out.m[1] = 2.0f * x * y + 2.0f * z * w;
    out.m[2] = 2.0f * x * z - 2.0f * y * w;
    out.m[4] = 2.0f * x * y - 2.0f * z * w;
    out.m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    out.m[6] = 2.0f * y * z + 2.0f * x * w;
    out.m[8] = 2.0f * x * z + 2.0f * y * w;
    out.m[9] = 2.0f * y * z - 2.0f * x * w;
    out.m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    out.m[15] = 1.0f;
}
