/*
 * Runs one level from loading to leaving: it holds the scene, the live data of both players and a
 * checkpoint copy of each, and switches between the preview, play, complete and dead child modes.
 * SetLevel or SetLevelName chooses what the next Enter loads. During play the collect methods
 * change the live data; a checkpoint message copies it to the checkpoint data, and a respawn
 * message copies it back. Exit adds what the first player still holds to the profile and drops the
 * scene. Touches and keys are passed on to the zubbles or handled here.
 */
#include "Game/Level/OZLevelMode.h"

#include "Code/App/OZGame.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/App/OZAchievementInfo.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSceneMgr.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZILevelZubble.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelDeadMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"

#include <cstdlib>

OZLevelMode* gpLevelMode = nullptr;

// Starting values only: Enter sets both debris times by quality tier, and LoadScene takes the wall
// value from the level's world.
float OZLevelMode::sDebrisLifetime = 10.0f;
float OZLevelMode::sDebrisFadeTime = 1.0f;
float OZLevelMode::sWallDarkenAmount = 0.25f;

namespace {

/// The achievement rows of the level mode's collections (the thresholds are
/// all-time totals reached).
constexpr int kCoinThresholds[3] = {1000, 5000, 10000};
// Each achievement belongs to the threshold at the same index, so the two arrays have to change
// together; the same holds for the pairs below.
constexpr int kCoinAchievements[3] = {3, 4, 5};
constexpr int kBrainThresholds[3] = {20, 40, 60};
constexpr int kBrainAchievements[3] = {12, 13, 14};
constexpr int kGemThresholds[3] = {30, 60, 90};
constexpr int kGemAchievements[3] = {6, 7, 8};

/// The debris values of the lowest quality tier, and of every other.
constexpr float kLowDebrisLifetime = 0.5f;
constexpr float kLowDebrisFadeTime = 0.5f;
constexpr float kDebrisLifetime = 10.0f;
constexpr float kDebrisFadeTime = 1.0f;

/// The world whose third level is selected at start-up.
constexpr int kDefaultWorld = 1;
// Counted from 0, so the world needs at least three levels for this choice to apply.
constexpr size_t kDefaultLevelIndex = 2;

/// The hit of the debug key and the coin handful (40 to 399).
constexpr float kDebugHitImpulseY = 1.0f;
constexpr int kDebugHitDamage = 1;
constexpr int kDebugCoinsBase = 40;
constexpr int kDebugCoinsRange = 360;
constexpr float kSlowMotionScale = 0.2f;

/// Music tracks chosen by the scene file's name when the level names none.
const char* const kBossTrack = "BossIntroLoop";
const char* const kAltTrack = "Alt1Theme";
const char* const kDefaultTrack = "W1Theme";

/// The debug-draw flags that key T toggles: physics, touch areas, collision areas.
constexpr uint32_t kDebugDrawBits[] = {0, 1, 2};

int KeyCode(const OZInputEvent* event)
{
    // A missing event reads as key code 0.
    return event != nullptr ? event->mIntValue1 : 0;
}

/// Deaths since the checkpoint before the skip or too-hard offer.
constexpr int kDeathsBeforeOffer = 3;

int CurrentDifficulty()
{
    // None stands for having no player object.
    return gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : OZDifficulty::None;
}

float ScreenWidth()
{
    // The platform's width stands in while there is no game or its screen rectangle still has no
    // width.
    return gpGame != nullptr && gpGame->GetScreenRect().width > 0.0f ? gpGame->GetScreenRect().width
                                                                     : gPlatformSettings.mScreenWidth;
}

/// A number value of an actor's info (0 without an info or a value).
int CoinValueOf(const OZActor* actor)
{
    const OZInfo* info = actor != nullptr ? actor->GetInfo() : nullptr;
    return info != nullptr ? info->Get<int>("CoinValue", 0) : 0;
}

} // namespace

