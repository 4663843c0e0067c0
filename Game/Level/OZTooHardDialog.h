#pragma once

#include "Game/Level/OZSkillCheckDialog.h"

/// The offer to lower the difficulty: "Ok" makes the player's difficulty Casual.
class OZTooHardDialog : public OZSkillCheckDialog {
public:
    OZTooHardDialog();
    ~OZTooHardDialog() override = default;

    /// "Ok": the "LevelTooHard" event (with a current level) and Casual; then
    /// the dialog's own handling.
    void ButtonPressed(int index) override;
};
