#pragma once

#include "Code/App/OZDebugMenuDelegate.h"
#include "Code/App/OZGlobalSlot.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZIUpdatedContentHandler.h"
#include "Code/UI/OZIUIHost.h"

#include <atomic>
#include <memory>

namespace Json {
class Value;
}

class OZActor;
class OZAdService;
class OZAnalytics;
class OZAnnouncementMgr;
class OZAnimCache;
class OZCallbackData;
class OZCloudMgr;
class OZContentMgr;
class OZDebugMenu;
class OZDrawObject;
class OZEnumRegistry;
class OZFileMgr;
class OZFontMgr;
class OZFrameClock;
class OZGameMode;
class OZGameModeMgr;
class OZGameStats;
class OZIScreen;
class OZInfo;
class OZInputMgr;
class OZJob;
class OZKeyValueDict;
class OZMeshCache;
class OZMessageMgr;
class OZParticleEffectCache;
class OZPasteboard;
class OZPhysicsInfoMgr;
class OZPlatformServices;
class OZPlayerInfo;
class OZRenderer;
class OZResponder;
class OZScene;
class OZSessionLogRegistry;
class OZSoundMgr;
class OZStats;
class OZTexture;
class OZTextureCache;
class OZThread;
class OZUIDrawMgr;
class OZUIScheduler;
class OZUIStyleMgr;
class OZView;
class OZViewAnimation;
class OZViewMgr;
class OZWorkerThread;
template <typename Base> class OZClassFactory;
template <typename Base> class OZTypedFactory;
template <typename T> class OZTypedInfoMgr;

/// The one object that owns the running system: it creates the global services
/// at start-up (Init) in a fixed order, runs the loading thread, polls loading
/// once per frame while the splash is up, then runs the frame update and draw,
/// handles the application's life cycle, and deletes the services at shutdown
/// in its own fixed order. It also keeps the player's options (volumes and
/// mutes, language, announcements, quality tier) and the language's string
/// table, registers the engine's enumerations, value types and class factories,
/// and holds the top-level game-mode manager. Its constructor makes it the
/// process-wide game (gpGame).
///
/// Threads: everything runs on the main thread except LoadingThreadMain and
/// what it calls (CreateManagers, ApplyVolumes, LoadGameInfos, CreatePlayers,
/// CreateGameModes), which run on the loading thread. The main thread touches
/// none of what the loading thread makes before GetLoadState reads Loaded.
///
/// The UI toolkit's services (draw manager, view animations, style manager,
/// scheduler, view manager, announcements) are reached through the virtual
/// members below, so a test game can record the order of a frame.
///
/// The UI tree: the root view ("RootView") holds three full-screen layers, the
/// debug view and the overlay layer (GetLayerView). At shutdown, after the modes,
/// the engine's first screen and the UI tree go, then the current screen wipe and
/// the view animations still filed, then the managers.
class OZGame : public OZDebugMenuDelegate, public OZIUpdatedContentHandler, public OZIUIHost {
public:
    /// The options file in the documents folder (saved in the binary value format).
    static constexpr const char* kOptionsFileName = "Options.json";
    /// The string table of a language folder, and the language every other one
    /// falls back to.
    static constexpr const char* kStringTableName = "StringTable.json";
    static constexpr const char* kFallbackLanguage = "en";
    /// The answer of an identifier the game has not configured.
    static constexpr const char* kUndefined = "Undefined";
    /// The info file that configures the game ("Info/Game.json", record id 0).
    static constexpr const char* kGameInfoName = "Game";

    /// Loading progress (GetLoadState). 5 is never used.
    enum LoadState {
        NotLoading = 0,       ///< constructed; Init not yet run or the thread not yet begun
        CreatingManagers = 1, ///< CreateManagers, then ApplyVolumes
        LoadingGameInfos = 2, ///< LoadGameInfos
        CreatingPlayers = 3,  ///< CreatePlayers
        CreatingModes = 4,    ///< CreateGameModes
        Loaded = 6,           ///< the loading thread has finished
    };