OZLevelMode::OZLevelMode()
{
    // Set first, so the pointer is already valid while the child modes below are being
    // constructed.
    gpLevelMode = this;
    OZLevelPreviewMode* preview = new OZLevelPreviewMode();
    AddChildMode(preview, Preview);
    AddChildMode(new OZLevelPlayMode(), Play);
    AddChildMode(new OZLevelCompleteMode(), Complete);
    AddChildMode(new OZLevelDeadMode(), Dead);

    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(kDefaultWorld) : nullptr;
    // When the world or its third level is missing, both names stay empty until a level is set.
    if (world != nullptr && world->GetLevels().Size() > kDefaultLevelIndex) {
        OZLevelInfo* level = world->GetLevels()[kDefaultLevelIndex];
        mLevelName = level->GetName();
        mSceneFileName = level->GetSceneFileName();
    }

    for (int player = 0; player < kMaxPlayers; ++player) {
        // To begin with, player 0 gets the zubble info with id 0 and player 1 the one with id 1.
        // SetPlayerZubble can change this later.
        const OZZubbleInfo* zubble =
            gpZubbleInfoMgr != nullptr ? static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(player)) : nullptr;
        OZLevelPlayerData* data = new OZLevelPlayerData(player, zubble);
        // Only the live data listens to messages.
        data->AddListeners();
        mPlayerData.Append(data);
    }
    for (int player = 0; player < kMaxPlayers; ++player) {
        const OZZubbleInfo* zubble =
            gpZubbleInfoMgr != nullptr ? static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(player)) : nullptr;
        // The checkpoint copies get no listeners, because they must stay as they were at the
        // checkpoint and change only by being reset, overwritten or given a new zubble.
        mCheckpointPlayerData.Append(new OZLevelPlayerData(player, zubble));
    }
}

OZLevelMode::~OZLevelMode()
{
    // After a normal Exit the flag is already false and there is nothing left to remove.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::CheckpointActivated(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleDied(), this);
    }
    // The actors of the scene point into the scene infos: the scene goes first.
    mpScene = nullptr;
    RemoveAllScenes();
    mpSceneInfoMgr.reset();
    for (OZLevelPlayerData* data : mPlayerData) {
        // The listeners go before the objects are deleted, or the message manager would keep
        // callbacks into freed memory.
        data->RemoveListeners();
    }
    mPlayerData.DeleteAll();
    mCheckpointPlayerData.DeleteAll();
    // A newer level mode may have taken over the pointer, and that one must not be cleared.
    if (gpLevelMode == this) {
        gpLevelMode = nullptr;
    }
}

// The level.

void OZLevelMode::SetLevel(OZLevelInfo* level)
{
    // Nothing is loaded here; the next Enter reads the flag and the names. A null level clears the
    // level name but keeps the scene file.
    mShowPreview = true;
    mLevelName = level != nullptr ? level->GetName() : OZString();
    if (level != nullptr) {
        mSceneFileName = level->GetSceneFileName();
    }
}

void OZLevelMode::SetLevelName(const OZString& sceneFileName)
{
    mShowPreview = true;
    mSceneFileName = sceneFileName;
    // Without a level name GetLevelInfo returns null, so the scene runs as a single-player level
    // with no record, no skip or too-hard offer, and music chosen by file name.
    mLevelName.clear();
}

bool OZLevelMode::ShouldOfferLevelSkip(bool respectOption) const
{
    const OZPlayerInfo* player = gpGame != nullptr ? gpGame->GetCurrentPlayer() : nullptr;
    // The player's wish not to be asked again counts only when the caller respects it; with false
    // the other conditions alone decide.
    if (respectOption && player != nullptr && player->GetStat(OZProfileKey::IgnoreLevelSkip(), 0) == 1) {
        return false;
    }
    OZLevelInfo* level = GetLevelInfo();
    // The third death since the checkpoint is the first that can lead to an offer. OnZubbleDied
    // raises the count and OnCheckpointActivated clears it.
    if (level == nullptr || level->IsLevelPassed() || level->IsMultiplayer() ||
        CurrentDifficulty() != OZDifficulty::Casual || mDeathsSinceCheckpoint < kDeathsBeforeOffer) {
        return false;
    }
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level->GetWorldNumber()) : nullptr;
    if (world == nullptr) {
        return false;
    }
    const OZArray<OZLevelInfo*>& levels = world->GetLevels();
    // Any level but the last has a successor in its own world to skip to.
    if (levels.IsEmpty() || levels.Back() != level) {
        return true;
    }
    // From a world's last level the skip leads into the next world, so there must be one, and it
    // must not be the one with kLastWorldId.
    const OZWorldInfo* next = world->GetNextWorld();
    return next != nullptr && next->GetId() != OZWorldInfo::kLastWorldId;
}

