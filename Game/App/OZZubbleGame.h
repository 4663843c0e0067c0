#pragma once

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZArray.h"
#include "Game/Core/OZIAnnouncer.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/App/OZZubbleApp.h"
#include "Game/Level/OZZubblePlayer.h"

#include <memory>

class OZIScreen;
class OZImageDecoder;
class OZLangInfo;
class OZLevelInfo;
class OZWorldMgr;
template <typename T> class OZTypedInfoMgr;

/// The game's game object. It answers the engine's start-up hooks with the
/// game's enumerations, class registrations, info managers and info files,
/// three player slots and the two top-level modes (the menus, 0, and a level,
/// 1), and starts the menus once loading has finished. Afterwards it switches,
/// resets and re-reads the player slots, rebuilding the current player's level
/// and world records on every switch, and answers the review-prompt rule, the
/// debug menu's "Game" items and two difficulty queries.
///
/// Threads: the manager, registration, info, player and mode hooks run on the
/// loading thread; everything else on the main thread, and the main thread uses
/// nothing the loading thread makes before OnLoadComplete. No lock is taken.
/// Owns the players and the per-player level and world managers, and deletes
/// them at shutdown with the game's managers.
class OZZubbleGame : public OZZubbleApp, public OZSocialMgr::Delegate, public OZIZubbleGame {
public:
    // The player slots (kPlayerSlots) and the difficulty's rules (GetMaxHealth,
    // GetChaseSpeedScale) are OZIZubbleGame's.

    /// Items of the debug menu's "Game" category.
    static constexpr int kDebugItemCount = 10;

    /// `ownerValue` goes to the engine (the platform delegate passes 0); makes
    /// this the process-wide game (gpZubbleGame, gpGame).
    explicit OZZubbleGame(int ownerValue = 0);
    /// Shutdown when Init ran (while this is still the game's object), then the
    /// engine's destructor.
    ~OZZubbleGame() override;

    /// The engine's start-up.
    void Init() override;

    // Players.

    /// The current player; null before CreatePlayers.
    OZZubblePlayer* GetCurrentPlayer() override { return gpZubblePlayer; }
    /// The player of a slot; null for a slot that has none.
    OZZubblePlayer* GetPlayer(unsigned slot) const override;
    /// Makes the slot current (both current-player pointers), then makes the
    /// level records again from "Levels" (each reads the new player's progress)
    /// and the world records from "Worlds". Saves nothing. A slot that has no
    /// player is refused (logged).
    void SelectPlayer(unsigned slot) override;
    /// Erases the slot's saved files and the shared zubble collection and
    /// returns the slot's new player (selected again when it was current).
    /// Achievements, game statistics and options stay. Null for a slot that has
    /// no player.
    OZZubblePlayer* ResetPlayer(unsigned slot) override;
    /// Replaces the slot's player by one read again from its files (after a
    /// restore from the cloud); selected again when it was current.
    OZZubblePlayer* RecreatePlayer(unsigned slot) override;

    // Queries.

    /// The language record of the game's language, else "en", else null.
    OZLangInfo* GetLanguageInfo() const override;
    /// The "Game" info's "Title" (the product title followed by "!"), else the
    /// engine's answer.
    OZString GetGameTitle() override;
    /// Requests the current top-level mode again: it exits and enters anew at
    /// the next update (IsModeRestartPending is true meanwhile). Nothing
    /// without a current mode.
    void RestartGameMode() override;
    /// Asks the game service for the achievements already reported.
    void OnLocalPlayerAuthenticated() override;

    // The review prompt (the platform services' review delegate).

    /// World 2 is unlocked for the current player and the player was not asked yet.
    bool IsReviewPromptDue() override;
    /// Notes that the player was asked, then shows the game's review dialog.
    void ShowReviewPrompt() override;

    // The debug menu's "Game" category.

