/*
 * Checks 4x4 matrices stored as sixteen floats in column-major order, where element (row r, column
 * c) sits at index 4 * c + r and the translation at 12 to 14. Products are checked both on points
 * and on single elements, which pins down the operand order that each product form uses. Inverses
 * are checked by multiplying back and by exact values. Where equality is exact, the inputs are
 * small integers or powers of two that floats hold without rounding, or both sides come from the
 * same computation.
 */
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Core/OZVector3.h"

#include <gtest/gtest.h>

namespace {

// Compares element by element, so a failure names the index that is off.
void ExpectNear(const OZMatrix4& got, const OZMatrix4& want, float tolerance)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
    }
}

OZMatrix4 Translation(float x, float y, float z)
{
    OZMatrix4 m;
    m.SetTranslation(x, y, z);
    return m;
}

OZMatrix4 Scale(float x, float y, float z)
{
    OZMatrix4 m;
    m.SetScale(x, y, z);
    return m;
}

OZMatrix4 RotationZ(float degrees)
{
    OZMatrix4 m;
    m.SetRotationZ(OZAngle(degrees, OZAngle::Degrees));
    return m;
}

} // namespace

TEST(OZMatrix4, BuildersLayOutColumnMajor)
{
    EXPECT_EQ(OZMatrix4(), OZMatrix4::Identity);
    const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    EXPECT_EQ(Translation(4, 5, 6), OZMatrix4(translation));
    EXPECT_EQ(Translation(4, 5, 6).GetTranslation(), OZVector3(4, 5, 6));
    const float scale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    OZMatrix4 m = Translation(9, 9, 9);
    // Starting from a translation shows that SetScale resets the other elements; composing would
    // leave nonzero values at 12 to 14.
    m.SetScale(2, 3, 4); // replaces, not composes
    EXPECT_EQ(m, OZMatrix4(scale));
    m.SetIdentity();
    EXPECT_EQ(m, OZMatrix4::Identity);
}

TEST(OZMatrix4, MultiplyAppliesTheRightOperandFirst)
{
    // The point (1, 1, 1) becomes (2, 3, 4) by the scale and then (12, 23, 34) by the move. In the
    // reverse order below it is first (11, 21, 31), then (22, 63, 124).
    OZMatrix4 ts = OZMatrix4::Multiply(Translation(10, 20, 30), Scale(2, 3, 4));
    OZVector3 p(1, 1, 1);
    p.TransformPoint(ts);
    EXPECT_EQ(p, OZVector3(12, 23, 34)); // scaled, then moved

    OZMatrix4 st = OZMatrix4::Multiply(Scale(2, 3, 4), Translation(10, 20, 30));
    OZVector3 q(1, 1, 1);
    q.TransformPoint(st);
    EXPECT_EQ(q, OZVector3(22, 63, 124)); // moved, then scaled
}

TEST(OZMatrix4, ProductForms)
{
    // Neither matrix has any symmetry, so a swapped order or a transposed index changes the
    // result. The products are small whole numbers, exact in float.
    const float av[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    const float bv[16] = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 11, -12, 13, -14, 15, -16};
    OZMatrix4 a(av);
    OZMatrix4 b(bv);
    OZMatrix4 ab = OZMatrix4::Multiply(a, b);
    // Element (row 0, column 0) of a x b: row 0 of a with column 0 of b.
    EXPECT_EQ(ab[0], 2 * 1 + 11 * -2 + 23 * 3 + 41 * -4.0f);
    // Element (row 1, column 2): row 1 of a (3, 13, 29, 43) with column 2 of b.
    EXPECT_EQ(ab[9], 3 * 9 + 13 * -10 + 29 * 11 + 43 * -12.0f);

    OZMatrix4 product;
    product.SetProduct(a, b);
    // SetProduct takes its operands the other way round from Multiply: the first argument is the
    // transform applied first.
    EXPECT_EQ(product, OZMatrix4::Multiply(b, a));
    EXPECT_NE(product, ab);

    OZMatrix4 accumulated = a;
    accumulated *= b;
    EXPECT_EQ(accumulated, ab);
    EXPECT_EQ(a * b, ab);

    OZMatrix4 squared = a;
    // The product must be complete before the target is overwritten, or later elements would be
    // computed from new values.
    squared *= squared; // the operand is the target
    EXPECT_EQ(squared, OZMatrix4::Multiply(a, a));
}