bool OZLevelMode::ShouldOfferTooHard() const
{
    const OZPlayerInfo* player = gpGame != nullptr ? gpGame->GetCurrentPlayer() : nullptr;
    // This opt-out is stored apart from the one for skipping, so declining one offer for good
    // leaves the other active.
    if (player != nullptr && player->GetStat(OZProfileKey::IgnoreTooHard(), 0) == 1) {
        return false;
    }
    const OZLevelInfo* level = GetLevelInfo();
    // The skip offer needs Casual and this one Normal, so the two never apply at the same time.
    return level != nullptr && !level->IsLevelPassed() && !level->IsMultiplayer() &&
           CurrentDifficulty() == OZDifficulty::Normal && mDeathsSinceCheckpoint >= kDeathsBeforeOffer;
}

OZLevelInfo* OZLevelMode::GetLevelInfo() const
{
    // The record is looked up by name on every call. The level manager is made again on a player
    // switch, so a stored pointer could outlive its record.
    return gpLevelInfoMgr != nullptr && !mLevelName.empty() ? gpLevelInfoMgr->FindInfo(mLevelName) : nullptr;
}

bool OZLevelMode::IsMultiplayerLevel() const
{
    const OZLevelInfo* level = GetLevelInfo();
    // A scene without a level record counts as single-player.
    return level != nullptr && level->IsMultiplayer();
}

OZLevelPlayerData* OZLevelMode::GetPlayerData(unsigned player) const
{
    // Callers rely on null for a player number out of range; a negative number converted to
    // unsigned ends up here too.
    return player < mPlayerData.Size() ? mPlayerData[player] : nullptr;
}

OZLevelPlayerData* OZLevelMode::GetCheckpointPlayerData(unsigned player) const
{
    return player < mCheckpointPlayerData.Size() ? mCheckpointPlayerData[player] : nullptr;
}

OZZubbleActor* OZLevelMode::GetZubble(size_t player) const
{
    return mpScene != nullptr ? mpScene->GetZubble(player) : nullptr;
}

OZActor* OZLevelMode::GetZubbleActor(size_t player) const
{
    OZILevelZubble* zubble = mpScene != nullptr ? mpScene->GetLevelZubble(player) : nullptr;
    return zubble != nullptr ? zubble->GetSceneActor() : nullptr;
}

void OZLevelMode::PrintPlayerReport(unsigned player) const
{
    if (const OZLevelPlayerData* data = GetPlayerData(player)) {
        data->PrintReport();
    }
}

// Play.

void OZLevelMode::SetPlayerFinished(unsigned player)
{
    if (OZLevelPlayerData* data = GetPlayerData(player)) {
        // This only sets the flag. Moving on to the complete mode is a separate step, as the
        // KeyComplete case shows.
        data->mFinished = true;
    }
}

bool OZLevelMode::IsPlayerFinished(unsigned player) const
{
    const OZLevelPlayerData* data = GetPlayerData(player);
    return data != nullptr && data->mFinished;
}

void OZLevelMode::AddCoins(unsigned player, int coins)
{
    OZLevelPlayerData* data = GetPlayerData(player);
    if (data == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "LevelMode:coins player", "Level: coins for player %u are dropped", player);
        return;
    }
    // The count rises before the message is posted, so a listener that reads it gets the new
    // number.
    data->mCoins += coins;
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::CoinsUpdated());
    }
    if (!IsMultiplayerLevel()) {
        // Exit adds the run to the profile only at the end, so the sum counts nothing twice. With
        // 980 coins in the profile, the 20th coin of the run reaches the threshold of 1000.
        // Two-player levels do not count towards achievements.
        const int total = data->mCoins + OZLevelPlayerData::GetProfileStat(OZProfileKey::CoinsCollected());
        OZLevelPlayerData::UnlockRow(total, kCoinThresholds, kCoinAchievements);
    }
}

