#include "Code/Core/OZAngle.h"

#include <cmath>

const OZAngle OZAngle::Zero(0.0f);
const OZAngle OZAngle::TenDegrees(0.17453292f);
const OZAngle OZAngle::QuarterPi(0.78539819f);
const OZAngle OZAngle::HalfPi(1.5707964f);
const OZAngle OZAngle::Pi(3.1415927f);
const OZAngle OZAngle::TwoPi(6.2831855f);

float OZAngle::WrapRadians(float radians)
{
    // An infinite angle would never leave the loops, and a huge one would take
    // millions of turns: reduce those first (exactly, by fmod).
    if (!std::isfinite(radians)) {
        return radians;
    }
    if (std::fabs(radians) > 1024.0f) {
        radians = std::fmod(radians, 6.2831855f);
    }
    while (radians > 3.1415927f) {
        radians -= 6.2831855f;
    }
    while (radians < -3.1415927f) {
        radians += 6.2831855f;
    }
    return radians;
}
