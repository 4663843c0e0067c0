/*
 * Holds image layers under one host child and remembers a colour for each. The layer and colour
 * arrays run in parallel: AddLayer appends to both and the colour setters write both, so an index
 * that is valid in one is valid in the other. Layer styles work through these methods and read the
 * recorded colour to darken or brighten it.
 */
#include "Code/UI/OZBackgroundView.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewStyle.h"

OZBackgroundView::OZBackgroundView() : OZBackgroundView(OZRect::Unit, OZStyleName::Default()) {}

OZBackgroundView::OZBackgroundView(const OZRect& frame, const OZHashKey& styleName)
    : OZView(frame), mpLayerHost(new OZView(OZRect::Unit))
{
    mStyleName = styleName;
    AddChild(mpLayerHost);
}

// Both arrays start empty, so the first layer style applied to the copy adds a layer instead of
// recolouring one.
OZBackgroundView::OZBackgroundView(const OZBackgroundView& other) : OZView(other), mpLayerHost(new OZView(OZRect::Unit))
{
    AddChild(mpLayerHost);
}

void OZBackgroundView::SetContentMode(int mode)
{
    mContentMode = mode;
    for (OZImageView* layer : mLayers) {
        layer->SetContentMode(mode);
    }
}

void OZBackgroundView::ApplyUIStyle(OZUIStyle* style)
{
    if (style == nullptr) {
        return;
    }
    if (OZViewStyle* found = style->FindStyle(OZClassKeyOf<OZBackgroundView>(), mStyleName)) {
        found->Apply(this);
    }
}

void OZBackgroundView::AddLayer(OZImageView* layer, const OZColor& color)
{
    if (layer == nullptr) {
        return;
    }
    mLayers.Append(layer);
    layer->SetColor(color);
    mLayerColors.Append(color);
    mpLayerHost->AddChild(layer);
}

void OZBackgroundView::SetColor(const OZColor& color)
{
    for (size_t i = 0; i < mLayers.Size(); ++i) {
        mLayers[i]->SetColor(color);
        mLayerColors[i] = color;
    }
}

void OZBackgroundView::SetLayerColor(const OZColor& color, int index)
{
    // Has to come before the range check, which would drop -1 as a negative index.
    if (index == -1) {
        SetColor(color);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= mLayers.Size()) {
        return;
    }
    mLayers[static_cast<size_t>(index)]->SetColor(color);
    mLayerColors[static_cast<size_t>(index)] = color;
}