    OZString GetDebugCategoryName() const override { return "Game"; }
    int GetDebugItemCount() const override { return kDebugItemCount; }
    /// The item's name; "" for an index outside 0..9.
    OZString GetDebugItemName(int index) const override;
    /// Performs the item; true closes the debug menu. False for an index outside 0..9.
    bool OnDebugItemPressed(int index) override;

    // Start-up hooks.

    void OnLoadComplete() override;
    void DestroyManagers() override;
    void RegisterValueTypes() override;
    void RegisterEnums() override;
    void RegisterActorClasses(OZClassFactory<OZActor>* factory) override;
    void RegisterSceneClasses(OZClassFactory<OZScene>* factory) override;
    void RegisterViewClasses(OZClassFactory<OZView>* factory) override;
    /// The scene classes, the engine's infos, the actor infos, then "Languages",
    /// "Shapes", "Zubbles", "Tips", "SpinItems", "Achievements" into their managers
    /// (a missing file leaves its manager empty).
    void LoadGameInfos() override;
    /// At start-up: a new global actor manager loaded from "Actors", then every
    /// file under "InstancedActors/" and its sub-folders. Once it exists (a later
    /// content update) the same files are read again into it, in place, so that
    /// the actors built from its infos keep them.
    void LoadActorInfos() override;

    /// Replaces the decoder's decode policy by the game's PNG policy (the decoder
    /// owns it). Nothing for null.
    static void InstallPNGDecodeInfo(OZImageDecoder* decoder);

protected:
    /// The game's info managers, the game-service sign-in at load completion, the
    /// review delegate and the announcer.
    void CreateManagers() override;
    /// The engine's managers, then the languages, shapes, zubbles (reading the
    /// collection save), achievements, tips and chest-game prizes managers.
    virtual void CreateInfoManagers();
    /// Three players, then slot 0 selected.
    void CreatePlayers() override;
    /// The menu mode under 0, the level mode under 1.
    void CreateGameModes() override;
    /// The game's PNG policy on the "png" decoder (on the main thread, before the
    /// splash decodes its logo and the loading thread starts), then the engine's
    /// root views.
    void CreateRootViews() override;
    /// The game's UI style set filed as "Default" (the current style); on the
    /// loading thread, once the enumerations its tables name exist.
    void CreateUIStyle() override;

    /// The game's dialogs, made by the menus and level play; null until they
    /// exist (the callers then log that nothing is shown). Not owned: the UI
    /// deletes a dialog after its dismissal.
    virtual OZIScreen* CreateReviewDialog();
    virtual OZIScreen* CreateLevelSkipDialog();
    virtual OZIScreen* CreateTooHardDialog();

private:
    /// The game's announcements: one log line each, whatever the options say,
    /// then the engine's announcement manager (gpAnnouncementMgr), which shows
    /// them while the "ShowAnnouncements" option is on. Before the manager
    /// exists (loading) only the line is written.
    class Announcer : public OZIAnnouncer {
    public:
        void Announce(const OZString& text, const OZString& iconName, int kind) override;
    };

    /// Shows a dialog, or says why nothing is shown.
    static void ShowDialog(OZIScreen* dialog, const char* name);
    /// Deletes the player of the slot (both current-player pointers are cleared
    /// when it is the current one); true when it was the current one.
    bool DeletePlayer(unsigned slot);
    /// Deletes the per-player managers, world manager first (its worlds keep the
    /// level records of the other).
    void DeletePlayerManagers();
    void UnlockAllLevels();
    void AwardAllStamps();

    /// The player slots; owned, deleted at shutdown.
    OZArray<OZZubblePlayer*> mPlayers;
    std::unique_ptr<OZTypedInfoMgr<OZLevelInfo>> mpLevelInfoMgr;
    std::unique_ptr<OZWorldMgr> mpWorldMgr;
    Announcer mAnnouncer;
    bool mInitRan = false;
};

/// The game, set by its constructor; null before and after.
extern OZZubbleGame* gpZubbleGame;
