/*
 * Releases actors from a table of actor infos and remaining counts, filled at load or through the
 * setters. RequestSpawn stores the target and runs SpawnAll, at once or by a scheduled callback
 * when the physics world is locked. SpawnAll uses up the counted entries through SpawnActor, which
 * picks an info, creates the actor, adds it to the scene and gives it its velocity. Spawned actors
 * and effects are remembered through references that may become null, so the lists are filtered
 * for gone or destroyed entries when read.
 */
#include "Game/Actors/OZSpawnerActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// An absent key leaves the member as it was, so defaults and copied values survive a partial info.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

bool IsNone(const OZString& name)
{
    return name.empty() || name == "None";
}

const OZHashKey& LaserClassKey()
{
    static const OZHashKey key("OZLaserActor");
    return key;
}

/// The name of the level being played, for its own pickups: the level
/// record's, else the scene file's.
OZString CurrentLevelName()
{
    if (gpLevelMode == nullptr) {
        return OZString();
    }
    if (const OZLevelInfo* level = gpLevelMode->GetLevelInfo()) {
        return level->GetName();
    }
    return gpLevelMode->GetSceneFileName();
}

/// The values of an array value (empty for anything else).
const OZValueArray* ArrayOf(const OZInfo& info, const char* name)
{
    const OZValue* value = info.FindValue(name);
    return value != nullptr && value->GetType() == OZValue::TypeArray ? value->GetArray() : nullptr;
}

} // namespace

OZSpawnerActor::OZSpawnerActor()
{
    mClassKey = OZClassKeyOf<OZSpawnerActor>();
}

// The copy takes the counts as they stand now, not as first loaded. The target and the lists of
// spawned actors and effects are not taken over.
OZSpawnerActor::OZSpawnerActor(const OZSpawnerActor& source)
    : OZLevelActor(source), mIsWeapon(source.mIsWeapon), mDestroySpawnedOnRemoval(source.mDestroySpawnedOnRemoval),
      mSpawnType(source.mSpawnType), mSpawnVel(source.mSpawnVel), mVelVariance(source.mVelVariance),
      mDirVariance(source.mDirVariance), mSpawnTime(source.mSpawnTime), mSpawnEffect(source.mSpawnEffect),
      mSpawnInfos(source.mSpawnInfos)
{
}

OZSpawnerActor::~OZSpawnerActor() = default;

void OZSpawnerActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    ReadIfPresent(*info, "IsWeapon", mIsWeapon);
    ReadIfPresent(*info, "SpawnVel", mSpawnVel);
    ReadIfPresent(*info, "SpawnTime", mSpawnTime);
    ReadIfPresent(*info, "SpawnEffect", mSpawnEffect);
    ReadIfPresent(*info, "SpawnType", mSpawnType);
    ReadIfPresent(*info, "DirVariance", mDirVariance);
    ReadIfPresent(*info, "VelVariance", mVelVariance);
    if (!IsNone(mSpawnEffect)) {
        // The effects follow the spawner, so it must be updated.
        SetStatic(false);
    }
    // In the editor the plain values above are loaded, but the spawn table is not filled from the
    // info.
    if (gpGame != nullptr && gpGame->IsEditor()) {
        return;
    }
    const OZValueArray* keys = ArrayOf(*info, "SpawnKeys");
    const OZValueArray* counts = ArrayOf(*info, "SpawnCounts");
    // Keys and counts are parallel arrays matched by index: with three keys and two counts, the
    // third key is logged and skipped.
    for (size_t i = 0; keys != nullptr && i < keys->Size(); ++i) {
        OZString key;
        // A null entry leaves the key empty, and FindSpawnInfo turns an empty name down with a
        // warning.
        if ((*keys)[i] != nullptr) {
            (*keys)[i]->ReadString(key);
        }
        if (counts == nullptr || i >= counts->Size() || (*counts)[i] == nullptr || !(*counts)[i]->IsNumber()) {
            OZLogWarning("Spawner %s: spawn key \"%s\" has no count; left out", info->GetName().c_str(), key.c_str());
            continue;
        }
        if (OZActorInfo* spawnInfo = FindSpawnInfo(key)) {
            mSpawnInfos.Set(spawnInfo, (*counts)[i]->AsInt());
        }
    }
}