void OZLevelMode::CollectBrain(unsigned player, OZActor* brain)
{
    OZLevelPlayerData* data = GetPlayerData(player);
    if (data == nullptr) {
        return;
    }
    // The actor itself is not needed for counting; it only travels with the message below.
    ++data->mBrains;
    if (!IsMultiplayerLevel()) {
        const int total = data->mBrains + OZLevelPlayerData::GetProfileStat(OZProfileKey::BrainsCollected());
        OZLevelPlayerData::UnlockRow(total, kBrainThresholds, kBrainAchievements);
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::BrainCollected(), new OZMessageData(brain), OZMessageMgr::Immediate);
    }
}

void OZLevelMode::CollectGem(unsigned player, OZActor* gem)
{
    OZLevelPlayerData* data = GetPlayerData(player);
    if (data == nullptr) {
        return;
    }
    ++data->mGems;
    if (!IsMultiplayerLevel()) {
        const int total = data->mGems + OZLevelPlayerData::GetProfileStat(OZProfileKey::GemsCollected());
        OZLevelPlayerData::UnlockRow(total, kGemThresholds, kGemAchievements);
    }
    // A gem is also worth coins, by its info's "CoinValue". Without an info this adds 0 but still
    // posts the coin update.
    AddCoins(player, CoinValueOf(gem));
    OZCollectRecord record;
    record.mPlayerIndex = static_cast<int>(player);
    // Without an actor the record keeps its initial position.
    if (gem != nullptr) {
        const OZVector2 position = gem->GetWorldPosition();
        record.mX = position.x;
        record.mY = position.y;
    }
    record.mpActor = gem;
    record.PostNow(OZGameMsg::GemCollected());
}

void OZLevelMode::CollectPickup(unsigned player, OZActor* pickup, int specialIndex)
{
    OZLevelPlayerData* data = GetPlayerData(player);
    if (data == nullptr) {
        return;
    }
    AddCoins(player, CoinValueOf(pickup));
    // A two-player level sends a record with player and position, while a single-player level
    // sends message data with the actor under the same message name. A listener has to know which
    // kind of level is running. The early return also means that two-player runs mark no special
    // pickups.
    if (IsMultiplayerLevel()) {
        OZCollectRecord record;
        record.mPlayerIndex = static_cast<int>(player);
        if (pickup != nullptr) {
            const OZVector2 position = pickup->GetWorldPosition();
            record.mX = position.x;
            record.mY = position.y;
        }
        record.mpActor = pickup;
        record.PostNow(OZGameMsg::PickupCollected());
        return;
    }
    // A negative index means an ordinary pickup. Unchecked, the cast would turn it into an
    // enormous bit number.
    if (specialIndex >= 0) {
        data->mPickups.SetBit(static_cast<uint32_t>(specialIndex));
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::PickupCollected(), new OZMessageData(pickup), OZMessageMgr::Immediate);
    }
}

OZZubbleInfo* OZLevelMode::GetPlayerZubbleInfo(unsigned player) const
{
    const OZLevelPlayerData* data = GetPlayerData(player);
    if (data == nullptr || gpZubbleInfoMgr == nullptr) {
        return nullptr;
    }
    // The cast gives null for an unknown id as well as for an info of another type.
    return dynamic_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(data->mZubbleIndex));
}

void OZLevelMode::SetPlayerZubble(unsigned player, const OZZubbleInfo* zubble)
{
    OZLevelPlayerData* data = GetPlayerData(player);
    if (data == nullptr || zubble == nullptr) {
        return;
    }
    data->mZubbleIndex = zubble->GetId();
    // The checkpoint copy has to change too, or the next respawn would bring back the previous
    // zubble. The index is valid because the constructor fills both lists to the same length.
    mCheckpointPlayerData[player]->mZubbleIndex = zubble->GetId();
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::PlayerZubbleChanged());
    }
}

bool OZLevelMode::AreCheckpointsAllowed() const
{
    const OZLevelInfo* level = GetLevelInfo();
    // Hardcore normally rules checkpoints out, but the last level of a world has them on every
    // difficulty.
    return (level != nullptr && level->IsLastLevelOfWorld()) || CurrentDifficulty() != OZDifficulty::Hardcore;
}

