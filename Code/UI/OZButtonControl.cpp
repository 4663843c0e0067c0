/*
 * Turns touches into state changes and state changes into a new look. The touch handlers set
 * mState and call StateChanged, which sends an event, applies the style set and falls back on a
 * plain state colour when the background has no layers. Clicks come in as TouchUpInside events,
 * for which the constructors register OnClickedEvent; the hardware back key sends the same event.
 * Callbacks and styles may delete the button, so a DeletionGuard is asked before members are used
 * after such calls.
 */
#include "Code/UI/OZButtonControl.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonStateStyle.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewStyle.h"

namespace {

const OZHashKey kDefaultBGColor("DefaultBGColor");
const OZHashKey kPressedBGColor("PressedBGColor");
const OZHashKey kSelectedBGColor("SelectedBGColor");
const OZHashKey kDisabledBGColor("DisabledBGColor");
const OZString kBackground("Background");

} // namespace

OZButtonControl::OZButtonControl() : OZButtonControl(OZRect::Unit, OZStyleName::Default()) {}

// The background gets the style name None because its look depends on the button's state:
// ApplyStateStyle picks the background style to apply.
OZButtonControl::OZButtonControl(const OZRect& frame, const OZHashKey& styleName)
    : OZControl(frame), mpBackground(new OZBackgroundView(OZRect::Unit, OZStyleName::None()))
{
    mStyleName = styleName;
    AddChild(mpBackground);
    SetProperty(kDefaultBGColor, OZColor(255, 255, 255, 255));
    SetProperty(kPressedBGColor, OZColor(190, 190, 190, 255));
    SetProperty(kSelectedBGColor, OZColor(100, 100, 255, 255));
    SetProperty(kDisabledBGColor, OZColor(90, 90, 90, 255));
    SetProperty(OZStyleKey::ButtonSound(), OZString());
    // Off by default, so OnBackPressed declines the key until a style or caller turns this on.
    SetProperty(OZStyleKey::HandleHardwareBack(), false);
    AddEventCallback(new OZTypedCallback<OZButtonControl>(this, &OZButtonControl::OnClickedEvent),
                     OZControlEvent::TouchUpInside);
}

OZButtonControl::OZButtonControl(const OZButtonControl& other)
    : OZControl(other), mpBackground(new OZBackgroundView(*other.mpBackground))
{
    AddChild(mpBackground);
    // The callback is bound to one object, so the copy registers its own, bound to itself.
    AddEventCallback(new OZTypedCallback<OZButtonControl>(this, &OZButtonControl::OnClickedEvent),
                     OZControlEvent::TouchUpInside);
}

void OZButtonControl::OnClickedEvent(const OZCallbackData* data)
{
    (void)data;
    // Through the virtual: the most derived OnClicked.
    OnClicked();
}

bool OZButtonControl::OnTouchBegan(OZInputEvent* event)
{
    DeletionGuard guard(*this);
    // The base goes first because the check below asks whether this button has become the first
    // responder. If the button was deleted meanwhile, only the local result may be used.
    const bool handled = OZControl::OnTouchBegan(event);
    if (guard.Deleted()) {
        return handled;
    }
    // The manager that delivered the event is preferred; the global one serves events that name
    // none.
    OZInputMgr* manager = event != nullptr && event->mpInputMgr != nullptr ? event->mpInputMgr : gpInputMgr;
    if (manager != nullptr && manager->GetFirstResponder() == this && mState != Pressed && mState != Selected) {
        const int old = mState;
        mState = Pressed;
        StateChanged(old, Pressed);
    }
    return handled;
}

bool OZButtonControl::OnTouchEnded(OZInputEvent* event)
{
    if (mState == Pressed) {
        DeletionGuard guard(*this);
        // The state is back to Normal before the base handles the release, so code run from there
        // sees a released button, and a state it sets is not overwritten afterwards.
        mState = Normal;
        StateChanged(Pressed, Normal);
        if (guard.Deleted()) {
            return false;
        }
        return OZControl::OnTouchEnded(event);
    }
    if (mState == Normal || mState == Selected) {
        return OZControl::OnTouchEnded(event);
    }
    return false;
}

bool OZButtonControl::OnTouchCancelled(OZInputEvent* event)
{
    (void)event;
    // Only the pressed look is undone; a Selected or Disabled button keeps its state.
    if (mState == Pressed) {
        mState = Normal;
        StateChanged(Pressed, Normal);
    }
    return false;
}

bool OZButtonControl::OnBackPressed(OZInputEvent* event)
{
    bool handles = false;
    // A missing property and a false one both leave the key to others.
    if (!GetBoolProperty(OZStyleKey::HandleHardwareBack(), handles) || !handles) {
        return false;
    }
    // An alpha of 0 declines as well, so an invisible button does not use up the key.
    if (!IsEnabled(true) || mState == Disabled || mAlpha == 0.0f) {
        return false;
    }
    // Runs OnClickedEvent and the other callbacks registered for the event. One of them may delete
    // the button, so no member is read afterwards.
    SendControlEvent(OZControlEvent::TouchUpInside, event);
    return true;
}

