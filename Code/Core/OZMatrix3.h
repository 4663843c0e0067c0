#pragma once

class OZAngle;

/// A 3x3 float matrix, column-major: the element of column c, row r is at index
/// 3c + r. Default: identity.
class OZMatrix3 {
public:
    constexpr OZMatrix3() : m{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    constexpr OZMatrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8}
    {
    }

    /// The 2-D rotation by a: memory order {c, -s, 0, s, c, 0, 0, 0, 1}, which maps
    /// (x, y) to (c x + s y, -s x + c y) through the vectors' TransformByMatrix3.
    static OZMatrix3 CreateRotation(const OZAngle& a);

    float& operator[](int index) { return m[index]; }
    const float& operator[](int index) const { return m[index]; }

    bool operator==(const OZMatrix3& o) const;
    bool operator!=(const OZMatrix3& o) const { return !(*this == o); }

    float m[9];
};
