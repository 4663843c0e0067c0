/*
 * Applies named styles to views: values are copied into the view's property bag, then the style's
 * class adds background layers or button looks. Apply starts an empty chain and ApplyChain
 * recurses to the base style before doing its own work, so later styles override earlier ones.
 * Bases are looked up through the owning style set, which also scales button content.
 */
#include "Code/UI/OZViewStyle.h"

#include "Code/Core/OZArray.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZBackgroundLayerStyle.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZButtonStateStyle.h"
#include "Code/UI/OZIconButton.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZView.h"

namespace {

const OZString kBaseStyle("BaseStyle");
const OZString kLayer("Layer");
const OZString kLayers("Layers");

// The stored object as a T, or null when the value is missing, holds no object or has another
// class key. The key must match exactly, which is what the unchecked cast relies on; an object
// filed under a derived class's key is refused too.
template <typename T> const T* ObjectOf(const OZValue* value)
{
    if (value == nullptr || value->GetType() != OZValue::TypeObject || value->GetClassKey() != OZClassKeyOf<T>()) {
        return nullptr;
    }
    return static_cast<const T*>(value->GetObject());
}

} // namespace

void OZViewStyle::Apply(OZView* view)
{
    OZArray<const OZViewStyle*> chain;
    ApplyChain(view, chain);
}

void OZViewStyle::ApplyChain(OZView* view, OZArray<const OZViewStyle*>& chain)
{
    if (view == nullptr) {
        return;
    }
    // Only this application's base chain counts: a style applied again while it
    // is applied (a view rebuilt by one of its values) starts a chain of its own.
    if (chain.Contains(this)) {
        const OZString name = mpStyleInfo != nullptr ? mpStyleInfo->GetName() : OZString("(built-in)");
        OZLogOnce(OZLogLevel::Error, "Style:loop:" + GetViewClassKey().GetName() + ":" + name,
                  "The %s style %s comes back to itself through \"BaseStyle\"; the chain stops there",
                  GetViewClassKey().GetName().c_str(), name.c_str());
        return;
    }
    // Appended before the recursion, so that a loop is noticed. If A is based on B and B on A, the
    // second visit to A is logged and returns; then B's values are applied, then A's.
    chain.Append(this);
    OZString baseName;
    if (mpStyleInfo != nullptr && mpOwner != nullptr && mpStyleInfo->GetValue(baseName, kBaseStyle)) {
        // The base is sought among styles of the same view class. When none is found, the style's
        // own values still apply.
        if (OZViewStyle* base = mpOwner->FindStyle(GetViewClassKey(), OZHashKey(baseName))) {
            base->ApplyChain(view, chain);
        }
    }
    ApplyValues(view);
    ApplyToView(view);
}

void OZViewStyle::ApplyValues(OZView* view)
{
    if (mpStyleInfo == nullptr || mpStyleInfo->GetValues() == nullptr) {
        return;
    }
    // A snapshot of the names: a change the view hears of may not reach the entry,
    // but the walk must not depend on that.
    OZArray<OZString> names;
    mpStyleInfo->GetValues()->GetKeys(names);
    for (const OZString& name : names) {
        // Looked up again by name, since an earlier copy may have changed the entry; a name that
        // has gone is skipped.
        if (const OZValue* value = mpStyleInfo->GetValues()->Get(name, nullptr)) {
            view->GetProperties().CopyValue(OZHashKey(name), value);
        }
    }
}

void OZBackgroundStyle::ApplyToView(OZView* view)
{
    OZBackgroundView* background = dynamic_cast<OZBackgroundView*>(view);
    if (background == nullptr || mpStyleInfo == nullptr) {
        return;
    }
    // A usable "Layer" wins and "Layers" is not read. A "Layer" of another class counts as absent.
    if (const OZBackgroundLayerStyle* layer = ObjectOf<OZBackgroundLayerStyle>(mpStyleInfo->FindValue(kLayer))) {
        layer->ApplyToBackgroundView(background, -1);
        return;
    }
    const OZValue* layers = mpStyleInfo->FindValue(kLayers);
    if (layers == nullptr || layers->GetType() != OZValue::TypeArray) {
        return;
    }
    const OZValueArray& elements = *layers->GetArray();
    for (size_t i = 0; i < elements.Size(); ++i) {
        if (const OZBackgroundLayerStyle* layer = ObjectOf<OZBackgroundLayerStyle>(elements[i])) {
            // The index is the position in the array, so a skipped element leaves a gap: with an
            // unusable second element, the third still goes to index 2.
            layer->ApplyToBackgroundView(background, static_cast<int>(i));
        }
    }
}

template <typename B> void OZTypedButtonStyle<B>::ApplyToView(OZView* view)
{
    OZButtonControl* button = dynamic_cast<OZButtonControl*>(view);
    if (button == nullptr) {
        return;
    }
    const int state = button->GetState();
    if (state == 0) {
        ApplyStateLook(button, 0);
    } else if (state != OZControl::NoState) {
        // A state's look is laid over the look of state 0. On a background without layers, state 2
        // applies 0 and then 2; once layers exist, only 2 is applied.
        if (button->GetBackground() == nullptr || button->GetBackground()->GetLayerCount() == 0) {
            ApplyStateLook(button, 0);
        }
        ApplyStateLook(button, state);
    }
    // Reached for NoState as well. The "this->" is required because mpOwner comes from a base
    // class that depends on B.
    if (this->mpOwner != nullptr) {
        this->mpOwner->ScaleButtonContent(button);
    }
}

template <typename B> void OZTypedButtonStyle<B>::ApplyStateLook(OZButtonControl* button, int state)
{
    if (mpStateInfo == nullptr) {
        return;
    }
    // The state's key gives the name of the value to read from the entry. A state without a key,
    // or an entry without a look under that name, leaves the button as it is.
    const OZHashKey key = OZButtonControl::GetStateStyleKey(state);
    if (key.IsNull()) {
        return;
    }
    if (const OZButtonStateStyle* look = ObjectOf<OZButtonStateStyle>(mpStateInfo->FindValue(key.GetName()))) {
        button->ApplyStateStyle(state, *look);
    }
}

// The template bodies live in this source file, and the header declares these four instantiations
// extern. A style for a further button class needs its own line here and in the header, or it will
// not link.
template class OZTypedButtonStyle<OZButtonControl>;
template class OZTypedButtonStyle<OZTextButton>;
template class OZTypedButtonStyle<OZIconButton>;
template class OZTypedButtonStyle<OZImageButton>;
