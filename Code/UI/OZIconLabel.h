#pragma once

#include "Code/UI/OZView.h"

class OZImageView;
class OZLabel;

/// An icon beside or above a label: "IconLabelLayout" (IconLeft, IconRight,
/// IconTop) and "IconSize" (the icon's side as a fraction of the available side,
/// 0.1 to 1) place the two children.
class OZIconLabel : public OZView {
public:
    enum Layout : int { IconLeft = 0, IconRight = 1, IconTop = 2 };
    /// Units between the icon and the label in the IconLeft layout.
    static constexpr float kIconGap = 5.0f;

    /// The empty icon name and text: the view factory's default.
    OZIconLabel();
    /// An aspect-fit icon view, then a label (style "Default", centred vertically).
    OZIconLabel(const OZRect& frame, const OZString& iconName, const OZString& text);
    /// The view's copy with copies of the icon view and the label.
    OZIconLabel(const OZIconLabel& other);
    ~OZIconLabel() override = default;

    /// The view's keys, then "Icon", "Text" (as it stands) and "LabelStyle".
    void ApplyInfo(OZViewInfo* info) override;
    /// Places icon and label by the layout.
    void LayoutSubviews() override;
    /// The icon label style of the name, when the set has one.
    void ApplyUIStyle(OZUIStyle* style) override;
    /// Stores the mode only.
    void SetContentMode(int mode) override { mContentMode = mode; }

    OZImageView* GetIconView() const { return mpIconView; }
    OZLabel* GetLabel() const { return mpLabel; }

private:
    OZImageView* mpIconView;
    OZLabel* mpLabel;
};

template <> struct OZParentClassOf<OZIconLabel> {
    using Type = OZView;
};
