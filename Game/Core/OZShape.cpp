/*
 * Compares shapes and converts them to and from JSON, reading and writing through the same two
 * keys.
 */
#include "Game/Core/OZShape.h"

#include "Code/Data/OZJsonUtils.h"

#include <json/value.h>

namespace {

const char kPositions[] = "Positions";
const char kDimensions[] = "Dimensions";

} // namespace

bool OZShape::operator==(const OZShape& other) const
{
    // Equal sizes must be settled first, as the loop indexes both lists by this one's size.
    if (mPositions.Size() != other.mPositions.Size()) {
        return false;
    }
    for (size_t i = 0; i < mPositions.Size(); ++i) {
        if (!(mPositions[i] == other.mPositions[i])) {
            return false;
        }
    }
    return mDimensions == other.mDimensions;
}

void OZShape::ReadJson(const Json::Value& json)
{
    OZJsonUtils::GetPointArray(json, kPositions, mPositions);
    OZJsonUtils::GetSize(json, kDimensions, mDimensions);
}

void OZShape::WriteJson(Json::Value& json) const
{
    // A value of another kind is replaced by an empty object, since jsoncpp takes named members
    // only on an object or null; an existing object keeps its other members.
    if (!json.isObject()) {
        json = Json::Value(Json::objectValue);
    }
    OZJsonUtils::SetPointArray(json, kPositions, mPositions);
    OZJsonUtils::SetSize(json, kDimensions, mDimensions);
}
