#pragma once

#include "Code/Core/OZAngle.h"

class OZMatrix3;
class OZMatrix4;
namespace Json {
class Value;
}

/// A float 2-vector (8 bytes, trivially copyable). Registered value type "OZVector2";
/// JSON form [x, y].
class OZVector2 {
public:
    constexpr OZVector2() : x(0.0f), y(0.0f) {}
    constexpr OZVector2(float inX, float inY) : x(inX), y(inY) {}
    OZVector2(const OZVector2&) = default;
    OZVector2& operator=(const OZVector2&) = default;

    /// (cos a, sin a), a taken in radians (degree angles are converted).
    static OZVector2 FromAngle(const OZAngle& angle);
    /// atan2(y, x) in radians (unit 0), wrapped into [-pi, pi].
    OZAngle GetAngle() const;
    /// Radians from this direction to the other one: atan2(other) - atan2(this),
    /// wrapped into [-pi, pi].
    float GetAngleTo(const OZVector2& other) const;

    /// In place: x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13.
    void TransformPoint(const OZMatrix4& m);
    /// In place: x' = m[0] x + m[3] y, y' = m[1] x + m[4] y.
    void TransformByMatrix3(const OZMatrix3& m);

    float Dot(const OZVector2& other) const { return x * other.x + y * other.y; }
    /// z of the 3-D cross product: x other.y - y other.x.
    float Cross(const OZVector2& other) const { return x * other.y - y * other.x; }
    float LengthSquared() const { return x * x + y * y; }
    float Length() const;
    float DistanceSquared(const OZVector2& other) const { return (other - *this).LengthSquared(); }
    float Distance(const OZVector2& other) const { return (other - *this).Length(); }
    /// Scales to length 1 and returns the old length; a zero vector stays zero.
    float Normalize();
    /// A unit copy (zero for a zero vector).
    OZVector2 GetNormalized() const;

    OZVector2 operator+(const OZVector2& o) const { return OZVector2(x + o.x, y + o.y); }
    OZVector2 operator-(const OZVector2& o) const { return OZVector2(x - o.x, y - o.y); }
    OZVector2 operator-() const { return OZVector2(-x, -y); }
    OZVector2 operator*(float f) const { return OZVector2(x * f, y * f); }
    OZVector2 operator/(float f) const { return OZVector2(x / f, y / f); }
    OZVector2& operator+=(const OZVector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    OZVector2& operator-=(const OZVector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    OZVector2& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    OZVector2& operator/=(float f)
    {
        x /= f;
        y /= f;
        return *this;
    }
    bool operator==(const OZVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const OZVector2& o) const { return !(*this == o); }

    /// Reads [x, y] (elements 0 and 1, any JSON numbers). Anything else leaves the
    /// vector unchanged and returns false (logged unless the value is null).
    bool ReadJson(const Json::Value& value);
    /// Replaces `out` with [x, y] as reals.
    void WriteJson(Json::Value& out) const;

    float x;
    float y;

    /// (0, 0).
    static const OZVector2 Zero;
};

inline OZVector2 operator*(float f, const OZVector2& v)
{
    return v * f;
}

static_assert(sizeof(OZVector2) == 8, "OZVector2 is copied as 8 bytes");
