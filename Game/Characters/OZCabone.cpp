/*
 * Runs a walking boss with a machine gun as a state machine fed from four sides: level switch
 * codes, the timers counted down in Update, the ends of animations and physical contacts. Each of
 * these ends in SetState, which first undoes what the old state set up (burst, fall body, aim
 * layer) and then starts the new one. A fast wrecking ball stuns the boss, which opens its head to
 * hits, or beats it once the loot has been released. Aiming is worked out once, in GetAimVector,
 * and shared by the aim pose, the spawner's rotation and the shots. The figure must be built
 * before the gun point, and the children taken before the spawner is handed to the scene.
 */
#include "Game/Characters/OZCabone.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimTree.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"
#include "Game/Level/OZZubblePlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kMeshDepth = 150.0f;
constexpr float kFlashDepth = 152.0f;
// The delays, the stun, the hit lock and the cooldowns are all run down by frame time.
constexpr float kWalkDelay = 0.5f;
constexpr float kAttackDelay = 1.75f;
constexpr float kStunTime = 10.0f;
constexpr float kHitLock = 0.3f;
constexpr float kFireCooldown = 1.0f;
// On Casual the boss waits 1.7 instead of 1 between single shots and covers 0.6 of the normal
// walking distance.
constexpr float kCasualFireCooldown = 1.7f;
constexpr float kCasualWalkFactor = 0.6f;

OZ_NAME_KEY(ObstacleClass, "OZObstacleActor")
OZ_NAME_KEY(PulseKey, "Pulse")

const OZWalkingBoss::Figure kFigure = {"AlCabone", OZCabone::kModelWidth, OZCabone::kModelHeight, kMeshDepth,
                                       OZCabone::kTrackedNode};

} // namespace

OZCabone::OZCabone() : OZFightingBoss(Right, 0.33f, Right)
{
    mClassKey = OZClassKeyOf<OZCabone>();
    // The rectangle is centred on its own origin (-1.65 to 1.65 across, -4 to 4 in height) and
    // then raised by 2.5.
    SetArea(new OZRectArea(OZVector2(-1.65f, -4.0f), OZSize(3.3f, 8.0f)), OZVector2(0.0f, 2.5f));
}

OZCabone::OZCabone(const OZCabone& source)
    : OZFightingBoss(source), mStunTimer(source.mStunTimer), mHitLock(source.mHitLock), mPlatform(source.mPlatform),
      mHeadHitCount(source.mHeadHitCount), mLootReleased(source.mLootReleased), mStunKickback(source.mStunKickback),
      mBegan(source.mBegan), mHitFlash(source.mHitFlash)
{
    // The gun loop plays for the source and the flash rides the source's
    // spawner: the copy stops and deletes neither.
}

OZCabone::~OZCabone() = default;

// Finds the parts by their child index, so the order of the children in the level data matters.
// Child 2 is not used here. A missing part leaves its reference null, which the later users of the
// spawner check for.
void OZCabone::TakeChildren()
{
    mSpawner = ChildAt<OZSpawnerActor>(0);
    mBody = ChildAt<OZObstacleActor>(1);
    mFront = ChildAt<OZObstacleActor>(3);
    if (mSpawner.Get() == nullptr || mBody.Get() == nullptr || mFront.Get() == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Cabone:children:" + GetInfoKey(),
                  "Cabone: %s lacks its spawner (child 0) or its obstacles (children 1 and 3); the missing parts are "
                  "left out",
                  GetInfoKey().c_str());
    }
    TakeContactsOf(mBody.Get());
}

