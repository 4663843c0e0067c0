#include "Code/Scene/OZPhysics.h"

#include "Code/Core/OZGeometryJson.h"
#include "Code/Core/OZLog.h"

#include <json/value.h>

#include <cmath>

namespace {

/// The factor a point component is divided by on read: a dimension that
/// would make points infinite or NaN leaves the axis as it is.
float Divisor(float dimension)
{
    return dimension != 0.0f && std::isfinite(dimension) ? dimension : 1.0f;
}

} // namespace

OZPhysics::OZPhysics(const OZPolygon& polygon) : mDimensions(1.0f, 1.0f)
{
    mPolygons.Append(polygon);
}

void OZPhysics::ReadJson(const Json::Value& value)
{
    if (!value.isObject()) {
        OZGeometryJson::LogMalformed(value, "OZPhysics", "an object with \"Polygons\" and \"Dimensions\"");
        return;
    }
    const Json::Value& polygons = value["Polygons"];
    if (polygons.isArray()) {
        for (Json::ArrayIndex i = 0; i < polygons.size(); ++i) {
            OZPolygon polygon;
            polygon.ReadJson(polygons[i]);
            mPolygons.Append(polygon);
        }
    } else {
        OZGeometryJson::LogMalformed(polygons, "OZPhysics", "an array of polygons");
    }
    if (value.isMember("Dimensions")) {
        mDimensions.ReadJson(value["Dimensions"]);
    }

    const OZVector2 divisor(Divisor(mDimensions.width), Divisor(mDimensions.height));
    if ((divisor.x != mDimensions.width || divisor.y != mDimensions.height) && !mPolygons.IsEmpty()) {
        OZLogOnce(OZLogLevel::Warning, "OZPhysics:dimensions",
                  "OZPhysics: polygons with dimensions (%g, %g) are kept undivided on a zero or non-finite axis",
                  mDimensions.width, mDimensions.height);
    }
    for (OZPolygon& polygon : mPolygons) {
        polygon.Divide(divisor);
    }
}

void OZPhysics::WriteJson(Json::Value& out) const
{
    out = Json::Value(Json::objectValue);
    const OZVector2 factor(Divisor(mDimensions.width), Divisor(mDimensions.height));
    Json::Value& polygons = out["Polygons"];
    polygons = Json::Value(Json::arrayValue);
    for (const OZPolygon& polygon : mPolygons) {
        OZPolygon scaled(polygon);
        scaled.Scale(factor);
        Json::Value points;
        scaled.WriteJson(points);
        polygons.append(points);
    }
    mDimensions.WriteJson(out["Dimensions"]);
}
