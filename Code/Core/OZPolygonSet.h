#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZPolygon.h"

/// The polygon list of a physics fixture definition: polygons, then two floats
/// whose meaning the physics fixture code gives (both 1 after construction).
class OZPolygonSet {
public:
    OZPolygonSet() = default;
    /// A set holding one copy of the polygon.
    explicit OZPolygonSet(const OZPolygon& points);

    OZArray<OZPolygon> mPolygons;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};