void OZCabone::OnAddedToScene(OZScene* scene)
{
    // Platform and loot belong to one run of the level, so they start afresh whenever the boss
    // enters a scene.
    mPlatform = 0;
    mLootReleased = false;
    TakeChildren();
    OZLevelActor::OnAddedToScene(scene);
    scene->AddActiveCollider(this);
    // Dropping earlier listeners first keeps a boss that is added again from handling each message
    // twice.
    StopListening();
    ListenTo(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZCabone::OnSwitchTriggered));
    ListenTo(OZGameMsg::GamePaused(), OZMakeCallback(this, &OZCabone::OnGamePaused));
    ListenTo(OZGameMsg::GameResumed(), OZMakeCallback(this, &OZCabone::OnGameResumed));
    // The gun point hangs on a node of the mesh, so it is made only when the figure could be
    // built. Without it UpdateSpawner falls back to the boss's own position.
    if (BuildFigure(kFigure, "Cabone")) {
        BuildGunPoint();
    }
    BuildHead("CaboneHead", kHeadNode,
              "Cabone: there is no obstacle info \"CaboneHead\"; the Cabone's head cannot be hit");
    SetFacing(Right);
    // Comes after TakeChildren, which looks the spawner up among the boss's children. The
    // UpdateSpawner that follows puts it at the gun before the first frame.
    HandSpawnerToScene(mSpawner.Get(), scene);
    UpdateSpawner();
}

void OZCabone::BuildGunPoint()
{
    // The point outlives a removal from the scene, so a second entry must not hang another one on
    // the gun.
    if (mpGunPoint != nullptr) {
        return;
    }
    // The holder follows the gun node, and the point keeps a fixed offset inside it, so its world
    // position gives the muzzle in whatever pose the animation has reached.
    OZActor* holder = new OZActor();
    mpGunPoint = new OZActor();
    mpGunPoint->SetPosition(OZVector2(-1.0f, 0.18f));
    holder->AddChild(mpGunPoint);
    mpMesh->GetMeshActor()->AttachToNode(holder, kGunNode);
}

void OZCabone::OnRemovedFromScene(OZScene* scene)
{
    if (mGunLoopSound != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mGunLoopSound);
    }
    mGunLoopSound = 0;
    RemoveBody();
    // The muzzle flash rides on the spawner and goes with it.
    DestroySpawner(mSpawner);
    // Cleared together with the spawner, because SetState would otherwise detach and delete a
    // flash that is already gone.
    mpMuzzleFlash = nullptr;
    scene->RemoveActiveCollider(this);
    OZLevelActor::OnRemovedFromScene(scene);
    StopListening();
}

void OZCabone::OnSwitchTriggered(const OZCallbackData* data)
{
    const OZString* text = OZSwitchCode::CodeOf(data);
    if (text == nullptr) {
        return;
    }
    const OZString code = *text;
    // Whole-word codes are compared exactly, so "BossAttack" does not catch "BossAttackNoWait".
    // Codes that may carry more text are matched by their beginning.
    if (code == "BossWalk") {
        SetState(Ready);
    } else if (code == "BossAttackNoWait") {
        SetState(Attack);
    } else if (code == "BossAttack") {
        SetState(AttackWait);
    } else if (OZBossScheme::BeginsWith(code, "StopStunKickback")) {
        mStunKickback = false;
    } else if (OZBossScheme::BeginsWith(code, "MoveBoss")) {
        // "MoveBoss_BossPlatform3_Left" makes the boss idle, sets platform 1, puts it on the node
        // BossPlatform3 and turns it left. Any other node name leaves the platform number as it
        // was, and a name that finds no boss node leaves position and facing alone.
        SetState(Idle);
        const OZString path = OZBossScheme::CodePiece(code, 1);
        if (path == "BossPlatform3") {
            mPlatform = 1;
        } else if (path == "BossPlatform5") {
            mPlatform = 2;
        }
        if (OZBossNode* node = OZBossScheme::FindNode(mpScene, code)) {
            SetWorldPosition(node->GetWorldPosition());
            SetFacing(OZBossScheme::FacesLeft(code) ? Left : Right);
        }
    } else if (code == "BossFall") {
        SetState(Fall);
    } else if (OZBossScheme::BeginsWith(code, "ReleaseLoot")) {
        mLootReleased = true;
    }
}

