#pragma once

#include "Code/App/OZGameMode.h"

class OZCallbackData;
class OZILevelHUD;

/// Child mode 2 of the level mode: the play proper. Entering logs the level's
/// analytics event, prepares the level scene, shows the HUD and queues
/// "LevelStarted"; every frame the level clock advances in real time unless
/// the timer is frozen; the pause screen opens when the game goes inactive.
/// Reached through gpLevelPlayMode while it exists. Main thread.
class OZLevelPlayMode : public OZGameMode {
public:
    /// Makes the HUD of a visit (two players or one); owned by the caller.
    using HUDCreator = OZILevelHUD* (*)(bool twoPlayers);

    /// Becomes gpLevelPlayMode; the timer starts frozen.
    OZLevelPlayMode();
    /// Clears gpLevelPlayMode when it is this one.
    ~OZLevelPlayMode() override;

    /// Analytics, the scene prepared for play (as play starts, not after a
    /// respawn, a fixed random seed is first given again: OZGame::ReseedIfFixed),
    /// a new HUD as the screen, the base entry, "LevelStarted" queued, the
    /// listeners, the platform's level hook.
    void Enter() override;
    /// The base update, then (unless the timer is frozen) the level time by the
    /// unscaled frame time; a single-player HUD's timer shows the whole seconds.
    void Update() override;
    /// The listeners removed, then the base exit (the HUD stays until the next entry).
    void Exit() override;

    /// Play was entered without the preview (a restart): the level starts at
    /// the scene's "RestartNode". Set by the level mode's Enter.
    bool IsRestart() const { return mRestart; }
    void SetRestart(bool restart) { mRestart = restart; }
    /// While set the level timer does not advance.
    bool IsTimerFrozen() const { return mTimerFrozen; }
    void SetTimerFrozen(bool frozen) { mTimerFrozen = frozen; }
    /// The HUD of the current visit, or null.
    OZILevelHUD* GetHUD() const { return mpHUD; }

    /// The HUD's maker (the HUDs install it); null shows no HUD.
    static void SetHUDCreator(HUDCreator creator);
    static HUDCreator GetHUDCreator();

    // Listeners.

    /// Opens the pause screen, unless paused already, restarting or leaving.
    void OnGameBecameInactive(const OZCallbackData* data);
    void OnGamePaused(const OZCallbackData* data);
    void OnGameResumed(const OZCallbackData* data);

private:
    bool mRestart = false;
    bool mTimerFrozen = true;
    /// The screen of the current visit (owned as the mode's screen), or null.
    OZILevelHUD* mpHUD = nullptr;
    bool mListening = false;
};

/// The level's play mode; null when there is none.
extern OZLevelPlayMode* gpLevelPlayMode;
