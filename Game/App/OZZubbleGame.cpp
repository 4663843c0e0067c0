#include "Game/App/OZZubbleGame.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZAnalytics.h"
#include "Code/App/OZAnnouncementMgr.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/Core/OZNames.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZLangInfoMgr.h"
#include "Game/Core/OZShapeInfoMgr.h"
#include "Game/Core/OZSpinInfoMgr.h"
#include "Game/Core/OZTipInfoMgr.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Core/OZZubblePNGDecodeInfo.h"
#include "Game/Play/OZLevelComplete.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Play/OZLevelCompleteMulti.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Play/OZMultiHUD.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelSkipDialog.h"
#include "Game/Level/OZTooHardDialog.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZZubbleUIStyle.h"
#include "Game/Menus/OZZubbleReviewDialog.h"
#include "Game/Registration/OZGameHooks.h"
#include "Game/Registration/OZRegisterGameClasses.h"
#include "Game/Registration/OZRegisterGameEnums.h"

#include <iterator>

OZZubbleGame* gpZubbleGame = nullptr;

namespace {

/// The debug menu's "Game" items, by index.
const char* const kDebugItems[OZZubbleGame::kDebugItemCount] = {
    "Finish Level",         "Unlock Levels",       "Level Player Report",    "Launch Speed Level 1",
    "Launch Speed Level 2", "Launch Bash Level 1", "Award All Achievements", "Award All Stamps",
    "Show Level Skip",      "Show Too Hard",
};

/// The levels the debug menu's launch items select, by item index.
const char* LaunchedLevel(int index)
{
    switch (index) {
    case 3:
        return "W1Speed";
    case 4:
        return "W2Speed";
    case 5:
        return "W3Bash";
    default:
        return nullptr;
    }
}

/// The face asked for Hangul, after the engine's fallback face (which has the
/// Chinese and Japanese characters but no Hangul).
const char kHangulFallbackFont[] = "NanumSquareRoundB";

/// The world whose unlocking makes the review prompt due.
constexpr int kReviewWorld = 2;

/// Loads an info file into a manager, when there is one; a missing file leaves
/// the manager empty.
void LoadInto(OZBaseInfoMgr* manager, const char* name)
{
    if (manager != nullptr) {
        manager->LoadFile(name);
    }
}

/// Deletes a game manager and clears its global.
template <typename T> void DeleteManager(T*& global)
{
    T* manager = global;
    global = nullptr;
    delete manager;
}

} // namespace

OZZubbleGame::OZZubbleGame(int ownerValue) : OZZubbleApp(ownerValue)
{
    gpZubbleGame = this;
    gpIZubbleGame = this;
}

OZZubbleGame::~OZZubbleGame()
{
    // The game's own DestroyManagers runs only while this is still the game's
    // object: the engine's destructor would reach the engine's alone.
    if (mInitRan) {
        Shutdown();
    }
    DeletePlayerManagers();
    for (unsigned slot = 0; slot < mPlayers.Size(); ++slot) {
        DeletePlayer(slot);
    }
    mPlayers.Clear();
    if (gpIZubbleGame == this) {
        gpIZubbleGame = nullptr;
    }
    if (gpZubbleGame == this) {
        gpZubbleGame = nullptr;
    }
}

void OZZubbleGame::Init()
{
    mInitRan = true;
    // The hooks between the game's folders, on the main thread before the
    // loading thread registers the classes and makes the modes; removed by
    // DestroyManagers.
    OZInstallGameHooks();
    OZZubbleApp::Init();
}

// Start-up.

void OZZubbleGame::RegisterValueTypes()
{
    OZZubbleApp::RegisterValueTypes();
    if (gpValueTypeFactory != nullptr) {
        OZRegisterGameValueTypes(*gpValueTypeFactory);
    }
}

void OZZubbleGame::CreateRootViews()
{
    // The engine made the "png" decoder with the texture cache (none without a
    // GL context: then no image is decoded at all).
    if (gpTextureCache != nullptr) {
        InstallPNGDecodeInfo(gpTextureCache->FindImageDecoder("png"));
    }
    // Before any text is drawn: the Korean language's texts need it.
    if (gpFontMgr != nullptr) {
        OZArray<OZString>& fallbacks = gpFontMgr->GetFallbackFontNames();
        if (!fallbacks.Contains(OZString(kHangulFallbackFont))) {
            fallbacks.Append(kHangulFallbackFont);
        }
    }
    OZZubbleApp::CreateRootViews();
}

void OZZubbleGame::CreateUIStyle()
{
    if (gpUIStyleMgr != nullptr) {
        // Filed as "Default", the style that views without a style set of their own use.
        gpUIStyleMgr->AddStyle(new OZZubbleUIStyle(), OZStyleName::Default());
    } else {
        OZLogInfo("Game: no UI style manager yet; the game's style set is not filed");
    }
}

