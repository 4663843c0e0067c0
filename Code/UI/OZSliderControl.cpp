/*
 * Turns a horizontal touch position into a value from 0 to 1 and shows it as a fill bar and a
 * knob. Touches go through SetValueFromTouch to SetValue, which stores the clamped value and,
 * while the control is attached, calls UpdateKnob and sends ValueChanged. The fill bar stays out
 * of the view tree until the first UpdateKnob; OnAttached makes that call, so a value set earlier
 * is drawn then.
 */
#include "Code/UI/OZSliderControl.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZStretchView.h"

#include <algorithm>

namespace {

const OZString kBarImage("UI/SliderBar");
const OZString kKnobImage("UI/SliderKnob");

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

} // namespace

OZSliderControl::OZSliderControl() : OZSliderControl(OZRect::Unit, 0.5f) {}

OZSliderControl::OZSliderControl(const OZRect& frame, float value) : OZControl(frame), mValue(value)
{
    MakeParts();
}

OZSliderControl::OZSliderControl(const OZSliderControl& other) : OZControl(other), mValue(other.mValue)
{
    MakeParts();
}

void OZSliderControl::MakeParts()
{
    const float rs = GetResolutionScale();
    const OZVector2 caps(OZStretchView::kDefaultCap, OZStretchView::kDefaultCap);
    mpTrackView = new OZView(OZRect::Unit);
    AddChild(mpTrackView);
    mpFillBar = new OZStretchView(OZRect(0.0f, 0.0f, 1.0f, kBarHeight * rs), kBarImage, caps, OZVector2());
    mpFillBar->SetColor(OZColor(107, 47, 35, 255));
    mpBackgroundBar = new OZStretchView(OZRect(0.0f, 0.0f, 1.0f, kBarHeight * rs), kBarImage, caps, OZVector2());
    mpBackgroundBar->SetColor(OZColor(128, 128, 128, 255));
    mpTrackView->AddChild(mpBackgroundBar);
    mpKnob = new OZImageView(OZRect(0.0f, 0.0f, kKnobWidth * rs, kKnobHeight * rs), kKnobImage);
    mpKnob->GetOrCreateTransform();
    AddChild(mpKnob);
}

OZSliderControl::~OZSliderControl()
{
    // Until the first UpdateKnob the fill bar has no parent to delete it; once it is a child of
    // the track it must not be deleted here as well.
    if (mpFillBar->GetParent() == nullptr) {
        delete mpFillBar;
    }
}

bool OZSliderControl::OnTouchBegan(OZInputEvent* event)
{
    DeletionGuard guard(*this);
    if (!OZControl::OnTouchBegan(event)) {
        return false;
    }
    // The touch-down callbacks run by the base class may delete this control; the touch still
    // counts as handled.
    if (!guard.Deleted()) {
        SetValueFromTouch(event);
    }
    return true;
}

bool OZSliderControl::OnTouchMoved(OZInputEvent* event)
{
    DeletionGuard guard(*this);
    SetValueFromTouch(event);
    if (guard.Deleted()) {
        return false;
    }
    return OZControl::OnTouchMoved(event);
}

void OZSliderControl::SetValueFromTouch(const OZInputEvent* event)
{
    if (event == nullptr) {
        return;
    }
    const OZVector2 p =
        ConvertFromScreen(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)), true);
    const float k = mpKnob->GetFrame().width;
    const float range = mFrame.width - k;
    // With a frame 241 wide and a knob of 41 the knob can travel 200, so a touch at x 120.5 gives
    // (120.5 - 20.5) / 200 = 0.5. A frame no wider than the knob gives 0, which avoids a division
    // by zero.
    SetValue(range > 0.0f ? Clamp01((p.x - k / 2.0f) / range) : 0.0f);
}

void OZSliderControl::SetValue(float value)
{
    // A value outside [0, 1] that clamps to the current one changes nothing either.
    if (value == mValue || Clamp01(value) == mValue) {
        return;
    }
    mValue = Clamp01(value);
    if (!mAttached) {
        return;
    }
    UpdateKnob();
    // Sent last, because a handler may delete the control.
    SendControlEvent(OZControlEvent::ValueChanged, nullptr);
}

void OZSliderControl::UpdateKnob()
{
    const float rs = GetResolutionScale();
    const float bar = kBarHeight * rs;
    const float k = mpKnob->GetFrame().width;
    const float w = mFrame.width;
    float y = (mFrame.height - bar) / 2.0f;
    if (y < 1.0f) {
        y = 0.0f;
    }
    if (mpFillBar->GetParent() != nullptr) {
        mpFillBar->RemoveFromParent();
    }
    // The fill ends at the knob's right edge: width 241, knob 41 and value 0.5 give a fill of 141
    // and a knob at 100.
    mpFillBar->SetFrame(OZRect(0.0f, y, k + (w - k) * mValue, bar));
    mpTrackView->AddChild(mpFillBar);
    mpKnob->SetPosition(OZVector2((w - k) * mValue, 0.0f));
}

void OZSliderControl::LayoutSubviews()
{
    const float rs = GetResolutionScale();
    const float bar = kBarHeight * rs;
    float y = (mFrame.height - bar) / 2.0f;
    if (y < 1.0f) {
        y = 0.0f;
    }
    mpBackgroundBar->SetFrame(OZRect(0.0f, y, 1.0f, bar));
    const OZRect knob = mpKnob->GetFrame();
    float knobY = (mFrame.height - kKnobHeight * rs) / 2.0f;
    float knobHeight = knob.height;
    if (knobY < 0.0f) {
        knobY = 0.0f;
        knobHeight = mFrame.height;
    }
    mpKnob->SetFrame(OZRect(knob.x, knobY, knob.width, knobHeight));
}

void OZSliderControl::OnAttached()
{
    DeletionGuard guard(*this);
    OZControl::OnAttached();
    if (!guard.Deleted()) {
        UpdateKnob();
    }
}