// Orders null before any info, then by name, then by address. Two nulls compare as equal, as a
// strict ordering requires.
bool OZSpawnInfoLess::operator()(const OZActorInfo* a, const OZActorInfo* b) const
{
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b != nullptr;
    }
    if (a->GetName() != b->GetName()) {
        return a->GetName() < b->GetName();
    }
    // The actor manager keeps one info a name; two of one name are told apart
    // by address only so that the order stays strict.
    return std::less<const OZActorInfo*>()(a, b);
}

// Keys starting with "Pickup" are looked up under the current level's name: "PickupA" in a level
// named "Cave" becomes "CavePickupA". With no level mode the prefix is empty and the key is used
// as it is.
OZActorInfo* OZSpawnerActor::FindSpawnInfo(const OZString& key) const
{
    const OZString name = key.StartsWith("Pickup") ? OZString(CurrentLevelName() + key) : key;
    OZActorInfo* info = gpActorMgr != nullptr && !name.empty() ? gpActorMgr->FindInfo(name) : nullptr;
    if (info == nullptr) {
        OZLogWarning("Spawner %s: no actor info \"%s\"; left out", GetInfoKey().c_str(), name.c_str());
    }
    return info;
}

void OZSpawnerActor::SetSpawnCount(const OZString& infoName, int count)
{
    if (OZActorInfo* info = FindSpawnInfo(infoName)) {
        mSpawnInfos.Set(info, count);
    }
}

// The new name is resolved first, so an unknown one leaves the old entry and its count untouched.
// The old name is looked up exactly as given, without the level prefix that FindSpawnInfo may add
// to the new one.
void OZSpawnerActor::ReplaceSpawnInfo(const OZString& oldName, const OZString& newName)
{
    OZActorInfo* newInfo = FindSpawnInfo(newName);
    if (newInfo == nullptr) {
        return;
    }
    OZActorInfo* oldInfo = gpActorMgr != nullptr ? gpActorMgr->FindInfo(oldName) : nullptr;
    const int count = oldInfo != nullptr ? mSpawnInfos.Get(oldInfo, 0) : 0;
    if (oldInfo != nullptr) {
        mSpawnInfos.Remove(oldInfo);
    }
    mSpawnInfos.Set(newInfo, count);
}

