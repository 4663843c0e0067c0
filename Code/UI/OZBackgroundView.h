#pragma once

#include "Code/Core/OZColor.h"
#include "Code/UI/OZView.h"

class OZImageView;

/// A view made of stacked image layers, each an image view (or a stretch view)
/// that fills the background view and has its own colour. Background styles make
/// the layers on their first application and recolour them afterwards (a
/// button's pressed look, for example). Every button has one as its first child.
/// Main thread only.
class OZBackgroundView : public OZView {
public:
    /// The unit frame and the style "Default": the view factory's default.
    OZBackgroundView();
    /// An empty layer host of the unit frame as the only child; `styleName` is the
    /// background style applied from the style set.
    OZBackgroundView(const OZRect& frame, const OZHashKey& styleName);
    /// The view's copy with a layer host of its own and no layers (its style makes
    /// them again).
    OZBackgroundView(const OZBackgroundView& other);
    /// The layers go with the view tree.
    ~OZBackgroundView() override = default;

    /// Stores the mode and gives it to every layer.
    void SetContentMode(int mode) override;
    /// The background style named by the style name, when the set has one.
    void ApplyUIStyle(OZUIStyle* style) override;

    /// Appends the layer (owned from now on; frame (0, 0, 1, 1) fills the view),
    /// coloured `color`, which is recorded.
    void AddLayer(OZImageView* layer, const OZColor& color);
    /// Every layer takes the colour.
    void SetColor(const OZColor& color);
    /// Layer `index` takes the colour; -1 means every layer; other indices are ignored.
    void SetLayerColor(const OZColor& color, int index);

    size_t GetLayerCount() const { return mLayers.Size(); }
    OZImageView* GetLayer(size_t index) const { return mLayers[index]; }
    const OZColor& GetLayerColor(size_t index) const { return mLayerColors[index]; }
    OZView* GetLayerHost() const { return mpLayerHost; }

private:
    OZView* mpLayerHost;
    OZArray<OZImageView*> mLayers;
    OZArray<OZColor> mLayerColors;
};

template <> struct OZParentClassOf<OZBackgroundView> {
    using Type = OZView;
};