    /// Options at their defaults (volumes 1, nothing muted, announcements shown,
    /// the device's quality tier); sets gpGame; creates the input manager (which
    /// creates the window through the host's backends) unless one is installed
    /// already, the top-level mode manager and the worker thread (not started);
    /// seeds the standard random generator with the time in seconds.
    /// `ownerValue` goes to the input manager.
    explicit OZGame(int ownerValue = 0);
    /// Shutdown when Init ran and Shutdown did not; then the worker thread, the
    /// mode manager and the class factories. Clears gpGame.
    ~OZGame() override;
    OZGame(const OZGame&) = delete;
    OZGame& operator=(const OZGame&) = delete;

    // Start-up and loading.

    /// Creates the global services in their fixed order (frame clock, statistics,
    /// analytics, file manager, cloud manager, search folders, content manager,
    /// message manager, renderer, texture cache, font manager, value-type factory
    /// and its registrations, options, UI draw manager, view animations, UI style
    /// manager, the "Game" info, game statistics, sound manager, UI scheduler,
    /// root views, content manifest, fonts), clears the decoded-pixel caches after
    /// an update was installed, shows the splash and starts the loading thread.
    /// Returns at once. The renderer and the texture cache are made only when the
    /// window has a GL context. Called once, on the main thread.
    virtual void Init();
    /// The per-frame loading poll (while GetLoadState is not Loaded, and after):
    /// ticks the clock, the sound, "UpdateUI", the view animations, the UI
    /// scheduler and the messages, runs one "TexDecode" step, then one "TexCache"
    /// step, and once the thread has reached Loaded dismisses the splash and the
    /// loading screen. True once loading has finished and both screens are gone;
    /// the platform layer then calls OnLoadComplete once. The volumes of the
    /// options reach the sound manager here, in the first poll after the loading
    /// thread has made its managers (the sound manager runs on this thread).
    bool UpdateLoading();
    /// Deletes the loading thread, starts the game-service sign-in when
    /// mUseGameCenter is set, creates the ad service. A game's override then
    /// starts its first top-level mode. (The next update may show the test
    /// screen, ShowFirstScreen.)
    virtual void OnLoadComplete();
    /// The loading progress (an acquire load: what the loading thread made
    /// before storing the state is visible after reading it). Any thread.
    int GetLoadState() const { return mLoadState.load(std::memory_order_acquire); }
    /// True when an exception ended the loading thread before it reached Loaded.
    bool HasLoadingFailed() const { return mLoadingFailed.load(std::memory_order_acquire); }
    /// The loading thread's body.
    void LoadingThreadMain(const OZCallbackData* data);
    /// Hands a job (owned from now on) to the worker thread.
    void AddJob(OZJob* job);
    /// Seeds the standard random generator and the particles' own generator
    /// (OZParticleRandom) again with the constructor's seed.
    void ReseedRandom();
    /// With the seed fixed by kRandomSeedVariable: seeds both generators again
    /// with it (ReseedRandom) and returns true, so that what follows (a
    /// level's play from its start) draws the same whatever was drawn before.
    /// Otherwise nothing changes and false is returned.
    bool ReseedIfFixed();
    int GetRandomSeed() const { return mRandomSeed; }
    /// True when kRandomSeedVariable gave the seed.
    bool IsRandomSeedFixed() const { return mRandomSeedFixed; }
    /// The environment variable that, set to a whole number, is the seed the
    /// constructor gives the standard random generator in place of the time.
    static constexpr const char* kRandomSeedVariable = "OZ_RANDOM_SEED";

    /// The two per-frame loading steps: one texture of the "Game" info's
    /// "TexDecode" list decoded into the decoded-pixel cache (no GL texture), and
    /// one of its "TexCache" list created and kept resident. Each returns true
    /// once its list is done (at once without the list).
    bool PreDecodeNextTexture();
    bool CacheNextTexture();
    /// Completions of the splash's and the loading screen's dismissals.
    void ShowLoadingScreen(const OZCallbackData* data);
    void OnLoadingScreenDismissed(const OZCallbackData* data);

    /// Teardown: the loading thread is waited for; the modes (with their scenes
    /// and actors) go first, then the worker's jobs and the resident textures,
    /// while the services they use still exist; then the "Game" info and
    /// DestroyManagers. Safe to call again (it then does nothing).
    virtual void Shutdown();
    /// Deletes the global services and clears their pointers in this order:
    /// analytics, game statistics, physics-info manager, platform services, ad
    /// service, announcements, game-service manager, UI scheduler (with the
    /// auto-delete screens still waiting), sound manager, view manager, view
    /// animations, UI draw manager, UI style manager, particle-effect cache,
    /// texture cache, animation cache, mesh cache, font manager, renderer, input
    /// manager, cloud manager, file manager, content manager, session logs,
    /// message manager, enumeration registry, pasteboard, statistics, frame clock.
    /// The UI draw and style managers go too (they hold GL buffers and textures of
    /// this run); the value-type factory and the class factories stay.
    virtual void DestroyManagers();

