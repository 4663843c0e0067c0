// The zubble's hits, damage, healing and death (members of OZZubbleActor).
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZSize.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZMeshActor.h"
#include <box2d/b2_world_callbacks.h>
#include "Code/Scene/OZPhysicsBox2D.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZRailActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The level's bottom, a crush and the crusher and blocker pair all ask for this damage. It goes
// through ApplyHit like other hits, which compares it with mHitPoints: a zubble with 3 points or
// fewer dies, one with 4 would be left with 1.
constexpr int kKillDamage = 3;
/// The level's bottom is the boundary contact whose normal points straight up.
/// Box2D normalises the edge's direction in floats, so the normal of a bottom
/// edge 55 long is (0, 0.99999994): the test allows for that rounding.
constexpr float kBottomNormalMinY = 0.999f;
constexpr double kHitFlashTime = 0.4;
constexpr float kHitFlashAlpha = 0.5f;
constexpr float kFlashSize = 500.0f;
constexpr float kFlashDepth = 200.0f;
constexpr float kBombPush = 1.5f;
/// The damage pieces: mesh node 1, a moment of life, thrown up and aside.
constexpr int kDamagePieceNode = 1;
constexpr float kDamagePieceLifetime = 0.01f;
constexpr float kDamagePieceDepth = 81.0f;
constexpr float kPieceSideSpeed = 2.3f;
constexpr float kPieceGravityScale = 0.666f;
constexpr float kPieceSpin = 12.12f;
/// The death pieces.
constexpr float kDeathPieceLifetime = 3.0f;
constexpr float kDeathPieceSpin = 4.0f;
constexpr float kSplatterDepth = 79.0f;
constexpr float kSpawnerLife = 1.0f;

// Both hooks are shared by all zubbles and stay null until set, so each use tests for null first.
OZZubbleActor::ExplosionReader gExplosionReader = nullptr;
OZZubbleActor::CoinRelease gCoinRelease = nullptr;

void PlaySound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

// Keeps a NaN or infinite vector from reaching the body as a launch impulse.
bool IsFinite(const OZVector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// Uniform in [0, 1) from two rand values.
double Uniform()
{
    // The first value gives the coarse fraction in steps of 2^-31 and the second fills in below
    // it. The scaling counts on a RAND_MAX of 2^31 - 1.
    return static_cast<double>(std::rand()) * std::ldexp(1.0, -31) +
           static_cast<double>(std::rand()) * std::ldexp(1.0, -62);
}

// Null anywhere along the chain comes back as null, so callers test just the result.
OZMesh* MeshOf(OZAnimMeshActor* display)
{
    OZMeshActor* actor = display != nullptr ? display->GetMeshActor() : nullptr;
    return actor != nullptr ? actor->GetMesh() : nullptr;
}

} // namespace

// Without a reader OnBombExplosion ignores explosions, since it has no other way to read the
// callback data.
void OZZubbleActor::SetExplosionReader(ExplosionReader reader)
{
    gExplosionReader = reader;
}

// Without this hook a hit still takes the coins from the player, but DropCoins asks nothing of the
// spawner it makes.
void OZZubbleActor::SetCoinRelease(CoinRelease release)
{
    gCoinRelease = release;
}

// Hits.

bool OZZubbleActor::CanBeHurt() const
{
    // Asked twice for one hit, when TakeHit schedules it and again when ApplyHit runs, because the
    // state can change in between.
    return IsAlive() && !IsGiant() && mHitLock <= 0.0f && !mHidden && !mPulling;
}

// The damage is only noted here and applied by a callback of zero delay. OnPreSolve and
// OnPostSolve call this during a Box2D step, when bodies may not be created or destroyed, while
// ApplyHit can reach Die and, through a giant's end, SwapBodies.
void OZZubbleActor::TakeHit(const OZVector2& impulse, int damage)
{
    if (CanBeHurt() && mpScene != nullptr) {
        // One slot, not a sum: if two hits come before the callback, the later damage replaces the
        // earlier. The first callback to run then sets the hit lock, so the second finds CanBeHurt
        // false.
        mPendingDamage = damage;
        mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZZubbleActor::OnApplyHitTimer), nullptr, 0.0f);
    }
    // A hit-locked zubble is still pushed.
    if (impulse != OZVector2() && IsFinite(impulse) && !IsGiant() && !mPulling && !mHidden) {
        Launch(impulse, OZVector2());
    }
}

void OZZubbleActor::OnApplyHitTimer(const OZCallbackData* /*data*/)
{
    ApplyHit();
}

