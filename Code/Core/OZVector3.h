#pragma once

#include "Code/Core/OZVector2.h"

class OZMatrix3;
class OZMatrix4;
namespace Json {
class Value;
}

/// A float 3-vector (12 bytes, trivially copyable). Registered value type
/// "OZVector3"; JSON form [x, y, z].
class OZVector3 {
public:
    constexpr OZVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr OZVector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    /// (v.x, v.y, inZ).
    explicit constexpr OZVector3(const OZVector2& v, float inZ = 0.0f) : x(v.x), y(v.y), z(inZ) {}
    OZVector3(const OZVector3&) = default;
    OZVector3& operator=(const OZVector3&) = default;

    /// The point through m, in place: x' = m0 x + m4 y + m8 z + m12 and so on.
    void TransformPoint(const OZMatrix4& m);
    /// The direction through m, in place: as TransformPoint without the translation.
    void TransformNormal(const OZMatrix4& m);
    /// (x, y, z, w) through m, in place; returns w' = m3 x + m7 y + m11 z + m15 w.
    /// x, y and z are not divided by w'.
    float TransformHomogeneous(const OZMatrix4& m, float w);
    /// In place: x' = m[0] x + m[3] y + m[6] z, y' = m[1] x + m[4] y + m[7] z,
    /// z' = m[2] x + m[5] y + m[8] z.
    void TransformByMatrix3(const OZMatrix3& m);
    /// Component-wise minimum with the other vector, in place.
    void SetMin(const OZVector3& other);
    /// Component-wise maximum with the other vector, in place.
    void SetMax(const OZVector3& other);

    /// (x, y).
    OZVector2 XY() const { return OZVector2(x, y); }
    float Dot(const OZVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    OZVector3 Cross(const OZVector3& o) const
    {
        return OZVector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const;
    /// Scales to length 1 and returns the old length; a zero vector stays zero.
    float Normalize();

    OZVector3 operator+(const OZVector3& o) const { return OZVector3(x + o.x, y + o.y, z + o.z); }
    OZVector3 operator-(const OZVector3& o) const { return OZVector3(x - o.x, y - o.y, z - o.z); }
    OZVector3 operator-() const { return OZVector3(-x, -y, -z); }
    OZVector3 operator*(float f) const { return OZVector3(x * f, y * f, z * f); }
    OZVector3 operator/(float f) const { return OZVector3(x / f, y / f, z / f); }
    OZVector3& operator+=(const OZVector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    OZVector3& operator-=(const OZVector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    OZVector3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    bool operator==(const OZVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const OZVector3& o) const { return !(*this == o); }

    /// Reads [x, y, z] (elements 0..2, any JSON numbers). Anything else leaves the
    /// vector unchanged and returns false (logged unless the value is null).
    bool ReadJson(const Json::Value& value);
    /// Replaces `out` with [x, y, z] as reals.
    void WriteJson(Json::Value& out) const;

    float x;
    float y;
    float z;
};

inline OZVector3 operator*(float f, const OZVector3& v)
{
    return v * f;
}

static_assert(sizeof(OZVector3) == 12, "OZVector3 is three packed floats");