void OZZubbleGame::InstallPNGDecodeInfo(OZImageDecoder* decoder)
{
    if (decoder != nullptr) {
        decoder->SetDecodeInfo(new OZZubblePNGDecodeInfo());
    }
}

void OZZubbleGame::CreateManagers()
{
    CreateInfoManagers();
    mUseGameCenter = true;
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->SetReviewDelegate(this);
    }
    gpAnnouncer = &mAnnouncer;
}

void OZZubbleGame::CreateInfoManagers()
{
    OZZubbleApp::CreateManagers();
    gpLangInfoMgr = new OZLangInfoMgr();
    gpShapeInfoMgr = new OZShapeInfoMgr();
    // Reads the collection save, or writes one with the defaults.
    gpZubbleInfoMgr = new OZZubbleInfoMgr();
    gpAchievementMgr = new OZAchievementMgr(OZHashKey::Null);
    gpTipInfoMgr = new OZTipInfoMgr();
    gpSpinInfoMgr = new OZSpinInfoMgr();
}

void OZZubbleGame::RegisterEnums()
{
    OZZubbleApp::RegisterEnums();
    if (gpEnumRegistry != nullptr) {
        OZRegisterGameEnums(*gpEnumRegistry);
    }
}

void OZZubbleGame::RegisterActorClasses(OZClassFactory<OZActor>* factory)
{
    OZZubbleApp::RegisterActorClasses(factory);
    if (factory != nullptr) {
        OZRegisterGameActorClasses(*factory);
    }
}

void OZZubbleGame::RegisterSceneClasses(OZClassFactory<OZScene>* factory)
{
    OZZubbleApp::RegisterSceneClasses(factory);
    if (factory != nullptr) {
        OZRegisterGameSceneClasses(*factory);
    }
}

void OZZubbleGame::RegisterViewClasses(OZClassFactory<OZView>* factory)
{
    OZZubbleApp::RegisterViewClasses(factory);
    if (factory != nullptr) {
        OZRegisterGameViewClasses(*factory);
    }
}

void OZZubbleGame::LoadGameInfos()
{
    OZScene::SetSceneActorClassName(OZHashKey("OZZubbleSceneActor"));
    OZScene::SetSceneClassName(OZHashKey("OZLevelScene"));
    OZZubbleApp::LoadGameInfos();
    LoadActorInfos();
    LoadInto(gpLangInfoMgr, "Languages");
    LoadInto(gpShapeInfoMgr, "Shapes");
    LoadInto(gpZubbleInfoMgr, "Zubbles");
    LoadInto(gpTipInfoMgr, "Tips");
    LoadInto(gpSpinInfoMgr, "SpinItems");
    LoadInto(gpAchievementMgr, "Achievements");
}

void OZZubbleGame::LoadActorInfos()
{
    if (gpActorMgr == nullptr) {
        OZActorMgr::Create("Actors");
    } else {
        // Replacing the manager would leave the actors made from its infos
        // pointing at deleted records; a reload keeps the records.
        gpActorMgr->LoadFile("Actors");
    }
    gpActorMgr->LoadFolder("InstancedActors/", true);
}

void OZZubbleGame::CreatePlayers()
{
    OZZubbleApp::CreatePlayers();
    for (unsigned slot = 0; slot < kPlayerSlots; ++slot) {
        mPlayers.Append(new OZZubblePlayer(static_cast<int>(slot)));
    }
    SelectPlayer(0);
}

void OZZubbleGame::CreateGameModes()
{
    OZZubbleApp::CreateGameModes();
    mpModeMgr->AddMode(new OZMenuMode(), OZMenuMode::kModeId);
    mpModeMgr->AddMode(new OZLevelMode(), OZLevelMode::kModeId);
}

void OZZubbleGame::OnLoadComplete()
{
    OZZubbleApp::OnLoadComplete();
    if (mpModeMgr != nullptr) {
        mpModeMgr->RequestMode(OZMenuMode::kModeId);
    }
    if (gpAnalytics != nullptr) {
        const bool otherAudio = gpSoundMgr != nullptr && gpSoundMgr->IsOtherAudioPlaying();
        OZKeyValueDict parameters;
        parameters.SetValue(OZGameEvent::Value(), OZString(otherAudio ? "True" : "False"));
        gpAnalytics->LogEvent(OZGameEvent::GameStartWithOtherAudio(), &parameters);
    }
}