    // Frame and life cycle. Main thread.

    /// One tick of the whole system, in this order: frame clock, statistics,
    /// input idle time, sound, the worker's finished jobs and then the platform
    /// backends' completions (cloud storage, game service), ad timer, "UpdateUI"
    /// (immediate), view animations, game modes, UI scheduler, UI draw
    /// attachment, announcements, platform services, queued messages, content
    /// manager, deferred releases; then the two optional diagnostic labels.
    virtual void Update();
    /// One drawn frame: statistics, the frame's draw target, pending glyphs, the
    /// current top-level mode, the UI and the mode's post-draw pass (without a
    /// mode the UI alone), then the end of the frame. Nothing without a renderer.
    void Draw();
    /// How many updates the platform layer runs per drawn frame (1).
    unsigned GetUpdatesPerFrame() const { return mUpdatesPerFrame; }
    /// OZGameModeMgr::RequestMode on the top-level manager.
    virtual void SetGameMode(int id);
    /// True when a current top-level mode exists and the requested id is its own.
    bool IsModeRestartPending() const;
    /// The current top-level mode's paused flag; nothing without one.
    virtual void SetCurrentModePaused(bool paused);
    /// The current player's OZPlayerInfo::Reset (when there is one), then the
    /// statistics store's Reset.
    virtual void ResetGame();
    /// The current player's profile; null in the engine.
    virtual OZPlayerInfo* GetCurrentPlayer() { return nullptr; }
    /// Life cycle, each skipping the services that do not exist: resigning
    /// active suspends the sound, ends the statistics session, tells the session
    /// logs and posts "GameBecameInactive" (immediate); becoming active resumes
    /// the sound, begins a session and tells the session logs; termination ends
    /// the session.
    virtual void OnAppWillResignActive();
    virtual void OnAppDidBecomeActive();
    virtual void OnAppWillTerminate();

    // Identifiers.

    /// The store identifier: the platform setting when one is configured, else
    /// an "Error" alert "Undefined app ID" and kUndefined.
    virtual OZString GetAppStoreID();
    /// Null after an "Error" alert ("Undefined facebook app ID" / "... page ID").
    virtual const char* GetFacebookAppID();
    virtual const char* GetFacebookPageID();
    virtual OZString GetGameTitle() { return kUndefined; }
    virtual OZString GetExtraIdentifier() { return kUndefined; }
    /// The analytics application key: the platform setting when set, else null
    /// (no session). Never logged.
    virtual const char* GetAnalyticsKey();
    /// The game service signed a player in; nothing in the engine.
    virtual void OnLocalPlayerAuthenticated() {}
    bool IsEditor() const override { return false; }

    /// The frame-rate label's text: rounded to the nearest integer (halves away
    /// from zero), limited to 0..999, "%d".
    static OZString FormatFrameRate(float framesPerSecond);
    /// The interstitial-timer label's text: "%3.2f" of the seconds.
    static OZString FormatAdTimer(double seconds);

    // Options and language. Main thread, except ApplyVolumes (see there).

    /// Reads the options file (the ".ozbin" form first); without one, or when its
    /// root is not an object (logged), the defaults: volumes 1, nothing muted, the
    /// device language and quality tier. Then SetLanguage (which saves, so a first
    /// start writes the file) and the particle budget of the tier.
    void LoadOptions();
    /// Writes every option to the options file (safe save: temporary file, rename).
    void SaveOptions();
    /// Sets the options from the object, each absent member taking its default;
    /// volumes are clamped to 0..1 (a value that is not a number gives 1).
    void ReadOptions(const Json::Value& root);
    /// Writes the seven option keys in their order ("Sound", "SoundMuted",
    /// "Music", "MusicMuted", "LanguageKey", "ShowAnnouncements", "Quality").
    void WriteOptions(Json::Value& root) const;
    /// Selects a language: the first two letters of the code, lower-cased, with
    /// the strings folder "Strings/<code>/"; when that folder has no string table
    /// (or the code is not a plain folder name), English. Loads the table, posts
    /// "LanguageChanged" (queued) and saves the options.
    void SetLanguage(const OZString& code);
    /// The language screen's change: the fonts are cleared, SetLanguage, then the
    /// new language's font list ("FontInit.json" of its strings folder) is loaded.
    void ChangeLanguage(const OZString& code);
    /// Stores the tier, saves, posts "DeviceQualityChanged" (queued) and sets the
    /// particle budget from it.
    void SetQualityTier(int tier);
    int GetQualityTier() const { return mQualityTier; }