int OZLevelMode::CountSpecialPickups(unsigned player) const
{
    const OZLevelPlayerData* data = GetPlayerData(player);
    int count = 0;
    // The null test is part of the loop condition, so missing data simply counts as 0.
    for (uint32_t bit = 0; data != nullptr && bit < static_cast<uint32_t>(OZLevelInfo::kMaxPickupCount); ++bit) {
        count += data->mPickups.TestBit(bit) ? 1 : 0;
    }
    return count;
}

int OZLevelMode::GetPlayerCoins(unsigned player) const
{
    const OZLevelPlayerData* data = GetPlayerData(player);
    return data != nullptr ? data->mCoins : 0;
}

// Mode.

void OZLevelMode::Enter()
{
    // Tier 0 is the lowest quality, where debris disappears after half a second and fades faster.
    const bool lowQuality = gpGame != nullptr && gpGame->GetQualityTier() == 0;
    sDebrisLifetime = lowQuality ? kLowDebrisLifetime : kDebrisLifetime;
    sDebrisFadeTime = lowQuality ? kLowDebrisFadeTime : kDebrisFadeTime;

    mRespawnCount = 0;
    for (OZLevelPlayerData* data : mPlayerData) {
        data->Reset();
    }
    // The copies are reset as well, so a respawn before the first checkpoint restores an empty run
    // and not the previous one's.
    for (OZLevelPlayerData* data : mCheckpointPlayerData) {
        data->Reset();
    }
    // Exit dropped the last run's scene, so no actor points into the old infos.
    mpSceneInfoMgr = std::make_unique<OZSceneMgr>();
    // With a fixed seed the scene loads the same whatever the menus drew.
    if (gpGame != nullptr) {
        gpGame->ReseedIfFixed();
    }
    if (mpScene == nullptr) {
        // If loading fails the scene pointer stays null and the mode still runs; the zubble
        // getters then return null.
        LoadScene();
    }
    mLevelTime = 0.0f;
    if (gpLevelPlayMode != nullptr) {
        // This must happen while the flag still has its old value, as it is cleared further down.
        // Entering again without choosing a level first counts as a restart.
        gpLevelPlayMode->SetRestart(!mShowPreview);
    }

    OZGameMode::Enter();

    if (gpGame == nullptr || !gpGame->IsEditor()) {
        StartMusic();
    }
    // The choice is kept in a local so that the flag can be cleared before the child mode starts.
    // The next Enter then goes straight to play unless a level is set again.
    const int firstChild = mShowPreview ? Preview : Play;
    mShowPreview = false;
    SetChildMode(firstChild);

    // The flag prevents a second registration, which would count every death and respawn twice.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZGameMsg::CheckpointActivated(),
                                  OZMakeCallback(this, &OZLevelMode::OnCheckpointActivated));
        gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(this, &OZLevelMode::OnZubbleRespawn));
        gpMessageMgr->AddListener(OZGameMsg::ZubbleDied(), OZMakeCallback(this, &OZLevelMode::OnZubbleDied));
        mListening = true;
    }
}

void OZLevelMode::LoadScene()
{
    if (const OZLevelInfo* level = GetLevelInfo()) {
        // The value is set before the scene is created, so it already holds while the scene is
        // being built. Without a level record or world the previous value stays.
        const OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level->GetWorldNumber()) : nullptr;
        if (world != nullptr) {
            sWallDarkenAmount = world->GetWallDarkenAmount();
        }
    }
    OZScene* scene = mpSceneInfoMgr->CreateScene(mSceneFileName);
    if (scene == nullptr) {
        OZLogError("Level: the scene file \"%s\" yields no scene; the level has none", mSceneFileName.c_str());
        return;
    }
    mpScene = dynamic_cast<OZLevelScene*>(scene);
    if (mpScene == nullptr) {
        OZLogError("Level: the scene of \"%s\" is not a level scene; the level has none", mSceneFileName.c_str());
        // This scene never reached AddScene, so nobody else would free it.
        delete scene;
        return;
    }
    // From here on the scene belongs to the mode's scene list, and the member is just a shortcut
    // that must be cleared whenever the list is emptied.
    AddScene(mpScene);
}

void OZLevelMode::StartMusic()
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayMusic(ChooseMusicTrack(GetLevelInfo(), mSceneFileName), true);
    }
}

