/*
 * Converts a label outline to and from JSON; reading falls back to defaults field by field on
 * malformed input, while writing builds a complete object.
 */
#include "Code/UI/OZLabelOutlineInfo.h"

#include <json/json.h>

#include <cmath>

namespace {

const char kThickness[] = "Thickness";
const char kColor[] = "Color";

} // namespace

void OZLabelOutlineInfo::ReadJson(const Json::Value& json)
{
    // Reset ahead of the shape check, so a value that is not an object still leaves the thickness
    // at 0.
    mThickness = 0;
    if (!json.isObject()) {
        return;
    }
    if (const Json::Value* thickness = json.find(kThickness, kThickness + sizeof(kThickness) - 1);
        thickness != nullptr) {
        if (thickness->isNumeric()) {
            const double value = thickness->asDouble();
            // The range is tested before the cast because converting an out-of-range double to an
            // unsigned integer is undefined; 2.9 reads as 2, while -1 and 4294967296 read as 0.
            mThickness =
                std::isfinite(value) && value >= 0.0 && value < 4294967296.0 ? static_cast<uint32_t>(value) : 0u;
        }
    }
    if (const Json::Value* color = json.find(kColor, kColor + sizeof(kColor) - 1); color != nullptr) {
        mColor.ReadJson(*color);
    }
}

void OZLabelOutlineInfo::WriteJson(Json::Value& json) const
{
    json = Json::Value(Json::objectValue);
    json["Thickness"] = Json::Value(static_cast<Json::UInt>(mThickness));
    Json::Value color;
    mColor.WriteJson(color);
    json["Color"] = color;
}
