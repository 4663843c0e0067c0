/*
 * Builds, multiplies and inverts column-major 4x4 transforms. The setters replace the whole matrix
 * instead of adding to it, so transforms are combined through Multiply, which the product
 * operators and SetProduct share. Products and inverses are built in a separate matrix and copied
 * at the end, which lets an operand be the destination.
 */
#include "Code/Core/OZMatrix4.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Core/OZVector3.h"

#include <cmath>
#include <cstring>

// The constexpr constructor makes this constant-initialised, so other static initialisers can
// already read it.
const OZMatrix4 OZMatrix4::Identity;

OZMatrix4::OZMatrix4(const float (&values)[16])
{
    std::memcpy(m, values, sizeof(m));
}

void OZMatrix4::SetIdentity()
{
    *this = OZMatrix4();
}

void OZMatrix4::SetTranslation(float x, float y, float z)
{
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void OZMatrix4::SetScale(float sx, float sy, float sz)
{
    SetIdentity();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
}

void OZMatrix4::SetRotationZ(const OZAngle& a)
{
    float radians = a.GetRadians();
    float c = std::cos(radians);
    float s = std::sin(radians);
    SetIdentity();
    m[0] = c;
    m[1] = -s;
    m[4] = s;
    m[5] = c;
}

// The quaternion is not normalised here, so one that is not of unit length gives a matrix that is
// no pure rotation. For z = w = 0.7071 and x = y = 0, m1 is -1 and m4 is 1, the same as
// SetRotationZ at 90 degrees.
void OZMatrix4::SetRotation(const OZQuaternion& q)
{
    float x = q.x;
    float y = q.y;
    float z = q.z;
    float w = q.w;
    std::memset(m, 0, sizeof(m));
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y - 2.0f * z * w;
    m[2] = 2.0f * x * z + 2.0f * y * w;
    m[4] = 2.0f * x * y + 2.0f * z * w;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z - 2.0f * x * w;
    m[8] = 2.0f * x * z - 2.0f * y * w;
    m[9] = 2.0f * y * z + 2.0f * x * w;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    m[15] = 1.0f;
}

// Each element is a row of a times a column of b. On column vectors b therefore acts first, so m
// *= t applies t before the old m.
OZMatrix4 OZMatrix4::Multiply(const OZMatrix4& a, const OZMatrix4& b)
{
    OZMatrix4 result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            }
            result.m[4 * column + row] = sum;
        }
    }
    return result;
}

OZMatrix4& OZMatrix4::operator*=(const OZMatrix4& other)
{
    *this = Multiply(*this, other);
    return *this;
}

// Applied to a column vector, the result performs a first and then b.
void OZMatrix4::SetProduct(const OZMatrix4& a, const OZMatrix4& b)
{
    *this = Multiply(b, a);
}

bool OZMatrix4::SetAffineInverse(const OZMatrix4& source)
{
    const float* s = source.m;
    // The six terms of the 3x3 determinant, summed by sign in double so that the
    // singularity test can compare the determinant with the size of its terms.
    const double terms[6] = {
        static_cast<double>(s[0]) * s[5] * s[10],  static_cast<double>(s[4]) * s[9] * s[2],
        static_cast<double>(s[8]) * s[1] * s[6],   -static_cast<double>(s[8]) * s[5] * s[2],
        -static_cast<double>(s[4]) * s[1] * s[10], -static_cast<double>(s[0]) * s[9] * s[6],
    };
    double pos = 0.0;
    double neg = 0.0;
    for (double term : terms) {
        if (term >= 0.0) {
            pos += term;
        } else {
            neg += term;
        }
    }
    double det = pos + neg;
    // pos - neg is the sum of the terms' magnitudes, so the test is relative and does not depend
    // on scale: a uniform scale of 0.001 has a determinant near 1e-9 but a ratio of 1, and is
    // inverted. Testing for zero first avoids 0 / 0 when every term is zero.
    if (det == 0.0 || std::fabs(det / (pos - neg)) < 1e-15) {
        return false;
    }
    double inv = 1.0 / det;

    // Element (row r, column c) of the 3x3 inverse is the cofactor of (c, r) over det.
    OZMatrix4 r;
    // The products are taken in double to limit rounding when nearly equal terms cancel; only the
    // finished element is narrowed to float.
    r.m[0] = static_cast<float>((s[5] * static_cast<double>(s[10]) - s[9] * static_cast<double>(s[6])) * inv);
    r.m[1] = static_cast<float>(-(s[1] * static_cast<double>(s[10]) - s[9] * static_cast<double>(s[2])) * inv);
    r.m[2] = static_cast<float>((s[1] * static_cast<double>(s[6]) - s[5] * static_cast<double>(s[2])) * inv);
    r.m[4] = static_cast<float>(-(s[4] * static_cast<double>(s[10]) - s[8] * static_cast<double>(s[6])) * inv);
    r.m[5] = static_cast<float>((s[0] * static_cast<double>(s[10]) - s[8] * static_cast<double>(s[2])) * inv);
    r.m[6] = static_cast<float>(-(s[0] * static_cast<double>(s[6]) - s[4] * static_cast<double>(s[2])) * inv);
    r.m[8] = static_cast<float>((s[4] * static_cast<double>(s[9]) - s[8] * static_cast<double>(s[5])) * inv);
    r.m[9] = static_cast<float>(-(s[0] * static_cast<double>(s[9]) - s[8] * static_cast<double>(s[1])) * inv);
    r.m[10] = static_cast<float>((s[0] * static_cast<double>(s[5]) - s[4] * static_cast<double>(s[1])) * inv);
    r.m[3] = 0.0f;
    r.m[7] = 0.0f;
    r.m[11] = 0.0f;
    r.m[15] = 1.0f;
    // The new translation is minus the inverted 3x3 part times the old translation, so these lines
    // need the elements above. A scale of 2 with translation 6 inverts to scale 0.5 and
    // translation -3.
    r.m[12] = -(s[12] * r.m[0] + s[13] * r.m[4] + s[14] * r.m[8]);
    r.m[13] = -(s[12] * r.m[1] + s[13] * r.m[5] + s[14] * r.m[9]);
    r.m[14] = -(s[12] * r.m[2] + s[13] * r.m[6] + s[14] * r.m[10]);
    *this = r;
    return true;
}

OZVector3 OZMatrix4::GetTranslation() const
{
    return OZVector3(m[12], m[13], m[14]);
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN does not equal even
// itself.
bool OZMatrix4::operator==(const OZMatrix4& o) const
{
    for (int i = 0; i < 16; ++i) {
        if (m[i] != o.m[i]) {
            return false;
        }
    }
    return true;
}
