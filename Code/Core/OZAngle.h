#pragma once

#include <cstdint>

/// An angle with its unit: `mUnits` 1 means degrees, any other value radians (0 is
/// the code written for radians). Plain value, 8 bytes.
class OZAngle {
public:
    enum : int32_t { Radians = 0, Degrees = 1 };

    /// Degrees to radians, the factor used wherever a degree angle is converted.
    static constexpr float kDegreesToRadians = 0.017453292f;
    /// Radians to degrees.
    static constexpr float kRadiansToDegrees = 57.295776f;

    constexpr OZAngle() : mValue(0.0f), mUnits(Radians) {}
    explicit constexpr OZAngle(float value, int32_t units = Radians) : mValue(value), mUnits(units) {}

    static constexpr OZAngle FromRadians(float radians) { return OZAngle(radians, Radians); }
    static constexpr OZAngle FromDegrees(float degrees) { return OZAngle(degrees, Degrees); }

    bool IsDegrees() const { return mUnits == Degrees; }
    /// The value in radians (degrees times 0.017453292).
    float GetRadians() const { return mUnits == Degrees ? mValue * kDegreesToRadians : mValue; }
    /// The value in degrees (radians times 57.295776).
    float GetDegrees() const { return mUnits == Degrees ? mValue : mValue * kRadiansToDegrees; }

    /// Brings a radian angle into [-pi, pi]: 6.2831855 is subtracted while it is above
    /// 3.1415927, then added while it is below -3.1415927. Infinite and NaN values
    /// come back unchanged.
    static float WrapRadians(float radians);

    /// Same unit code and same value.
    bool operator==(const OZAngle& other) const { return mUnits == other.mUnits && mValue == other.mValue; }
    bool operator!=(const OZAngle& other) const { return !(*this == other); }

    float mValue;
    int32_t mUnits;

    /// 0 radians.
    static const OZAngle Zero;
    /// 0.17453292 radians (ten degrees).
    static const OZAngle TenDegrees;
    /// pi / 4 radians.
    static const OZAngle QuarterPi;
    /// pi / 2 radians.
    static const OZAngle HalfPi;
    /// pi radians.
    static const OZAngle Pi;
    /// 2 pi radians.
    static const OZAngle TwoPi;
};
