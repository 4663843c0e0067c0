#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Level/OZWorldInfo.h"

class OZLevelInfo;

/// The current player's worlds, loaded from "Worlds" and made again on every
/// player switch, with the list of two-player levels kept on first use. Main
/// thread once loaded.
class OZWorldMgr : public OZTypedInfoMgr<OZWorldInfo> {
public:
    OZWorldMgr();
    /// Frees the two-player list (the levels are the level manager's).
    ~OZWorldMgr() override;

    /// The world filed under the id, typed; null when none.
    OZWorldInfo* FindWorld(int id) const { return static_cast<OZWorldInfo*>(FindInfoById(id)); }
    /// Every level of the level manager flagged "Multiplayer", sorted by
    /// "BoneMedalCount" (unsigned); built on first use and kept.
    const OZArray<OZLevelInfo*>& GetMultiplayerLevels();
    /// Special pickups collected over every world, in list order.
    int CountCollectedPickups();

private:
    OZArray<OZLevelInfo*> mMultiplayerLevels;
};

/// Sums over every world of the world manager, in its list order (inactive
/// worlds included); 0 without a world manager.
int OZCountBoneMedals();
int OZCountCompletedObjectives();
int OZGetTotalObjectiveCount();
int OZGetTotalMaxBoneMedalCount();

/// The current player's world manager, made again on every player switch; null
/// before the first. Owned by the game.
extern OZWorldMgr* gpWorldMgr;