void OZCabone::OnGamePaused(const OZCallbackData* data)
{
    (void)data;
    // The id is kept although the sound stops: a nonzero id is what tells OnGameResumed that a
    // burst was under way and the loop has to start again.
    if (mGunLoopSound != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mGunLoopSound);
    }
}

void OZCabone::OnGameResumed(const OZCallbackData* data)
{
    (void)data;
    if (mGunLoopSound != 0 && gpSoundMgr != nullptr) {
        mGunLoopSound = gpSoundMgr->PlayEffect("TommyGunFireLoop", true);
    }
}

// Entering the current state again does nothing unless forced. The order is fixed: end the burst,
// undo the previous state, store the new state, then start it. The state is stored before the
// switch so that a nested call, as in Stun, sees the right previous state.
void OZCabone::SetState(int state, bool force)
{
    if (state == mState && !force) {
        return;
    }
    // Leaving the attack ends the burst: the flash, the loop and the fire
    // callback go, also when the loop could not play (id 0), so that no flash
    // stays on the gun and no second callback joins the next burst.
    if (state != Attack && (mGunLoopSound != 0 || mpMuzzleFlash != nullptr || mpFireAnimation != nullptr)) {
        if (mpMuzzleFlash != nullptr) {
            if (mpMuzzleFlash->GetParent() != nullptr) {
                mpMuzzleFlash->GetParent()->RemoveChild(mpMuzzleFlash);
            }
            delete mpMuzzleFlash;
            mpMuzzleFlash = nullptr;
        }
        if (mGunLoopSound != 0 && gpSoundMgr != nullptr) {
            gpSoundMgr->StopSound(mGunLoopSound);
        }
        mGunLoopSound = 0;
        if (mpFireAnimation != nullptr) {
            mpFireAnimation->RemoveFrameCallback(1, this);
            mpFireAnimation = nullptr;
        }
    }
    const int previous = mState;
    if (previous == Ready) {
        mWalkDelay = 0.0f;
    } else if (previous == Fall) {
        // The body exists in the world only while falling or dead. In the other states the boss is
        // moved by root motion or by codes.
        RemoveBody();
    } else if (previous == Attack) {
        RemoveAim();
    }
    mState = state;
    switch (state) {
    case Idle:
        GoToNode("Default", "Idle");
        break;
    case Ready:
        // Coming out of a fall, the landing animation plays during the delay. From other states
        // the current animation simply goes on.
        if (previous == Fall) {
            GoToNode("Fall", "Land");
        }
        mWalkDelay = kWalkDelay;
        break;
    case Walk:
        StartWalkCycle();
        StartAim();
        mFireCooldown = IsCasual() ? kCasualFireCooldown : kFireCooldown;
        break;
    // A passing state: it sets up the stun and moves straight on to HitReact within the same call.
    // The code posted names the platform, for example "BossStun1" after a move to BossPlatform3,
    // or "BossStun0" before any such move.
    case Stun:
        RemoveAim();
        mStunTimer = kStunTime;
        PostCode(OZBossScheme::NumberedCode("BossStun", mPlatform), OZMessageMgr::Immediate);
        mStunKickback = true;
        SetState(HitReact);
        break;
    // Also entered again by force on a head hit. The new cycle then starts from where the boss
    // stands now, so the kickbacks add up. The stun timer is not touched, so hits do not prolong
    // the stun.
    case HitReact:
        mHitLock = kHitLock;
        StartCycle();
        GoToNode("Stunned", "HitReact");
        break;
    case Stunned:
        GoToNode("Stunned", "Idle");
        break;
    case AttackWait:
        mAttackDelay = kAttackDelay;
        if (previous == Fall) {
            GoToNode("Fall", "Land");
        }
        StartAim();
        break;
    case Attack:
        // The begin code is posted at the first attack of this boss and not at later ones.
        if (!mBegan) {
            PostCode("CaboneBegin", OZMessageMgr::Queued);
            mBegan = true;
        }
        CreateMuzzleFlash();
        mGunLoopSound = gpSoundMgr != nullptr ? gpSoundMgr->PlayEffect("TommyGunFireLoop", true) : 0;
        GoToNode("Gun", "Fire");
        // Must follow GoToNode, since it takes the animation that is now current. The pointer is
        // remembered so that the callback can be removed from the same animation when the burst
        // ends.
        mpFireAnimation = mpMesh != nullptr && mpMesh->GetAnimMgr() != nullptr
                              ? mpMesh->GetAnimMgr()->GetCurrentAnimation()
                              : nullptr;
        if (mpFireAnimation != nullptr) {
            mpFireAnimation->AddFrameCallback(1, OZMakeCallback(this, &OZCabone::FireGun));
        }
        break;
    case Fall:
        GoToNode("Fall", "Idle");
        MakeBody();
        break;
    // Leaving a fall has just removed the body, so it is made or added again here to let the dead
    // boss drop when the floor goes.
    case Dead:
        GoToNode("Death", "Idle");
        DisableObstacleCollisions();
        MakeBody();
        PostCode("DropFloor", OZMessageMgr::Queued);
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlaySound("BossDeath", false, nullptr, false, 4.3f);
        }
        break;
    default:
        break;
    }
}