// Returns a value from 0 up to but not including 1. The divisors are 2^31 and 2^62, so with a
// RAND_MAX of 2^31 - 1 the second draw fills in the bits below the first one's resolution.
float OZSpawnerActor::Random01()
{
    const double first = static_cast<double>(rand()) / 2147483648.0;
    const double second = static_cast<double>(rand()) / 4611686018427387904.0;
    const float u = static_cast<float>(first + second);
    // Rounding to float may reach 1.
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

OZActorInfo* OZSpawnerActor::PickSpawnInfo()
{
    if (mSpawnInfos.Size() == 0) {
        return nullptr;
    }
    // The draw is over entries, not over remaining units: with counts 1 and 9, both entries have
    // about the same chance until one runs out.
    const size_t index = static_cast<size_t>(rand()) % mSpawnInfos.Size();
    auto it = mSpawnInfos.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    // Taken before the count is touched, because erasing the entry invalidates the iterator.
    OZActorInfo* info = it->first;
    if (it->second != kUnlimited) {
        it->second -= 1;
        if (it->second == 0) {
            mSpawnInfos.Erase(it);
        }
    }
    return info;
}

// Returns null without a scene, with an empty table or when creation fails. The pick comes before
// the creation, so a failed creation has already used one unit of its entry's count.
OZActor* OZSpawnerActor::SpawnActor(const OZAngle& direction, bool faceBackwards)
{
    if (mpScene == nullptr) {
        return nullptr;
    }
    OZActorInfo* info = PickSpawnInfo();
    if (info == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Spawner:empty:" + GetKeyPath(), "Spawner %s: nothing left to spawn",
                  GetKeyPath().c_str());
        return nullptr;
    }
    OZActor* actor = OZActorInfo::CreateActor(info);
    if (actor == nullptr) {
        return nullptr;
    }
    const OZVector3& scale = GetScale();
    actor->SetScale2D(OZVector2(scale.x, scale.y));
    actor->ClearInfoKeys();
    const OZVector2 position = GetWorldPosition();
    actor->SetPosition(position);
    if (OZLevelActor* level = dynamic_cast<OZLevelActor*>(actor)) {
        level->SetSpawned(true);
        level->SetResetOnRespawn(false);
    }
    if (OZPickupActor* pickup = dynamic_cast<OZPickupActor*>(actor)) {
        if (OZActor* target = GetTarget()) {
            pickup->SetTarget(target);
        }
    }
    // The turned facing is the negated angle, so 30 degrees becomes -30. Only the rotation
    // changes; the velocity below still follows the direction as passed.
    const bool backwards = faceBackwards || actor->IsKindOf(LaserClassKey());
    actor->SetRotation(backwards ? OZAngle(-direction.GetRadians(), OZAngle::Radians) : direction);
    // Scale, position, spawned flag, target and rotation are set before this call, so the actor's
    // scene-entry code already sees them. The velocity follows once the actor is in the scene.
    mpScene->AddActor(actor);

    // The variance is the full width of a band centred on the base speed: 10 with a variance of 4
    // gives 8 up to 12, and a random value of 0.25 gives 10 + 1 - 2 = 9.
    const float speed = mSpawnVel + Random01() * mVelVariance - mVelVariance * 0.5f;
    const float radians = direction.GetRadians();
    if (OZPhysicsObject* body = actor->GetPhysicsObject()) {
        body->SetLinearVelocity(OZVector2(std::cos(radians), std::sin(radians)) * speed);
    }
    if (!IsNone(mSpawnEffect)) {
        OZArray<OZString> names;
        // The value may list several effects separated by commas; empty and "None" items are
        // skipped.
        mSpawnEffect.Split(',', names);
        const OZAngle rotation = GetWorldRotation();
        for (size_t i = 0; i < names.Size(); ++i) {
            if (IsNone(names[i])) {
                continue;
            }
            OZParticleEffectActor* effect = mpScene->SpawnParticleEffect(
                names[i], OZVector3(position.x, position.y, 0.0f), rotation, true, GetDepth());
            if (effect != nullptr) {
                mEffects.push_back(std::make_unique<OZActorRef<OZParticleEffectActor>>(effect));
            }
        }
    }
    // Pruned on each successful spawn, so a long-running spawner doesn't pile up references to
    // actors that are gone.
    DropGoneSpawned();
    mSpawned.push_back(std::make_unique<OZActorRef<OZActor>>(actor));
    return actor;
}

// A null target keeps the one from an earlier request.
void OZSpawnerActor::RequestSpawn(OZActor* target)
{
    if (target != nullptr) {
        mpTarget = std::make_unique<OZActorRef<OZActor>>(target);
    }
    OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    if (world != nullptr && world->IsLocked()) {
        // Bodies cannot be made inside the step.
        if (!mpScene->IsEnding()) {
            // The tiny delay moves the release out of the locked step. The target is already
            // stored, so the callback needs no data.
            mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZSpawnerActor::SpawnAll), nullptr, 0.0001f);
        }
        return;
    }
    SpawnAll();
}

// Empties the counted part of the table. With A at 2 and B unlimited, B is set aside, A is spawned
// twice and erased, and B is put back; a second call then releases nothing.
void OZSpawnerActor::SpawnAll(const OZCallbackData* /*data*/)
{
    if (mSpawnType != Dir && mSpawnType != Fan) {
        OZLogOnce(OZLogLevel::Warning, "Spawner:type:" + GetKeyPath(),
                  "Spawner %s: spawn type %d is neither Dir nor Fan; nothing released", GetKeyPath().c_str(),
                  mSpawnType);
        return;
    }
    // Only the counted entries are released: unlimited ones would never end.
    OZSpawnInfoCounts unlimited;
    for (auto it = mSpawnInfos.begin(); it != mSpawnInfos.end();) {
        if (it->second <= 0) {
            unlimited.Set(it->first, it->second);
            it = mSpawnInfos.Erase(it);
        } else {
            ++it;
        }
    }
    while (mSpawnInfos.Size() != 0 && mpScene != nullptr) {
        OZAngle direction;
        if (mSpawnType == Fan) {
            // The variance is the full angle of the fan, centred on the actor's own rotation: 90
            // degrees with a variance of 60 gives 60 up to 120, drawn anew for each actor.
            const float degrees = GetRotation().GetDegrees() + Random01() * mDirVariance - mDirVariance * 0.5f;
            direction = OZAngle(degrees, OZAngle::Degrees);
        } else {
            direction = GetWorldRotation();
        }
        // A failed spawn ends the whole release. Entries not yet used stay in the table, and the
        // unlimited ones are still restored below.
        if (SpawnActor(direction, false) == nullptr) {
            break;
        }
    }
    for (auto it = unlimited.begin(); it != unlimited.end(); ++it) {
        mSpawnInfos.Set(it->first, it->second);
    }
}

