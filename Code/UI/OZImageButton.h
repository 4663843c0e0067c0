#pragma once

#include "Code/UI/OZButtonControl.h"

class OZImageView;
class OZTexture;

/// A button showing an image (an image view filling it), tinted with the state
/// colour while its background has no layers. Style name "None" unless a view
/// info names one.
class OZImageButton : public OZButtonControl {
public:
    /// No texture: the view factory's default.
    OZImageButton();
    OZImageButton(const OZRect& frame, OZTexture* texture);
    /// The button's copy with a copy of the image view.
    OZImageButton(const OZImageButton& other);
    ~OZImageButton() override = default;

    /// The button's keys, then a non-empty "Image" and "ContentMode" for the image view.
    void ApplyInfo(OZViewInfo* info) override;
    /// Stores the mode and gives it to the image view.
    void SetContentMode(int mode) override;
    void ApplyUIStyle(OZUIStyle* style) override;
    /// The image view's colour.
    void ApplyStateColor(const OZColor& color) override;

    /// The image for the image view; the state's colour is applied again.
    void SetImageName(const OZString& name);
    void SetImage(OZTexture* texture);
    OZImageView* GetImageView() const { return mpImageView; }

private:
    OZImageView* mpImageView;
};

template <> struct OZParentClassOf<OZImageButton> {
    using Type = OZButtonControl;
};
