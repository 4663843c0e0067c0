#pragma once

#include "Code/UI/OZControl.h"

class OZImageView;
class OZStretchView;

/// The horizontal slider of the options screens: a grey bar, a coloured fill up
/// to the knob and a knob that follows the finger. Its value runs from 0 to 1;
/// every change while attached is reported as ValueChanged.
class OZSliderControl : public OZControl {
public:
    /// Bar height and knob size at resolution scale 1.
    static constexpr float kBarHeight = 48.0f;
    static constexpr float kKnobWidth = 41.0f;
    static constexpr float kKnobHeight = 82.0f;

    /// The value 0.5, the unit frame: the view factory's default.
    OZSliderControl();
    /// The value is stored as given (owners pass 0 to 1).
    OZSliderControl(const OZRect& frame, float value);
    /// The control's copy with the value and parts of its own, made as the
    /// constructor makes them.
    OZSliderControl(const OZSliderControl& other);
    /// Deletes the fill bar when it is out of the tree.
    ~OZSliderControl() override;

    /// When the control takes the touch, the value follows it; handled.
    bool OnTouchBegan(OZInputEvent* event) override;
    /// The value follows the touch, then the control's move events; not handled.
    bool OnTouchMoved(OZInputEvent* event) override;
    /// Centres the grey bar and the knob vertically.
    void LayoutSubviews() override;
    /// The control's attach, then UpdateKnob.
    void OnAttached() override;

    /// Nothing for the current value; else the value clamped to [0, 1] and, while
    /// attached, the knob moves and ValueChanged is sent.
    void SetValue(float value);
    float GetValue() const { return mValue; }
    /// The fill bar up to the knob, the knob at the value.
    void UpdateKnob();
    /// The value of a touch: the knob's centre under the finger.
    void SetValueFromTouch(const OZInputEvent* event);

    OZImageView* GetKnob() const { return mpKnob; }
    OZView* GetTrackView() const { return mpTrackView; }
    OZStretchView* GetFillBar() const { return mpFillBar; }
    OZStretchView* GetBackgroundBar() const { return mpBackgroundBar; }

private:
    /// The track, the two bars and the knob.
    void MakeParts();

    float mValue;
    OZImageView* mpKnob;
    OZView* mpTrackView;
    OZStretchView* mpFillBar;
    OZStretchView* mpBackgroundBar;
};

template <> struct OZParentClassOf<OZSliderControl> {
    using Type = OZControl;
};
