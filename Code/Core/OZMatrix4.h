#pragma once

class OZAngle;
class OZQuaternion;
class OZVector3;

/// A 4x4 float matrix, column-major (the element of column c, row r is at index
/// 4c + r; the translation is in m12, m13, m14), multiplying column vectors.
/// Default: identity.
class OZMatrix4 {
public:
    constexpr OZMatrix4()
        : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}
    {
    }
    /// From 16 floats in memory order.
    explicit OZMatrix4(const float (&values)[16]);

    void SetIdentity();
    /// Identity with m12, m13, m14 = x, y, z.
    void SetTranslation(float x, float y, float z);
    /// The diagonal (sx, sy, sz, 1).
    void SetScale(float sx, float sy, float sz);
    /// Identity except m0 = c, m1 = -s, m4 = s, m5 = c: maps (x, y) to
    /// (c x + s y, -s x + c y), the engine's one 2-D rotation convention.
    void SetRotationZ(const OZAngle& a);
    /// The rotation of a unit quaternion, laid out as the transpose of
    /// OZQuaternion::GetMatrix.
    void SetRotation(const OZQuaternion& q);

    /// a x b.
    static OZMatrix4 Multiply(const OZMatrix4& a, const OZMatrix4& b);
    /// this = this x m.
    OZMatrix4& operator*=(const OZMatrix4& other);
    /// this x other.
    OZMatrix4 operator*(const OZMatrix4& other) const { return Multiply(*this, other); }
    /// this = b x a: note the reversed operand order.
    void SetProduct(const OZMatrix4& a, const OZMatrix4& b);
    /// The inverse of an affine matrix (3x3 part and translation; the bottom row is
    /// taken as 0, 0, 0, 1). False, with this matrix unchanged, when the 3x3 part is
    /// singular. The source may be this matrix.
    bool SetAffineInverse(const OZMatrix4& source);

    /// (m12, m13, m14).
    OZVector3 GetTranslation() const;

    float& operator[](int index) { return m[index]; }
    const float& operator[](int index) const { return m[index]; }

    bool operator==(const OZMatrix4& o) const;
    bool operator!=(const OZMatrix4& o) const { return !(*this == o); }

    float m[16];

    static const OZMatrix4 Identity;
};
