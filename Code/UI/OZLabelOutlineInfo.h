#pragma once

#include "Code/Core/OZColor.h"

#include <cstdint>

namespace Json {
class Value;
}

/// One outline of a label: its thickness (units, times the content scale when
/// drawn) and its colour. A label's "Outline" property holds an array of these.
/// Registered value type "OZLabelOutlineInfo"; JSON {"Thickness": n, "Color": colour}.
class OZLabelOutlineInfo {
public:
    OZLabelOutlineInfo() = default;
    OZLabelOutlineInfo(uint32_t thickness, const OZColor& color) : mThickness(thickness), mColor(color) {}

    /// "Thickness" as an unsigned integer (0 when absent or not a number in
    /// range); "Color" only when present, else the colour stays.
    void ReadJson(const Json::Value& json);
    /// {"Thickness", "Color"}, both always.
    void WriteJson(Json::Value& json) const;

    bool operator==(const OZLabelOutlineInfo& o) const { return mThickness == o.mThickness && mColor == o.mColor; }
    bool operator!=(const OZLabelOutlineInfo& o) const { return !(*this == o); }

    uint32_t mThickness = 0;
    OZColor mColor;
};