void OZCabone::MakeBody()
{
    OZPhysicsObject* body = GetPhysicsObject();
    if (body == nullptr) {
        // A wide, very flat box (3 by 0.1) without friction or bounce.
        OZBossScheme::MakeFallBody(this, OZVector2(3.0f, 0.1f), 30.0f, 0.0f, 0.0f);
        return;
    }
    // A body made for an earlier fall joins the world again.
    OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    if (world != nullptr && !world->HasObject(body)) {
        world->AddObject(body, GetWorldPosition(), OZAngle());
    }
}

void OZCabone::RemoveBody()
{
    OZBossScheme::RemoveBodyFromWorld(this);
}

void OZCabone::StartWalkCycle()
{
    StartCycle();
    GoToNode("Walk", "Idle");
}

float OZCabone::StepFactor(float dx) const
{
    // The larger dx, the longer the step: 16 gives 1.5, 11 gives 0.8, and 7 or less gives 0.33.
    // The limits are exclusive, so exactly 15 gives 1.
    return dx > 15.0f ? 1.5f : dx > 12.0f ? 1.0f : dx > 10.0f ? 0.8f : dx > 7.0f ? 0.666f : 0.33f;
}

bool OZCabone::RootMotionFactor(float* factor) const
{
    // A speed factor of 1.5 becomes 0.9 on Casual. For HitReact the result is true but the factor
    // is not written, so the caller must have set it beforehand. In every other state root motion
    // does not move the boss.
    if (mState == Walk) {
        *factor = mSpeedFactor * (IsCasual() ? kCasualWalkFactor : 1.0f);
        return true;
    }
    return mState == HitReact;
}

void OZCabone::StartAim()
{
    AddAimLayer("Gun");
    UpdateAim();
}

void OZCabone::RemoveAim()
{
    if (mpAimLayer != nullptr && mpMesh != nullptr) {
        mpMesh->RemoveAnimLayer(mpAimLayer);
    }
    mpAimLayer = nullptr;
}

OZVector2 OZCabone::GetAimVector()
{
    // Starts a little above the boss's position and adds the aim node's offset in mesh units times
    // the mesh scale. The x offset is negated when facing right, so a node at x -1 with scale 2
    // lies 2 to the right. The result is not normalized, and is zero when there is no zubble.
    OZVector2 point = GetWorldPosition() + OZVector2(0.0f, 0.35f);
    OZMeshActor* meshActor = mpMesh != nullptr ? mpMesh->GetMeshActor() : nullptr;
    if (meshActor != nullptr && meshActor->GetMesh() != nullptr) {
        OZMatrix4 matrix;
        meshActor->GetMesh()->GetNodeMatrix(kAimNode, matrix);
        const OZVector3 node = matrix.GetTranslation();
        const OZVector3& scale = mpMesh->GetScale();
        point += OZVector2((mFacing == Right ? -1.0f : 1.0f) * node.x * scale.x, node.y * scale.y);
    }
    OZZubbleActor* zubble = GetZubble();
    return zubble != nullptr ? zubble->GetWorldPosition() - point : OZVector2();
}