    /// The stored volumes (0..1), muted or not.
    float GetSoundVolume() const { return mSoundVolume; }
    float GetMusicVolume() const { return mMusicVolume; }
    /// Stores the volume, hands the sound manager 0 when muted (else the volume)
    /// and saves the options.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    /// Hands the sound manager the effective effect volume, then the music volume
    /// (0 when muted); saves nothing. Main thread: the loading thread asks for it
    /// once its managers exist, and the next loading poll runs it.
    void ApplyVolumes();
    bool IsSoundMuted() const { return mSoundMuted; }
    bool IsMusicMuted() const { return mMusicMuted; }

    /// Whether announcements are shown. The options screen toggles it directly;
    /// the change reaches the file with the next save.
    bool AreAnnouncementsShown() const { return mShowAnnouncements; }
    void SetShowAnnouncements(bool show) { mShowAnnouncements = show; }

    /// The two-letter language code and its strings folder ("Strings/en/").
    const OZString& GetLanguage() const override { return mLanguage; }
    const OZString& GetStringsFolder() const { return mStringsFolder; }

    /// A content update of a file in the current strings folder reloads the
    /// language (SetLanguage with the current code) and the game infos; other
    /// paths are ignored.
    void OnContentUpdated(const OZString& path) override;
    /// Loads the game's info files; the engine's version loads "Physics" into the
    /// physics-info manager. The game's subclass adds its own.
    virtual void LoadGameInfos();

    // Registrations.

    /// Registers the engine's value types into the value-type factory
    /// (gpValueTypeFactory; nothing without one). Main thread, during start-up.
    virtual void RegisterValueTypes();
    /// Registers the engine's enumerations into gpEnumRegistry (nothing, logged,
    /// without one). Loading thread, from CreateManagers.
    virtual void RegisterEnums();
    /// Register the engine's classes of each family into the factory given; a
    /// game's override calls these first, then registers its own classes.
    virtual void RegisterActorClasses(OZClassFactory<OZActor>* factory);
    virtual void RegisterSceneClasses(OZClassFactory<OZScene>* factory);
    virtual void RegisterViewClasses(OZClassFactory<OZView>* factory);
    /// Makes the actor, scene and view factories (filed under "OZActor",
    /// "OZScene" and "OZView", replacing earlier ones) and fills each through its
    /// Register member. They live as long as the game. Loading thread, from
    /// CreateManagers, after RegisterEnums.
    void CreateClassFactories();
    OZClassFactory<OZActor>* GetActorFactory() const { return mpActorFactory.get(); }
    OZClassFactory<OZScene>* GetSceneFactory() const { return mpSceneFactory.get(); }
    OZClassFactory<OZView>* GetViewFactory() const { return mpViewFactory.get(); }

    // Modes and input.

    /// The debug menu's category of the game: the engine has no rows.
    OZString GetDebugCategoryName() const override { return "Unknown"; }
    int GetDebugItemCount() const override { return 0; }
    OZString GetDebugItemName(int /*row*/) const override { return "Unknown"; }
    bool OnDebugItemPressed(int /*row*/) override { return false; }
    void OnDebugMenuClosed(int /*lastPressedRow*/) override {}
    void AddDebugInfoLines(OZArray<OZString>& /*lines*/) override {}
    /// A new debug menu (owned by the caller, shown like any screen) with the
    /// game's category after "System" when the game has rows; nothing in the
    /// engine calls it.
    virtual OZDebugMenu* CreateDebugMenu();
    /// What the pause screen's hidden debug button opens: none.
    virtual OZDebugMenu* OpenDebugMenu() { return nullptr; }
    /// Makes the current top-level mode exit and enter again at the next update.
    void RestartGameMode();
    /// The engine's first screen after loading (see OnLoadComplete); null when none.
    OZIScreen* GetFirstScreen() const { return mpFirstScreen; }

