#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"

class OZLevelInfo;

/// One world of the info file "Worlds": a numbered group of levels (id = world
/// number). "Active", "NextWorld" and "WallDarkenAmount" are read from the
/// record's values (or its schema's defaults) each time. The world's levels are
/// gathered from the current level manager on first use and kept; both managers
/// are made again on every player switch. Main thread.
class OZWorldInfo : public OZInfo {
public:
    /// The id of the last world.
    static constexpr int kLastWorldId = 5;

    /// The cached level list. Built when empty: the level manager's levels of
    /// this world in its order, sorted by "BoneMedalCount" when one of them is a
    /// two-player level, else by "UnlockIndex" (unsigned, so -1 sorts last); then
    /// every locked level before the last unlocked one is unlocked and saved.
    const OZArray<OZLevelInfo*>& GetLevels();

    /// "WallDarkenAmount" (0.25 when absent).
    float GetWallDarkenAmount() const;
    /// "Active" (true when neither the record nor its schema says).
    bool IsActive() const;
    /// "NextWorld" (-1, none, when absent).
    int GetNextWorldId() const;
    /// The world filed under "NextWorld" in the world manager; null for none.
    OZWorldInfo* GetNextWorld() const;
    /// The entry after the level in the level list; null when it is the last or
    /// not in the list.
    OZLevelInfo* GetNextLevel(const OZLevelInfo* level);
    /// Not unlocked for the current player (without one only world 1 is open).
    bool IsLocked() const;
    /// The localized "World<id>Name".
    OZString GetLocalizedName() const;
    bool IsLastWorld() const { return GetId() == kLastWorldId; }
    bool HasNextWorld() const { return GetId() < kLastWorldId; }

    /// Sums over the level list.
    int CountBoneMedals();
    int GetMaxBoneMedalCount();
    int CountCollectedPickups();
    int GetMaxPickupCount();
    int CountCompletedObjectives();
    int GetObjectiveCount();
    unsigned GetTotalBestScore();
    /// Every level was passed on Hardcore; true for a world without levels.
    bool AreAllLevelsPassedOnHardcore();

private:
    OZArray<OZLevelInfo*> mLevels;
};
