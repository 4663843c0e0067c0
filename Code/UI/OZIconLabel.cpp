/*
 * Pairs an image view with a text label and arranges them inside its own frame. The arrangement is
 * kept as properties of the view, so a style or an owning button can change it without calling a
 * setter, and LayoutSubviews reads them afresh on each pass. Names and texts go straight to the
 * two children.
 */
#include "Code/UI/OZIconLabel.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewInfo.h"
#include "Code/UI/OZViewStyle.h"

#include <algorithm>

namespace {

const OZString kIcon("Icon");
const OZString kText("Text");
const OZString kLabelStyle("LabelStyle");

} // namespace

OZIconLabel::OZIconLabel() : OZIconLabel(OZRect::Unit, OZString::Empty(), OZString::Empty()) {}

OZIconLabel::OZIconLabel(const OZRect& frame, const OZString& iconName, const OZString& text)
    : OZView(frame), mpIconView(new OZImageView(OZRect::Unit, iconName)),
      mpLabel(new OZLabel(OZRect::Unit, text, OZStyleName::Default()))
{
    // Properties hold plain integers, so the enum is cast here and read back as an int in
    // LayoutSubviews.
    SetProperty(OZStyleKey::IconLabelLayout(), static_cast<int>(IconLeft));
    SetProperty(OZStyleKey::IconSize(), 1.0f);
    mpIconView->SetContentMode(AspectFit);
    AddChild(mpIconView);
    mpLabel->SetProperty(OZStyleKey::YAlignment(), static_cast<int>(OZLabel::Middle));
    AddChild(mpLabel);
}

// Both children are copied so that the pointers lead to this view's own tree; they are added in
// the same order as in the other constructor.
OZIconLabel::OZIconLabel(const OZIconLabel& other)
    : OZView(other), mpIconView(new OZImageView(*other.mpIconView)), mpLabel(new OZLabel(*other.mpLabel))
{
    AddChild(mpIconView);
    AddChild(mpLabel);
}

void OZIconLabel::ApplyInfo(OZViewInfo* info)
{
    OZView::ApplyInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString text;
    if (info->FindValue(kIcon) != nullptr && info->GetValue(text, kIcon)) {
        mpIconView->SetImageName(text);
    }
    if (info->FindValue(kText) != nullptr && info->GetValue(text, kText)) {
        mpLabel->SetText(text);
    }
    if (info->FindValue(kLabelStyle) != nullptr && info->GetValue(text, kLabelStyle)) {
        mpLabel->SetStyleName(OZHashKey(text));
    }
}

void OZIconLabel::LayoutSubviews()
{
    const float w = mFrame.width;
    const float h = mFrame.height;
    float f = 1.0f;
    GetFloatProperty(OZStyleKey::IconSize(), f);
    // Keeps the icon visible and inside the frame: 0 becomes 0.1 and 3 becomes 1.
    f = std::min(1.0f, std::max(0.1f, f));
    int layout = IconLeft;
    GetIntProperty(OZStyleKey::IconLabelLayout(), layout);
    const float gap = kIconGap * GetContentScale();
    switch (layout) {
    case IconLeft: {
        // For a 200 by 40 frame, size 0.5 and a gap of 5, s is 20: the icon gets (0, 10, 20, 20)
        // and the label (25, 0, 175, 40).
        const float s = f * std::min(w, h);
        mpIconView->SetFrame(OZRect(0.0f, (h - s) / 2.0f, s, s));
        mpLabel->SetFrame(OZRect(s + gap, 0.0f, w - (s + gap), h));
        // Set again on each layout, so an alignment given to the label elsewhere lasts only until
        // the next pass.
        mpLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::Left));
        break;
    }
    case IconRight: {
        // Here the side follows the height alone and no gap is kept: 200 by 40 at size 1 gives the
        // icon (160, 0, 40, 40) and the label (0, 0, 160, 40).
        const float s = f * h;
        mpIconView->SetFrame(OZRect(w - s, (h - s) / 2.0f, s, s));
        mpLabel->SetFrame(OZRect(0.0f, 0.0f, w - s, h));
        mpLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::Right));
        break;
    }
    case IconTop: {
        // For 100 by 80 at size 0.5, s is 40: the icon gets (30, 0, 40, 40) and the label the
        // lower (0, 40, 100, 40).
        const float s = f * std::min(w, h);
        mpIconView->SetFrame(OZRect((w - s) / 2.0f, 0.0f, s, s));
        mpLabel->SetFrame(OZRect(0.0f, s, w, h - s));
        mpLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
        break;
    }
    // An unknown layout value leaves both children where they were.
    default:
        break;
    }
}

void OZIconLabel::ApplyUIStyle(OZUIStyle* style)
{
    if (style == nullptr) {
        return;
    }
    if (OZViewStyle* found = style->FindStyle(OZClassKeyOf<OZIconLabel>(), mStyleName)) {
        found->Apply(this);
    }
}
