#pragma once

#include "Code/UI/OZDialogController.h"

class OZZubbleInfo;
class OZZubbleSelectScreen;

/// What a locked zubble needs (view info "ZubbleUnlockDialog"): its name and
/// black silhouette, the stamps or the level that unlock it, and one button
/// ("SpinButton:WinZubbles") that leads to the chest game through the select
/// screen. Modal; deletes itself after its dismissal. Main thread.
class OZZubbleUnlockDialog : public OZDialogController {
public:
    /// The zubble and the screen that opened the dialog (neither owned; the
    /// screen outlives the dialog, which it opens over itself).
    OZZubbleUnlockDialog(const OZZubbleInfo* zubble, OZZubbleSelectScreen* selectScreen);

    /// The dialog's own set-up, then "CloseButton", "Name" and "Icon".
    void ViewDidLoad() override;
    /// The chest-game flow of the select screen, then the dismissal.
    void ButtonPressed(int index) override;

    /// The message for the zubble: its stamp count when it has one, else its
    /// level's number label. Both come from the string table, filled one
    /// conversion at a time.
    static OZString MessageFor(const OZZubbleInfo& zubble);

private:
    void OnClose(const OZCallbackData* data);

    const OZZubbleInfo* mpZubble;
    OZZubbleSelectScreen* mpSelectScreen;
};
