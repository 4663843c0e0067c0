#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZScreenController.h"
#include "Game/Level/OZILevelHUD.h"
#include "Game/Play/OZPlayerViewData.h"

class OZCallbackData;
class OZTouchView;

/// The screen over a two-player level (view info "MultiHUD"): each player's
/// coin count, the fly-ups of the coins, gems and pickups a player collects to
/// that player's coin image, and (with instructions) each player's touch area
/// in the player's colour with an instruction text that fades while the player
/// touches the zubble and comes back 4 s after. The play mode makes one per
/// visit and owns it. Main thread only.
class OZMultiHUD : public OZScreenController, public OZILevelHUD {
public:
    static constexpr int kPlayers = 2;
    /// Seconds after a touch-down before the player's instructions come back.
    static constexpr float kInstructionDelay = 4.0f;
    static const OZColor kPlayerColors[kPlayers];
    static const OZColor kCoinColor;

    /// With or without the touch areas and instructions.
    explicit OZMultiHUD(bool showInstructions);
    ~OZMultiHUD() override;

    /// The play mode's two-player HUD, with instructions.
    static OZILevelHUD* Make();

    /// The pause button, the two player records, the instruction texts and the
    /// touch views.
    void ViewDidLoad() override;
    /// The base's; the listeners; the touch areas tinted, or (without
    /// instructions) deleted with the instructions; the player views fade in.
    void DidPresent(OZView* parent) override;
    /// The base's, then the listeners are removed.
    void DidDismiss() override;

    // OZILevelHUD: no timer label in two-player levels.
    void SetTimerText(int seconds) override { (void)seconds; }
    /// Shows a new pause screen (no "GamePaused", not watched).
    void OpenPauseScreen() override;

    // OZIScreen: the controller's.
    void Show() override { OZScreenController::Show(); }
    bool Dismiss(OZCallback* completion) override { return OZScreenController::Dismiss(completion); }
    bool IsPresented() const override { return OZScreenController::IsPresented(); }
    bool IsAnimating() const override { return OZScreenController::IsAnimating(); }

    void OnPauseButton(const OZCallbackData* data);
    void OnCoinsUpdated(const OZCallbackData* data);
    void OnCoinCollected(const OZCallbackData* data);
    void OnGemCollected(const OZCallbackData* data);
    void OnPickupCollected(const OZCallbackData* data);
    void OnTouchedDown(const OZCallbackData* data);
    void OnUpdateUI(const OZCallbackData* data);
    void ShowInstructions(int player);
    void HideInstructions(int player);
    /// Each player's views fade in.
    void ShowPlayerViews();

    /// The screen point the fly-ups of a player end on: the centre of the
    /// player's coin image.
    OZVector2 GetTargetPoint(int player) const;

    bool GetShowInstructions() const { return mShowInstructions; }
    const OZArray<OZPlayerViewData>& GetPlayerViews() const { return mPlayerViews; }
    float GetInstructionTimer(int player) const;
    OZTouchView* GetTouchView(int player) const;
    /// The pause screen on the screen layer, else null (it deletes itself after
    /// its dismissal, so the HUD keeps no pointer to it).
    static OZScreenController* GetPauseScreen();

private:
    void StopListening();
    /// The player index of a collect record or zubble payload, clamped to 0..1.
    static int PlayerOf(int index) { return index == 1 ? 1 : 0; }

    bool mShowInstructions;
    OZArray<OZPlayerViewData> mPlayerViews;
    OZArray<float> mInstructionTimers;
    OZTouchView* mpTouchViews[kPlayers] = {nullptr, nullptr};
    bool mListening = false;
    bool mListeningInstructions = false;
};