    /// OZGameModeMgr::NoMode gives null, OZGameModeMgr::NoRequest the current
    /// top-level mode (null when none), any other id the top-level mode filed
    /// under it (null when none).
    OZGameMode* GetGameMode(int id) const;
    /// The current top-level mode (GetGameMode(OZGameModeMgr::NoRequest)): the
    /// responder after a scene and after the root view.
    OZResponder* GetModeResponder() const override;
    /// Null once Shutdown has deleted the modes.
    OZGameModeMgr* GetModeMgr() const { return mpModeMgr.get(); }
    /// The root of the UI tree, which the default responder hands every event
    /// to first; null until the root views are made.
    OZView* GetRootView() const override { return mpRootView; }
    /// The root view's children: three full-screen layers (0 under the screens,
    /// 1 the screen layer, 2 the UI layer of announcements and alerts), the debug
    /// view (the "System" style set) and, topmost, the overlay layer of the
    /// screen wipes. Null until the root views are made; index out of 0..2: null.
    OZView* GetLayerView(int index) const { return index >= 0 && index < 3 ? mpLayerViews[index] : nullptr; }
    OZView* GetScreenLayerView() const override { return mpLayerViews[1]; }
    OZView* GetUILayerView() const { return mpLayerViews[2]; }
    OZView* GetDebugView() const { return mpDebugView; }
    OZView* GetOverlayLayerView() const override { return mpTopLayerView; }
    /// (0, 0, screen width, screen height) in pixels, set by the root views.
    const OZRect& GetScreenRect() const { return mScreenRect; }
    const OZString& GetBuildVersion() const { return mBuildVersion; }
    const OZString& GetAppVersion() const { return mAppVersion; }
    /// The textures the "TexCache" steps made, kept until shutdown.
    const OZArray<OZTexture*>& GetResidentTextures() const { return mResidentTextures; }

protected:
    /// Creates the registries and managers the game data needs, in this order:
    /// pasteboard, enumeration registry, session logs, mesh, animation and
    /// particle-effect caches, game-service manager (over the host's game
    /// service; also the profile's achievement service), (announcements),
    /// platform services, physics-info manager, the enumerations, the three
    /// class factories, (view manager). Loading thread, at load state 1.
    virtual void CreateManagers();
    /// Nothing in the engine; the game's subclass makes its player slots
    /// (load state 3) and files its top-level modes (load state 4).
    virtual void CreatePlayers() {}
    virtual void CreateGameModes() {}
    /// Appends the data folder of the platform settings to the search folders.
    virtual void AddSearchPaths();
    /// Files a style set of the folder "System" under "Default" in the UI style
    /// manager (which loads it). Loading thread, from CreateManagers, once the
    /// enumerations its tables name are registered; the main thread reads the set
    /// once the load state is Loaded.
    virtual void CreateUIStyle();
    /// The screen rectangle, then the root view (attached as the root of the
    /// on-screen tree), its three layers, the debug view and the overlay layer.
    virtual void CreateRootViews();
    /// The engine's test screen, of the view info "TestScreen" (kept as
    /// mpFirstScreen, deleted at shutdown): shown by the first update after
    /// loading when nothing was presented into the screen layer by then (the
    /// engine's own game, or a game whose first mode shows no screen yet), so
    /// that the splash's wipe does not cover the screen for ever.
    virtual void ShowFirstScreen();
    /// Unless the "Game" info's "ClearImagePixelDataCacheOnNewInstall" is false,
    /// the texture cache's decoded-pixel caches are cleared.
    virtual void ClearImageCacheOnNewInstall();
    /// Dismisses the loading screen once it is presented and no longer animating
    /// (and no screen wipe runs); its completion clears mpLoadingScreen.
    virtual void DismissLoadingScreen();
    /// The splash shown from Init until loading has finished, with the splash
    /// colour; the loading screen shown after the splash, with both colours. Not
    /// owned: the UI deletes a screen after its dismissal. Null: none (the
    /// engine's answers until the UI toolkit exists).
    virtual OZIScreen* CreateSplashScreen(const OZColor& background);
    virtual OZIScreen* CreateLoadingScreen(const OZColor& /*splashColor*/, const OZColor& /*loadingColor*/)
    {
        return nullptr;
    }
    /// True while a screen wipe runs (OZScreenWipe::IsActive).
    virtual bool IsScreenWipeActive() const;

