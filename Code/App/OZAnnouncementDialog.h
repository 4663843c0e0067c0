#pragma once

#include "Code/UI/OZScreenController.h"

class OZLabel;
class OZTextButton;

/// The announcements' modal dialog: a popup panel with a text and an "Ok"
/// button, in the game's UI layer. It is kept after its dismissal, to be shown
/// again. The layout "AnnouncementDialog" places its views by name.
class OZAnnouncementDialog : public OZScreenController {
public:
    OZAnnouncementDialog();
    /// Deletes the label and the button when no tree holds them.
    ~OZAnnouncementDialog() override;

    /// The root, "PopupView" (it pops in), the "Background" panel holding the label
    /// "Description" and the button "Button".
    OZView* LoadView() override;
    OZView* GetDefaultParentView() override;
    void OnOwnedViewDeleted(OZView* view) override;

    OZLabel* GetLabel() const { return mpLabel; }
    OZTextButton* GetButton() const { return mpButton; }

private:
    OZLabel* mpLabel;
    OZTextButton* mpButton;
};
