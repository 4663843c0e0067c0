#pragma once

#include "Code/UI/OZScreenController.h"
#include "Game/Level/OZILevelPreview.h"

class OZButtonControl;
class OZCallbackData;
class OZCollectionReport;

/// The screen the preview mode shows over the frozen level before play. In a
/// single-player level (view info "LevelPreview") it shows the level's card, a
/// begin button, a difficulty button (the current difficulty; opens the
/// difficulty screen) and a zubble button (opens the zubble select screen); the
/// begin button and the card start play. In a two-player level it is an empty
/// screen that shows the preview mode's countdown. The preview mode owns it
/// (one per visit). Main thread only.
class OZLevelPreview : public OZScreenController, public OZILevelPreview {
public:
    /// The layout "LevelPreview" unless the level mode's level is a two-player
    /// one (then an empty full-screen root); style set "None".
    OZLevelPreview();
    ~OZLevelPreview() override;

    /// The preview mode's screen maker (installed by the game).
    static OZILevelPreview* Make();

    /// Binds the card (filled with the level mode's level), the begin,
    /// difficulty and zubble buttons.
    void ViewDidLoad() override;
    /// The base's; the card's "Play" pulse starts; "DifficultyChanged" is heard.
    void DidPresent(OZView* parent) override;
    /// The base's, then "DifficultyChanged" is no longer heard.
    void DidDismiss() override;

    /// Asks the level mode for play (its child mode 2).
    void OnBegin(const OZCallbackData* data);
    /// Shows a new difficulty screen (nothing when that screen is not built).
    void OnDifficultyButton(const OZCallbackData* data);
    /// Shows a new zubble select screen (nothing when that screen is not built).
    void OnZubbleButton(const OZCallbackData* data);
    /// The difficulty button: "Zubble2" and "Zubble3" dimmed (alpha 0.2) below
    /// Normal and Hardcore, its "Title" the difficulty's localized name ("NONE"
    /// for an unknown difficulty).
    void ShowDifficulty();
    /// The difficulty really changed: the level reloads under it (the top-level
    /// mode restarted behind an iris wipe) and shows its preview again.
    void OnDifficultyChanged(const OZCallbackData* data);

    // OZILevelPreview.
    void ShowCountdownLabel(int number) override;

    // OZIScreen: the controller's.
    void Show() override { OZScreenController::Show(); }
    bool Dismiss(OZCallback* completion) override { return OZScreenController::Dismiss(completion); }
    bool IsPresented() const override { return OZScreenController::IsPresented(); }
    bool IsAnimating() const override { return OZScreenController::IsAnimating(); }

    OZCollectionReport* GetReport() const { return mpReport; }
    OZButtonControl* GetBeginButton() const { return mpBeginButton; }
    OZButtonControl* GetDifficultyButton() const { return mpDifficultyButton; }
    int GetShownNumber() const { return mShownNumber; }

private:
    void StopListening();

    /// The countdown number shown last.
    int mShownNumber = -1;
    OZCollectionReport* mpReport = nullptr;
    OZButtonControl* mpBeginButton = nullptr;
    OZButtonControl* mpDifficultyButton = nullptr;
    bool mListening = false;
};