    // The calls into services still to come go through these members, so that
    // each has one place; they do nothing until the service exists.

    /// OZSoundMgr::SetEffectVolume / SetMusicVolume with the effective volume.
    virtual void SetSoundMgrEffectVolume(float volume);
    virtual void SetSoundMgrMusicVolume(float volume);
    /// OZSoundMgr::Update, Suspend, Resume, and PlayEffect of the loading sound
    /// (once, not looped, without position); nothing without a sound manager.
    virtual void UpdateSoundMgr();
    virtual void SuspendSoundMgr();
    virtual void ResumeSoundMgr();
    virtual void PlayLoadingSound(const OZString& name);
    /// OZParticleEmitter::ApplyDeviceQuality: the particle budget of mQualityTier.
    virtual void ApplyParticleBudget();
    /// OZFontMgr::Clear and OZFontMgr::LoadFontInit.
    virtual void ClearFonts();
    virtual void LoadFontInit();
    /// OZFont::UploadPendingGlyphs: glyphs rasterised since the last frame.
    virtual void UploadPendingGlyphs();
    /// OZViewAnimation::UpdateAll, OZUIScheduler::Update,
    /// OZUIDrawMgr::UpdateAttachment and OZAnnouncementMgr::Update.
    virtual void UpdateViewAnimations();
    virtual void UpdateUIScheduler();
    /// Nothing attaches an object to the UI draw manager: nothing to do.
    virtual void UpdateUIDrawAttachment() {}
    virtual void UpdateAnnouncements();
    /// The UI draw manager's draw (null: nothing to draw).
    virtual void DrawUI();
    /// Shows an "Error" alert with the message (the platform services', else a log line).
    void ShowErrorAlert(const char* message);

    /// The root view of the UI toolkit and its children (GetLayerView).
    OZView* mpRootView = nullptr;
    OZView* mpLayerViews[3] = {nullptr, nullptr, nullptr};
    OZView* mpTopLayerView = nullptr;
    OZView* mpDebugView = nullptr;
    std::unique_ptr<OZGameModeMgr> mpModeMgr;
    float mSoundVolume = 1.0f;
    bool mSoundMuted = false;
    float mMusicVolume = 1.0f;
    bool mMusicMuted = false;
    bool mShowAnnouncements = true;
    OZString mLanguage;
    OZString mStringsFolder;
    int mQualityTier;

    std::unique_ptr<OZThread> mpLoadingThread;
    int mRandomSeed = 0;
    bool mRandomSeedFixed = false;
    OZRect mScreenRect;
    /// The UI draw manager (gpUIDrawMgr), drawn after the scenes; the slot below owns it.
    OZDrawObject* mpUIDrawMgr = nullptr;
    OZString mBuildVersion = "Unknown";
    OZString mAppVersion;
    std::unique_ptr<OZWorkerThread> mpWorkerThread;
    /// The property bags of the optional frame-rate and interstitial-timer labels
    /// (their "Text" is set every update); not owned, null unless a game sets them.
    OZKeyValueDict* mpFpsLabel = nullptr;
    OZKeyValueDict* mpAdTimerLabel = nullptr;
    OZColor mSplashColor{255, 255, 255, 255};
    OZColor mLoadingColor{0, 0, 0, 255};
    bool mUseGameCenter = false;
    unsigned mUpdatesPerFrame = 1;
    OZIScreen* mpSplashScreen = nullptr;
    OZIScreen* mpLoadingScreen = nullptr;
    /// The engine's first screen (owned); null in a game that starts a mode instead.
    OZIScreen* mpFirstScreen = nullptr;
    /// Never set by the engine.
    OZDebugMenu* mpDebugMenu = nullptr;
    /// Publishes the load state (loading thread); a derived game may note each
    /// state as it is set.
    virtual void SetLoadState(int state) { mLoadState.store(state, std::memory_order_release); }

    OZString mLoadingSoundName;
    unsigned mTexDecodeIndex = 0;
    OZArray<OZTexture*> mResidentTextures;
    unsigned mTexCacheIndex = 0;

private:
    /// The game object as the game-service manager's host.
    class SocialHost : public OZSocialMgr::Host {
    public:
        explicit SocialHost(OZGame& game) : mGame(game) {}
        void OnLocalPlayerAuthenticated(const OZString& alias, const OZString& playerId) override;
        bool AreAnnouncementsShown() const override { return mGame.AreAnnouncementsShown(); }

