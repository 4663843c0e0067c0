#pragma once

#include "Code/App/OZGameMode.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <memory>

class OZActor;
class OZCallbackData;
class OZLevelInfo;
class OZLevelPlayerData;
class OZLevelScene;
class OZSceneMgr;
class OZZubbleActor;
class OZZubbleInfo;

/// Top-level mode 1: one level from its scene file to its result. Entering
/// loads the level's scene into a fresh level scene, chooses and starts the
/// music and starts with the preview (or, after a restart, with play). The mode
/// owns the child modes of a run (preview 1, play 2, complete 3, dead 4), keeps
/// each player's statistics in a current and a checkpoint record, counts
/// respawns and deaths, routes touches to the player zubbles, turns collections
/// into statistics, achievements and messages, and answers a few debug keys.
/// One instance, reached through gpLevelMode. Main thread.
class OZLevelMode : public OZGameMode {
public:
    /// The mode's id among the game's top-level modes.
    static constexpr int kModeId = 1;
    /// The ids of the child modes.
    enum ChildMode : int {
        Preview = 1,
        Play = 2,
        Complete = 3,
        Dead = 4,
    };
    /// Players of a level (two-player levels have two).
    static constexpr int kMaxPlayers = 2;
    /// Desktop virtual key codes of the debug keys.
    enum Key : int {
        KeyHit = 7,         ///< X: zubble 0 takes a hit
        KeyChaseCamera = 8, ///< C: the chase camera
        KeySlowMotion = 11, ///< B: slow motion on and off
        KeyCoins = 12,      ///< Q: a handful of coins for player 0
        KeyReload = 15,     ///< R: actor infos read again, the level restarted
        KeyDebugDraw = 17,  ///< T (down): physics, touch and collision drawing
        KeyComplete = 45,   ///< N: player 0 finished, the level complete
        KeyBack = 51,       ///< Delete: the back button
    };

    /// Seconds that thrown-off bones and clothing live and fade (set from the
    /// quality tier on every Enter), and the colour factor of darkened walls
    /// (the world's "WallDarkenAmount").
    static float sDebrisLifetime;
    static float sDebrisFadeTime;
    static float sWallDarkenAmount;

    /// Becomes gpLevelMode; makes and files the child modes, selects the default
    /// level (the third of world 1 when it has more than two) and makes the four
    /// statistics records (the current two listening).
    OZLevelMode();
    /// The scenes first (their actors point into the scene infos), the records'
    /// listeners and the records; clears gpLevelMode when it is this one.
    ~OZLevelMode() override;

    /// The level to play next; its preview is shown. Null selects no level.
    void SetLevel(OZLevelInfo* level);
    /// The scene file to play next, without a level record (test map, debug
    /// menu); its preview is shown.
    void SetLevelName(const OZString& sceneFileName);
    /// The level being played: the record of the selected level in the current
    /// player's level manager (looked up by name, so a player switch never
    /// leaves a stale record); null when the level was chosen by scene name.
    OZLevelInfo* GetLevelInfo() const;
    const OZString& GetSceneFileName() const { return mSceneFileName; }
    /// Whether the selected level is a two-player ("Multiplayer") one.
    bool IsMultiplayerLevel() const;
    /// The next Enter starts with the preview (set by SetLevel and SetLevelName).
    bool GetShowPreview() const { return mShowPreview; }
    void SetShowPreview(bool show) { mShowPreview = show; }

    // Play.

    /// Marks a player (0 or 1) as having reached the exit; other indices are ignored.
    void SetPlayerFinished(unsigned player);
    bool IsPlayerFinished(unsigned player) const;
    /// Adds coins to a player, queues "CoinsUpdated" and, in a single-player
    /// level, unlocks the coin achievements of the all-time total.
    void AddCoins(unsigned player, int coins);
    /// One more brain; the brain achievements; "BrainCollected" now (subject: the brain).
    void CollectBrain(unsigned player, OZActor* brain);
    /// One more gem; the gem achievements; the gem's "CoinValue" as coins;
    /// "GemCollected" now with a collect record.
    void CollectGem(unsigned player, OZActor* gem);
    /// The pickup's "CoinValue" as coins and "PickupCollected" now (a collect
    /// record in a two-player level, else subject: the pickup). `specialIndex`
    /// (the pickup's special-pickup index, -1 for none) marks that special
    /// pickup collected in a single-player level.
    void CollectPickup(unsigned player, OZActor* pickup, int specialIndex);
    /// The zubble record a player plays with, in both its records;
    /// "PlayerZubbleChanged" is queued.
    void SetPlayerZubble(unsigned player, const OZZubbleInfo* zubble);
    /// True when the level is the last of its world or the difficulty is not Hardcore.
    bool AreCheckpointsAllowed() const;
    /// The special pickups (bits 0..2) a player collected in this run; 0 beyond player 1.
    int CountSpecialPickups(unsigned player) const;
    /// A player's coins in this run; 0 beyond player 1.
    int GetPlayerCoins(unsigned player) const;