OZString OZLevelMode::ChooseMusicTrack(const OZLevelInfo* level, const OZString& sceneFileName)
{
    // A track named by the level wins over every rule below, in two-player levels too.
    if (level != nullptr && !level->GetMusic().empty()) {
        return level->GetMusic();
    }
    // The boss rule is tested first: a name with both "L03" and "L06" plays it.
    if ((level != nullptr && level->IsMultiplayer()) || sceneFileName.find("L06") != OZString::npos) {
        return kBossTrack;
    }
    // With no track of its own, a single-player level whose file name contains "L05" gets
    // "Alt1Theme", and one with "L04" falls through to "W1Theme".
    if (sceneFileName.find("L03") != OZString::npos || sceneFileName.find("L05") != OZString::npos) {
        return kAltTrack;
    }
    return kDefaultTrack;
}

void OZLevelMode::Exit()
{
    if (gpPlatformServices != nullptr && gpPlatformServices->IsLevelHookActive()) {
        gpPlatformServices->OnLevelStop();
    }
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::CheckpointActivated(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleDied(), this);
    }
    // Cleared even without a message manager, so that the next Enter registers again.
    mListening = false;
    // Won or not, the run's collections count for good.
    if (gpCurrentPlayerInfo != nullptr) {
        // Only the first player's run goes into the profile. These are the live counts, so
        // whatever a respawn took away is not added. Enter sets them back, which keeps a run from
        // being added again with the next one.
        const OZLevelPlayerData* data = mPlayerData[0];
        gpCurrentPlayerInfo->AddStat(OZProfileKey::BrainsCollected(), data->mBrains);
        gpCurrentPlayerInfo->AddStat(OZProfileKey::CoinsCollected(), data->mCoins);
        gpCurrentPlayerInfo->AddStat(OZProfileKey::GemsCollected(), data->mGems);
        gpCurrentPlayerInfo->AddStat(OZProfileKey::HeadShots(), data->mHeadShots);
        gpCurrentPlayerInfo->AddStat(OZProfileKey::BlocksBroken(), data->mBlocksBroken);
    }
    // The base leaves before the scene is dropped, so anything it does on the way out still finds
    // the scene in place.
    OZGameMode::Exit();
    // The shortcut is cleared first, so it never points to a scene that RemoveAllScenes has
    // destroyed. The null also makes the next Enter load afresh.
    mpScene = nullptr;
    RemoveAllScenes();
    if (gpSoundMgr != nullptr) {
        // The cache is emptied last, once the scene and its actors are gone.
        gpSoundMgr->PurgeSoundCache();
    }
}

// Listeners.

void OZLevelMode::OnCheckpointActivated(const OZCallbackData* /*data*/)
{
    // Both players are saved, whichever of them reached the checkpoint.
    for (size_t player = 0; player < mPlayerData.Size(); ++player) {
        *mCheckpointPlayerData[player] = *mPlayerData[player];
    }
    // A new checkpoint counts as progress, so the way to a skip or too-hard offer starts over.
    mDeathsSinceCheckpoint = 0;
}

void OZLevelMode::OnZubbleRespawn(const OZCallbackData* /*data*/)
{
    const bool hardcore = CurrentDifficulty() == OZDifficulty::Hardcore;
    if (hardcore) {
        // Emptying the checkpoint copy first makes the shared restore below wipe the whole run.
        // With 30 coins at the checkpoint and 45 now, a respawn leaves 30, but on Hardcore 0.
        mCheckpointPlayerData[0]->Reset();
    }
    ++mRespawnCount;
    // Everything gathered since the checkpoint is lost.
    for (size_t player = 0; player < mPlayerData.Size(); ++player) {
        *mPlayerData[player] = *mCheckpointPlayerData[player];
    }
    // A Hardcore respawn counts as a new run, so its time and respawn count start again. On the
    // other difficulties the level time keeps running across respawns.
    if (hardcore) {
        mRespawnCount = 0;
        mLevelTime = 0.0f;
    }
}

void OZLevelMode::OnZubbleDied(const OZCallbackData* /*data*/)
{
    // Enter leaves this count as it is, so deaths can add up across restarts of the level.
    ++mDeathsSinceCheckpoint;
}

// Input.

