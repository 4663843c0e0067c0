#pragma once

#include "Code/App/OZGameMode.h"

class OZILevelPreview;
class OZLabel;
class OZView;

/// Child mode 1 of the level mode: the level's preview over the frozen scene.
/// In a single-player level the scene runs one frame and then waits behind the
/// preview for its begin button; in a two-player level a one-second countdown
/// starts play by itself. Reached through gpLevelPreviewMode while it exists.
/// Main thread.
class OZLevelPreviewMode : public OZGameMode {
public:
    /// Makes the preview screen of a visit; owned by the caller.
    using ScreenCreator = OZILevelPreview* (*)();

    /// Becomes gpLevelPreviewMode.
    OZLevelPreviewMode();
    /// Clears gpLevelPreviewMode when it is this one.
    ~OZLevelPreviewMode() override;

    /// A new preview screen (the one of the last visit deleted), the base entry,
    /// then the countdown (two players, 1 s) or the pause delay (0.0001 s).
    void Enter() override;
    /// The pause delay pauses the level mode when it runs out; the countdown
    /// shows its number and starts play when it runs out.
    void Update() override;
    /// The base exit, then the level mode's pause is lifted.
    void Exit() override;
    /// Shows n + 1 over the preview, once per number.
    void ShowCountdownNumber(int number);

    /// The countdown label of a number for a preview screen's root view: the
    /// number in decimal, label style "Default", frame (-25, -50, 50, 100) times
    /// the UI content scale, centred on the root, fading in by 0.2 s and out by
    /// 1.0 s while it shrinks from 2.4 to 1 by 0.3 s, deleted at its end. The
    /// label (owned by the root), or null without a root.
    static OZLabel* AddCountdownLabel(OZView* root, int number);

    float GetCountdown() const { return mCountdown; }
    float GetPauseDelay() const { return mPauseDelay; }
    int GetShownNumber() const { return mShownNumber; }
    OZILevelPreview* GetPreviewScreen() const { return mpPreviewScreen; }

    /// The preview screen's maker (the level preview screen installs it); null
    /// shows no screen.
    static void SetScreenCreator(ScreenCreator creator);
    static ScreenCreator GetScreenCreator();

private:
    /// The screen of the current visit (owned as the mode's screen), or null.
    OZILevelPreview* mpPreviewScreen = nullptr;
    float mCountdown = 1.0f;
    float mPauseDelay = 0.0f;
    int mShownNumber = -1;
};

/// The level's preview mode; null when there is none.
extern OZLevelPreviewMode* gpLevelPreviewMode;