void OZZubbleGame::DestroyManagers()
{
    OZZubbleApp::DestroyManagers();
    // The hooks installed at start-up go with the game.
    OZRemoveGameHooks();
    if (gpAnnouncer == &mAnnouncer) {
        gpAnnouncer = nullptr;
    }
    // What the players and their records hold goes first: they were made last.
    DeletePlayerManagers();
    for (unsigned slot = 0; slot < mPlayers.Size(); ++slot) {
        DeletePlayer(slot);
    }
    mPlayers.Clear();
    DeleteManager(gpActorMgr);
    DeleteManager(gpSpinInfoMgr);
    DeleteManager(gpTipInfoMgr);
    DeleteManager(gpAchievementMgr);
    DeleteManager(gpZubbleInfoMgr);
    DeleteManager(gpShapeInfoMgr);
    DeleteManager(gpLangInfoMgr);
}

// Players.

OZZubblePlayer* OZZubbleGame::GetPlayer(unsigned slot) const
{
    return slot < mPlayers.Size() ? mPlayers[slot] : nullptr;
}

void OZZubbleGame::SelectPlayer(unsigned slot)
{
    OZZubblePlayer* player = GetPlayer(slot);
    if (player == nullptr) {
        OZLogError("Game: there is no player slot %u to select", slot);
        return;
    }
    gpZubblePlayer = player;
    gpCurrentPlayerInfo = player;
    DeletePlayerManagers();
    mpLevelInfoMgr = std::make_unique<OZTypedInfoMgr<OZLevelInfo>>(OZHashKey::Null);
    gpLevelInfoMgr = mpLevelInfoMgr.get();
    // Each level reads the now-current player's progress as it is added.
    mpLevelInfoMgr->LoadFile("Levels");
    mpWorldMgr = std::make_unique<OZWorldMgr>();
    gpWorldMgr = mpWorldMgr.get();
    mpWorldMgr->LoadFile("Worlds");
}

void OZZubbleGame::DeletePlayerManagers()
{
    gpWorldMgr = nullptr;
    mpWorldMgr.reset();
    gpLevelInfoMgr = nullptr;
    mpLevelInfoMgr.reset();
}

bool OZZubbleGame::DeletePlayer(unsigned slot)
{
    OZZubblePlayer* player = GetPlayer(slot);
    const bool current = player != nullptr && player == gpZubblePlayer;
    if (current) {
        gpZubblePlayer = nullptr;
    }
    if (player != nullptr && gpCurrentPlayerInfo == player) {
        gpCurrentPlayerInfo = nullptr;
    }
    delete player;
    if (slot < mPlayers.Size()) {
        mPlayers[slot] = nullptr;
    }
    return current;
}

OZZubblePlayer* OZZubbleGame::ResetPlayer(unsigned slot)
{
    OZZubblePlayer* old = GetPlayer(slot);
    if (old == nullptr) {
        OZLogError("Game: there is no player slot %u to reset", slot);
        return nullptr;
    }
    old->DeleteFiles();
    const bool current = DeletePlayer(slot);
    OZZubblePlayer* player = new OZZubblePlayer(static_cast<int>(slot));
    mPlayers[slot] = player;
    if (current) {
        SelectPlayer(slot);
    }
    // The collection is every slot's: it starts again too.
    if (gpZubbleInfoMgr != nullptr) {
        gpZubbleInfoMgr->DeleteSaveFiles();
    }
    DeleteManager(gpZubbleInfoMgr);
    gpZubbleInfoMgr = new OZZubbleInfoMgr();
    gpZubbleInfoMgr->LoadFile("Zubbles");
    return player;
}

OZZubblePlayer* OZZubbleGame::RecreatePlayer(unsigned slot)
{
    if (GetPlayer(slot) == nullptr) {
        OZLogError("Game: there is no player slot %u to read again", slot);
        return nullptr;
    }
    const bool current = DeletePlayer(slot);
    OZZubblePlayer* player = new OZZubblePlayer(static_cast<int>(slot));
    mPlayers[slot] = player;
    if (current) {
        SelectPlayer(slot);
    }
    return player;
}

// Queries.

OZLangInfo* OZZubbleGame::GetLanguageInfo() const
{
    if (gpLangInfoMgr == nullptr) {
        return nullptr;
    }
    if (OZLangInfo* language = gpLangInfoMgr->FindInfo(GetLanguage())) {
        return language;
    }
    return gpLangInfoMgr->FindInfo(kFallbackLanguage);
}

OZString OZZubbleGame::GetGameTitle()
{
    OZString title = OZZubbleApp::GetGameTitle();
    if (gpGameInfo != nullptr) {
        gpGameInfo->GetValue(title, "Title");
    }
    return title;
}

