#pragma once

#include "Code/UI/OZButtonControl.h"

class OZIconLabel;

/// A button showing an icon with a label (an icon label inset by "Margin", in units).
class OZIconButton : public OZButtonControl {
public:
    /// The default "Margin" in units.
    static constexpr float kDefaultMargin = 12.0f;

    /// The empty icon name and text: the view factory's default.
    OZIconButton();
    OZIconButton(const OZRect& frame, const OZString& iconName, const OZString& text);
    /// The button's copy with a copy of the icon label.
    OZIconButton(const OZIconButton& other);
    ~OZIconButton() override = default;

    /// The button's keys, then "Icon", "Text" (as it stands), "IconSize" and
    /// "IconLabelLayout" for the icon label.
    void ApplyInfo(OZViewInfo* info) override;
    /// Stores the mode and gives it to the icon label.
    void SetContentMode(int mode) override;
    /// The icon label at (mx, my, W - 2 mx, H - 2 my) for the margin (mx, my).
    void LayoutSubviews() override;
    void ApplyUIStyle(OZUIStyle* style) override;
    /// The button's look, then the look's "Label" style for the icon label's label.
    void ApplyStateStyle(int state, const OZButtonStateStyle& look) override;

    OZIconLabel* GetIconLabel() const { return mpIconLabel; }

private:
    OZIconLabel* mpIconLabel;
};

template <> struct OZParentClassOf<OZIconButton> {
    using Type = OZButtonControl;
};
