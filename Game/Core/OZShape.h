#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"

namespace Json {
class Value;
}

/// The game's value type: a named 2-D shape given by its corner points in order
/// and a width and height (an entry of the info file "Shapes"). Registered with
/// the value-type factory under "OZShape". Its JSON form is an object with
/// "Positions" (an array of [x, y] points) and "Dimensions" ([width, height]).
/// A plain record: copying copies every point.
class OZShape {
public:
    OZShape() = default;

    /// Two shapes are equal when their point lists are equal point by point and
    /// their dimensions are equal, every number compared exactly.
    bool operator==(const OZShape& other) const;
    bool operator!=(const OZShape& other) const { return !(*this == other); }

    /// Appends the points of "Positions" (nothing when it is absent, null or not
    /// an array; an element that is not a point reads as (0, 0)) and takes
    /// "Dimensions" only when present. Never throws.
    void ReadJson(const Json::Value& json);
    /// Writes "Positions" (an empty array for no points) and "Dimensions".
    void WriteJson(Json::Value& json) const;

    OZArray<OZVector2> mPositions;
    OZSize mDimensions;
};