void OZZubbleGame::RestartGameMode()
{
    const OZGameMode* current = GetGameMode(OZGameModeMgr::NoRequest);
    if (current != nullptr) {
        // The manager's own request refuses the current id; a restart asks for it.
        mpModeMgr->SetRequestedId(current->GetId());
    }
}

void OZZubbleGame::OnLocalPlayerAuthenticated()
{
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->LoadAchievements();
    }
}

// The review prompt.

bool OZZubbleGame::IsReviewPromptDue()
{
    return gpZubblePlayer != nullptr && gpZubblePlayer->IsWorldUnlocked(kReviewWorld) &&
           !gpZubblePlayer->IsReviewDialogShown();
}

void OZZubbleGame::ShowReviewPrompt()
{
    if (gpZubblePlayer == nullptr) {
        return;
    }
    // Noted first: the prompt is offered once per player, whatever the answer.
    gpZubblePlayer->SetReviewDialogShown();
    ShowDialog(CreateReviewDialog(), "review dialog");
}

OZIScreen* OZZubbleGame::CreateReviewDialog()
{
    return new OZZubbleReviewDialog();
}

OZIScreen* OZZubbleGame::CreateLevelSkipDialog()
{
    return new OZLevelSkipDialog();
}

OZIScreen* OZZubbleGame::CreateTooHardDialog()
{
    return new OZTooHardDialog();
}

void OZZubbleGame::ShowDialog(OZIScreen* dialog, const char* name)
{
    if (dialog == nullptr) {
        OZLogOnce(OZLogLevel::Warning, std::string("GameDialog:") + name, "Game: the %s cannot be shown yet", name);
        return;
    }
    dialog->Show();
}

void OZZubbleGame::Announcer::Announce(const OZString& text, const OZString& iconName, int kind)
{
    OZLogInfo("Announcement: %s", text.c_str());
    if (gpAnnouncementMgr != nullptr) {
        gpAnnouncementMgr->Announce(text, iconName, kind);
    }
}

// The debug menu.

OZString OZZubbleGame::GetDebugItemName(int index) const
{
    return index >= 0 && index < kDebugItemCount ? kDebugItems[index] : "";
}

bool OZZubbleGame::OnDebugItemPressed(int index)
{
    switch (index) {
    case 0:
        if (gpLevelMode != nullptr && gpLevelMode->GetState() == OZGameMode::Active) {
            gpLevelMode->SetPlayerFinished(0u);
            gpLevelMode->SetChildMode(OZLevelMode::Complete);
        }
        return true;
    case 1:
        UnlockAllLevels();
        return true;
    case 2:
        if (gpLevelMode != nullptr && GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode) {
            gpLevelMode->PrintPlayerReport(0u);
            const OZLevelInfo* level = gpLevelMode->GetLevelInfo();
            if (level != nullptr && level->IsMultiplayer()) {
                gpLevelMode->PrintPlayerReport(1u);
            }
        }
        return false;
    case 3:
    case 4:
    case 5:
        if (gpLevelMode != nullptr) {
            gpLevelMode->SetLevelName(LaunchedLevel(index));
        }
        SetGameMode(OZLevelMode::kModeId);
        return true;
    case 6:
        if (gpAchievementMgr != nullptr) {
            gpAchievementMgr->UnlockAll();
        }
        return true;
    case 7:
        AwardAllStamps();
        return true;
    case 8:
        ShowDialog(CreateLevelSkipDialog(), "level skip dialog");
        return true;
    case 9:
        ShowDialog(CreateTooHardDialog(), "too-hard dialog");
        return true;
    default:
        return false;
    }
}

void OZZubbleGame::UnlockAllLevels()
{
    if (gpWorldMgr == nullptr || gpZubblePlayer == nullptr) {
        return;
    }
    const OZArray<OZWorldInfo*> worlds = gpWorldMgr->GetInfos();
    for (OZWorldInfo* world : worlds) {
        if (!world->IsActive()) {
            continue;
        }
        gpZubblePlayer->SetWorldUnlocked(world->GetId());
        for (OZLevelInfo* level : world->GetLevels()) {
            level->Unlock();
            level->SaveProgress();
        }
    }
}

void OZZubbleGame::AwardAllStamps()
{
    if (gpWorldMgr == nullptr) {
        return;
    }
    // World ids run from 1 without gaps: a world filed under an id above the
    // number of worlds is not visited, an id without a world is skipped.
    const int worldCount = static_cast<int>(gpWorldMgr->GetInfos().Size());
    for (int id = 1; id <= worldCount; ++id) {
        OZWorldInfo* world = gpWorldMgr->FindWorld(id);
        if (world == nullptr || !world->IsActive()) {
            continue;
        }
        for (OZLevelInfo* level : world->GetLevels()) {
            level->AwardAllObjectives();
        }
    }
}
