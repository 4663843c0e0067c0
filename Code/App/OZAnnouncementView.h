#pragma once

#include "Code/UI/OZView.h"

class OZImageView;
class OZLabel;

/// The fading panel of the announcements: the tree of the view info
/// "AnnouncementCell" (its "Text" label and "Icon" image) inside a view of the
/// given frame. Without the view info a plain label stands in (logged once).
class OZAnnouncementView : public OZView {
public:
    explicit OZAnnouncementView(const OZRect& frame);

    /// The text label's "Text".
    void SetText(const OZString& text);
    /// The icon's image by name (nothing for the empty name or without an icon).
    void SetIcon(const OZString& name);

    OZLabel* GetTextLabel() const { return mpText; }
    OZImageView* GetIcon() const { return mpIcon; }

private:
    OZLabel* mpText = nullptr;
    OZImageView* mpIcon = nullptr;
};
