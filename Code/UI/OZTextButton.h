#pragma once

#include "Code/UI/OZButtonControl.h"

class OZLabel;

/// A button showing a centred label (frame (0.1, 0.1, 0.8, 0.8) of the button,
/// label style "Button"). Its state looks may name a label style ("Label").
class OZTextButton : public OZButtonControl {
public:
    /// The empty text and the style "Default": the view factory's default.
    OZTextButton();
    OZTextButton(const OZRect& frame, const OZString& text, const OZHashKey& styleName);
    /// The button's copy with a copy of the label.
    OZTextButton(const OZTextButton& other);
    ~OZTextButton() override = default;

    /// The button's keys, then "Text" (localised) for the label.
    void ApplyInfo(OZViewInfo* info) override;
    /// The text button style of the name, then the set's button sound.
    void ApplyUIStyle(OZUIStyle* style) override;
    /// The button's look, then the look's "Label" style for the label.
    void ApplyStateStyle(int state, const OZButtonStateStyle& look) override;

    /// The label's "Text" (not localised).
    void SetText(const OZString& text);
    OZLabel* GetLabel() const { return mpLabel; }

protected:
    OZLabel* mpLabel;
};

/// A text button that answers the hardware back key whatever "HandleHardwareBack" holds.
class OZTextBackButton : public OZTextButton {
public:
    OZTextBackButton(const OZRect& frame, const OZString& text);
    OZTextBackButton(const OZTextBackButton& other) = default;
    ~OZTextBackButton() override = default;

    /// Enabled, not Disabled and alpha not 0: TouchUpInside; true. Else false.
    bool OnBackPressed(OZInputEvent* event) override;
};

/// A button without content that answers the hardware back key (unit frame, style "Default").
class OZBackButton : public OZButtonControl {
public:
    OZBackButton();
    OZBackButton(const OZBackButton& other) = default;
    ~OZBackButton() override = default;

    /// As OZTextBackButton.
    bool OnBackPressed(OZInputEvent* event) override;
};

template <> struct OZParentClassOf<OZTextButton> {
    using Type = OZButtonControl;
};

template <> struct OZParentClassOf<OZBackButton> {
    using Type = OZButtonControl;
};

template <> struct OZParentClassOf<OZTextBackButton> {
    using Type = OZTextButton;
};
