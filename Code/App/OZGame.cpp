#include "Code/App/OZGame.h"

#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/App/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZPhysicsInfoMgr.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>

OZGame* gpGame = nullptr;

namespace {

// The option keys, in the order they are written.
const char* const kSoundKey = "Sound";
const char* const kSoundMutedKey = "SoundMuted";
const char* const kMusicKey = "Music";
const char* const kMusicMutedKey = "MusicMuted";
const char* const kLanguageKey = "LanguageKey";
const char* const kShowAnnouncementsKey = "ShowAnnouncements";
const char* const kQualityKey = "Quality";

// A volume from the file: 0..1, and the default for what is not a number.
float ClampVolume(float volume)
{
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

// A language code names a folder under "Strings/": only a plain name can, so
// that a code read from the options file never leads the lookup elsewhere.
bool IsPlainFolderName(const OZString& code)
{
    return !code.empty() && code.find_first_of("/\\") == OZString::npos && code.find("..") == OZString::npos;
}

void PostQueued(const OZHashKey& key)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(key, nullptr, OZMessageMgr::Queued);
    }
}

} // namespace

OZGame::OZGame() : mpModeMgr(std::make_unique<OZGameModeMgr>()), mQualityTier(gPlatformSettings.mQualityTier)
{
    gpGame = this;
}

OZGame::~OZGame()
{
    mpModeMgr.reset();
    if (gpGame == this) {
        gpGame = nullptr;
    }
}

OZString OZGame::GetOptionsPath() const
{
    return gPlatformSettings.mDocumentsFolder + kOptionsFileName;
}

void OZGame::LoadOptions()
{
    OZJsonFile file;
    const OZString path = GetOptionsPath();
    bool read = file.Load(path);
    if (read && !file.GetRoot().isObject()) {
        OZLogError("Options: \"%s\" does not hold an object; the defaults replace it", path.c_str());
        read = false;
    }
    if (read) {
        ReadOptions(file.GetRoot());
    } else {
        // The announcements flag keeps its value from construction.
        mSoundVolume = 1.0f;
        mMusicVolume = 1.0f;
        mSoundMuted = false;
        mMusicMuted = false;
        mLanguage = gPlatformSettings.mLanguage;
        mQualityTier = gPlatformSettings.mQualityTier;
    }
    // Saves too: a first start writes the file.
    SetLanguage(mLanguage);
    ApplyParticleBudget();
}

void OZGame::SaveOptions()
{
    OZJsonDoc doc;
    WriteOptions(doc.GetRoot());
    if (!doc.Save(GetOptionsPath(), 1)) {
        OZLogError("Options: could not save \"%s\"", GetOptionsPath().c_str());
    }
}

void OZGame::ReadOptions(const Json::Value& root)
{
    mSoundVolume = ClampVolume(OZJsonUtils::GetFloat(root, kSoundKey, 1.0f));
    mSoundMuted = OZJsonUtils::GetBool(root, kSoundMutedKey, false);
    mMusicVolume = ClampVolume(OZJsonUtils::GetFloat(root, kMusicKey, 1.0f));
    mMusicMuted = OZJsonUtils::GetBool(root, kMusicMutedKey, false);
    mLanguage = OZJsonUtils::GetString(root, kLanguageKey, gPlatformSettings.mLanguage);
    mShowAnnouncements = OZJsonUtils::GetBool(root, kShowAnnouncementsKey, true);
    mQualityTier = OZJsonUtils::GetInt(root, kQualityKey, gPlatformSettings.mQualityTier);
}

void OZGame::WriteOptions(Json::Value& root) const
{
    OZJsonUtils::SetFloat(root, kSoundKey, mSoundVolume);
    OZJsonUtils::SetBool(root, kSoundMutedKey, mSoundMuted);
    OZJsonUtils::SetFloat(root, kMusicKey, mMusicVolume);
    OZJsonUtils::SetBool(root, kMusicMutedKey, mMusicMuted);
    OZJsonUtils::SetString(root, kLanguageKey, mLanguage);
    OZJsonUtils::SetBool(root, kShowAnnouncementsKey, mShowAnnouncements);
    OZJsonUtils::SetInt(root, kQualityKey, mQualityTier);
}

void OZGame::SetLanguage(const OZString& code)
{
    // Copied first: the code may be mLanguage itself.
    const OZString requested = code;
    mLanguage = requested.Utf8Substring(0, 2);
    mLanguage.ToLower();
    mStringsFolder.clear();
    mStringsFolder.Format("Strings/%s/", requested.c_str());

    OZString tablePath;
    const bool found = IsPlainFolderName(requested) && gpFileMgr != nullptr &&
                       gpFileMgr->FindFile(mStringsFolder + kStringTableName, tablePath);
    if (!found) {
        mStringsFolder.clear();
        mStringsFolder.Format("Strings/%s/", kFallbackLanguage);
        mLanguage = kFallbackLanguage;
        if (gpFileMgr == nullptr || !gpFileMgr->FindFile(mStringsFolder + kStringTableName, tablePath)) {
            OZLogError("Strings: no \"%s%s\" in the search folders; every text shows its key", mStringsFolder.c_str(),
                       kStringTableName);
            tablePath.clear();
        }
    }
    // An empty path empties the table.
    OZLoadStringTable(tablePath);
    PostQueued(OZMsg::LanguageChanged());
    SaveOptions();
}

