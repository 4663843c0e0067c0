// Every 2-D rotation of the engine follows one convention: angle a maps (x, y) to
// (cos a x + sin a y, -sin a x + cos a y). These tests hold each rotating operation
// to it.
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZMatrix3.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Works the convention out straight from sine and cosine, without the engine's matrices, so that
// it can judge them. The sums are done in double and narrowed at the end. For 90 degrees, (1, 0)
// gives (0, -1).
OZVector2 Expected(const OZAngle& a, const OZVector2& p)
{
    double r = a.GetRadians();
    return OZVector2(static_cast<float>(std::cos(r) * p.x + std::sin(r) * p.y),
                     static_cast<float>(-std::sin(r) * p.x + std::cos(r) * p.y));
}

// Mixes both units, a negative angle and a half turn; an angle built without a unit is in radians.
const OZAngle kAngles[] = {OZAngle(90.0f, OZAngle::Degrees), OZAngle(-45.0f, OZAngle::Degrees), OZAngle(0.5f),
                           OZAngle(3.0f), OZAngle(180.0f, OZAngle::Degrees)};
const OZVector2 kPoints[] = {OZVector2(1, 0), OZVector2(0, 1), OZVector2(2.5f, -3), OZVector2(-1, -1)};

} // namespace

// The expected values are written out by hand, so this case pins the direction of rotation without
// relying on Expected.
TEST(OZRotation, NinetyDegreesMapsXToMinusYAndYToX)
{
    OZMatrix4 m;
    m.SetRotationZ(OZAngle(90.0f, OZAngle::Degrees));
    OZVector2 x(1, 0);
    OZVector2 y(0, 1);
    x.TransformPoint(m);
    y.TransformPoint(m);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, -1.0f, 1e-6f);
    EXPECT_NEAR(y.x, 1.0f, 1e-6f);
    EXPECT_NEAR(y.y, 0.0f, 1e-6f);
}

TEST(OZRotation, EveryRotatingOperationFollowsTheConvention)
{
    for (const OZAngle& a : kAngles) {
        OZMatrix4 m4;
        m4.SetRotationZ(a);
        OZMatrix3 m3 = OZMatrix3::CreateRotation(a);
        OZPolygon polygon;
        for (const OZVector2& p : kPoints) {
            polygon.mPoints.Append(p);
        }
        polygon.Rotate(a);
        // The points were appended in the order of kPoints, so polygon[i] belongs to kPoints[i].
        // The limit 4 is the size of kPoints and has to change with it.
        for (size_t i = 0; i < 4; ++i) {
            const OZVector2& p = kPoints[i];
            OZVector2 want = Expected(a, p);
            OZVector2 through4 = p;
            through4.TransformPoint(m4);
            OZVector2 through3 = p;
            through3.TransformByMatrix3(m3);
            // With no width or height the corners all fall on p, so the first rotated corner is p
            // turned about the origin.
            OZRect point(p.x, p.y, 0, 0);
            OZVector2 corner = point.GetRotatedCorners(a)[0];
            const OZVector2 results[] = {through4, through3, polygon[i], corner};
            for (const OZVector2& got : results) {
                EXPECT_NEAR(got.x, want.x, 1e-5f) << "angle " << a.mValue << " point " << i;
                EXPECT_NEAR(got.y, want.y, 1e-5f) << "angle " << a.mValue << " point " << i;
            }
        }
    }
}

