#pragma once

#include "Code/UI/OZControl.h"

class OZImageButton;

/// The engine's two-state control: an inner image button shows "TrueImage" while
/// checked and "FalseImage" while not (aspect fit) and takes the touch; a tap
/// released inside flips the state and sends ValueChanged. Owners read mChecked.
class OZCheckBox : public OZControl {
public:
    /// Checked, the unit frame: the view factory's default.
    OZCheckBox();
    OZCheckBox(const OZRect& frame, bool checked);
    /// The control's copy with the state and a copy of the button, listened to anew.
    OZCheckBox(const OZCheckBox& other);
    ~OZCheckBox() override = default;

    /// The view's keys ("TrueImage", "FalseImage"), then "Value" (the current
    /// state when neither the info nor its schema has one), then the image.
    void ApplyInfo(OZViewInfo* info) override;
    /// Shows the image of the current state; an empty name clears the image.
    void UpdateImage();
    /// The inner button's TouchUpInside: flips, shows the image, sends ValueChanged.
    void OnButtonClicked(const OZCallbackData* data);

    OZImageButton* GetButton() const { return mpButton; }
    bool IsChecked() const { return mChecked; }

    bool mChecked;

private:
    OZImageButton* mpButton;
};

template <> struct OZParentClassOf<OZCheckBox> {
    using Type = OZControl;
};
