#pragma once

#include "Game/Level/OZLevelSkipDialog.h"

/// The skip offer opened from the pause screen: the skip dialog with its own
/// message and without the "do not ask again" check box.
class OZLevelSkipPauseDialog : public OZLevelSkipDialog {
public:
    OZLevelSkipPauseDialog();
    ~OZLevelSkipPauseDialog() override = default;

    /// The base's, then the check box, "DontAskLabel" and "CheckBoxBG" are hidden.
    void ViewDidLoad() override;
};
