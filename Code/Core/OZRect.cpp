/*
 * Implements the rectangle operations that need more than a line: growing to cover another
 * rectangle, rotating, and JSON transfer. RotateBounds builds on GetRotatedCorners and keeps only
 * the extremes, so the turned shape itself is lost.
 */
#include "Code/Core/OZRect.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZGeometryJson.h"
#include "Code/Core/OZPolygon.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>

// The constexpr constructor lets both constants be initialised before any dynamic initialisation
// runs.
const OZRect OZRect::Zero(0.0f, 0.0f, 0.0f, 0.0f);
const OZRect OZRect::Unit(0.0f, 0.0f, 1.0f, 1.0f);

void OZRect::Union(const OZRect& other)
{
    if (other.x < x) {
        // Widen before moving x, so the far edge stays put: x = 2, width = 3 joined with other.x =
        // 0 gives width 5, x 0, far edge still 5.
        width += x - other.x;
        x = other.x;
    }
    if (other.y < y) {
        height += y - other.y;
        y = other.y;
    }
    float otherMaxX = other.x + other.width;
    if (otherMaxX > x + width) {
        width += otherMaxX - (x + width);
    }
    float otherMaxY = other.y + other.height;
    if (otherMaxY > y + height) {
        height += otherMaxY - (y + height);
    }
}

OZPolygon OZRect::GetRotatedCorners(const OZAngle& a) const
{
    float radians = a.GetRadians();
    float c = std::cos(radians);
    float s = std::sin(radians);
    const OZVector2 corners[4] = {OZVector2(x, y), OZVector2(x, y + height), OZVector2(x + width, y + height),
                                  OZVector2(x + width, y)};
    OZPolygon polygon;
    polygon.mPoints.Reserve(4);
    for (const OZVector2& p : corners) {
        // With c = 0 and s = 1, (1, 0) goes to (0, -1).
        polygon.mPoints.Append(OZVector2(c * p.x + s * p.y, c * p.y - s * p.x));
    }
    return polygon;
}

void OZRect::RotateBounds(const OZAngle& a)
{
    OZPolygon corners = GetRotatedCorners(a);
    // Opposite float extremes let the first corner replace all four. A quarter turn (c = 0, s = 1)
    // of (0, 0, 1, 1) gives (0, -1, 1, 1).
    float minX = 3.4028235e38f;
    float minY = 3.4028235e38f;
    float maxX = -3.4028235e38f;
    float maxY = -3.4028235e38f;
    for (const OZVector2& p : corners.mPoints) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    x = minX;
    y = minY;
    width = maxX - minX;
    height = maxY - minY;
}

bool OZRect::ReadJson(const Json::Value& value)
{
    // Read into a local array so that a failed read touches no member.
    float values[4];
    if (!OZGeometryJson::ReadFloats(value, values, 4, "OZRect")) {
        return false;
    }
    x = values[0];
    y = values[1];
    width = values[2];
    height = values[3];
    return true;
}

void OZRect::WriteJson(Json::Value& out) const
{
    const float values[4] = {x, y, width, height};
    OZGeometryJson::WriteFloats(out, values, 4);
}
