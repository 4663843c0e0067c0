/*
 * Implements the parts of the 2-vector that need trigonometry, matrices, square roots or JSON. The
 * matrix products work in place on column-major arrays, and GetNormalized runs Normalize on a
 * copy.
 */
#include "Code/Core/OZVector2.h"

#include "Code/Core/OZGeometryJson.h"
#include "Code/Core/OZMatrix3.h"
#include "Code/Core/OZMatrix4.h"

#include <json/value.h>

#include <cmath>

const OZVector2 OZVector2::Zero(0.0f, 0.0f);

OZVector2 OZVector2::FromAngle(const OZAngle& angle)
{
    float radians = angle.GetRadians();
    return OZVector2(std::cos(radians), std::sin(radians));
}

OZAngle OZVector2::GetAngle() const
{
    return OZAngle(OZAngle::WrapRadians(std::atan2(y, x)), OZAngle::Radians);
}

float OZVector2::GetAngleTo(const OZVector2& other) const
{
    // Wrapping matters because the raw difference can exceed half a turn: from -170 to 170 degrees
    // it is 340, which becomes -20.
    return OZAngle::WrapRadians(std::atan2(other.y, other.x) - std::atan2(y, x));
}

void OZVector2::TransformPoint(const OZMatrix4& m)
{
    // Saved because the second row still needs the old x after the first assignment.
    float px = x;
    float py = y;
    x = m[0] * px + m[4] * py + m[12];
    y = m[1] * px + m[5] * py + m[13];
}

void OZVector2::TransformByMatrix3(const OZMatrix3& m)
{
    float px = x;
    float py = y;
    // Elements 6 and 7 are not read, so a translation held there has no effect.
    x = m[0] * px + m[3] * py;
    y = m[1] * px + m[4] * py;
}

float OZVector2::Length() const
{
    return std::sqrt(LengthSquared());
}

float OZVector2::Normalize()
{
    float length = Length();
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
    return length;
}

OZVector2 OZVector2::GetNormalized() const
{
    OZVector2 copy(*this);
    copy.Normalize();
    return copy;
}

bool OZVector2::ReadJson(const Json::Value& value)
{
    float values[2];
    if (!OZGeometryJson::ReadFloats(value, values, 2, "OZVector2")) {
        return false;
    }
    x = values[0];
    y = values[1];
    return true;
}

void OZVector2::WriteJson(Json::Value& out) const
{
    const float values[2] = {x, y};
    OZGeometryJson::WriteFloats(out, values, 2);
}