    private:
        OZGame& mGame;
    };

    /// The platform services' way into the UI: alerts, the loading screen, the
    /// review dialog.
    class UIHost : public OZPlatformServices::UI {
    public:
        void ShowOkAlert(const OZString& title, const OZString& message) override;
        void HideLoadingScreen() override;
        OZIScreen* CreateReviewDialog() override;
    };

    /// Deletes the first screen, the UI tree, the current screen wipe and the view
    /// animations still filed (Shutdown, after the modes).
    void DestroyUI();

    /// The options file's full path: the documents folder + kOptionsFileName.
    OZString GetOptionsPath() const;
    /// The strings of a list of the "Game" info; false when it has none.
    bool GetGameInfoList(const char* key, OZArray<OZString>& names) const;
    /// True when the screen is neither on screen nor animating: nothing to wait for.
    static bool IsScreenGone(const OZIScreen* screen);

    std::atomic<int> mLoadState{NotLoading};
    std::atomic<bool> mLoadingFailed{false};
    /// Set by the loading thread after CreateManagers; the poll applies the volumes.
    std::atomic<bool> mVolumesPending{false};
    bool mInitDone = false;
    bool mShutdownDone = false;
    /// The root view CreateRootViews made (the game deletes only that one).
    OZView* mpMadeRootView = nullptr;
    /// Set by OnLoadComplete: the next update looks whether a screen came.
    bool mFirstScreenPending = false;
    SocialHost mSocialHost{*this};
    UIHost mUIHost;

    // The global services, in the order Init and CreateManagers install them.
    OZGlobalSlot<OZInputMgr> mInputMgr;
    OZGlobalSlot<OZFrameClock> mFrameClock;
    OZGlobalSlot<OZStats> mStats;
    OZGlobalSlot<OZAnalytics> mAnalytics;
    OZGlobalSlot<OZFileMgr> mFileMgr;
    OZGlobalSlot<OZCloudMgr> mCloudMgr;
    OZGlobalSlot<OZContentMgr> mContentMgr;
    OZGlobalSlot<OZMessageMgr> mMessageMgr;
    OZGlobalSlot<OZRenderer> mRenderer;
    OZGlobalSlot<OZTextureCache> mTextureCache;
    OZGlobalSlot<OZFontMgr> mFontMgr;
    OZGlobalSlot<OZUIDrawMgr> mUIDrawMgr;
    OZGlobalSlot<OZArray<OZViewAnimation*>> mViewAnimations;
    OZGlobalSlot<OZUIStyleMgr> mUIStyleMgr;
    std::unique_ptr<OZTypedInfoMgr<OZInfo>> mpGameInfoMgr;
    OZGlobalSlot<OZGameStats> mGameStats;
    OZGlobalSlot<OZSoundMgr> mSoundMgr;
    OZGlobalSlot<OZUIScheduler> mUIScheduler;
    OZGlobalSlot<OZPasteboard> mPasteboard;
    OZGlobalSlot<OZEnumRegistry> mEnumRegistry;
    OZGlobalSlot<OZSessionLogRegistry> mSessionLogs;
    OZGlobalSlot<OZMeshCache> mMeshCache;
    OZGlobalSlot<OZAnimCache> mAnimCache;
    OZGlobalSlot<OZParticleEffectCache> mParticleEffectCache;
    OZGlobalSlot<OZAnnouncementMgr> mAnnouncementMgr;
    OZGlobalSlot<OZSocialMgr> mSocialMgr;
    OZGlobalSlot<OZPlatformServices> mPlatformServices;
    OZGlobalSlot<OZPhysicsInfoMgr> mPhysicsInfoMgr;
    OZGlobalSlot<OZViewMgr> mViewMgr;
    OZGlobalSlot<OZAdService> mAdService;

    std::unique_ptr<OZClassFactory<OZActor>> mpActorFactory;
    std::unique_ptr<OZClassFactory<OZScene>> mpSceneFactory;
    std::unique_ptr<OZClassFactory<OZView>> mpViewFactory;
};

/// The process-wide game, set by its constructor.
extern OZGame* gpGame;
/// The game configuration: the record with id 0 of the info file "Game", set by
/// OZGame::Init (null when the file or the record is missing); owned by the game.
extern OZInfo* gpGameInfo;
