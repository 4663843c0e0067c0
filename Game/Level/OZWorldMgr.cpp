/*
 * Keeps the sorted list of multiplayer levels and adds up the counts of the separate worlds. The
 * free functions each pass a small lambda to SumOverWorlds, which reads the global manager and
 * calls the lambda once per world. Each world then sums over its own levels, building its level
 * list if that has not been done yet.
 */
#include "Game/Level/OZWorldMgr.h"

#include "Game/Level/OZLevelInfo.h"

#include <algorithm>

OZWorldMgr* gpWorldMgr = nullptr;

namespace {

/// The sum of a world count over every world, in list order.
template <typename Count> int SumOverWorlds(Count count)
{
    if (gpWorldMgr == nullptr) {
        return 0;
    }
    // Walked by a copy: counting builds level lists on the way.
    const OZArray<OZWorldInfo*> worlds = gpWorldMgr->GetInfos();
    int sum = 0;
    for (OZWorldInfo* world : worlds) {
        sum += count(*world);
    }
    return sum;
}

} // namespace

OZWorldMgr::OZWorldMgr() : OZTypedInfoMgr<OZWorldInfo>(OZHashKey::Null) {}

OZWorldMgr::~OZWorldMgr() = default;

const OZArray<OZLevelInfo*>& OZWorldMgr::GetMultiplayerLevels()
{
    // As in OZWorldInfo::GetLevels, an empty list counts as not built, so the search is repeated
    // while no level is multiplayer.
    if (!mMultiplayerLevels.IsEmpty() || gpLevelInfoMgr == nullptr) {
        return mMultiplayerLevels;
    }
    for (OZLevelInfo* level : gpLevelInfoMgr->GetInfos()) {
        if (level->IsMultiplayer()) {
            mMultiplayerLevels.Append(level);
        }
    }
    // The sort is stable, so levels with equal keys keep the level manager's order.
    std::stable_sort(mMultiplayerLevels.Data(), mMultiplayerLevels.Data() + mMultiplayerLevels.Size(),
                     OZLevelInfoLessByMultiplayerOrder);
    return mMultiplayerLevels;
}

int OZWorldMgr::CountCollectedPickups()
{
    int pickups = 0;
    for (OZWorldInfo* world : GetInfos()) {
        pickups += world->CountCollectedPickups();
    }
    return pickups;
}

int OZCountBoneMedals()
{
    return SumOverWorlds([](OZWorldInfo& world) { return world.CountBoneMedals(); });
}

int OZCountCompletedObjectives()
{
    return SumOverWorlds([](OZWorldInfo& world) { return world.CountCompletedObjectives(); });
}

int OZGetTotalObjectiveCount()
{
    return SumOverWorlds([](OZWorldInfo& world) { return world.GetObjectiveCount(); });
}

int OZGetTotalMaxBoneMedalCount()
{
    return SumOverWorlds([](OZWorldInfo& world) { return world.GetMaxBoneMedalCount(); });
}
