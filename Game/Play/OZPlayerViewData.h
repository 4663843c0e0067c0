#pragma once

class OZBackgroundView;
class OZLabel;
class OZView;

/// The views of one player's half of the two-player HUD, found by name in the
/// player's view ("Player1View", "Player2View"): the touch area, the
/// instructions, the coin label and the coin image the player's fly-ups aim at.
/// The views belong to the HUD's view tree; the record only points at them.
/// Main thread only.
class OZPlayerViewData {
public:
    OZPlayerViewData() = default;
    /// Finds the views in `playerView` (null finds none); "Bounds",
    /// "Instructions" and "CoinLabel" start invisible (they fade in when the HUD
    /// is presented).
    explicit OZPlayerViewData(OZView* playerView);

    OZView* mpView = nullptr;
    OZBackgroundView* mpBounds = nullptr;
    OZView* mpInstructions = nullptr;
    OZLabel* mpCoinLabel = nullptr;
    OZView* mpCoinImage = nullptr;
};
