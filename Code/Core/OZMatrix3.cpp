/*
 * Builds 2-D rotations in column-major order and compares matrices exactly.
 */
#include "Code/Core/OZMatrix3.h"

#include "Code/Core/OZAngle.h"

#include <cmath>

OZMatrix3 OZMatrix3::CreateRotation(const OZAngle& a)
{
    float radians = a.GetRadians();
    float c = std::cos(radians);
    float s = std::sin(radians);
    // At 90 degrees c is about 0 and s is 1, so (1, 0) maps to (0, -1).
    return OZMatrix3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

bool OZMatrix3::operator==(const OZMatrix3& o) const
{
    for (int i = 0; i < 9; ++i) {
        if (m[i] != o.m[i]) {
            return false;
        }
    }
    return true;
}
