/*
 * Implements the matrix products, component-wise bounds, length and JSON parts of the 3-vector.
 * Points and directions share TransformHomogeneous and differ only in the w they pass, which
 * scales the translation column.
 */
#include "Code/Core/OZVector3.h"

#include "Code/Core/OZGeometryJson.h"
#include "Code/Core/OZMatrix3.h"
#include "Code/Core/OZMatrix4.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>

void OZVector3::TransformPoint(const OZMatrix4& m)
{
    // With w = 1 the translation is added in full; the returned w' is dropped, so no perspective
    // divide takes place.
    TransformHomogeneous(m, 1.0f);
}

void OZVector3::TransformNormal(const OZMatrix4& m)
{
    TransformHomogeneous(m, 0.0f);
}

float OZVector3::TransformHomogeneous(const OZMatrix4& m, float w)
{
    // All three rows read the old components, so they are saved before x is overwritten.
    float px = x;
    float py = y;
    float pz = z;
    x = m[0] * px + m[4] * py + m[8] * pz + m[12] * w;
    y = m[1] * px + m[5] * py + m[9] * pz + m[13] * w;
    z = m[2] * px + m[6] * py + m[10] * pz + m[14] * w;
    return m[3] * px + m[7] * py + m[11] * pz + m[15] * w;
}

void OZVector3::TransformByMatrix3(const OZMatrix3& m)
{
    float px = x;
    float py = y;
    float pz = z;
    x = m[0] * px + m[3] * py + m[6] * pz;
    y = m[1] * px + m[4] * py + m[7] * pz;
    z = m[2] * px + m[5] * py + m[8] * pz;
}

void OZVector3::SetMin(const OZVector3& other)
{
    // A NaN in the other vector leaves this component as it was, because the comparison is then
    // false.
    x = std::min(x, other.x);
    y = std::min(y, other.y);
    z = std::min(z, other.z);
}

void OZVector3::SetMax(const OZVector3& other)
{
    x = std::max(x, other.x);
    y = std::max(y, other.y);
    z = std::max(z, other.z);
}

float OZVector3::Length() const
{
    return std::sqrt(LengthSquared());
}

float OZVector3::Normalize()
{
    float length = Length();
    // Also false for a NaN length, which leaves the components undivided.
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

bool OZVector3::ReadJson(const Json::Value& value)
{
    float values[3];
    if (!OZGeometryJson::ReadFloats(value, values, 3, "OZVector3")) {
        return false;
    }
    x = values[0];
    y = values[1];
    z = values[2];
    return true;
}

void OZVector3::WriteJson(Json::Value& out) const
{
    const float values[3] = {x, y, z};
    OZGeometryJson::WriteFloats(out, values, 3);
}
