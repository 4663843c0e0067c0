/*
 * Wraps one icon label child in a button and passes the button's settings on to it. View info keys
 * become the child's image name, text and layout properties, the frame less the margin becomes its
 * frame, and a state look can restyle its label. Icon and text are placed by the child, not here.
 */
#include "Code/UI/OZIconButton.h"

#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZButtonStateStyle.h"
#include "Code/UI/OZIconLabel.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewInfo.h"
#include "Code/UI/OZViewStyle.h"

namespace {

const OZString kIcon("Icon");
const OZString kText("Text");
const OZString kIconSize("IconSize");
const OZString kIconLabelLayout("IconLabelLayout");
const OZString kLabel("Label");

} // namespace

OZIconButton::OZIconButton() : OZIconButton(OZRect::Unit, OZString::Empty(), OZString::Empty()) {}

OZIconButton::OZIconButton(const OZRect& frame, const OZString& iconName, const OZString& text)
    : OZButtonControl(frame, OZStyleName::Default()), mpIconLabel(new OZIconLabel(OZRect::Unit, iconName, text))
{
    SetProperty(OZStyleKey::Margin(), OZVector2(kDefaultMargin, kDefaultMargin));
    // The view tree takes the child over: the defaulted destructor deletes nothing itself.
    AddChild(mpIconLabel);
}

OZIconButton::OZIconButton(const OZIconButton& other)
    : OZButtonControl(other), mpIconLabel(new OZIconLabel(*other.mpIconLabel))
{
    // mpIconLabel has to point at this button's own child, hence a copied label rather than the
    // other button's pointer.
    AddChild(mpIconLabel);
}

void OZIconButton::ApplyInfo(OZViewInfo* info)
{
    OZButtonControl::ApplyInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString text;
    // Without the key the current image name stays, so an info can change just part of the button.
    if (info->FindValue(kIcon) != nullptr && info->GetValue(text, kIcon)) {
        mpIconLabel->GetIconView()->SetImageName(text);
    }
    if (info->FindValue(kText) != nullptr && info->GetValue(text, kText)) {
        mpIconLabel->GetLabel()->SetText(text);
    }
    float size = 0.0f;
    if (info->GetValue(size, kIconSize)) {
        mpIconLabel->SetProperty(OZStyleKey::IconSize(), size);
    }
    if (info->FindValue(kIconLabelLayout) != nullptr) {
        mpIconLabel->SetProperty(OZStyleKey::IconLabelLayout(), info->Get<int>(kIconLabelLayout, 0));
    }
}

void OZIconButton::SetContentMode(int mode)
{
    mContentMode = mode;
    // The icon label only stores the mode; its icon view keeps its own.
    mpIconLabel->SetContentMode(mode);
}

void OZIconButton::LayoutSubviews()
{
    OZVector2 margin(kDefaultMargin, kDefaultMargin);
    // The margin can be held as a vector object or as an array; a value of another type leaves the
    // default in place.
    if (const OZValue* value = FindProperty(OZStyleKey::Margin())) {
        if (value->GetType() == OZValue::TypeObject && value->GetClassKey() == OZClassKeyOf<OZVector2>()) {
            margin = *static_cast<const OZVector2*>(value->GetObject());
        } else if (value->GetType() == OZValue::TypeArray) {
            margin = value->AsVector2();
        }
    }
    const float mx = margin.x * GetContentScale();
    const float my = margin.y * GetContentScale();
    // Margin 12 on both axes, content scale 2 and a 200 by 80 frame give (24, 24, 152, 32).
    mpIconLabel->SetFrame(OZRect(mx, my, mFrame.width - 2.0f * mx, mFrame.height - 2.0f * my));
}

void OZIconButton::ApplyUIStyle(OZUIStyle* style)
{
    ApplyButtonStyle(style, OZClassKeyOf<OZIconButton>());
}

void OZIconButton::ApplyStateStyle(int state, const OZButtonStateStyle& look)
{
    OZButtonControl::ApplyStateStyle(state, look);
    if (mpUIStyle == nullptr) {
        return;
    }
    // When the set has no such style, the label keeps the look it had before this state.
    if (OZViewStyle* labelStyle = mpUIStyle->FindStyle(OZClassKeyOf<OZLabel>(), look.GetStyleKey(kLabel))) {
        labelStyle->Apply(mpIconLabel->GetLabel());
    }
}