// Carries out a scheduled hit. Even a hit of 0 shakes the camera, flashes, breaks off an aim or
// launch, costs coins and starts the hit lock; only the loss of points and the pieces depend on
// the damage.
void OZZubbleActor::ApplyHit()
{
    if (!CanBeHurt()) {
        return;
    }
    if (OZLevelScene* levelScene = LiveLevelScene()) {
        levelScene->ShakeCamera();
    }
    // A negative damage would heal past any cap; it counts as a harmless hit.
    const int count = IsTwoPlayer() ? 0 : std::max(0, mPendingDamage);
    // Red when points will be lost, white when the hit is harmless, as with two players, where the
    // count is forced to 0.
    Flash(count > 0 ? OZColor(150, 0, 0, 255) : OZColor(255, 255, 255, 255), kHitFlashTime, kHitFlashAlpha);
    if (mAiming) {
        CancelAim();
    }
    // An unfinished snap ease means a launch is still under way; it is cancelled so that it does
    // not go on after the hit.
    if (!mSnapEase.IsFinished()) {
        CancelLaunch();
    }
    DropCoins();
    if (gpMessageMgr != nullptr) {
        // Posted before mHitPoints changes, so a listener that runs at once still reads the points
        // from before the hit.
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleHit(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
    // A deadly hit leaves here, with no ZubbleDamaged message, damage piece or hit lock. With 3
    // points, a hit of 3 goes to Die, while a hit of 1 goes on and leaves 2.
    if (count >= mHitPoints) {
        Die();
        return;
    }
    // One message and one piece for each point lost, so listeners can count points by counting
    // messages. The index lets the first piece fly differently from the rest.
    for (int i = 0; i < count; ++i) {
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->PostMessage(OZGameMsg::ZubbleDamaged(), new OZMessageData(this), OZMessageMgr::Immediate);
        }
        SpawnDamagePiece(i);
    }
    mHitPoints = static_cast<int16_t>(mHitPoints - count);
    mHitLock = kHitLock;
}

// Counts the hit lock down and blinks the mesh meanwhile. A lock already at 0 returns at once and
// leaves the node bits alone, so the mesh Die has hidden stays hidden.
void OZZubbleActor::UpdateHitLock(float dt)
{
    if (mHitLock <= 0.0f) {
        return;
    }
    mHitLock -= dt;
    OZMesh* mesh = MeshOf(mpMesh);
    if (mHitLock <= 0.0f) {
        mHitLock = 0.0f;
        mFlashCount = 0;
        // The blink may end on a hidden step, so the mesh is shown again here, but not for a dead
        // zubble, whose pieces have taken its place.
        if (mesh != nullptr && IsAlive()) {
            mesh->SetAllNodeBits(false);
        }
        return;
    }
    // Hidden, shown, hidden ... in steps of 0.05 s.
    if (mHitLock < kHitLock - kBlinkStep * static_cast<float>(mFlashCount)) {
        if (mesh != nullptr) {
            // True hides the nodes and false shows them. Count 0 hides at the first update after
            // the hit, count 1 shows once more than 0.05 s have passed, count 2 hides again after
            // 0.10 s.
            mesh->SetAllNodeBits(mFlashCount % 2 == 0);
        }
        // One step for each call at most: after a long frame the blink catches up over the
        // following updates.
        ++mFlashCount;
    }
}

// Returns true only when at least one point was really added. A dead zubble is refused, so healing
// cannot bring it back.
bool OZZubbleActor::Heal(int amount)
{
    const int maximum = OZIZubbleGame::GetMaxHealth();
    // A zubble above the maximum (the difficulty changed since it was made) is
    // not "healed" down to it, and a heal never takes points.
    if (mHitPoints <= 0 || mHitPoints >= maximum || amount < 1) {
        return false;
    }
    // Capped at the maximum: with 2 points of 3, a heal of 5 gives 3.
    mHitPoints = static_cast<int16_t>(std::min(maximum, mHitPoints + amount));
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleHealed(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
    return true;
}

// Flash.

void OZZubbleActor::Flash(const OZColor& color, double duration, float alpha)
{
    // A new flash replaces the running one, and the old one is gone even if no new sprite can be
    // made below.
    EndFlash();
    OZDrawMgr* drawMgr = mpScene != nullptr ? GetDrawMgr() : nullptr;
    if (drawMgr == nullptr) {
        return;
    }
    mpFlashSprite.reset(drawMgr->CreateSprite(nullptr, nullptr, true, OZDrawObject::DefaultLayer(), kFlashDepth));
    if (mpFlashSprite == nullptr) {
        return;
    }
    // Placed once, where the zubble is now; UpdateFlash changes only the alpha, so the square does
    // not follow the zubble.
    mpFlashSprite->SetCenterRect(GetWorldPosition(), OZSize(kFlashSize, kFlashSize));
    mpFlashSprite->SetColor(color.r, color.g, color.b, color.a, true);
    mpFlashSprite->SetAlpha(alpha);
    mFlashTime = duration;
    // mFlashTime counts down while mFlashDuration keeps the full length, so that their ratio gives
    // the fade.
    mFlashDuration = duration;
    mFlashAlpha = alpha;
}

void OZZubbleActor::UpdateFlash(float dt)
{
    if (mpFlashSprite == nullptr) {
        return;
    }
    mFlashTime -= dt;
    // The alpha falls in a straight line: a hit flash of 0.4 s at 0.5 has 0.125 left when 0.1 s
    // remain. A duration of 0 or less never reaches the division and ends at the first update.
    if (mFlashTime > 0.0 && mFlashDuration > 0.0) {
        mpFlashSprite->SetAlpha(static_cast<float>(mFlashTime / mFlashDuration) * mFlashAlpha);
    } else {
        EndFlash();
    }
}

void OZZubbleActor::EndFlash()
{
    mpFlashSprite.reset();
    mFlashTime = 0.0;
}

// Coins and pieces.

void OZZubbleActor::DropCoins()
{
    if (gpLevelMode == nullptr) {
        return;
    }
    const unsigned player = static_cast<unsigned>(mPlayerIndex);
    const OZLevelPlayerData* data = gpLevelMode->GetPlayerData(player);
    const int coins = data != nullptr ? data->mCoins : 0;
    if (coins < 1) {
        return;
    }
    // At most kMaxCoinsLost go in one hit; a player with fewer loses all of them.
    const int lose = std::min(coins, kMaxCoinsLost);
    // Taken before the spawner is made, so the loss counts even when nothing can be thrown out.
    gpLevelMode->AddCoins(player, -lose);
    if (mpScene == nullptr) {
        return;
    }
    OZActorInfo* info = gpActorMgr != nullptr ? gpActorMgr->FindInfo("ZubbleSpawner") : nullptr;
    OZActor* spawner = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    if (spawner == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Zubble:no coin spawner",
                  "Zubble: no \"ZubbleSpawner\" actor can be made; lost coins are not thrown out");
        return;
    }
    spawner->ClearInfoKeys();
    spawner->SetWorldPosition(GetWorldPosition());
    spawner->SetRotationDegrees(90.0f);
    mpScene->AddActor(spawner);
    if (gCoinRelease != nullptr) {
        gCoinRelease(spawner, OZString("PhysicsCoinZubbleHit"), lose);
    }
    // The spawner is only needed for the release, so it is destroyed kSpawnerLife later instead of
    // piling up with each hit.
    mpScene->ScheduleCallback(spawner, OZMakeCallback(spawner, &OZActor::DestroyCallback), nullptr, kSpawnerLife);
}

// Makes one loose piece from a node of the zubble's own mesh and throws it. Null means no piece
// was made: no scene, no zubble info, or no part centre for that node. The callers only test the
// result, as the piece has by then been added to the scene.
OZActor* OZZubbleActor::SpawnPiece(int node, bool grey, float lifetime, float depth, const OZVector2& velocity,
                                   float spin)
{
    OZMesh* mesh = MeshOf(mpMesh);
    OZVector2 centre;
    if (mpScene == nullptr || mpZubbleInfo == nullptr || !OZBoneActor::GetNodePartCentre(mesh, node, &centre)) {
        return nullptr;
    }
    // Pieces are not mirrored: the zubble turns its display to face left and
    // never mirrors its inner mesh on x.
    OZMaterial* material = OZMaterial::Create();
    material->InitWithTextureName(mpZubbleInfo->GetTexture());
    if (grey) {
        material->SetColor(OZColor(127, 127, 127, 255));
    }
    OZBoneActor* piece = new OZBoneActor(mesh, material, node, centre, OZVector2(1.0f, 1.0f), false, lifetime);
    // Gives up the reference held here; it must come after the constructor above, which still
    // needs the material.
    material->Release();
    piece->SetDepth(depth);
    // Made inside the zubble: without the cooldown the zubble's first touch
    // would give the piece the zubble's own velocity instead of its throw.
    piece->SetNudgeCooldown(OZBoneActor::kNudgeCooldown);
    piece->SetWorldPosition(GetWorldPosition());
    mpScene->AddActor(piece);
    // The throw is written straight into the body's velocity, so it does not depend on mass. A
    // piece without a body is still returned, but is not thrown.
    if (OZPhysicsObject* body = piece->GetPhysicsObject()) {
        body->SetLinearVelocity(velocity);
        body->SetAngularVelocity(spin);
        body->SetGravityScale(kPieceGravityScale);
    }
    return piece;
}

void OZZubbleActor::SpawnSplatter()
{
    if (mpScene == nullptr) {
        return;
    }
    const OZVector2 position = GetWorldPosition();
    mpScene->SpawnParticleEffect("Splatter", OZVector3(position.x, position.y + 0.1f, 0.0f), OZAngle(), false,
                                 kSplatterDepth);
}

void OZZubbleActor::SpawnDamagePiece(int index)
{
    const OZPhysicsObject* body = GetPhysicsObject();
    const OZVector2 v = body != nullptr ? body->GetLinearVelocity() : OZVector2();
    // Thrown against the zubble's motion: moving right gives -2.3, moving left or standing still
    // gives 2.3. The first piece rises at 4.66 and later ones at 6.66 with the opposite spin, so
    // that they part.
    const OZVector2 velocity(v.x > 0.0f ? -kPieceSideSpeed : kPieceSideSpeed, index == 0 ? 4.66f : 6.66f);
    SpawnPiece(kDamagePieceNode, true, kDamagePieceLifetime, kDamagePieceDepth, velocity,
               index == 0 ? kPieceSpin : -kPieceSpin);
    SpawnSplatter();
    PlaySound("ZubbleStrike");
}

// Death.

void OZZubbleActor::Die()
{
    // Must come before the body is fetched below: ending the giant swaps the bodies, and a pointer
    // taken earlier would be to the one put aside.
    for (int powerUp = 0; powerUp < kPowerUpCount; ++powerUp) {
        StopPowerUp(powerUp);
    }
    OZPhysicsObject* body = GetPhysicsObject();
    const OZVector2 v = body != nullptr ? body->GetLinearVelocity() : OZVector2();
    OZMesh* mesh = MeshOf(mpMesh);
    const int nodes = mesh != nullptr ? mesh->GetNodeCount() : 0;
    // The running throw: each piece goes on from the one before.
    double first = v.y;
    double second = v.x;
    for (int node = 0; node < nodes; ++node) {
        if (node == 3 || node == 4 || node == 5 || node == 7 || node == 8) {
            continue;
        }
        // Node 1 keeps this throw, straight up with a fixed spin, and takes no part in the running
        // one.
        OZVector2 velocity(0.0f, 6.66f);
        float spin = kPieceSpin;
        if (node != kDamagePieceNode) {
            first += Uniform() * 4.0 - 2.0;
            second += Uniform() * 6.0 - 3.0;
            // Only the copy is clamped; the running values are free to drift outside. From an
            // upward speed of 0, a step of 1.5 is used as 3.33, and a further step of 1.9 makes
            // 3.4, which is used as it is.
            velocity = OZVector2(static_cast<float>(std::clamp(second, -6.0, 6.0)),
                                 static_cast<float>(std::clamp(first, 3.33, 6.66)));
            spin = std::rand() % 100 + 1 < 50 ? kDeathPieceSpin : -kDeathPieceSpin;
        }
        // Each node gets its own depth, 80 for node 0 and 78 for node 2, so pieces that overlap
        // keep a fixed order.
        const float depth = node == kDamagePieceNode ? kDamagePieceDepth : 80.0f - static_cast<float>(node);
        if (SpawnPiece(node, false, kDeathPieceLifetime, depth, velocity, spin) == nullptr) {
            continue;
        }
        SpawnSplatter();
        PlaySound("BrainSplatSquishy");
        PlaySound("SkeletonCrack01");
        PlaySound("BoneRattle");
    }

    if (mpScene != nullptr && mpScene->HasActiveCollider(this)) {
        mpScene->RemoveActiveCollider(this);
    }
    // Set before the mode change and the ZubbleDied message, so whatever they set off finds the
    // zubble without points.
    mHitPoints = 0;
    if (body != nullptr) {
        // With no speed and no gravity the body stays where the zubble died instead of falling on
        // unseen.
        body->SetLinearVelocity(OZVector2());
        body->SetGravityScale(0.0f);
    }
    if (mesh != nullptr) {
        // Hides the whole mesh; this follows the loop because the pieces stand in for it from now
        // on.
        mesh->SetAllNodeBits(true);
    }
    if (OZLevelScene* levelScene = LiveLevelScene()) {
        levelScene->SetCamBhv(0);
    }
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetChildMode(OZLevelMode::Dead);
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleDied(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
    SetBehaviorByKey(OZZubbleBhvName::Dead());
}

// Contacts and zones.

bool OZZubbleActor::OnPreSolve(const OZPreSolveInfo& info)
{
    const OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    // Only the ground object counts, and only where the normal points up, so walls and ceilings
    // stay ordinary contacts. Written as a negated test, the comparison also turns away a NaN
    // normal. With two players the bottom is plain ground.
    if (world == nullptr || info.mpOther == nullptr || info.mpOther != world->GetGroundObject() || IsTwoPlayer() ||
        !(info.mNormal.y > kBottomNormalMinY)) {
        return false;
    }
    // The level's bottom: a zubble it can hurt falls out of the level. One it
    // cannot hurt (giant, hit-locked, hidden, pulled to a rail) rests on it and
    // takes the hit at the first step it can be hurt; kept awake meanwhile, so
    // that the contact goes on being asked.
    if (!CanBeHurt()) {
        if (info.mpSelf != nullptr && info.mpSelf->GetBody() != nullptr) {
            info.mpSelf->SetAwake(true);
        }
        return false;
    }
    // True goes back only together with a scheduled hit; in all other cases the contact is left as
    // it is.
    TakeHit(OZVector2(), kKillDamage);
    return true;
}

void OZZubbleActor::OnPostSolve(b2Contact* /*contact*/, const b2ContactImpulse* impulse, OZPhysicsObject* /*other*/)
{
    // The count is tested before the array is read, as normalImpulses holds meaningful values only
    // for the contact's points.
    if (impulse == nullptr || impulse->count < 1 || !CanBeHurt() || IsTwoPlayer()) {
        return;
    }
    if (impulse->normalImpulses[0] > kCrushImpulse) {
        TakeHit(OZVector2(), kKillDamage);
    }
}

// A crush needs a crusher and a blocker touching at once, and whichever comes second sets it off.
// Both counts then go to 0, so one squeeze asks for one hit: blocker in gives 0 and 1, crusher in
// gives 1 and 1, then both are cleared and the damage is taken.
void OZZubbleActor::EnterCrusherZone()
{
    ++mCrusherContacts;
    if (mBlockerContacts != 0) {
        mCrusherContacts = 0;
        mBlockerContacts = 0;
        TakeHit(OZVector2(), kKillDamage);
    }
}

void OZZubbleActor::EnterBlockerZone()
{
    ++mBlockerContacts;
    if (mCrusherContacts != 0) {
        mCrusherContacts = 0;
        mBlockerContacts = 0;
        TakeHit(OZVector2(), kKillDamage);
    }
}

void OZZubbleActor::ExitCrusherZone()
{
    // After a crush the counts are already 0 while the zones are still touched; without this test
    // the exits would make them negative, and a nonzero count would pass for a contact.
    if (mCrusherContacts > 0) {
        --mCrusherContacts;
    }
}

void OZZubbleActor::ExitBlockerZone()
{
    if (mBlockerContacts > 0) {
        --mBlockerContacts;
    }
}

void OZZubbleActor::OnBombExplosion(const OZCallbackData* data)
{
    Explosion explosion;
    // mDamage only decides whether the explosion hurts at all; the amount taken is set below.
    if (gExplosionReader == nullptr || !gExplosionReader(data, &explosion) || mPulling || explosion.mDamage < 1) {
        return;
    }
    const OZPhysicsObject* body = GetPhysicsObject();
    const OZVector2 at = body != nullptr && body->GetBody() != nullptr ? body->GetPosition() : GetWorldPosition();
    const OZVector2 away = at - explosion.mCentre;
    // Squares are compared to save a root. The edge itself is outside: with a radius of 2, a
    // distance of exactly 2 does nothing. A NaN radius fails the test too.
    if (!IsFinite(away) || !(away.LengthSquared() < explosion.mRadius * explosion.mRadius)) {
        return;
    }
    // The push's length varies at random; only its direction from the centre counts.
    const float length = away.Length();
    // The push is 1.5 long at any distance: an offset of (3, 4) gives (0.9, 1.2). At the very
    // centre there is no direction and a division by 0 is avoided; TakeHit then launches nothing.
    const OZVector2 impulse = length > 0.0f ? away / length * kBombPush : OZVector2();
    const bool casual = gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual;
    // On Casual the hit costs no points, yet ApplyHit still takes coins, flashes white and starts
    // the hit lock.
    TakeHit(impulse, casual ? 0 : 1);
}