void OZCabone::UpdateAim()
{
    if (mpAimLayer == nullptr) {
        return;
    }
    OZVector2 aim = GetAimVector();
    // Mirrors the aim for a boss facing left, so that the angle is measured from its front on
    // either side.
    if (mFacing == Left) {
        aim.x = -aim.x;
    }
    // Maps 30 degrees up to time 1, straight ahead to 0.5 and 30 degrees down to 0. For example,
    // 15 degrees gives t = 0.25 and time 0.75. Steeper angles hold the end pose, while the shots
    // still follow the true angle.
    const float t = std::min(std::max(aim.GetAngle().GetDegrees() / -60.0f + 0.5f, 0.0f), 1.0f);
    mpAimLayer->SetNormalizedTime(1.0f - t);
}

void OZCabone::UpdateSpawner()
{
    OZSpawnerActor* spawner = mSpawner.Get();
    if (spawner == nullptr || spawner->IsDestroyed()) {
        return;
    }
    const OZVector2 gun = mpGunPoint != nullptr ? mpGunPoint->GetWorldPosition() : GetWorldPosition();
    OZBossScheme::AimSpawner(spawner, GetZubble() != nullptr, GetAimVector().GetAngle().GetDegrees(), gun);
}

// Serves both as the frame callback of the burst and as a direct call for the single shots of
// Update. The data is not used, and the angle is worked out anew for each shot.
void OZCabone::FireGun(const OZCallbackData* data)
{
    (void)data;
    OZBossScheme::FireSpawner(mSpawner.Get(), GetAimVector().GetAngle().GetDegrees());
}

void OZCabone::CreateMuzzleFlash()
{
    OZSpawnerActor* spawner = mSpawner.Get();
    // One flash at a time, and none without a live spawner, which carries it along with the gun.
    if (mpMuzzleFlash != nullptr || spawner == nullptr || spawner->IsDestroyed()) {
        return;
    }
    mpMuzzleFlash = new OZSpriteActor("Particles/MuzzleFlash1", OZVector2(0.7f, 0.7f));
    mpMuzzleFlash->SetDepth(kFlashDepth);
    spawner->AddChild(mpMuzzleFlash);
    OZActorAnimation* pulse = new OZActorAnimation();
    // The pulse returns to the scale 0.8 it begins with, so the loop repeats without a jump.
    pulse->AddChannel<float, OZActor>("Scale", &OZActor::SetScale, 0.8f);
    pulse->AddKey<float>("Scale", 0.0f, 0.05f);
    pulse->AddKey<float>("Scale", 0.0f, 0.1f);
    pulse->AddKey<float>("Scale", 0.8f, 0.2f);
    pulse->SetLooping(true);
    mpMuzzleFlash->PlayAnimation(PulseKey(), pulse, false);
}

void OZCabone::Update()
{
    float dt = 0.0f;
    if (!StartFightUpdate(dt)) {
        return;
    }
    if (mHitLock > 0.0f) {
        mHitLock -= dt;
    }
    if (mStunTimer > 0.0f) {
        // Something else, such as a "BossFall" code, has ended the stun early. The rest of the
        // timer is dropped so that it cannot push the boss back to Ready later.
        if (mState != HitReact && mState != Stunned) {
            mStunTimer = 0.0f;
        } else {
            mStunTimer -= dt;
            if (mStunTimer <= 0.0f) {
                SetState(Ready);
            }
        }
    } else {
        // The walk and attack delays stand still while a stun is running.
        CountDownDelays(dt);
    }
    // A contact only marks the boss as Beaten. The death itself, with its body and its floor code,
    // is started here in the frame update.
    if (mState == Beaten) {
        SetState(Dead);
    }
    if (IsTimeToFireFromAfar()) {
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect("TommyGunFire");
        }
        FireGun();
        mFireCooldown = IsCasual() ? kCasualFireCooldown : kFireCooldown;
    }
    if (mpAimLayer != nullptr) {
        UpdateAim();
    }
    OZBossScheme::UpdateHitFlash(mHitFlash, mpMesh);
    // Comes last, so the spawner takes the position and aim that hold after this frame's state
    // changes.
    UpdateSpawner();
}

