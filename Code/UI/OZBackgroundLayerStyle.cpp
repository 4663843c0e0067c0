/*
 * Reads the look of one layer from JSON and applies it to a background view in one of two ways.
 * Where the view has no layer at the index, it builds an image or stretch view and adds it.
 * Otherwise it only recolours, and the texture, border and corner radius of existing layers stay
 * as they are.
 */
#include "Code/UI/OZBackgroundLayerStyle.h"

#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZStretchView.h"

#include <json/json.h>

#include <cmath>

namespace {

const Json::Value* Member(const Json::Value& json, const char* name)
{
    // The result is null for an absent member, which keeps it apart from a member that is present
    // with a JSON null.
    return json.find(name, name + std::char_traits<char>::length(name));
}

} // namespace

void OZBackgroundLayerStyle::ReadJson(const Json::Value& json)
{
    if (!json.isObject()) {
        return;
    }
    if (const Json::Value* texName = Member(json, "TexName"); texName != nullptr && texName->isString()) {
        mTexName = texName->asString();
    }
    if (const Json::Value* colorMod = Member(json, "ColorMod"); colorMod != nullptr && colorMod->isNumeric()) {
        mColorMod = static_cast<float>(colorMod->asDouble());
    }
    if (const Json::Value* color = Member(json, "Color"); color != nullptr && !color->isNull()) {
        mColor.ReadJson(*color);
    }
    if (const Json::Value* radius = Member(json, "CornerRadius"); radius != nullptr && radius->isNumeric()) {
        // The range is checked before the cast because converting a double that does not fit an
        // unsigned is undefined. A fraction is cut off: 12.7 gives 12.
        const double value = radius->asDouble();
        // Negative, huge or not finite: no rounded corners.
        mCornerRadius = std::isfinite(value) && value >= 0.0 && value < 65536.0 ? static_cast<unsigned>(value) : 0u;
    }
    if (const Json::Value* border = Member(json, "BorderSize"); border != nullptr && !border->isNull()) {
        mBorderSize.ReadJson(*border);
    }
    if (const Json::Value* margin = Member(json, "MarginSize"); margin != nullptr && !margin->isNull()) {
        mMarginSize.ReadJson(*margin);
    }
}

void OZBackgroundLayerStyle::WriteJson(Json::Value& json) const
{
    (void)json;
}

void OZBackgroundLayerStyle::ApplyToBackgroundView(OZBackgroundView* view, int index) const
{
    if (view == nullptr) {
        return;
    }
    const size_t count = view->GetLayerCount();
    // An index past the end appends rather than leaving a gap: index 5 on a view with two layers
    // makes the layer at position 2. With -1 a new layer is made only when the view has none.
    if (count == 0 || (index != -1 && index >= 0 && static_cast<size_t>(index) >= count)) {
        OZImageView* layer = nullptr;
        if (mBorderSize.x != 0.0f || mBorderSize.y != 0.0f) {
            layer = new OZStretchView(OZRect::Unit, mTexName, mBorderSize, mMarginSize);
        } else {
            layer = new OZImageView(OZRect::Unit, mTexName);
        }
        if (mCornerRadius != 0) {
            // The scaled radius is cut to a whole number: 5 at a scale of 1.5 gives 7.
            layer->SetCornerRadius(
                static_cast<unsigned>(static_cast<float>(mCornerRadius) * OZView::GetResolutionScale()));
        }
        view->AddLayer(layer, mColor);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        if (index != -1 && static_cast<size_t>(index) != i) {
            continue;
        }
        OZColor color = mColor;
        if (mColorMod < 0.0f) {
            // The sign only picks the direction, so -0.25 darkens by 0.25. The start is the
            // recorded colour and SetLayerColor records the result, so a second application works
            // on the already darkened colour.
            color = view->GetLayerColor(i).Darkened(-mColorMod);
        } else if (mColorMod > 0.0f) {
            color = view->GetLayerColor(i).Brightened(mColorMod);
        }
        view->SetLayerColor(color, static_cast<int>(i));
    }
}