void OZSpawnerActor::Update()
{
    OZActor::Update();
    // Dropping finished effects lets the list become empty again, which is what ends the work in
    // OnWorldTransformChanged early.
    mEffects.erase(std::remove_if(mEffects.begin(), mEffects.end(),
                                  [](const std::unique_ptr<OZActorRef<OZParticleEffectActor>>& ref) {
                                      return ref->Get() == nullptr || ref->Get()->IsDestroyed();
                                  }),
                   mEffects.end());
}

void OZSpawnerActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZLevelActor::OnWorldTransformChanged(world);
    if (mEffects.empty()) {
        return;
    }
    const OZVector2 position = GetWorldPosition();
    const OZAngle rotation = GetWorldRotation();
    for (const auto& ref : mEffects) {
        OZParticleEffectActor* effect = ref->Get();
        if (effect != nullptr && !effect->IsDestroyed()) {
            effect->SetWorldPosition(position);
            effect->SetWorldRotation(rotation);
        }
    }
}

void OZSpawnerActor::OnRemovedFromScene(OZScene* scene)
{
    // A scene that is ending takes every actor with it.
    if (mDestroySpawnedOnRemoval && scene != nullptr && !scene->IsEnding()) {
        // Iterates over a separate vector of live actors, so the loop doesn't depend on mSpawned
        // while actors are being destroyed.
        for (OZActor* actor : GetSpawnedActors()) {
            // A bomb's fuse effect is taken down explicitly before the bomb itself is destroyed.
            if (OZBombActor* bomb = dynamic_cast<OZBombActor*>(actor)) {
                bomb->DestroyFuseEffect();
            }
            actor->Destroy();
        }
        mSpawned.clear();
    }
    OZLevelActor::OnRemovedFromScene(scene);
}

void OZSpawnerActor::DropGoneSpawned()
{
    mSpawned.erase(std::remove_if(mSpawned.begin(), mSpawned.end(),
                                  [](const std::unique_ptr<OZActorRef<OZActor>>& ref) {
                                      return ref->Get() == nullptr || ref->Get()->IsDestroyed();
                                  }),
                   mSpawned.end());
}

OZActor* OZSpawnerActor::GetTarget() const
{
    return mpTarget != nullptr ? mpTarget->Get() : nullptr;
}

// The result holds plain pointers that don't track their actors, so use it at once rather than
// keeping it.
std::vector<OZActor*> OZSpawnerActor::GetSpawnedActors() const
{
    std::vector<OZActor*> actors;
    for (const auto& ref : mSpawned) {
        if (ref->Get() != nullptr && !ref->Get()->IsDestroyed()) {
            actors.push_back(ref->Get());
        }
    }
    return actors;
}

std::vector<OZParticleEffectActor*> OZSpawnerActor::GetSpawnEffects() const
{
    std::vector<OZParticleEffectActor*> effects;
    for (const auto& ref : mEffects) {
        if (ref->Get() != nullptr && !ref->Get()->IsDestroyed()) {
            effects.push_back(ref->Get());
        }
    }
    return effects;
}

// Releases a child spawner's contents when its parent breaks, with the breaker as the target;
// children of other classes are ignored.
void OZSpawnerActor::ReleasePiece(OZActor* child, OZActor* breaker, bool burned)
{
    OZSpawnerActor* spawner = dynamic_cast<OZSpawnerActor*>(child);
    if (spawner == nullptr) {
        return;
    }
    OZActorInfo* pieces = gpActorMgr != nullptr ? gpActorMgr->FindInfo("WoodBlockPieces") : nullptr;
    // The swap must come before the request, which may use up the counts at once. It carries the
    // count over, and if the burned info doesn't exist the ordinary pieces stay in the table and
    // are released.
    if (burned && pieces != nullptr && spawner->mSpawnInfos.Contains(pieces)) {
        spawner->ReplaceSpawnInfo("WoodBlockPieces", "WoodBlockPiecesBurned");
    }
    spawner->RequestSpawn(breaker);
}