void OZCabone::OnAnimationFinished(OZAnimMeshActor* actor)
{
    (void)actor;
    // The reaction gives way to the stunned idle, and a walk goes on cycle by cycle. The ends of
    // other animations change nothing.
    if (mState == HitReact) {
        SetState(Stunned);
    } else if (mState == Walk) {
        NextWalkCycle();
    }
}

bool OZCabone::OnContact(OZActor* other, OZPhysicsObject* ownBody)
{
    if (mState == Dead || other == nullptr) {
        return false;
    }
    const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(other);
    const OZPhysicsObject* otherBody = other->GetPhysicsObject();
    if (other->IsKindOf(ObstacleClass()) && level != nullptr && level->GetBreakCategory() == kWreckingBall &&
        otherBody != nullptr && otherBody->GetLinearVelocity().Length() > kWreckingSpeed) {
        // The ball is spent by its first hit, so it cannot strike again while it swings through
        // the boss. This holds for a stunned boss too, which shakes the camera but keeps its
        // state.
        other->GetPhysicsObject()->SetCollisionsDisabled(true);
        if (mpLevelScene != nullptr) {
            mpLevelScene->ShakeCamera();
        }
        if (mState != HitReact && mState != Stunned) {
            if (gpSoundMgr != nullptr) {
                gpSoundMgr->PlayEffect("BossBreak");
                gpSoundMgr->PlayEffect("BossDeath");
            }
            SetState(mLootReleased ? static_cast<int>(Beaten) : static_cast<int>(Stun));
        }
        return true;
    }
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    if (zubble == nullptr) {
        return false;
    }
    // While idle, stunned or beaten the boss can be touched without harm.
    const bool hurting =
        mState == Ready || mState == Walk || mState == AttackWait || mState == Attack || mState == Fall;
    const OZObstacleActor* head = mHead.Get();
    if (head != nullptr && ownBody != nullptr && ownBody == head->GetPhysicsObject()) {
        // A head hit counts when the last flash has run out and the lock of 0.3 from HitReact is
        // over, so one long touch is not counted many times. A touch that comes too early does
        // nothing to either side.
        if ((mState == HitReact || mState == Stunned) && mHitFlash.IsFinished() && mHitLock <= 0.0f) {
            OnHeadHit(zubble);
        } else if (hurting) {
            OZBossScheme::HurtZubble(zubble);
        }
    } else if (hurting) {
        OZBossScheme::HurtZubble(zubble);
    }
    return false;
}

void OZCabone::OnHeadHit(OZZubbleActor* zubble)
{
    if (mStunKickback) {
        // Forced, because the boss may still be in HitReact. After "StopStunKickback" this step is
        // left out: the boss stays where it is, and the flash alone spaces the hits.
        SetState(HitReact, true);
    }
    OZBossScheme::StartHitFlash(mHitFlash, OZEaseType::EaseOut);
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("BossBreak");
    }
    zubble->KnockBack(OZVector2(0.5f, 2.0f), OZVector2(0.5f, 0.5f));
    if (mpLevelScene != nullptr) {
        mpLevelScene->ShakeCamera();
    }
    // The count runs on from one stun to the next, so the level receives "BossHeadHit1",
    // "BossHeadHit2" and so on, without repeats.
    ++mHeadHitCount;
    PostCode(OZBossScheme::NumberedCode("BossHeadHit", mHeadHitCount), OZMessageMgr::Queued);
}
