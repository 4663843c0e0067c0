#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/UI/OZControl.h"

class OZBackgroundView;
class OZButtonStateStyle;

/// The control every button derives from: a background view as its first child
/// shows the normal, pressed, selected or disabled look through the button's
/// style; a touch released inside clicks it (TouchUpInside), which plays its
/// "ButtonSound" through the sound manager; it can answer the hardware back key.
///
/// Declared properties: "DefaultBGColor", "PressedBGColor", "SelectedBGColor",
/// "DisabledBGColor" (the state colours used while the background has no
/// layers), "ButtonSound" and "HandleHardwareBack". Main thread only.
class OZButtonControl : public OZControl, public OZAnimation::Delegate {
public:
    /// Units the pressed look takes off the content view's width.
    static constexpr float kPressedShrink = 8.0f;

    /// The unit frame and the style "Default": the view factory's default.
    OZButtonControl();
    /// The background child (unit frame, style "None"), the declared properties,
    /// and as the first TouchUpInside listener the button's own OnClicked.
    OZButtonControl(const OZRect& frame, const OZHashKey& styleName);
    /// The control's copy with a copy of the background view and its own click
    /// listener; no content view.
    OZButtonControl(const OZButtonControl& other);
    ~OZButtonControl() override = default;

    /// The control's handling; then, holding the capture in a state other than
    /// Pressed or Selected, the state becomes Pressed.
    bool OnTouchBegan(OZInputEvent* event) override;
    /// Pressed returns to Normal, then the control's handling; Normal and Selected
    /// only the control's; no state yet or Disabled: nothing (the capture stays).
    bool OnTouchEnded(OZInputEvent* event) override;
    /// Pressed returns to Normal; false.
    bool OnTouchCancelled(OZInputEvent* event) override;
    /// With "HandleHardwareBack", enabled, not Disabled and alpha not 0: TouchUpInside; true.
    bool OnBackPressed(OZInputEvent* event) override;
    /// False while Disabled; else the view's rule.
    bool IsEnabled(bool includeAncestors) override;
    /// The button style of the name, then the set's button sound when the
    /// button has none of its own.
    void ApplyUIStyle(OZUIStyle* style) override;
    /// Sends StateChanged, re-applies the style (which applies the state look),
    /// then, while the background has no layers, ApplyStateColor with the
    /// state's colour property.
    void StateChanged(int oldState, int newState) override;

    /// Nothing: no engine path makes a button an animation's delegate.
    void AnimationFinished(OZAnimation* animation) override { (void)animation; }

    /// The colour of a state for buttons whose background has no layers; nothing here.
    virtual void ApplyStateColor(const OZColor& color) { (void)color; }
    /// The look's "Background" style goes to the background view; a content view
    /// is scaled down while Pressed.
    virtual void ApplyStateStyle(int state, const OZButtonStateStyle& look);
    /// Plays "ButtonSound" once when it is set.
    virtual void OnClicked();

    /// "Default", "Pressed", "Selected", "Disabled" for states 0 to 3; the null key otherwise.
    static OZHashKey GetStateStyleKey(int state);
    /// The view the set's pressed look scales: made on the first call (unit frame,
    /// with a transform) from every current child and added as the last child.
    OZView* GetContentView();
    OZView* GetContentViewIfMade() const { return mpContentView; }
    OZBackgroundView* GetBackground() const { return mpBackground; }
    /// The colour property of a state ("DefaultBGColor"...); white when unset.
    OZColor GetStateColor(int state) const;

protected:
    /// The style of the view class in the set, then the set's button sound.
    void ApplyButtonStyle(OZUIStyle* style, const OZHashKey& viewClass);

    OZBackgroundView* mpBackground;
    OZView* mpContentView = nullptr;

private:
    void OnClickedEvent(const OZCallbackData* data);
};

template <> struct OZParentClassOf<OZButtonControl> {
    using Type = OZControl;
};
