#include "Game/Registration/OZGameHooks.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZString.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZHandActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZPathActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZPipeActor.h"
#include "Game/Actors/OZRailActor.h"
#include "Game/Actors/OZRopeActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZEnemyActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Play/OZLevelCompleteMulti.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Play/OZMultiHUD.h"

namespace {

// The checkpoint's answers: bombs it holds go off, lids it knocks off live
// on for a while, the pipe holding it shows its exit effect.
void SetBombFuse(OZActor& actor, float seconds)
{
    if (OZBombActor* bomb = dynamic_cast<OZBombActor*>(&actor)) {
        bomb->SetFuseTime(seconds);
    }
}
void SetLidLifetime(OZActor& actor, float seconds)
{
    if (OZAdvObstacleActor* lid = dynamic_cast<OZAdvObstacleActor*>(&actor)) {
        lid->SetLifetime(seconds);
    }
}
void ShowPipeExitEffect(OZActor& pipe)
{
    if (OZPipeActor* typed = dynamic_cast<OZPipeActor*>(&pipe)) {
        typed->ShowExitEffect();
    }
}

// Bombs hurt and push the zubble through their "BombExplosion" payload.
bool ReadExplosion(const OZCallbackData* data, OZZubbleActor::Explosion* explosion)
{
    const OZExplosionData* blast = OZExplosionData::From(data);
    if (blast == nullptr) {
        return false;
    }
    explosion->mCentre = blast->mCentre;
    explosion->mPower = blast->mPower;
    explosion->mRadius = blast->mRadius;
    explosion->mDamage = blast->mDamage;
    return true;
}

// The characters release through spawners: the coins a hit throws out of its
// "ZubbleSpawner", a head shot's drop, a broken head's drop toward the breaker
// and a caster's projectile. Anything but a spawner is left alone.
void ReleaseCoins(OZActor* spawner, const OZString& infoName, int count)
{
    if (OZSpawnerActor* typed = dynamic_cast<OZSpawnerActor*>(spawner); typed != nullptr && count > 0) {
        typed->SetSpawnCount(infoName, count);
        typed->RequestSpawn(nullptr);
    }
}
void ReleaseDrop(OZActor* drop)
{
    if (OZSpawnerActor* typed = dynamic_cast<OZSpawnerActor*>(drop)) {
        typed->RequestSpawn(nullptr);
    }
}
void RequestDrop(OZActor* spawner, OZActor* target)
{
    if (OZSpawnerActor* typed = dynamic_cast<OZSpawnerActor*>(spawner)) {
        typed->RequestSpawn(target);
    }
}
void SpawnWeapon(OZActor* spawner, const OZAngle& angle)
{
    OZSpawnerActor* typed = dynamic_cast<OZSpawnerActor*>(spawner);
    if (typed != nullptr && !typed->IsDestroyed()) {
        typed->SpawnActor(angle, false);
    }
}

// The zubble's answers to the level actors that cannot see it. They are
// handed the zubble the characters made, which is an OZZubbleActor.
OZZubbleActor* Own(OZIZubble* zubble)
{
    return static_cast<OZZubbleActor*>(zubble);
}
const OZZubbleActor* Own(const OZIZubble* zubble)
{
    return static_cast<const OZZubbleActor*>(zubble);
}
OZZubbleActor& Own(OZIZubble& zubble)
{
    return static_cast<OZZubbleActor&>(zubble);
}
const OZZubbleActor& Own(const OZIZubble& zubble)
{
    return static_cast<const OZZubbleActor&>(zubble);
}
void SetHidden(OZIZubble* zubble, bool hidden)
{
    Own(zubble)->SetHidden(hidden);
}
void SetRollInhibited(OZIZubble* zubble, bool inhibited)
{
    Own(zubble)->SetRollInhibited(inhibited);
}
void SetDampingTime(OZIZubble* zubble, float seconds)
{
    Own(zubble)->SetDampingTime(seconds);
}
void EnterCrusher(OZIZubble* zubble)
{
    Own(zubble)->EnterCrusherZone();
}
void ExitCrusher(OZIZubble* zubble)
{
    Own(zubble)->ExitCrusherZone();
}
void EnterBlocker(OZIZubble* zubble)
{
    Own(zubble)->EnterBlockerZone();
}
void ExitBlocker(OZIZubble* zubble)
{
    Own(zubble)->ExitBlockerZone();
}
int CrusherContacts(const OZIZubble* zubble)
{
    return Own(zubble)->GetCrusherContacts();
}
bool CanTakeHit(const OZIZubble* zubble)
{
    return zubble != nullptr && Own(zubble)->CanBeHurt();
}
void StartPowerUp(OZIZubble* zubble, int powerUp, const OZVector2& position, float seconds)
{
    Own(zubble)->StartPowerUp(powerUp, position, seconds);
}
void SetRetouchLock(OZIZubble* zubble, float seconds)
{
    Own(zubble)->SetRetouchLock(seconds);
}
// A zubble rides a rail while the rail is the actor it uses.
OZActor* RiddenRail(const OZIZubble* zubble)
{
    OZActor* used = Own(zubble)->GetUsedActor();
    return dynamic_cast<OZRailActor*>(used) != nullptr ? used : nullptr;
}
int HitPoints(const OZZubbleActor& zubble)
{
    return zubble.GetHitPoints();
}
int PickupHitPoints(const OZIZubble& zubble)
{
    return HitPoints(Own(zubble));
}
void Heal(OZIZubble& zubble, int points)
{
    Own(zubble).Heal(points);
}

template <typename Hook> void SetIfUnset(Hook& hook, Hook answer)
{
    if (hook == nullptr) {
        hook = answer;
    }
}

/// The level scene's zubble: the characters' zubble of the player.
OZILevelZubble* MakeZubble(int playerIndex)
{
    return OZZubbleActor::Create(playerIndex);
}

void InstallActorHooks()
{
    // The level scene makes each player's zubble through the characters.
    OZLevelScene::SetZubbleMaker(&MakeZubble);

    // Broken blocks release their pieces through their spawner children and
    // read the bombs' blasts; chain reactions burn ropes.
    if (OZBreakableActor::GetPieceRelease() == nullptr) {
        OZBreakableActor::SetPieceRelease(&OZSpawnerActor::ReleasePiece);
    }
    if (OZBreakableActor::GetBlastReader() == nullptr) {
        OZBreakableActor::SetBlastReader(&OZExplosionData::ReadBlast);
    }
    OZBreakableActor::SetRopeBurn(&OZRopeActor::BurnFromChain);
    OZCheckpointActor::Hooks checkpoint = OZCheckpointActor::GetHooks();
    SetIfUnset(checkpoint.mSetBombFuse, &SetBombFuse);
    SetIfUnset(checkpoint.mSetLidLifetime, &SetLidLifetime);
    SetIfUnset(checkpoint.mShowPipeExitEffect, &ShowPipeExitEffect);
    OZCheckpointActor::SetHooks(checkpoint);

    // What the zubble asks of the level actors: sticky obstacles, rails'
    // paths, hands' grips, bombs' blasts and the spawner of its lost coins.
    OZZubbleActor::SetStickyTest(&OZObstacleActor::IsStickyObstacle);
    OZZubbleActor::SetRailPoint(&OZPathActor::FindRailPoint);
    OZZubbleActor::SetGripPoint(&OZHandActor::FindGripPoint);
    OZZubbleActor::SetExplosionReader(&ReadExplosion);
    OZZubbleActor::SetCoinRelease(&ReleaseCoins);
    OZBoneActor::SetDropRelease(&ReleaseDrop);
    OZEnemyActor::SetDropRequest(&RequestDrop);
    OZEnemyActor::SetWeaponSpawn(&SpawnWeapon);

    // What the level actors, the pickups and the level completion ask of the
    // zubble; an answer installed before (a test's stand-in) stays.
    SetIfUnset(OZZubbleHooks::sSetHidden, &SetHidden);
    SetIfUnset(OZZubbleHooks::sSetRollInhibited, &SetRollInhibited);
    SetIfUnset(OZZubbleHooks::sSetDampingTime, &SetDampingTime);
    SetIfUnset(OZZubbleHooks::sEnterCrusherZone, &EnterCrusher);
    SetIfUnset(OZZubbleHooks::sExitCrusherZone, &ExitCrusher);
    SetIfUnset(OZZubbleHooks::sEnterBlockerZone, &EnterBlocker);
    SetIfUnset(OZZubbleHooks::sExitBlockerZone, &ExitBlocker);
    SetIfUnset(OZZubbleHooks::sGetCrusherContacts, &CrusherContacts);
    SetIfUnset(OZZubbleHooks::sCanTakeHit, &CanTakeHit);
    SetIfUnset(OZZubbleHooks::sStartPowerUp, &StartPowerUp);
    SetIfUnset(OZZubbleHooks::sSetRetouchLock, &SetRetouchLock);
    SetIfUnset(OZZubbleHooks::sGetRiddenRail, &RiddenRail);
    OZPickupActor::ZubbleHealth health = OZPickupActor::GetZubbleHealth();
    SetIfUnset(health.mGetHitPoints, &PickupHitPoints);
    SetIfUnset(health.mHeal, &Heal);
    OZPickupActor::SetZubbleHealth(health);
    if (OZLevelCompleteMode::GetHitPointReader() == nullptr) {
        OZLevelCompleteMode::SetHitPointReader(&HitPoints);
    }
}

void InstallScreenHooks()
{
    OZLevelCompleteMode::SetResultScreenMaker(&OZLevelCompleteMulti::MakeResultScreen);
    // A maker installed before start-up (a tool's, a test's) is kept.
    if (OZLevelPreviewMode::GetScreenCreator() == nullptr) {
        OZLevelPreviewMode::SetScreenCreator(&OZLevelPreview::Make);
    }
    if (OZLevelPlayMode::GetHUDCreator() == nullptr) {
        OZLevelPlayMode::SetHUDCreator(&OZLevelHUD::Make);
    }
    OZLevelHUD::SetTwoPlayerMaker(&OZMultiHUD::Make);
}

} // namespace

