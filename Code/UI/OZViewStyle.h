#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZClassKey.h"

class OZBackgroundView;
class OZButtonControl;
class OZButtonStateStyle;
class OZIconButton;
class OZImageButton;
class OZInfo;
class OZLabel;
class OZTextButton;
class OZUIStyle;
class OZView;

/// A named look for one view class, filed in a style set's table of that class.
/// Applying it applies its "BaseStyle" chain from the root first, copies every
/// value of its entry into the view's property bag, then does what its class adds
/// (background layers, button state looks). A built-in style has no entry and
/// changes nothing. Main thread only.
class OZViewStyle {
public:
    /// The entry (not owned: the table's info manager keeps it; null for a built-in style).
    explicit OZViewStyle(OZInfo* info) : mpStyleInfo(info) {}
    virtual ~OZViewStyle() = default;
    OZViewStyle(const OZViewStyle&) = delete;
    OZViewStyle& operator=(const OZViewStyle&) = delete;

    /// The base chain, the values, then ApplyToView. A chain that comes back to a
    /// style already being applied stops there (logged once).
    void Apply(OZView* view);
    /// Apply within a base chain: `chain` holds the styles of the chain so far.
    void ApplyChain(OZView* view, OZArray<const OZViewStyle*>& chain);
    /// Copies every own value of the entry into the bag under the hash key of its name.
    void ApplyValues(OZView* view);
    /// What the style's class adds; nothing here.
    virtual void ApplyToView(OZView* view) { (void)view; }
    /// The key of the view class whose table holds the style ("OZLabel", ...).
    virtual const OZHashKey& GetViewClassKey() const = 0;

    OZInfo* GetStyleInfo() const { return mpStyleInfo; }
    /// A style filed again under its name hands its entry to the one filed first.
    virtual void SetStyleInfo(OZInfo* info) { mpStyleInfo = info; }
    OZUIStyle* GetOwner() const { return mpOwner; }
    void SetOwner(OZUIStyle* owner) { mpOwner = owner; }

protected:
    OZInfo* mpStyleInfo;
    OZUIStyle* mpOwner = nullptr;
};

/// A style of the view class V.
template <typename V> class OZTypedViewStyle : public OZViewStyle {
public:
    using OZViewStyle::OZViewStyle;
    const OZHashKey& GetViewClassKey() const override { return OZClassKeyOf<V>(); }
};

/// A button style of the button class B: its entry also holds the looks of the
/// control states ("Default", "Pressed", "Selected", "Disabled").
template <typename B> class OZTypedButtonStyle : public OZTypedViewStyle<B> {
public:
    explicit OZTypedButtonStyle(OZInfo* info) : OZTypedViewStyle<B>(info), mpStateInfo(info) {}
    void SetStyleInfo(OZInfo* info) override
    {
        OZViewStyle::SetStyleInfo(info);
        mpStateInfo = info;
    }
    /// State -1: no look; 0: the look of 0; others: the look of 0 first while the
    /// background has no layers, then the state's; then the set scales the content
    /// when it scales pressed buttons.
    void ApplyToView(OZView* view) override;
    /// Hands the entry's look of the state (own value or schema default) to the
    /// button's ApplyStateStyle.
    void ApplyStateLook(OZButtonControl* button, int state);

    OZInfo* GetStateInfo() const { return mpStateInfo; }

protected:
    OZInfo* mpStateInfo;
};

/// The styles of background views: "Layer" (index -1) or "Layers" (by position).
class OZBackgroundStyle : public OZTypedViewStyle<OZBackgroundView> {
public:
    using OZTypedViewStyle<OZBackgroundView>::OZTypedViewStyle;
    void ApplyToView(OZView* view) override;
};

/// The styles of labels: values only.
class OZLabelStyle : public OZTypedViewStyle<OZLabel> {
public:
    using OZTypedViewStyle<OZLabel>::OZTypedViewStyle;
};

class OZButtonStyle : public OZTypedButtonStyle<OZButtonControl> {
public:
    using OZTypedButtonStyle<OZButtonControl>::OZTypedButtonStyle;
};

class OZTextButtonStyle : public OZTypedButtonStyle<OZTextButton> {
public:
    using OZTypedButtonStyle<OZTextButton>::OZTypedButtonStyle;
};

class OZIconButtonStyle : public OZTypedButtonStyle<OZIconButton> {
public:
    using OZTypedButtonStyle<OZIconButton>::OZTypedButtonStyle;
};

class OZImageButtonStyle : public OZTypedButtonStyle<OZImageButton> {
public:
    using OZTypedButtonStyle<OZImageButton>::OZTypedButtonStyle;
};

extern template class OZTypedButtonStyle<OZButtonControl>;
extern template class OZTypedButtonStyle<OZTextButton>;
extern template class OZTypedButtonStyle<OZIconButton>;
extern template class OZTypedButtonStyle<OZImageButton>;