TEST(OZRotation, MatrixLayouts)
{
    OZAngle a(0.5f);
    float c = std::cos(0.5f);
    float s = std::sin(0.5f);
    // Points multiply from the left as rows: x' = x * c + y * s and y' = x * -s + y * c. The minus
    // sign therefore stands in the first row, where the column-vector form of the same rotation
    // has it in the second.
    EXPECT_EQ(OZMatrix3::CreateRotation(a), OZMatrix3(c, -s, 0, s, c, 0, 0, 0, 1));
    OZMatrix4 m;
    // A leftover translation must disappear, which shows that SetRotationZ writes the whole matrix
    // and not just the four rotation cells.
    m.m[14] = 7.0f;
    m.SetRotationZ(a);
    const float want[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(m, OZMatrix4(want));
}

TEST(OZAngle, UnitsAndConversions)
{
    EXPECT_FLOAT_EQ(OZAngle(180.0f, OZAngle::Degrees).GetRadians(), 180.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(OZAngle(2.0f, 7).GetRadians(), 2.0f); // any unit but 1 is radians
    EXPECT_FLOAT_EQ(OZAngle(1.0f).GetDegrees(), 57.295776f);
    EXPECT_EQ(OZAngle::Zero.mValue, 0.0f);
    EXPECT_EQ(OZAngle::Zero.mUnits, 0);
    EXPECT_FLOAT_EQ(OZAngle::TenDegrees.mValue, 0.17453292f);
    EXPECT_FLOAT_EQ(OZAngle::QuarterPi.mValue, 0.78539816f);
    EXPECT_FLOAT_EQ(OZAngle::HalfPi.mValue, 1.5707963f);
    EXPECT_FLOAT_EQ(OZAngle::Pi.mValue, 3.1415927f);
    EXPECT_FLOAT_EQ(OZAngle::TwoPi.mValue, 6.2831855f);
}

TEST(OZAngle, WrapRadians)
{
    // Results lie between -pi and pi, and pi itself is kept. 4 loses one turn and becomes about
    // -2.283; 20 loses three turns and becomes about 1.150.
    struct Case {
        float in;
        float out;
    } cases[] = {{0.0f, 0.0f},
                 {3.0f, 3.0f},
                 {3.1415927f, 3.1415927f},
                 {4.0f, 4.0f - 6.2831855f},
                 {-4.0f, -4.0f + 6.2831855f},
                 {20.0f, 20.0f - 3 * 6.2831855f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(OZAngle::WrapRadians(c.in), c.out, 1e-5f) << c.in;
    }
    // Huge and infinite angles must not spin forever.
    float huge = OZAngle::WrapRadians(1e30f);
    // Neighbouring floats near 1e30 lie much further apart than 2 pi, so taking off one turn at a
    // time would not change the value. The range of the result is checked, not its exact value.
    EXPECT_GE(huge, -3.1415927f);
    EXPECT_LE(huge, 3.1415927f);
    EXPECT_TRUE(std::isinf(OZAngle::WrapRadians(INFINITY)));
    EXPECT_TRUE(std::isnan(OZAngle::WrapRadians(NAN)));
}

// The angle is that of the target minus that of the vector itself, wrapped. From pi - 0.0001 to
// -pi + 0.0001 the plain difference is -2 pi + 0.0002, which wraps to 0.0002.
TEST(OZVector2, AnglesAreWrapped)
{
    // Just below the negative x axis is close to -pi, not +pi.
    EXPECT_NEAR(OZVector2(1, 0).GetAngleTo(OZVector2(-1, -0.0001f)), -3.1414926f, 1e-5f);
    // Crossing the negative x axis is a small turn, not a whole one.
    EXPECT_NEAR(OZVector2(-1, 0.0001f).GetAngleTo(OZVector2(-1, -0.0001f)), 0.0002f, 1e-5f);
    EXPECT_NEAR(OZVector2(1, 0).GetAngleTo(OZVector2(0, 1)), 1.5707964f, 1e-6f);
    EXPECT_NEAR(OZVector2(0, 1).GetAngleTo(OZVector2(1, 0)), -1.5707964f, 1e-6f);

    OZAngle a = OZVector2(0, -2).GetAngle();
    EXPECT_EQ(a.mUnits, 0);
    EXPECT_FLOAT_EQ(a.mValue, -1.5707964f);
    EXPECT_FLOAT_EQ(OZVector2(-1, 0).GetAngle().mValue, 3.1415927f);

    // FromAngle gives (cos a, sin a), so 90 degrees points to +y. Turning (1, 0) by the same angle
    // under the rotation convention gives -y, so the two are not interchangeable.
    OZVector2 d = OZVector2::FromAngle(OZAngle(90.0f, OZAngle::Degrees));
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d.y, 1.0f, 1e-6f);
}
