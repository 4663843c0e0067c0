#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <memory>
#include <vector>

class OZActorInfo;
class OZParticleEffectActor;

/// Orders a spawner's infos by name, so that a pick among them (by index of a
/// random draw) follows the data and not where the infos were allocated.
struct OZSpawnInfoLess {
    bool operator()(const OZActorInfo* a, const OZActorInfo* b) const;
};
using OZSpawnInfoCounts = OZDictionary<OZActorInfo*, int, OZSpawnInfoLess>;

/// Holds a list of actor infos with counts and releases actors made from them
/// into the scene at its own position, turned and thrown along its direction
/// with some randomness, with optional particle effects at its mouth. Broken
/// blocks release their pieces and pickups through child spawners, guns fire
/// through one, hiding places, enemies and bosses use them too. Spawned level
/// actors go at the next respawn. Main thread.
class OZSpawnerActor : public OZLevelActor {
public:
    /// Values of "SpawnType".
    enum SpawnType : int {
        Dir = 0, ///< along the world rotation
        Fan = 1, ///< the local rotation plus a random spread
    };
    /// The count of an entry that never runs out.
    static constexpr int kUnlimited = -1;

    OZSpawnerActor();
    /// A copy for the class creator's Clone: the values and the list; nothing
    /// spawned, no target.
    OZSpawnerActor(const OZSpawnerActor& source);
    ~OZSpawnerActor() override;

    /// The level actor's keys, then "IsWeapon", "SpawnVel", "SpawnTime",
    /// "SpawnEffect" (other than "None": not static), "SpawnType",
    /// "DirVariance", "VelVariance"; outside the editor the list of
    /// "SpawnKeys" and "SpawnCounts" (keys beginning with "Pickup" name the
    /// current level's own info, level name + key). A key without an info or
    /// a count is left out with a log line.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update; finished spawn effects are forgotten.
    void Update() override;
    /// The level actor's; the running spawn effects follow the spawner.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// With mDestroySpawnedOnRemoval the spawned actors still alive are
    /// destroyed (a bomb loses its fuse effect first); then the level actor's.
    void OnRemovedFromScene(OZScene* scene) override;

    /// Sets (replacing) the count of the named info; an unknown name is logged.
    void SetSpawnCount(const OZString& infoName, int count);
    /// The new info takes the old one's count (0 when it is not listed) and the
    /// old entry goes.
    void ReplaceSpawnInfo(const OZString& oldName, const OZString& newName);
    /// One entry at random (key order); a counted entry loses one and goes at
    /// 0, so an entry listed with 0 becomes unlimited. Null for an empty list.
    OZActorInfo* PickSpawnInfo();
    /// Makes one actor of PickSpawnInfo at the spawner, turned by `direction`
    /// (by its negation for a laser or when `faceBackwards`) and thrown along
    /// (cos, sin) of it; null for an empty list.
    OZActor* SpawnActor(const OZAngle& direction, bool faceBackwards);
    /// A new target (null keeps the old one), then SpawnAll at once, or just
    /// after the physics step when the world is stepping.
    void RequestSpawn(OZActor* target);
    /// Releases every counted entry, in random order. Unlimited entries are
    /// left for SpawnActor's callers; a spawn type other than Dir and Fan
    /// releases nothing (logged).
    void SpawnAll(const OZCallbackData* data = nullptr);

    /// The breakables' piece release: a spawner child of a broken block
    /// releases its load toward the breaker, burnt pieces for a burnt block.
    static void ReleasePiece(OZActor* child, OZActor* breaker, bool burned);

    bool IsWeapon() const { return mIsWeapon; }
    bool GetDestroySpawnedOnRemoval() const { return mDestroySpawnedOnRemoval; }
    void SetDestroySpawnedOnRemoval(bool destroy) { mDestroySpawnedOnRemoval = destroy; }
    int GetSpawnType() const { return mSpawnType; }
    float GetSpawnVel() const { return mSpawnVel; }
    float GetVelVariance() const { return mVelVariance; }
    float GetDirVariance() const { return mDirVariance; }
    float GetSpawnTime() const { return mSpawnTime; }
    const OZString& GetSpawnEffect() const { return mSpawnEffect; }
    /// Null also once the target was deleted.
    OZActor* GetTarget() const;
    const OZSpawnInfoCounts& GetSpawnInfos() const { return mSpawnInfos; }
    /// The spawned actors still alive, in spawning order.
    std::vector<OZActor*> GetSpawnedActors() const;
    /// The running spawn effects.
    std::vector<OZParticleEffectActor*> GetSpawnEffects() const;

private:
    void DropGoneSpawned();
    /// u in [0, 1) from two draws of rand().
    static float Random01();
    /// The info of a spawn key, or null (logged).
    OZActorInfo* FindSpawnInfo(const OZString& key) const;

    bool mIsWeapon = false;
    bool mDestroySpawnedOnRemoval = false;
    int mSpawnType = Dir;
    float mSpawnVel = 0.0f;
    float mVelVariance = 0.0f;
    float mDirVariance = 0.0f;
    float mSpawnTime = 0.0f;
    OZString mSpawnEffect;
    /// Handed to spawned pickups; forgotten when it is deleted.
    std::unique_ptr<OZActorRef<OZActor>> mpTarget;
    std::vector<std::unique_ptr<OZActorRef<OZActor>>> mSpawned;
    std::vector<std::unique_ptr<OZActorRef<OZParticleEffectActor>>> mEffects;
    /// Info -> count (kUnlimited: never runs out). The infos are the actor
    /// manager's.
    OZSpawnInfoCounts mSpawnInfos;
};

template <> struct OZParentClassOf<OZSpawnerActor> {
    using Type = OZLevelActor;
};
