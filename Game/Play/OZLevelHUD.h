#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZScreenController.h"
#include "Game/Level/OZILevelHUD.h"

class OZActor;
class OZCallbackData;
class OZImageView;
class OZLabel;
class OZView;
class OZViewAnimation;

/// The screen over the level while one player plays: the coin count (counting
/// one coin per frame toward the level statistics), the elapsed seconds, three
/// hit-point icons with a danger pulse at one hit point, the level's three
/// special-pickup slots and the pause button; fly-ups for special pickups,
/// brains, gems, head shots and hidden rooms, and the tip panels of tip zones.
/// Driven by game messages heard from presentation to dismissal. Built from the
/// view info "LevelHUD"; the play mode makes one per visit and owns it. Main
/// thread only.
class OZLevelHUD : public OZScreenController, public OZILevelHUD, public OZViewController::Delegate {
public:
    static constexpr int kHitPointIcons = 3;
    static constexpr int kPickupSlots = 3;
    /// Minimum seconds of game time between two counting sounds.
    static constexpr float kCoinSoundInterval = 0.1f;

    /// Unpresented; the hit points full for the difficulty, the coins those
    /// player 0 has in the level statistics.
    OZLevelHUD();
    /// Frees the marker lists (the views belong to the view tree).
    ~OZLevelHUD() override;

    /// The play mode's HUD maker: this HUD for one player; for two, the
    /// two-player HUD's maker when one is installed, else none.
    static OZILevelHUD* Make(bool twoPlayers);
    /// Makes the two-player HUD; owned by the caller.
    using TwoPlayerMaker = OZILevelHUD*();
    /// The maker of the two-player HUD (installed by the game); null shows none.
    static void SetTwoPlayerMaker(TwoPlayerMaker* maker);

    /// Binds and prepares the named views (see the class).
    void ViewDidLoad() override;
    /// The base's; the listeners, the coin label white, glyphs warmed.
    void DidPresent(OZView* parent) override;
    /// Gem markers rewound, removed and deleted; then the base's.
    void WillDismiss() override;
    /// The base's; then the listeners are removed.
    void DidDismiss() override;

    /// What the HUD does when a controller it watches (its pause screen)
    /// presents and dismisses: "WhiteTint" shown and hidden.
    virtual void OnControllerWillPresent(OZViewController* controller);
    virtual void OnControllerWillDismiss(OZViewController* controller);

    // OZViewController::Delegate.
    void ViewControllerWillPresent(OZViewController* controller) override { OnControllerWillPresent(controller); }
    void ViewControllerWillDismiss(OZViewController* controller) override { OnControllerWillDismiss(controller); }
    /// The pause screen deletes itself after its dismissal: the HUD forgets it then.
    void ViewControllerDidDismiss(OZViewController* controller) override;

    // OZILevelHUD.
    void SetTimerText(int seconds) override;
    /// Posts "GamePaused" at once and shows a new pause screen watched by the HUD
    /// (it deletes itself after its dismissal).
    void OpenPauseScreen() override;

    // OZIScreen: the controller's.
    void Show() override { OZScreenController::Show(); }
    bool Dismiss(OZCallback* completion) override { return OZScreenController::Dismiss(completion); }
    bool IsPresented() const override { return OZScreenController::IsPresented(); }
    bool IsAnimating() const override { return OZScreenController::IsAnimating(); }

    /// The pause button: the pause screen dismissed while the level is paused,
    /// else opened.
    void OnPauseButton(const OZCallbackData* data);

    // Listeners.
    void OnCoinsUpdated(const OZCallbackData* data);
    /// One step of the coin counter.
    void OnUpdateUI(const OZCallbackData* data);
    void OnPickupCollected(const OZCallbackData* data);
    void OnBrainCollected(const OZCallbackData* data);
    void OnGemCollected(const OZCallbackData* data);
    void OnHeadShotKill(const OZCallbackData* data);
    void OnHiddenRoomDiscovered(const OZCallbackData* data);
    void OnZubbleDamaged(const OZCallbackData* data);
    void OnCameraTransformModified(const OZCallbackData* data);
    void OnShowUIEnter(const OZCallbackData* data);
    void OnShowUILeft(const OZCallbackData* data);
    /// A brain's flight has arrived: the icons up to the shown count are whole again.
    void OnBrainFlightFinished(const OZCallbackData* data);
    /// A gem marker's animation has ended: that marker goes.
    void OnGemMarkerFinished(const OZCallbackData* data);

    /// The pause screen while it is open, else null.
    OZViewController* GetPauseScreen() const { return mpPauseScreen; }
    OZLabel* GetCoinLabel() const { return mpCoinLabel; }
    OZLabel* GetTimerLabel() const { return mpTimerLabel; }
    OZView* GetWhiteTint() const { return mpWhiteTint; }
    OZView* GetDangerView() const { return mpDangerView; }
    OZImageView* GetHitPointView(int index) const
    {
        return index >= 0 && index < kHitPointIcons ? mHitPointViews[index] : nullptr;
    }
    int GetMaxHitPoints() const { return mMaxHitPoints; }
    int GetShownHitPoints() const { return mShownHitPoints; }
    int GetCoinTarget() const { return mCoinTarget; }
    int GetShownCoins() const { return mShownCoins; }
    /// Seconds of game time before the counting sound may play again.
    float GetCoinSoundDelay() const { return mCoinSoundDelay; }
    size_t GetGemMarkerCount() const { return mGemMarkers.Size(); }
    OZView* GetTipPanel() const { return mpTipPanel; }

private:
    /// The screen position of an actor by the level scene's camera; the
    /// screen's centre for none.
    static OZVector2 ToScreen(OZActor* actor);
    /// The centre of a view's frame in the root's space.
    static OZVector2 FrameCentre(OZView* view);
    /// The looping squash of hit-point icon i.
    void StartWobble(int index);
    /// A banner label of a text key in a container (zero frame) at `at`, alpha
    /// and scale 0, added to the root.
    OZView* AddBanner(const char* textKey, const char* style, const OZRect& frame, float curveDegrees,
                      const OZVector2& at);
    /// The standard banner keys at `at`, played then deleted.
    static void PlayBanner(OZView* container, const OZVector2& at);
    void PlayCoinSound();
    void StopListening();

    OZViewController* mpPauseScreen = nullptr;
    OZLabel* mpCoinLabel = nullptr;
    OZLabel* mpTimerLabel = nullptr;
    OZView* mpWhiteTint = nullptr;
    OZView* mpDangerView = nullptr;
    OZImageView* mHitPointViews[kHitPointIcons] = {nullptr, nullptr, nullptr};
    int mMaxHitPoints = 3;
    int mShownHitPoints = 3;
    int mCoinTarget = 0;
    int mShownCoins = 0;
    float mCoinSoundDelay = 0.0f;
    OZArray<OZView*> mGemMarkers;
    OZArray<OZVector2> mGemMarkerPositions;
    OZView* mpTipPanel = nullptr;
    bool mListening = false;
};
