#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZSize.h"

namespace Json {
class Value;
}

/// The shapes of a physics body: polygons whose points are fractions of
/// `mDimensions` (the size of the image they were traced on). A polygon
/// fixture scales them by its size. Registered value type "OZPhysics"; JSON
/// form {"Polygons": [[[x, y], ...], ...], "Dimensions": [width, height]} with
/// the points in the units of the dimensions. Copying copies every polygon.
class OZPhysics {
public:
    /// No polygons, dimensions (0, 0).
    OZPhysics() = default;
    /// One copy of the polygon, dimensions (1, 1).
    explicit OZPhysics(const OZPolygon& polygon);

    /// Appends the polygons of "Polygons" (when present and not null), reads
    /// "Dimensions" (when present), then divides every point held by the
    /// dimensions. A zero or non-finite width or height divides nothing on its
    /// axis (logged once). Other members are ignored; a value that is not an
    /// object reads nothing (logged unless null).
    void ReadJson(const Json::Value& value);
    /// Writes "Polygons" with the points multiplied back by the dimensions (the
    /// axes ReadJson divided), and "Dimensions", so that reading it back gives
    /// the same value.
    void WriteJson(Json::Value& out) const;

    /// Exactly equal: the same polygons with the same points in order, and the
    /// same dimensions.
    bool operator==(const OZPhysics& other) const
    {
        return mDimensions == other.mDimensions && mPolygons == other.mPolygons;
    }
    bool operator!=(const OZPhysics& other) const { return !(*this == other); }

    OZArray<OZPolygon> mPolygons;
    OZSize mDimensions;
};