void OZInstallGameHooks(OZGameHookSet set)
{
    InstallActorHooks();
    if (set == OZGameHookSet::All) {
        InstallScreenHooks();
    }
}

void OZRemoveGameHooks()
{
    // In the reverse order of the install.
    OZLevelHUD::SetTwoPlayerMaker(nullptr);
    if (OZLevelPlayMode::GetHUDCreator() == &OZLevelHUD::Make) {
        OZLevelPlayMode::SetHUDCreator(nullptr);
    }
    if (OZLevelPreviewMode::GetScreenCreator() == &OZLevelPreview::Make) {
        OZLevelPreviewMode::SetScreenCreator(nullptr);
    }
    OZLevelCompleteMode::SetResultScreenMaker(nullptr);

    OZLevelCompleteMode::SetHitPointReader(nullptr);
    OZPickupActor::SetZubbleHealth(OZPickupActor::ZubbleHealth());
    OZZubbleHooks::sGetRiddenRail = nullptr;
    OZZubbleHooks::sSetRetouchLock = nullptr;
    OZZubbleHooks::sStartPowerUp = nullptr;
    OZZubbleHooks::sCanTakeHit = nullptr;
    OZZubbleHooks::sGetCrusherContacts = nullptr;
    OZZubbleHooks::sExitBlockerZone = nullptr;
    OZZubbleHooks::sEnterBlockerZone = nullptr;
    OZZubbleHooks::sExitCrusherZone = nullptr;
    OZZubbleHooks::sEnterCrusherZone = nullptr;
    OZZubbleHooks::sSetDampingTime = nullptr;
    OZZubbleHooks::sSetRollInhibited = nullptr;
    OZZubbleHooks::sSetHidden = nullptr;

    OZEnemyActor::SetWeaponSpawn(nullptr);
    OZEnemyActor::SetDropRequest(nullptr);
    OZBoneActor::SetDropRelease(nullptr);
    OZZubbleActor::SetCoinRelease(nullptr);
    OZZubbleActor::SetExplosionReader(nullptr);
    OZZubbleActor::SetGripPoint(nullptr);
    OZZubbleActor::SetRailPoint(nullptr);
    OZZubbleActor::SetStickyTest(nullptr);

    OZCheckpointActor::SetHooks(OZCheckpointActor::Hooks());
    OZBreakableActor::SetRopeBurn(nullptr);
    OZBreakableActor::SetBlastReader(nullptr);
    OZBreakableActor::SetPieceRelease(nullptr);
    OZLevelScene::SetZubbleMaker(nullptr);
}
