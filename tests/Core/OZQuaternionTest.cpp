/*
 * Checks the product, the matrix form and the spherical blend of quaternions. Most expected values
 * are rotations about z, where products add angles and blends divide them, so a result can be
 * stated as a single angle.
 */
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Core/OZVector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rotation by `radians` about z.
OZQuaternion AboutZ(float radians)
{
    // A unit quaternion holds the sine and cosine of half the angle, so 300 degrees is stored with
    // the cosine of 150, which is negative.
    return OZQuaternion(0, 0, std::sin(radians / 2), std::cos(radians / 2));
}

void ExpectNear(const OZQuaternion& got, const OZQuaternion& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.z, want.z, 1e-6f);
    EXPECT_NEAR(got.w, want.w, 1e-6f);
}

} // namespace

TEST(OZQuaternion, HamiltonProductIsNormalised)
{
    const OZQuaternion i(1, 0, 0, 0);
    const OZQuaternion j(0, 1, 0, 0);
    // The order of the factors matters: i times j is k, and j times i is -k.
    EXPECT_EQ(OZQuaternion::Multiply(i, j), OZQuaternion(0, 0, 1, 0));
    EXPECT_EQ(OZQuaternion::Multiply(j, i), OZQuaternion(0, 0, -1, 0));
    // The raw product has w = 2 * 2 = 4, which is then scaled to length 1.
    EXPECT_EQ(OZQuaternion::Multiply(OZQuaternion(0, 0, 0, 2), OZQuaternion(0, 0, 0, 2)), OZQuaternion(0, 0, 0, 1));
    EXPECT_EQ(OZQuaternion::Multiply(OZQuaternion(0, 0, 0, 0), j), OZQuaternion(0, 0, 0, 0)); // length 0 stays
    ExpectNear(OZQuaternion::Multiply(AboutZ(0.5f), AboutZ(0.25f)), AboutZ(0.75f));
}

TEST(OZQuaternion, MatrixRotatesColumnVectors)
{
    OZMatrix4 m;
    AboutZ(1.5707964f).GetMatrix(m);
    OZVector3 p(1, 0, 0);
    // A quarter turn takes the x axis to the y axis. With the matrix transposed, y would come out
    // as -1.
    p.TransformPoint(m);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[12], 0.0f);
}

TEST(OZQuaternion, Slerp)
{
    const OZQuaternion a = AboutZ(0.0f);
    const OZQuaternion b = AboutZ(1.0f);
    EXPECT_EQ(OZQuaternion::Slerp(a, b, 0.0f), a);
    // A blend factor outside 0 to 1 gives the nearer end itself, hence the exact comparison.
    EXPECT_EQ(OZQuaternion::Slerp(a, b, -1.0f), a);
    EXPECT_EQ(OZQuaternion::Slerp(a, b, 1.0f), b);
    EXPECT_EQ(OZQuaternion::Slerp(a, b, 2.0f), b);
    ExpectNear(OZQuaternion::Slerp(a, b, 0.25f), AboutZ(0.25f));
    // With equal ends the sine of the angle between them is 0, so the usual division by it is not
    // possible.
    EXPECT_EQ(OZQuaternion::Slerp(b, b, 0.5f), b); // theta 0

    // -b is the same rotation as b: the blend takes the shorter arc towards it.
    ExpectNear(OZQuaternion::Slerp(a, -b, 0.5f), AboutZ(0.5f));
    // A rotation by 300 degrees is -60 degrees the short way round.
    OZQuaternion far = AboutZ(5.2359877f); // w < 0: opposite hemisphere to a
    // Makes sure the case tests the sign flip: w is about -0.866. Halfway to -60 degrees is -30,
    // or -0.5235988 radians.
    ASSERT_LT(far.Dot(a), 0.0f);
    ExpectNear(OZQuaternion::Slerp(a, far, 0.5f), AboutZ(-0.5235988f));
}
