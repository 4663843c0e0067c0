#pragma once

#include "Code/UI/OZScreenController.h"

class OZButtonControl;
class OZCallbackData;
class OZCollectionReport;
class OZSliderControl;

/// The screen over a running level while the player pauses (view info
/// "PauseScreen"): resume, restart, leave for the menus, skip the level when
/// the level mode offers it, the level's card (single-player levels) and the
/// sound and music volume sliders. While presented the level mode is paused
/// and the music (unless silent) is paused. Restart, Exit and an accepted skip
/// leave behind a black iris wipe and change the mode once the screen is gone.
/// Deletes itself after its dismissal (the UI scheduler's auto-delete list).
/// Main thread only.
class OZPauseScreen : public OZScreenController {
public:
    OZPauseScreen();
    ~OZPauseScreen() override;

    /// Wires the named views (see the class).
    void ViewDidLoad() override;
    /// The base's, then the sliders take the game's volumes.
    void WillPresent(OZView* parent) override;
    /// The base's; the level mode paused; the music paused unless silent.
    void DidPresent(OZView* parent) override;
    /// The base's; the pause lifted; the music resumed unless silent;
    /// "GameResumed" queued.
    void DidDismiss() override;

    void OnHiddenDebug(const OZCallbackData* data);
    void OnResume(const OZCallbackData* data);
    void OnRestart(const OZCallbackData* data);
    void OnExit(const OZCallbackData* data);
    void OnSkip(const OZCallbackData* data);
    /// The skip dialog's answer: "Ok" (index 0) leaves for the next level.
    void OnSkipResult(const OZCallbackData* data);
    void OnSfxChanged(const OZCallbackData* data);
    void OnSfxReleased(const OZCallbackData* data);
    void OnMusicChanged(const OZCallbackData* data);

    /// What Restart, Exit and Skip lead to once the screen is gone.
    void OnRestartDismissed(const OZCallbackData* data);
    void OnExitDismissed(const OZCallbackData* data);
    void OnSkipDismissed(const OZCallbackData* data);

    OZSliderControl* GetSfxSlider() const { return mSfxSlider; }
    OZSliderControl* GetMusicSlider() const { return mMusicSlider; }
    OZButtonControl* GetSkipButton() const { return mSkipButton; }
    OZCollectionReport* GetReport() const { return mpReport; }

private:
    /// The black iris wipe of Restart, Exit and Skip, then the dismissal.
    void LeaveWith(OZCallback* completion);
    /// Ends the single-player level's analytics event with the reason.
    static void EndLevelEvent(const char* reason);

    OZSliderControl* mSfxSlider = nullptr;
    OZSliderControl* mMusicSlider = nullptr;
    OZButtonControl* mSkipButton = nullptr;
    OZCollectionReport* mpReport = nullptr;
};
