#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"

namespace Json {
class Value;
}
class OZBackgroundView;

/// One layer of a background view: its image, colour, corner radius and, for a
/// stretchable image, its border and margin. Registered value type
/// "OZBackgroundLayerStyle" read from {"TexName", "Color", "ColorMod",
/// "CornerRadius", "BorderSize", "MarginSize"} (each optional); two values never
/// compare equal and nothing is written back to JSON.
class OZBackgroundLayerStyle {
public:
    OZBackgroundLayerStyle() = default;
    virtual ~OZBackgroundLayerStyle() = default;
    OZBackgroundLayerStyle(const OZBackgroundLayerStyle&) = default;
    OZBackgroundLayerStyle& operator=(const OZBackgroundLayerStyle&) = default;

    /// Reads the members present; a member of the wrong kind keeps its default.
    void ReadJson(const Json::Value& json);
    /// Writes nothing.
    void WriteJson(Json::Value& json) const;
    /// Two layer styles never compare equal (not even a style and itself).
    bool operator==(const OZBackgroundLayerStyle&) const { return false; }
    bool operator!=(const OZBackgroundLayerStyle&) const { return true; }

    /// A view without layers (or an index at or past its layer count) gets a new
    /// layer at the end: a stretch view of "TexName" when "BorderSize" is not
    /// (0, 0), else an image view, coloured "Color", with the corner radius times
    /// the resolution scale. Otherwise layer `index` (every layer for -1) is
    /// recoloured: "ColorMod" below 0 darkens, above 0 brightens its recorded
    /// colour, 0 sets "Color".
    virtual void ApplyToBackgroundView(OZBackgroundView* view, int index) const;

    OZString mTexName;
    float mColorMod = 0.0f;
    OZColor mColor{255, 255, 255, 255};
    OZVector2 mBorderSize;
    OZVector2 mMarginSize;
    unsigned int mCornerRadius = 0;
};
