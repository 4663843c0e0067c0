#include "Game/Core/OZShape.h"

#include "Code/Data/OZJsonUtils.h"

#include <json/value.h>

namespace {

const char kPositions[] = "Positions";
const char kDimensions[] = "Dimensions";

} // namespace

bool OZShape::operator==(const OZShape& other) const
{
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
    const Json::Value* points = OZJsonUtils::FindMember(json, kPositions);
    if (points != nullptr && points->isArray()) {
        for (const Json::Value& element : *points) {
            OZVector2 point;
            if (!point.ReadJson(element)) {
                point = OZVector2();
            }
            mPositions.Append(point);
        }
    }
    const Json::Value* dimensions = OZJsonUtils::FindMember(json, kDimensions);
    if (dimensions != nullptr) {
        mDimensions.ReadJson(*dimensions);
    }
}

void OZShape::WriteJson(Json::Value& json) const
{
    if (!json.isObject()) {
        json = Json::Value(Json::objectValue);
    }
    Json::Value points(Json::arrayValue);
    for (const OZVector2& point : mPositions) {
        Json::Value element;
        point.WriteJson(element);
        points.append(element);
    }
    json[kPositions] = points;
    mDimensions.WriteJson(json[kDimensions]);
}
