/*
 * Converts an OZSize to and from a two-element JSON array, reading into a local buffer first so
 * that a failed read changes neither member.
 */
#include "Code/Core/OZSize.h"

#include "Code/Core/OZGeometryJson.h"

#include <json/value.h>

bool OZSize::ReadJson(const Json::Value& value)
{
    float values[2];
    if (!OZGeometryJson::ReadFloats(value, values, 2, "OZSize")) {
        return false;
    }
    width = values[0];
    height = values[1];
    return true;
}

void OZSize::WriteJson(Json::Value& out) const
{
    const float values[2] = {width, height};
    OZGeometryJson::WriteFloats(out, values, 2);
}