void OZGame::ChangeLanguage(const OZString& code)
{
    ClearFonts();
    SetLanguage(code);
    LoadFontInit();
}

void OZGame::SetQualityTier(int tier)
{
    mQualityTier = tier;
    SaveOptions();
    PostQueued(OZMsg::DeviceQualityChanged());
    ApplyParticleBudget();
}

void OZGame::SetSoundVolume(float volume)
{
    mSoundVolume = volume;
    SetSoundMgrEffectVolume(mSoundMuted ? 0.0f : mSoundVolume);
    SaveOptions();
}

void OZGame::SetMusicVolume(float volume)
{
    mMusicVolume = volume;
    SetSoundMgrMusicVolume(mMusicMuted ? 0.0f : mMusicVolume);
    SaveOptions();
}

void OZGame::ApplyVolumes()
{
    SetSoundMgrEffectVolume(mSoundMuted ? 0.0f : mSoundVolume);
    SetSoundMgrMusicVolume(mMusicMuted ? 0.0f : mMusicVolume);
}

void OZGame::OnContentUpdated(const OZString& path)
{
    if (mStringsFolder.empty() || !path.StartsWith(mStringsFolder)) {
        return;
    }
    SetLanguage(mLanguage);
    LoadGameInfos();
}

void OZGame::LoadGameInfos()
{
    if (gpPhysicsInfoMgr != nullptr) {
        gpPhysicsInfoMgr->LoadFile("Physics");
    }
}

void OZGame::RegisterValueTypes()
{
    if (gpValueTypeFactory != nullptr) {
        OZRegisterValueTypes(*gpValueTypeFactory);
    }
}

void OZGame::RegisterEnums()
{
    if (gpEnumRegistry == nullptr) {
        OZLogError("Game: no enumeration registry to register the engine's enumerations in");
        return;
    }
    OZRegisterEngineEnums(*gpEnumRegistry);
}

void OZGame::RegisterActorClasses(OZClassFactory<OZActor>* factory)
{
    if (factory != nullptr) {
        OZRegisterActorClasses(*factory);
    }
}

void OZGame::RegisterSceneClasses(OZClassFactory<OZScene>* factory)
{
    if (factory != nullptr) {
        OZRegisterSceneClasses(*factory);
    }
}

void OZGame::RegisterViewClasses(OZClassFactory<OZView>* factory)
{
    if (factory != nullptr) {
        OZRegisterViewClasses(*factory);
    }
}

void OZGame::CreateClassFactories()
{
    // Each new factory replaces its predecessor in the factory dictionary before
    // the old one is deleted, so the dictionary never names a deleted factory.
    auto actors = std::make_unique<OZClassFactory<OZActor>>(OZClassKeyOf<OZActor>());
    mpActorFactory = std::move(actors);
    RegisterActorClasses(mpActorFactory.get());
    auto scenes = std::make_unique<OZClassFactory<OZScene>>(OZClassKeyOf<OZScene>());
    mpSceneFactory = std::move(scenes);
    RegisterSceneClasses(mpSceneFactory.get());
    auto views = std::make_unique<OZClassFactory<OZView>>(OZClassKeyOf<OZView>());
    mpViewFactory = std::move(views);
    RegisterViewClasses(mpViewFactory.get());
}

OZGameMode* OZGame::GetGameMode(int id) const
{
    if (id == OZGameModeMgr::NoMode) {
        return nullptr;
    }
    if (id == OZGameModeMgr::NoRequest) {
        return mpModeMgr->GetCurrentMode();
    }
    return mpModeMgr->FindMode(id);
}

void OZGame::SetSoundMgrEffectVolume(float /*volume*/)
{
    // OZSoundMgr::SetEffectVolume, once the sound manager exists.
}

void OZGame::SetSoundMgrMusicVolume(float /*volume*/)
{
    // OZSoundMgr::SetMusicVolume, once the sound manager exists.
}

void OZGame::ApplyParticleBudget()
{
    // OZParticleEmitter::ApplyDeviceQuality, once the particle emitters exist.
}

void OZGame::ClearFonts()
{
    // OZFontMgr::Clear, once the font manager exists.
}

void OZGame::LoadFontInit()
{
    // OZFontMgr::LoadFontInit, once the font manager exists.
}
