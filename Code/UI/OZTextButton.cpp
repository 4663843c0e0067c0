/*
 * Builds a button around one label and adds two buttons that fire on the hardware back key. Each
 * constructor makes the label and adds it as a child, so mpLabel is never null when the other
 * methods use it. Info, UI style and state looks go through the button base first and then reach
 * the label. Both back buttons share one test and report a press as an ordinary TouchUpInside.
 */
#include "Code/UI/OZTextButton.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZButtonStateStyle.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewInfo.h"
#include "Code/UI/OZViewStyle.h"

namespace {

const OZString kText("Text");
const OZString kLabel("Label");

/// The back key of the back buttons: whatever "HandleHardwareBack" holds.
bool AnswerBack(OZButtonControl& button, OZInputEvent* event)
{
    // Only an alpha of exactly 0 counts as hidden: a button faded to 0.01 still answers.
    if (!button.IsEnabled(true) || button.GetState() == OZControl::Disabled || button.GetAlpha() == 0.0f) {
        return false;
    }
    button.SendControlEvent(OZControlEvent::TouchUpInside, event);
    return true;
}

} // namespace

OZTextButton::OZTextButton() : OZTextButton(OZRect::Unit, OZString::Empty(), OZStyleName::Default()) {}

OZTextButton::OZTextButton(const OZRect& frame, const OZString& text, const OZHashKey& styleName)
    : OZButtonControl(frame, styleName),
      mpLabel(new OZLabel(OZRect(0.1f, 0.1f, 0.8f, 0.8f), text, OZStyleName::Button()))
{
    mpLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    mpLabel->SetProperty(OZStyleKey::YAlignment(), static_cast<int>(OZLabel::Middle));
    AddChild(mpLabel);
}

OZTextButton::OZTextButton(const OZTextButton& other) : OZButtonControl(other), mpLabel(new OZLabel(*other.mpLabel))
{
    // The copy needs its own label: with a shared one, SetText on either button would change both.
    AddChild(mpLabel);
}

void OZTextButton::ApplyInfo(OZViewInfo* info)
{
    OZButtonControl::ApplyInfo(info);
    OZString text;
    // Without a "Text" value the label keeps the text it already has.
    if (info != nullptr && info->FindValue(kText) != nullptr && info->GetValue(text, kText)) {
        mpLabel->SetText(OZString(OZLocalize(text)));
    }
}

void OZTextButton::ApplyUIStyle(OZUIStyle* style)
{
    ApplyButtonStyle(style, OZClassKeyOf<OZTextButton>());
}

void OZTextButton::ApplyStateStyle(int state, const OZButtonStateStyle& look)
{
    OZButtonControl::ApplyStateStyle(state, look);
    // The label's style is looked up in mpUIStyle, so without a set only the base part of the look
    // applies. A name the set does not know leaves the label unchanged.
    if (mpUIStyle == nullptr) {
        return;
    }
    if (OZViewStyle* labelStyle = mpUIStyle->FindStyle(OZClassKeyOf<OZLabel>(), look.GetStyleKey(kLabel))) {
        labelStyle->Apply(mpLabel);
    }
}

void OZTextButton::SetText(const OZString& text)
{
    mpLabel->SetText(text);
}

OZTextBackButton::OZTextBackButton(const OZRect& frame, const OZString& text)
    : OZTextButton(frame, text, OZStyleName::Default())
{
}

bool OZTextBackButton::OnBackPressed(OZInputEvent* event)
{
    return AnswerBack(*this, event);
}

OZBackButton::OZBackButton() : OZButtonControl(OZRect::Unit, OZStyleName::Default()) {}

bool OZBackButton::OnBackPressed(OZInputEvent* event)
{
    return AnswerBack(*this, event);
}