TEST(OZMatrix4, AffineInverse)
{
    // Rotation combined with uneven scale gives a 3x3 part whose inverse is not simply its
    // transpose.
    OZMatrix4 m = OZMatrix4::Multiply(OZMatrix4::Multiply(Translation(3, -4, 5), RotationZ(30)), Scale(2, 0.5f, 4));
    OZMatrix4 inverse;
    ASSERT_TRUE(inverse.SetAffineInverse(m));
    ExpectNear(OZMatrix4::Multiply(m, inverse), OZMatrix4::Identity, 1e-6f);
    ExpectNear(OZMatrix4::Multiply(inverse, m), OZMatrix4::Identity, 1e-6f);
    // Indices 3, 7, 11 and 15 are the bottom row, which must be exactly 0, 0, 0, 1 rather than
    // merely close.
    EXPECT_EQ(inverse[3], 0.0f);
    EXPECT_EQ(inverse[7], 0.0f);
    EXPECT_EQ(inverse[11], 0.0f);
    EXPECT_EQ(inverse[15], 1.0f);

    // Binary-exact factors give an exact inverse.
    OZMatrix4 exact;
    // The scale inverts to 0.5, 0.25 and 2, and the translation to minus the old one times those:
    // -1 x 0.5, -2 x 0.25 and -4 x 2.
    ASSERT_TRUE(exact.SetAffineInverse(OZMatrix4::Multiply(Translation(1, 2, 4), Scale(2, 4, 0.5f))));
    const float want[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, -0.5f, -0.5f, -8, 1};
    EXPECT_EQ(exact, OZMatrix4(want));

    // The source may be the target.
    OZMatrix4 self = m;
    ASSERT_TRUE(self.SetAffineInverse(self));
    EXPECT_EQ(self, inverse);
}

TEST(OZMatrix4, SingularAffineInverseLeavesTheTargetUnchanged)
{
    // Column 2 is twice column 1 minus column 0, for instance 2 x 4 - 1 = 7.
    const float dependent[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1, 1}; // terms cancel exactly
    // These fractions are rounded, but doubling a float is exact, so column 1 is still precisely
    // twice column 0.
    const float third = 1.0f / 3, seventh = 1.0f / 7, eleventh = 1.0f / 11;
    const float doubled[16] = {third, seventh, eleventh, 0, 2 * third, 2 * seventh, 2 * eleventh, 0, 0, 0, 1,
                               0,     0,       0,        0, 1}; // column 1 = 2 x column 0
    const OZMatrix4 singular[] = {Scale(1, 0, 1), OZMatrix4(dependent), OZMatrix4(doubled)};
    for (const OZMatrix4& m : singular) {
        // A recognizable value, made anew for each matrix, so a partial write before the failure
        // would be noticed.
        OZMatrix4 target = Translation(7, 8, 9);
        EXPECT_FALSE(target.SetAffineInverse(m));
        EXPECT_EQ(target, Translation(7, 8, 9));
    }
}

TEST(OZMatrix4, QuaternionRotationIsTheTransposeOfGetMatrix)
{
    // The components are not of unit length (their squares add up to 0.95), hence the Normalize
    // call. A turn about a skew axis gives a matrix that differs from its transpose, so the two
    // layouts cannot be confused.
    OZQuaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    q.Normalize();
    OZMatrix4 fromQuaternion;
    q.GetMatrix(fromQuaternion);
    // The old translation must vanish, since the loops compare all sixteen elements.
    OZMatrix4 rotation = Translation(5, 5, 5);
    rotation.SetRotation(q);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(rotation[4 * c + r], fromQuaternion[4 * r + c]) << c << "," << r;
        }
    }
}
