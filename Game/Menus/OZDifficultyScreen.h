#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;
class OZControl;
class OZLabel;

/// The difficulty choice of the current player (view info "DifficultyScreen"):
/// three choice buttons (Casual 1, Normal 2, Hardcore 3), a message that tells
/// what the shown choice means, "SetButton" and "CancelButton". Nothing is
/// written until "SetButton": it stores the shown choice in the profile
/// ("Difficulty", which queues "DifficultyChanged" only when it changes).
/// Modal; deletes itself after its dismissal. Main thread.
class OZDifficultyScreen : public OZScreenController {
public:
    OZDifficultyScreen();

    /// Wires the buttons, then shows the player's difficulty (Normal when none
    /// was chosen yet).
    void ViewDidLoad() override;
    /// Shows `difficulty` as chosen: its button selected, the others not, and its
    /// message. Nothing when it is already the shown one.
    void Select(int difficulty);
    /// The difficulty shown as chosen; 0 until the view has loaded.
    int GetChosen() const { return mChosen; }

private:
    void OnCancel(const OZCallbackData* data);
    void OnSet(const OZCallbackData* data);
    void OnCasual(const OZCallbackData* data);
    void OnNormal(const OZCallbackData* data);
    void OnHardcore(const OZCallbackData* data);

    int mChosen = 0;
    OZControl* mpCasualButton = nullptr;
    OZControl* mpNormalButton = nullptr;
    OZControl* mpHardcoreButton = nullptr;
    OZLabel* mpMessageLabel = nullptr;
};

/// The graphics quality choice of the game (view info "QualityScreen"): Low 0,
/// Medium 1, High 2, laid out and answered as the difficulty screen; "SetButton"
/// hands the shown tier to OZGame::SetQualityTier (options saved,
/// "DeviceQualityChanged" queued, particle budget set). Modal; deletes itself
/// after its dismissal. Main thread.
class OZQualityScreen : public OZScreenController {
public:
    OZQualityScreen();

    /// Wires the buttons, then shows the game's tier (High when it is -1).
    void ViewDidLoad() override;
    /// Shows `tier` as chosen (see OZDifficultyScreen::Select).
    void Select(int tier);
    /// The tier shown as chosen; -1 until the view has loaded.
    int GetChosen() const { return mChosen; }

private:
    void OnCancel(const OZCallbackData* data);
    void OnSet(const OZCallbackData* data);
    void OnLow(const OZCallbackData* data);
    void OnMedium(const OZCallbackData* data);
    void OnHigh(const OZCallbackData* data);

    int mChosen = -1;
    OZControl* mpLowButton = nullptr;
    OZControl* mpMediumButton = nullptr;
    OZControl* mpHighButton = nullptr;
    OZLabel* mpMessageLabel = nullptr;
};
