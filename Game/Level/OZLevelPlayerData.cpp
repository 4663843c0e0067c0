/*
 * Counts what a player does in a level by listening to gameplay messages. One subscription table
 * drives both AddListeners and RemoveListeners, and most handlers turn the message's sender into a
 * zubble and count it when its player index matches the record's. Head shots and broken blocks go
 * further: the level's count plus the profile's stat is passed to UnlockRow, for player 0 of a
 * single-player level. The used-actor sets at the top hold tracked references, so copying a record
 * to or from a checkpoint rebuilds them one by one.
 */
#include "Game/Level/OZLevelPlayerData.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Scene/OZActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZILevelZubble.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"

#include <string>

namespace {

/// The achievement rows of the counts this record keeps.
constexpr int kHeadShotThresholds[3] = {20, 40, 60};
constexpr int kHeadShotAchievements[3] = {9, 10, 11};
// Step i of a threshold row belongs to step i of the achievement row below it, so the two must
// keep the same order and length.
constexpr int kBlockThresholds[3] = {100, 200, 500};
constexpr int kBlockAchievements[3] = {15, 16, 17};

using Listener = void (OZLevelPlayerData::*)(const OZCallbackData*);

struct Subscription {
    const OZHashKey& (*mKey)();
    Listener mListener;
};

// Adding and removing both walk this table, so a message added here is registered and unregistered
// without further changes.
const Subscription kSubscriptions[] = {
    {&OZGameMsg::ZubbleHit, &OZLevelPlayerData::OnZubbleHit},
    {&OZGameMsg::ZubbleDetected, &OZLevelPlayerData::OnZubbleDetected},
    {&OZGameMsg::EnemyDestroyed, &OZLevelPlayerData::OnEnemyDestroyed},
    {&OZGameMsg::HeadShotKill, &OZLevelPlayerData::OnHeadShotKill},
    {&OZGameMsg::GunDestroyed, &OZLevelPlayerData::OnGunDestroyed},
    {&OZGameMsg::BlockBroken, &OZLevelPlayerData::OnBlockBroken},
    {&OZGameMsg::HiddenRoomDiscovered, &OZLevelPlayerData::OnHiddenRoomDiscovered},
};

/// The actor a message's payload names, or null.
OZActor* SubjectOf(const OZCallbackData* data)
{
    // The cast is unchecked: a message subscribed to above must carry an actor, or null, as its
    // sender.
    return data != nullptr ? static_cast<OZActor*>(data->mpSender) : nullptr;
}

} // namespace

OZUsedActors::OZUsedActors(const OZUsedActors& other)
{
    *this = other;
}

OZUsedActors& OZUsedActors::operator=(const OZUsedActors& other)
{
    if (this == &other) {
        return *this;
    }
    // The new references are built aside and swapped in at the end, so the old set stays whole
    // until the copy is complete.
    std::vector<std::unique_ptr<OZActorRef<OZActor>>> copies;
    copies.reserve(other.mActors.size());
    for (const auto& actor : other.mActors) {
        // A deleted actor's null reference is copied as such: it still counts.
        copies.push_back(std::make_unique<OZActorRef<OZActor>>(actor->Get()));
    }
    mActors.swap(copies);
    return *this;
}

bool OZUsedActors::Insert(OZActor* actor)
{
    if (actor == nullptr || Contains(actor)) {
        return false;
    }
    mActors.push_back(std::make_unique<OZActorRef<OZActor>>(actor));
    return true;
}

bool OZUsedActors::Contains(const OZActor* actor) const
{
    // The null test matters: the reference of a deleted actor reads as null, and a null argument
    // would otherwise match it.
    if (actor == nullptr) {
        return false;
    }
    for (const auto& used : mActors) {
        if (used->Get() == actor) {
            return true;
        }
    }
    return false;
}

OZLevelPlayerData::OZLevelPlayerData(int playerIndex, const OZZubbleInfo* zubble)
    : mPlayerIndex(playerIndex), mZubbleIndex(zubble != nullptr ? zubble->GetId() : 0)
{
    Reset();
}

void OZLevelPlayerData::Reset()
{
    mFinished = false;
    mCoins = 0;
    mBrains = 0;
    mGems = 0;
    mHiddenRooms = 0;
    mDetections = 0;
    mHits = 0;
    mEnemiesDestroyed = 0;
    mHeadShots = 0;
    mBlocksBroken = 0;
    mGunsDestroyed = 0;
    mHandsUsed.Clear();
    mSpringsUsed.Clear();
    mPadsUsed.Clear();
    mPickups.ClearAll();
}

void OZLevelPlayerData::AddListeners()
{
    if (gpMessageMgr == nullptr) {
        return;
    }
    for (const Subscription& subscription : kSubscriptions) {
        // The callback is bound to this record's address, so the record has to stay where it is
        // until RemoveListeners has run.
        gpMessageMgr->AddListener(subscription.mKey(), OZMakeCallback(this, subscription.mListener));
    }
}

