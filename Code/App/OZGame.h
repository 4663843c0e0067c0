#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZIUpdatedContentHandler.h"

#include <memory>

namespace Json {
class Value;
}

class OZActor;
class OZGameMode;
class OZGameModeMgr;
class OZResponder;
class OZScene;
class OZView;
template <typename Base> class OZClassFactory;

/// The one object that owns the running system. This part of it keeps the
/// player's options (volumes and mutes, language, announcements, quality tier)
/// and the language's string table, registers the engine's enumerations, value
/// types and class factories, and holds the top-level game-mode manager. Its
/// constructor makes it the process-wide game (gpGame).
///
/// Start-up (Init, the loading thread, CreateManagers), the frame update and
/// draw, the life cycle and the root views come with the start-up sequence; this
/// class already offers the members they call (LoadOptions, RegisterValueTypes,
/// RegisterEnums, CreateClassFactories, ApplyVolumes, GetModeMgr).
class OZGame : public OZIUpdatedContentHandler {
public:
    /// The options file in the documents folder (saved in the binary value format).
    static constexpr const char* kOptionsFileName = "Options.json";
    /// The string table of a language folder, and the language every other one
    /// falls back to.
    static constexpr const char* kStringTableName = "StringTable.json";
    static constexpr const char* kFallbackLanguage = "en";

    /// Options at their defaults (volumes 1, nothing muted, announcements shown,
    /// the device's quality tier), an empty top-level mode manager; sets gpGame.
    OZGame();
    /// Deletes the mode manager (and its modes) and the class factories; clears gpGame.
    ~OZGame() override;
    OZGame(const OZGame&) = delete;
    OZGame& operator=(const OZGame&) = delete;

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
    /// (0 when muted); saves nothing. Called once on the loading thread after the
    /// sound manager exists, while the main thread leaves the volumes alone.
    void ApplyVolumes();
    bool IsSoundMuted() const { return mSoundMuted; }
    bool IsMusicMuted() const { return mMusicMuted; }

    /// Whether announcements are shown. The options screen toggles it directly;
    /// the change reaches the file with the next save.
    bool AreAnnouncementsShown() const { return mShowAnnouncements; }
    void SetShowAnnouncements(bool show) { mShowAnnouncements = show; }

    /// The two-letter language code and its strings folder ("Strings/en/").
    const OZString& GetLanguage() const { return mLanguage; }
    const OZString& GetStringsFolder() const { return mStringsFolder; }

    /// A content update of a file in the current strings folder reloads the
    /// language (SetLanguage with the current code) and the game infos; other
    /// paths are ignored.
    void OnContentUpdated(const OZString& path) override;
    /// Loads the game's info files; the engine's version loads "Physics" into the
    /// physics-info manager once it exists. The game's subclass adds its own.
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

    /// OZGameModeMgr::NoMode gives null, OZGameModeMgr::NoRequest the current
    /// top-level mode (null when none), any other id the top-level mode filed
    /// under it (null when none).
    OZGameMode* GetGameMode(int id) const;
    OZGameModeMgr* GetModeMgr() const { return mpModeMgr.get(); }
    /// The root of the UI tree, which the default responder hands every event
    /// to first; null until the root views are made.
    OZResponder* GetRootView() const { return mpRootView; }

protected:
    // The calls into the sound manager, the particle emitters and the font
    // manager go through these members, so that each has one place.

    /// OZSoundMgr::SetEffectVolume / SetMusicVolume with the effective volume.
    virtual void SetSoundMgrEffectVolume(float volume);
    virtual void SetSoundMgrMusicVolume(float volume);
    /// OZParticleEmitter::ApplyDeviceQuality: the particle budget of mQualityTier.
    virtual void ApplyParticleBudget();
    /// OZFontMgr::Clear and OZFontMgr::LoadFontInit.
    virtual void ClearFonts();
    virtual void LoadFontInit();

    /// The root view (an OZView of the UI toolkit).
    OZResponder* mpRootView = nullptr;
    std::unique_ptr<OZGameModeMgr> mpModeMgr;
    float mSoundVolume = 1.0f;
    bool mSoundMuted = false;
    float mMusicVolume = 1.0f;
    bool mMusicMuted = false;
    bool mShowAnnouncements = true;
    OZString mLanguage;
    OZString mStringsFolder;
    int mQualityTier;

private:
    /// The options file's full path: the documents folder + kOptionsFileName.
    OZString GetOptionsPath() const;

    std::unique_ptr<OZClassFactory<OZActor>> mpActorFactory;
    std::unique_ptr<OZClassFactory<OZScene>> mpSceneFactory;
    std::unique_ptr<OZClassFactory<OZView>> mpViewFactory;
};

/// The process-wide game, set by its constructor.
extern OZGame* gpGame;