    /// The level scene while a level is loaded, else null.
    OZLevelScene* GetScene() const { return mpScene; }
    /// Seconds played in this run (advanced by the play mode).
    float GetLevelTime() const { return mLevelTime; }
    void SetLevelTime(float seconds) { mLevelTime = seconds; }
    int GetRespawnCount() const { return mRespawnCount; }
    int GetDeathsSinceCheckpoint() const { return mDeathsSinceCheckpoint; }
    /// The help offers start the count again when they open.
    void ResetDeathsSinceCheckpoint() { mDeathsSinceCheckpoint = 0; }
    /// Whether to offer skipping the level: (with `respectOption`) the player
    /// has not turned the offer off, the level is set, unpassed, single-player,
    /// played on Casual, with three deaths since the checkpoint, and its world
    /// has a level or a world (other than the last) after it.
    bool ShouldOfferLevelSkip(bool respectOption) const;
    /// Whether to offer a lower difficulty: the player has not turned the offer
    /// off, the level is set, unpassed, single-player, played on Normal, with
    /// three deaths since the checkpoint.
    bool ShouldOfferTooHard() const;
    /// A player's current and checkpoint statistics; null beyond player 1.
    OZLevelPlayerData* GetPlayerData(unsigned player) const;
    OZLevelPlayerData* GetCheckpointPlayerData(unsigned player) const;
    /// The zubble record chosen for a player (0 or 1) in the current
    /// statistics; null beyond player 1, without zubble records, or for an id
    /// that names no record.
    OZZubbleInfo* GetPlayerZubbleInfo(unsigned player) const;
    /// The scene-info manager of the current run (null before the first Enter).
    OZSceneMgr* GetSceneInfoMgr() const { return mpSceneInfoMgr.get(); }
    /// The level's "Music"; without one, by the first rule that holds: a
    /// two-player level or a scene file name holding "L06": "BossIntroLoop";
    /// one holding "L03" or "L05": "Alt1Theme"; else "W1Theme".
    static OZString ChooseMusicTrack(const OZLevelInfo* level, const OZString& sceneFileName);
    /// The player's statistics report (the debug menu's "Level Player Report").
    void PrintPlayerReport(unsigned player) const;

    // Mode.

    /// Debris values, fresh records and counts, a new scene-info manager, a fixed
    /// random seed given again (OZGame::ReseedIfFixed), the level's scene, the play
    /// mode's restart flag, the base entry, the music,
    /// the first child mode (preview or play) and the three listeners.
    void Enter() override;
    /// The listeners removed, player 0's totals added to the profile, the base
    /// exit, the scene dropped and the sound cache purged.
    void Exit() override;

    // Input.

    bool OnTouchBegan(OZInputEvent* event) override;
    bool OnTouchMoved(OZInputEvent* event) override;
    bool OnTouchEnded(OZInputEvent* event) override;
    bool OnKeyDown(OZInputEvent* event) override;
    bool OnKeyUp(OZInputEvent* event) override;

    // Listeners.

    void OnCheckpointActivated(const OZCallbackData* data);
    void OnZubbleRespawn(const OZCallbackData* data);
    void OnZubbleDied(const OZCallbackData* data);

protected:
    /// The scene file's "Scene" loaded into the scene-info manager and made; a
    /// missing file or a scene of another class leaves no scene (logged).
    void LoadScene();
    /// Plays the music track of the run (ChooseMusicTrack), forced to restart.
    void StartMusic();
    /// The scene's zubble of a player, or null.
    OZZubbleActor* GetZubble(size_t player) const;

    OZLevelScene* mpScene = nullptr;

private:
    /// The zubble of a player as an actor of the scene, or null.
    OZActor* GetZubbleActor(size_t player) const;

    bool mShowPreview = true;
    OZString mSceneFileName;
    /// The name of the selected level record; empty when chosen by scene name.
    OZString mLevelName;
    std::unique_ptr<OZSceneMgr> mpSceneInfoMgr;
    float mLevelTime = 0.0f;
    int mRespawnCount = 0;
    int mDeathsSinceCheckpoint = 0;
    /// Owned, two each.
    OZArray<OZLevelPlayerData*> mPlayerData;
    OZArray<OZLevelPlayerData*> mCheckpointPlayerData;
    bool mListening = false;
};

/// The level mode, set by its constructor; null when there is none.
extern OZLevelMode* gpLevelMode;
