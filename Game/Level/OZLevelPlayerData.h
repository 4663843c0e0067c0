#pragma once

#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZString.h"
#include "Code/Scene/OZActorRef.h"

#include <cstddef>
#include <memory>
#include <vector>

class OZActor;
class OZCallbackData;
class OZILevelZubble;
class OZZubbleInfo;

/// The distinct actors of a kind that a player used. Each is held by a tracked
/// reference: one deleted since still counts, and a new actor made at its
/// address is a new one. A copy holds references of its own. Main thread.
class OZUsedActors {
public:
    OZUsedActors() = default;
    OZUsedActors(const OZUsedActors& other);
    OZUsedActors& operator=(const OZUsedActors& other);

    /// Notes the actor once; false when it was noted already (or is null).
    bool Insert(OZActor* actor);
    /// Whether the live actor has been noted.
    bool Contains(const OZActor* actor) const;
    /// The distinct actors noted, deleted ones included.
    size_t Size() const { return mActors.size(); }
    bool IsEmpty() const { return mActors.empty(); }
    void Clear() { mActors.clear(); }

private:
    /// Each heap-held, so that its listener never moves.
    std::vector<std::unique_ptr<OZActorRef<OZActor>>> mActors;
};

/// What one player achieved in the level being played. The level mode owns four:
/// a current and a checkpoint record of player 0 and player 1. The current
/// records count the gameplay messages themselves (AddListeners); the level
/// mode, pickups and actors change the other fields directly. Assignment copies
/// every field, the player index and the sets included (checkpoints are taken
/// and restored that way); the listeners stay with the record that registered
/// them. Main thread.
class OZLevelPlayerData {
public:
    /// The index and the zubble record's id (0 without a record), then Reset.
    OZLevelPlayerData(int playerIndex, const OZZubbleInfo* zubble);
    OZLevelPlayerData(const OZLevelPlayerData&) = default;
    OZLevelPlayerData& operator=(const OZLevelPlayerData&) = default;

    /// Not finished, every counter 0, the sets and the pickup bits empty; the
    /// player and zubble indices stay.
    void Reset();
    /// Registers the record's seven message listeners ("ZubbleHit",
    /// "ZubbleDetected", "EnemyDestroyed", "HeadShotKill", "GunDestroyed",
    /// "BlockBroken", "HiddenRoomDiscovered"); pair with RemoveListeners.
    void AddListeners();
    /// Removes the seven listeners AddListeners registered for this record.
    void RemoveListeners();
    /// Does nothing (the debug menu's "Level Player Report").
    void PrintReport() const {}

    /// Unlocks the achievements of one row: ids[i] when total >= thresholds[i],
    /// for the three steps of the row (an unlocked one stays as it is). Nothing
    /// without an achievement manager; a missing record is logged once.
    static void UnlockRow(int total, const int (&thresholds)[3], const int (&ids)[3]);
    /// The current player's profile stat (0 without a current player).
    static int GetProfileStat(const OZString& name);
    /// Whether the level being played is a single-player one: no level mode, no
    /// level info, or a level not flagged "Multiplayer".
    static bool IsSinglePlayerLevel();

    // The messages counted (main thread, from the message manager).
    void OnZubbleHit(const OZCallbackData* data);
    void OnZubbleDetected(const OZCallbackData* data);
    void OnEnemyDestroyed(const OZCallbackData* data);
    void OnHeadShotKill(const OZCallbackData* data);
    void OnGunDestroyed(const OZCallbackData* data);
    void OnBlockBroken(const OZCallbackData* data);
    void OnHiddenRoomDiscovered(const OZCallbackData* data);

    int mPlayerIndex;
    int mCoins = 0;
    int mBrains = 0;
    int mGems = 0;
    int mHiddenRooms = 0;
    int mDetections = 0;
    int mHits = 0;
    int mEnemiesDestroyed = 0;
    int mHeadShots = 0;
    int mBlocksBroken = 0;
    int mGunsDestroyed = 0;
    bool mFinished = false;
    /// The id of the zubble record the player plays with.
    int mZubbleIndex;
    /// Bit i: special pickup i (0..2) of the level collected.
    OZBitArray mPickups;
    /// The distinct hands, springs and power-up pads this player's zubble used
    /// (only the sizes are read; the actors are not owned and may be gone).
    OZUsedActors mHandsUsed;
    OZUsedActors mSpringsUsed;
    OZUsedActors mPadsUsed;

private:
    /// The message's subject as a zubble of this record's player, else null.
    OZILevelZubble* OwnZubble(const OZCallbackData* data) const;
    /// The level scene's first zubble, or null.
    static OZILevelZubble* FirstZubble();
};
