#pragma once

#include "Code/UI/OZImageView.h"

/// An image view drawn as a stretchable image: the texture is cut into three
/// columns and three rows (one where a cap is 0) so that the borders keep their
/// size while the middle stretches over the frame; the image may reach beyond the
/// frame by an outset. Background layers with a border and the slider's bars are
/// stretch views. Main thread only.
class OZStretchView : public OZImageView {
public:
    /// Caps (24, 24) and outset (0, 0) at resolution scale 1: the slider's bars.
    static constexpr float kDefaultCap = 24.0f;

    /// `capSize` (border widths left/right, heights top/bottom) and `outset` are
    /// given at resolution scale 1 and multiplied by the resolution scale.
    OZStretchView(const OZRect& frame, const OZString& imageName, const OZVector2& capSize, const OZVector2& outset);
    OZStretchView(const OZStretchView& other) = default;
    ~OZStretchView() override = default;

    /// The background, then one draw object of columns x rows quads, written
    /// column by column, top row first.
    void CreateDrawObjects() override;

    const OZVector2& GetCapSize() const { return mCapSize; }
    const OZVector2& GetOutset() const { return mOutset; }

private:
    OZVector2 mCapSize;
    OZVector2 mOutset;
};

template <> struct OZParentClassOf<OZStretchView> {
    using Type = OZImageView;
};