void OZLevelPlayerData::RemoveListeners()
{
    if (gpMessageMgr == nullptr) {
        return;
    }
    for (const Subscription& subscription : kSubscriptions) {
        gpMessageMgr->RemoveListener(subscription.mKey(), this);
    }
}

// The steps are tested independently, so one call can unlock several. A head-shot total of 45
// passes 20 and 40 and unlocks 9 and 10, while 60 is skipped. A step passed earlier is unlocked
// again by each later call.
void OZLevelPlayerData::UnlockRow(int total, const int (&thresholds)[3], const int (&ids)[3])
{
    if (gpAchievementMgr == nullptr) {
        return;
    }
    for (int step = 0; step < 3; ++step) {
        if (total < thresholds[step]) {
            continue;
        }
        auto* achievement = static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(ids[step]));
        if (achievement == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "LevelAchievement:" + std::to_string(ids[step]),
                      "Level: there is no achievement %d to unlock", ids[step]);
            continue;
        }
        achievement->Unlock();
    }
}

int OZLevelPlayerData::GetProfileStat(const OZString& name)
{
    return gpCurrentPlayerInfo != nullptr ? gpCurrentPlayerInfo->GetStat(name, 0) : 0;
}

bool OZLevelPlayerData::IsSinglePlayerLevel()
{
    const OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    return level == nullptr || !level->IsMultiplayer();
}

OZILevelZubble* OZLevelPlayerData::OwnZubble(const OZCallbackData* data) const
{
    // A sender that is null or no zubble gives null here, so the handlers that use this simply
    // ignore such a message.
    auto* zubble = dynamic_cast<OZILevelZubble*>(SubjectOf(data));
    return zubble != nullptr && zubble->GetPlayerIndex() == mPlayerIndex ? zubble : nullptr;
}

OZILevelZubble* OZLevelPlayerData::FirstZubble()
{
    OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    return scene != nullptr ? scene->GetLevelZubble(0) : nullptr;
}

void OZLevelPlayerData::OnZubbleHit(const OZCallbackData* data)
{
    if (OwnZubble(data) != nullptr) {
        ++mHits;
    }
}

void OZLevelPlayerData::OnZubbleDetected(const OZCallbackData* data)
{
    if (OwnZubble(data) != nullptr) {
        ++mDetections;
    }
}

void OZLevelPlayerData::OnEnemyDestroyed(const OZCallbackData* /*data*/)
{
    // Kills are credited to the first zubble's player, whoever made them.
    const OZILevelZubble* first = FirstZubble();
    if (first != nullptr && first->GetPlayerIndex() == mPlayerIndex) {
        ++mEnemiesDestroyed;
    }
}

void OZLevelPlayerData::OnHeadShotKill(const OZCallbackData* data)
{
    OZILevelZubble* first = FirstZubble();
    if (first == nullptr) {
        return;
    }
    OZActor* subject = SubjectOf(data);
    // A message without a subject is credited to the first zubble. A subject that is no zubble
    // gives null and is not counted at all.
    const OZILevelZubble* zubble = subject != nullptr ? dynamic_cast<OZILevelZubble*>(subject) : first;
    if (zubble == nullptr || zubble->GetPlayerIndex() != mPlayerIndex) {
        return;
    }
    ++mHeadShots;
    if (mPlayerIndex == 0 && IsSinglePlayerLevel()) {
        // The profile's stat is added to this level's count: with 15 in the profile, the fifth
        // head shot here makes 20 and unlocks achievement 9.
        UnlockRow(mHeadShots + GetProfileStat(OZProfileKey::HeadShots()), kHeadShotThresholds, kHeadShotAchievements);
    }
}

void OZLevelPlayerData::OnGunDestroyed(const OZCallbackData* data)
{
    if (OwnZubble(data) != nullptr) {
        ++mGunsDestroyed;
    }
}

void OZLevelPlayerData::OnBlockBroken(const OZCallbackData* data)
{
    // Besides the breaker being this player's zubble, the scene must still have a first zubble;
    // without one nothing is counted.
    if (FirstZubble() == nullptr || OwnZubble(data) == nullptr) {
        return;
    }
    ++mBlocksBroken;
    if (mPlayerIndex == 0 && IsSinglePlayerLevel()) {
        UnlockRow(mBlocksBroken + GetProfileStat(OZProfileKey::BlocksBroken()), kBlockThresholds, kBlockAchievements);
    }
}

void OZLevelPlayerData::OnHiddenRoomDiscovered(const OZCallbackData* /*data*/)
{
    // No player is checked, so each record that is listening counts the room, whoever found it.
    ++mHiddenRooms;
}
