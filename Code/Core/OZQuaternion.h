#pragma once

class OZMatrix4;

/// A rotation quaternion (x, y, z vector part, w scalar part). Default: identity
/// (0, 0, 0, 1).
class OZQuaternion {
public:
    constexpr OZQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr OZQuaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    /// The Hamilton product a b, divided by its length when that is not 0.
    static OZQuaternion Multiply(const OZQuaternion& a, const OZQuaternion& b);
    /// Spherical interpolation from a (t <= 0) to b (t >= 1) along the shorter arc;
    /// the result is normalised when its length is not 0.
    static OZQuaternion Slerp(const OZQuaternion& a, const OZQuaternion& b, float t);

    /// The rotation matrix of this quaternion for column vectors.
    void GetMatrix(OZMatrix4& out) const;

    float Dot(const OZQuaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    float Length() const;
    /// Divides by the length unless it is 0.
    void Normalize();

    OZQuaternion operator-() const { return OZQuaternion(-x, -y, -z, -w); }
    bool operator==(const OZQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const OZQuaternion& o) const { return !(*this == o); }

    float x;
    float y;
    float z;
    float w;
};