bool OZButtonControl::IsEnabled(bool includeAncestors)
{
    if (mState == Disabled) {
        return false;
    }
    return OZView::IsEnabled(includeAncestors);
}

void OZButtonControl::ApplyUIStyle(OZUIStyle* style)
{
    ApplyButtonStyle(style, OZClassKeyOf<OZButtonControl>());
}

// Takes the class key as a parameter so that a style can be looked up under another view class
// with the same sound handling.
void OZButtonControl::ApplyButtonStyle(OZUIStyle* style, const OZHashKey& viewClass)
{
    if (style == nullptr) {
        return;
    }
    DeletionGuard guard(*this);
    if (OZViewStyle* found = style->FindStyle(viewClass, mStyleName)) {
        found->Apply(this);
        if (guard.Deleted()) {
            return;
        }
    }
    OZString sound;
    GetStringProperty(OZStyleKey::ButtonSound(), sound);
    // The set's sound only fills a gap: a sound already held by the button, or just given by its
    // style, wins.
    if (sound.empty()) {
        const OZString setSound = style->GetButtonSound();
        if (!setSound.empty()) {
            SetProperty(OZStyleKey::ButtonSound(), setSound);
        }
    }
}

void OZButtonControl::StateChanged(int oldState, int newState)
{
    (void)oldState;
    (void)newState;
    // On false the method ends without touching a member; the guard is only made after this call.
    if (!SendControlEvent(OZControlEvent::StateChanged, nullptr)) {
        return;
    }
    DeletionGuard guard(*this);
    if (mpUIStyle != nullptr) {
        ApplyUIStyle(mpUIStyle);
        if (guard.Deleted()) {
            return;
        }
    }
    if (mpBackground != nullptr && mpBackground->GetLayerCount() == 0) {
        // Uses mState and not newState, since the event callbacks or the style may have changed
        // the state again.
        ApplyStateColor(GetStateColor(mState));
    }
}

OZColor OZButtonControl::GetStateColor(int state) const
{
    // White is also the answer for a state outside the four cases.
    OZColor color(255, 255, 255, 255);
    switch (state) {
    case Normal:
        GetColorProperty(kDefaultBGColor, color);
        break;
    case Pressed:
        GetColorProperty(kPressedBGColor, color);
        break;
    case Selected:
        GetColorProperty(kSelectedBGColor, color);
        break;
    case Disabled:
        GetColorProperty(kDisabledBGColor, color);
        break;
    default:
        break;
    }
    return color;
}

void OZButtonControl::ApplyStateStyle(int state, const OZButtonStateStyle& look)
{
    const OZHashKey background = look.GetStyleKey(kBackground);
    if (mpUIStyle != nullptr && mpBackground != nullptr) {
        if (OZViewStyle* style = mpUIStyle->FindStyle(OZClassKeyOf<OZBackgroundView>(), background)) {
            style->Apply(mpBackground);
        }
    }
    if (mpContentView != nullptr) {
        const float w = mFrame.width;
        float scale = 1.0f;
        if (state == Pressed && w != 0.0f) {
            // Takes a fixed amount off the width, whatever the button's size: with a width of 100
            // and a shrink of 4 after scaling, the factor is 96 / 100 = 0.96. A zero width is left
            // out to avoid dividing by it, and the other states set 1, which undoes the pressed
            // scale.
            scale = (w - kPressedShrink * GetContentScale()) / w;
        }
        mpContentView->GetOrCreateTransform()->SetScale(scale);
    }
}

void OZButtonControl::OnClicked()
{
    OZString sound;
    if (GetStringProperty(OZStyleKey::ButtonSound(), sound) && !sound.empty() && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(sound);
    }
}

// Normal shares the name of the default style, and a state outside the four gives the null key.
OZHashKey OZButtonControl::GetStateStyleKey(int state)
{
    switch (state) {
    case Normal:
        return OZStyleName::Default();
    case Pressed:
        return OZHashKey("Pressed");
    case Selected:
        return OZHashKey("Selected");
    case Disabled:
        return OZHashKey("Disabled");
    default:
        return OZHashKey::Null;
    }
}

// Made on first request: the current children, the background among them, move into a new view
// that becomes the button's child, so one scale shrinks them together. mpBackground still points
// at the moved background. Later calls return the same view and move nothing, so children added to
// the button afterwards stay outside it.
OZView* OZButtonControl::GetContentView()
{
    if (mpContentView != nullptr) {
        return mpContentView;
    }
    OZView* content = new OZView(OZRect::Unit);
    content->GetOrCreateTransform();
    // A copy, because RemoveFromParent changes mChildren while the loop runs.
    const OZArray<OZView*> children = mChildren;
    for (OZView* child : children) {
        child->RemoveFromParent();
        content->AddChild(child);
    }
    mpContentView = content;
    AddChild(content);
    return content;
}
