#pragma once

#include "Game/Level/OZSkillCheckDialog.h"

class OZLevelInfo;

/// The offer to skip the current level: "Ok" unlocks and saves the next level
/// (or unlocks the next world) and points the front end's world screen at it.
class OZLevelSkipDialog : public OZSkillCheckDialog {
public:
    OZLevelSkipDialog();
    ~OZLevelSkipDialog() override = default;

    /// "Ok" with a current level skips it (see the class); then the dialog's
    /// own handling (result callback, dismissal).
    void ButtonPressed(int index) override;

    /// The skip of a level: the "SkippedLevel" event, the next level unlocked and
    /// saved or the next world unlocked, and the world screen pointed at it.
    static void SkipLevel(OZLevelInfo& level);
};
