/*
 * Gathers the levels of one world, orders them, and answers questions and totals about them.
 * GetLevels fills the shared list, and the totals and GetNextLevel all go through it, so whichever
 * is called first does the building. That first call can also unlock levels and save their
 * progress, which is why the counting methods are not const. Settings such as the next world are
 * read from the record at each call instead.
 */
#include "Game/Level/OZWorldInfo.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"

#include <algorithm>

const OZArray<OZLevelInfo*>& OZWorldInfo::GetLevels()
{
    // Emptiness is the only sign that the list is not built, so a world without levels searches
    // the manager again at each call.
    if (!mLevels.IsEmpty() || gpLevelInfoMgr == nullptr) {
        return mLevels;
    }
    bool multiplayer = false;
    for (OZLevelInfo* level : gpLevelInfoMgr->GetInfos()) {
        if (level->GetWorldNumber() == GetId()) {
            mLevels.Append(level);
            // One multiplayer level is enough to choose the multiplayer order for the whole world.
            multiplayer = multiplayer || level->IsMultiplayer();
        }
    }
    // Stable: levels with equal keys keep the manager's order.
    OZLevelInfo** begin = mLevels.Data();
    OZLevelInfo** end = begin + mLevels.Size();
    if (multiplayer) {
        std::stable_sort(begin, end, OZLevelInfoLessByMultiplayerOrder);
        // Returns before the unlocking below, which relies on the order by number.
        return mLevels;
    }
    std::stable_sort(begin, end, OZLevelInfoLessByNumber);

    // A level before an unlocked one is playable too.
    int lastUnlocked = -1;
    for (size_t i = 0; i < mLevels.Size(); ++i) {
        if (!mLevels[i]->IsLocked()) {
            lastUnlocked = static_cast<int>(i);
        }
    }
    // With levels 0 and 3 of five unlocked, lastUnlocked is 3: levels 1 and 2 are unlocked and
    // saved, level 4 stays locked. With none unlocked it is -1 and the loop does not run.
    for (int i = 0; i < lastUnlocked; ++i) {
        if (mLevels[i]->IsLocked()) {
            mLevels[i]->Unlock();
            mLevels[i]->SaveProgress();
        }
    }
    return mLevels;
}

float OZWorldInfo::GetWallDarkenAmount() const
{
    float amount = 0.25f;
    GetValue(amount, "WallDarkenAmount");
    return amount;
}

bool OZWorldInfo::IsActive() const
{
    return Get<bool>("Active", true);
}

int OZWorldInfo::GetNextWorldId() const
{
    return Get<int>("NextWorld", -1);
}

OZWorldInfo* OZWorldInfo::GetNextWorld() const
{
    const int next = GetNextWorldId();
    // The -1 that stands for no next world is tested first, so it is never looked up as an id.
    return next != -1 && gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(next) : nullptr;
}

OZLevelInfo* OZWorldInfo::GetNextLevel(const OZLevelInfo* level)
{
    const OZArray<OZLevelInfo*>& levels = GetLevels();
    // Written as i + 1 < Size() because the size is unsigned: Size() - 1 would wrap round on an
    // empty list.
    for (size_t i = 0; i + 1 < levels.Size(); ++i) {
        if (levels[i] == level) {
            return levels[i + 1];
        }
    }
    return nullptr;
}

bool OZWorldInfo::IsLocked() const
{
    return gpZubblePlayer != nullptr ? !gpZubblePlayer->IsWorldUnlocked(GetId()) : GetId() != 1;
}

OZString OZWorldInfo::GetLocalizedName() const
{
    OZString key;
    // World 3 gives the key "World3Name".
    key.Format("World%dName", GetId());
    return OZLocalize(key);
}

int OZWorldInfo::CountBoneMedals()
{
    int medals = 0;
    for (const OZLevelInfo* level : GetLevels()) {
        medals += level->GetBoneMedalCount();
    }
    return medals;
}

int OZWorldInfo::GetMaxBoneMedalCount()
{
    // Three medals for each level, so a world of 10 levels has a maximum of 30.
    return 3 * static_cast<int>(GetLevels().Size());
}

int OZWorldInfo::CountCollectedPickups()
{
    int pickups = 0;
    for (const OZLevelInfo* level : GetLevels()) {
        pickups += level->CountCollectedPickups();
    }
    return pickups;
}

int OZWorldInfo::GetMaxPickupCount()
{
    return OZLevelInfo::kMaxPickupCount * static_cast<int>(GetLevels().Size());
}

int OZWorldInfo::CountCompletedObjectives()
{
    int objectives = 0;
    for (const OZLevelInfo* level : GetLevels()) {
        objectives += level->CountCompletedObjectives();
    }
    return objectives;
}

int OZWorldInfo::GetObjectiveCount()
{
    int objectives = 0;
    for (const OZLevelInfo* level : GetLevels()) {
        objectives += static_cast<int>(level->GetObjectives().Size());
    }
    return objectives;
}

unsigned OZWorldInfo::GetTotalBestScore()
{
    unsigned score = 0;
    for (const OZLevelInfo* level : GetLevels()) {
        score += level->GetBestScore();
    }
    return score;
}

bool OZWorldInfo::AreAllLevelsPassedOnHardcore()
{
    for (const OZLevelInfo* level : GetLevels()) {
        if (level->GetPassedDifficulty() != OZDifficulty::Hardcore) {
            return false;
        }
    }
    return true;
}