bool OZLevelMode::OnTouchBegan(OZInputEvent* event)
{
    OZActor* first = GetZubbleActor(0);
    // New touches are refused while paused. Moves and ends below are not, so a touch that began
    // before the pause can still be finished.
    if (first == nullptr || IsPaused() || event == nullptr) {
        return false;
    }
    OZActor* target = first;
    // The exact middle belongs to the second player: on a screen 1000 wide, x = 499 goes to the
    // first zubble and x = 500 to the second.
    if (IsMultiplayerLevel() && static_cast<float>(event->mX) >= ScreenWidth() * 0.5f) {
        target = GetZubbleActor(1);
    }
    return target != nullptr && target->OnTouchBegan(event);
}

bool OZLevelMode::OnTouchMoved(OZInputEvent* event)
{
    OZActor* first = GetZubbleActor(0);
    if (first == nullptr) {
        return IsMultiplayerLevel();
    }
    // The screen half is not tested here, because a finger may cross the middle while it moves.
    // The first zubble is asked first, and the second only if the first did not handle the touch.
    const bool handled = first->OnTouchMoved(event);
    if (handled || !IsMultiplayerLevel()) {
        return handled;
    }
    OZActor* second = GetZubbleActor(1);
    return second != nullptr && second->OnTouchMoved(event);
}

bool OZLevelMode::OnTouchEnded(OZInputEvent* event)
{
    OZActor* first = GetZubbleActor(0);
    if (first == nullptr) {
        // Without a first zubble the second is not asked either; a two-player level then reports
        // the touch as handled.
        return IsMultiplayerLevel();
    }
    const bool handled = first->OnTouchEnded(event);
    if (handled || !IsMultiplayerLevel()) {
        return handled;
    }
    OZActor* second = GetZubbleActor(1);
    return second != nullptr && second->OnTouchEnded(event);
}

bool OZLevelMode::OnKeyDown(OZInputEvent* event)
{
    if (KeyCode(event) == KeyDebugDraw && mpScene != nullptr) {
        for (uint32_t bit : kDebugDrawBits) {
            // Each flag is flipped by itself, so flags that differed before still differ
            // afterwards.
            mpScene->GetDebugDrawFlags().ToggleBit(bit);
        }
    }
    return true;
}

bool OZLevelMode::OnKeyUp(OZInputEvent* event)
{
    switch (KeyCode(event)) {
    case KeyHit:
        if (OZILevelZubble* zubble = mpScene != nullptr ? mpScene->GetLevelZubble(0) : nullptr) {
            // The hit goes through the zubble's normal damage method, so the key tries out the
            // same path as a hit in play.
            zubble->TakeHit(OZVector2(0.0f, kDebugHitImpulseY), kDebugHitDamage);
        }
        break;
    case KeyChaseCamera:
        if (mpScene != nullptr) {
            mpScene->SetCamBhv(OZCamBhv::Chase);
        }
        break;
    case KeySlowMotion:
        if (mpScene != nullptr && gpFrameClock != nullptr) {
            // The state is read from the clock and not remembered here. A scale of exactly 0.2
            // goes back to 1, and any other scale becomes 0.2.
            const bool slow = gpFrameClock->GetTimeScale() == kSlowMotionScale;
            mpScene->SetTimeScale(slow ? 1.0f : kSlowMotionScale, 0.0f);
        }
        break;
    case KeyCoins:
        // The remainder lies between 0 and 359, so the sum lies between 40 and 399.
        AddCoins(0, std::rand() % kDebugCoinsRange + kDebugCoinsBase);
        break;
    case KeyReload:
        if (gpIZubbleGame != nullptr) {
            // The infos are loaded before the restart so that the new scene is built from them.
            // The pause is lifted in between, so the restarted level does not begin paused.
            gpIZubbleGame->LoadActorInfos();
            SetPaused(false);
            gpIZubbleGame->RestartGameMode();
        }
        break;
    case KeyComplete:
        // The player is marked as finished first, so the complete mode already finds the flag set
        // when it starts.
        SetPlayerFinished(0);
        SetChildMode(Complete);
        break;
    case KeyBack:
        if (gpInputMgr != nullptr) {
            gpInputMgr->SendBackEvent();
        }
        break;
    default:
        break;
    }
    // Every key is reported as handled, including those without a case above.
    return true;
}
