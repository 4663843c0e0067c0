/*
 * Runs a staff-carrying boss as a state machine. Level codes, Update and contacts change state
 * through SetState, which first undoes what the old state set up and then starts the new one. The
 * aim vector from head to zubble feeds both the staff's animation layer and the spawner, which
 * CastMagic fires from an animation frame in Attack or from Update's cooldown. Entering a scene
 * takes the child actors, builds the figure and then hangs the staff tip on it, because the tip
 * needs the mesh.
 */
#include "Game/Characters/OZConman.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimTree.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZCleopatra.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMeshDepth = 150.0f;
constexpr float kReadyDelay = 1.0f;
constexpr float kReadyStep = 0.66f;
constexpr float kAttackDelay = 1.25f;
constexpr float kCastCooldown = 1.0f;
constexpr float kCasualCastCooldown = 1.7f;
constexpr float kCasualWalkFactor = 0.6f;
constexpr float kDeathSoundDelay = 4.3f;
/// The aim layer's reach (degrees either way) and its largest step per update.
constexpr float kAimRange = 24.0f;
// Measured in the layer's normalized time, not in degrees, so a full sweep from 0 to 1 takes about
// ten updates.
constexpr float kAimStep = 0.1f;

const OZWalkingBoss::Figure kFigure = {"TutanConman", OZConman::kModelWidth, OZConman::kModelHeight, kMeshDepth,
                                       OZConman::kTrackedNode};

} // namespace

OZConman::OZConman() : OZFightingBoss(Right, 0.33f, Left)
{
    mClassKey = OZClassKeyOf<OZConman>();
    // The rectangle is centred on its own origin and raised by 2.5, so it spans y from -1.5 to 6.5
    // around the boss.
    SetArea(new OZRectArea(OZVector2(-1.0f, -4.0f), OZSize(2.0f, 8.0f)), OZVector2(0.0f, 2.5f));
}

// The staff tip is left out of the initializers, so it starts null and BuildStaffTip makes a new
// one for the copy instead of returning early.
OZConman::OZConman(const OZConman& source)
    : OZFightingBoss(source), mAimValue(source.mAimValue), mEffect(source.mEffect)
{
    // The staff tip, the layers and the fall body belong to the source's
    // figure and scene; the copy makes its own when it enters a scene.
}

OZConman::~OZConman() = default;

void OZConman::TakeChildren()
{
    // The parts are told apart by child position alone, and child 2 is not taken, so reordering
    // the children changes which part is which.
    mBody = ChildAt<OZObstacleActor>(0);
    mSpawner = ChildAt<OZSpawnerActor>(1);
    mFront = ChildAt<OZObstacleActor>(3);
    mEffect = ChildAt<OZParticleEffectActor>(4);
    if (mBody.Get() == nullptr || mSpawner.Get() == nullptr || mFront.Get() == nullptr || mEffect.Get() == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Conman:children:" + GetInfoKey(),
                  "Conman: %s lacks its obstacles (children 0 and 3), its spawner (child 1) or its staff effect "
                  "(child 4); the missing parts are left out",
                  GetInfoKey().c_str());
    }
    TakeContactsOf(mBody.Get());
}

void OZConman::OnAddedToScene(OZScene* scene)
{
    TakeChildren();
    OZLevelActor::OnAddedToScene(scene);
    scene->AddActiveCollider(this);
    // Dropping earlier listeners first keeps a second entry from handling each message twice.
    StopListening();
    ListenTo(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZConman::OnSwitchTriggered));
    ListenTo(OZGameMsg::GamePaused(), OZMakeCallback(this, &OZConman::OnGamePaused));
    ListenTo(OZGameMsg::GameResumed(), OZMakeCallback(this, &OZConman::OnGameResumed));
    // BuildStaffTip uses mpMesh without a null test, so it may run only after the figure was
    // built.
    if (BuildFigure(kFigure, "Conman")) {
        BuildStaffTip();
    }
    if (mpMesh != nullptr) {
        mpMesh->SetPosition(OZVector2(0.0f, -0.1f));
    }
    BuildHead("ConmanHead", kHeadNode, "Conman: there is no obstacle info \"ConmanHead\"; the Conman has no head");
    SetFacing(Right);
    HandSpawnerToScene(mSpawner.Get(), scene);
    // Puts the spawner and the staff effect at the tip at once, without waiting for the first
    // Update.
    UpdateSpawner();
}

void OZConman::BuildStaffTip()
{
    if (mpStaffTip != nullptr) {
        return;
    }
    // The holder is attached to the staff node and the tip is its child, so the tip's world
    // position follows the swing.
    OZActor* holder = new OZActor();
    mpStaffTip = new OZActor();
    holder->AddChild(mpStaffTip);
    mpMesh->GetMeshActor()->AttachToNode(holder, kStaffNode);
}

void OZConman::OnRemovedFromScene(OZScene* scene)
{
    DeleteBody();
    DestroySpawner(mSpawner);
    scene->RemoveActiveCollider(this);
    OZLevelActor::OnRemovedFromScene(scene);
    StopListening();
}

void OZConman::OnSwitchTriggered(const OZCallbackData* data)
{
    const OZString* text = OZSwitchCode::CodeOf(data);
    if (text == nullptr) {
        return;
    }
    // A copy, so the branches below don't depend on the callback data while SetState and PostCode
    // run.
    const OZString code = *text;
    if (OZBossScheme::IsExactly(code, "ConmanWalk")) {
        SetState(Ready);
    } else if (OZBossScheme::IsExactly(code, "ConmanAttackNoWait")) {
        SetState(Attack);
    } else if (OZBossScheme::IsExactly(code, "ConmanAttack")) {
        SetState(AttackWait);
    } else if (OZBossScheme::IsExactly(code, "ConmanWait")) {
        // Posted even when the boss is already Idle, where SetState then returns at once.
        PostCode("GlobalDetonate", OZMessageMgr::Queued);
        SetState(Idle);
    } else if (OZBossScheme::BeginsWith(code, "MoveConman")) {
        // The boss goes Idle even if no node matches the code; its place and facing then stay as
        // they were.
        SetState(Idle);
        if (OZBossNode* node = OZBossScheme::FindNode(mpScene, code)) {
            SetWorldPosition(node->GetWorldPosition());
            SetFacing(OZBossScheme::FacesLeft(code) ? Left : Right);
        }
    } else if (OZBossScheme::IsExactly(code, "ConmanFall")) {
        SetState(Fall);
    }
}

void OZConman::OnGamePaused(const OZCallbackData* data)
{
    (void)data;
}

void OZConman::OnGameResumed(const OZCallbackData* data)
{
    (void)data;
}

float OZConman::CastCooldown() const
{
    return IsCasual() ? kCasualCastCooldown : kCastCooldown;
}

// Asking for the current state does nothing, so a repeated "ConmanAttack" doesn't restart the
// attack delay. Otherwise the exit actions run first, then the entry actions, some of which depend
// on the state just left.
void OZConman::SetState(int state)
{
    if (state == mState) {
        return;
    }
    const int previous = mState;
    if (previous == Ready) {
        mWalkDelay = 0.0f;
    } else if (previous == Fall) {
        DeleteBody();
    } else if (previous == Attack && mpFireAnimation != nullptr) {
        // The callback sits on the animation, so if it stayed, a later play of the swing could
        // cast once more.
        mpFireAnimation->RemoveFrameCallback(kCastFrame, this);
        mpFireAnimation = nullptr;
    }
    mState = state;
    switch (state) {
    case Idle:
        GoToNode("Default", "Idle");
        break;
    case Ready:
        StartAim();
        // Only a fall needs a landing here; from other states the current animation simply goes on
        // during the delay.
        if (previous == Fall) {
            GoToNode("Fall", "Land");
        }
        mWalkDelay = kReadyDelay;
        mSpeedFactor = kReadyStep;
        break;
    case Walk:
        StartAim();
        StartWalkCycle();
        mFireCooldown = CastCooldown();
        break;
    case AttackWait:
        StartAim();
        mAttackDelay = kAttackDelay;
        if (previous == Fall) {
            GoToNode("Fall", "Land");
        } else {
            GoToNode("Default", "Idle");
        }
        break;
    case Attack:
        GoToNode("Staff", "Fire");
        // Read after GoToNode, since the current animation must already be the staff's swing when
        // the frame callback is added to it.
        mpFireAnimation = mpMesh != nullptr && mpMesh->GetAnimMgr() != nullptr
                              ? mpMesh->GetAnimMgr()->GetCurrentAnimation()
                              : nullptr;
        if (mpFireAnimation != nullptr) {
            mpFireAnimation->AddFrameCallback(kCastFrame, OZMakeCallback(this, &OZConman::CastMagic));
        }
        break;
    case Fall:
        GoToNode("Fall", "Idle");
        MakeBody(OZVector2(1.5f, 0.1f), OZCollisionFlag::AllButBones);
        break;
    case Dead:
        GoToNode("Death", "Idle");
        MakeBody(OZVector2(3.0f, 0.1f), OZCollisionFlag::All);
        DisableObstacleCollisions();
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlaySound("BossDeath", false, nullptr, false, kDeathSoundDelay);
        }
        break;
    default:
        break;
    }
}

void OZConman::MakeBody(const OZVector2& size, int mask)
{
    DeleteBody();
    OZBossScheme::MakeFallBody(this, size, 30.0f, 0.0f, 0.0f, mask);
}

void OZConman::DeleteBody()
{
    // RemoveBodyFromWorld finds the body through this actor, so it has to run before the pointer
    // is reset.
    OZBossScheme::RemoveBodyFromWorld(this);
    mpPhysicsObject.reset();
}

void OZConman::StartWalkCycle()
{
    StartCycle();
    GoToNode("Default", "Walk");
}

float OZConman::StepFactor(float dx) const
{
    // The limits are strict: a distance of 12 gives 1.25 and 12.1 gives 1.5, while 7 or less gives
    // 0.66.
    return dx > 15.0f ? 2.0f : dx > 12.0f ? 1.5f : dx > 10.0f ? 1.25f : dx > 7.0f ? 1.0f : 0.66f;
}

bool OZConman::RootMotionFactor(float* factor) const
{
    // Outside Walk the factor is left unwritten and false tells the caller so. In Walk on Casual,
    // a speed factor of 1.25 becomes 0.75.
    if (mState != Walk) {
        return false;
    }
    *factor = mSpeedFactor * (IsCasual() ? kCasualWalkFactor : 1.0f);
    return true;
}

void OZConman::StartAim()
{
    AddAimLayer("Staff");
    UpdateAim();
}

OZVector2 OZConman::GetAimVector()
{
    OZZubbleActor* zubble = GetZubble();
    if (zubble == nullptr) {
        return OZVector2();
    }
    OZObstacleActor* head = mHead.Get();
    return zubble->GetWorldPosition() - (head != nullptr ? head->GetWorldPosition() : GetWorldPosition());
}

void OZConman::UpdateAim()
{
    if (mpAimLayer == nullptr) {
        return;
    }
    OZVector2 aim = GetAimVector();
    // Mirroring x for Left lets the same angle formula serve both facings.
    if (mFacing == Left) {
        aim.x = -aim.x;
    }
    // A third of the angle, negated, becomes layer time around 0.5. An aim of 30 degrees gives a =
    // -10 and t = 0.083; starting from 0.5, the value steps to 0.4, 0.3, 0.2 and 0.1 and then
    // snaps to t. Beyond 36 degrees either way, t stays at its end.
    const float a = std::min(std::max(aim.GetAngle().GetDegrees() / -3.0f, -kAimRange), kAimRange);
    const float t = std::min(std::max(a / kAimRange + 0.5f, 0.0f), 1.0f);
    if (std::fabs(t - mAimValue) < kAimStep) {
        mAimValue = t;
    } else {
        mAimValue += t > mAimValue ? kAimStep : -kAimStep;
    }
    mpAimLayer->SetNormalizedTime(mAimValue);
}

void OZConman::UpdateSpawner()
{
    const OZVector2 tip = mpStaffTip != nullptr ? mpStaffTip->GetWorldPosition() : GetWorldPosition();
    OZSpawnerActor* spawner = mSpawner.Get();
    if (spawner != nullptr && !spawner->IsDestroyed()) {
        OZBossScheme::AimSpawner(spawner, GetZubble() != nullptr, GetAimVector().GetAngle().GetDegrees(), tip);
    }
    if (OZParticleEffectActor* effect = mEffect.Get()) {
        effect->SetWorldPosition(tip);
    }
}

// Called by the swing's frame callback in Attack and directly by Update for casts from afar. The
// spawner is tested before the sound, so there is no sound without a shot.
void OZConman::CastMagic(const OZCallbackData* data)
{
    (void)data;
    OZSpawnerActor* spawner = mSpawner.Get();
    if (spawner == nullptr || spawner->IsDestroyed()) {
        return;
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("Magic02");
    }
    OZBossScheme::FireSpawner(spawner, GetAimVector().GetAngle().GetDegrees());
}

void OZConman::Update()
{
    float dt = 0.0f;
    if (!StartFightUpdate(dt)) {
        return;
    }
    CountDownDelays(dt);
    // OnContact merely sets Beaten. The detonation, the new body and the collision changes of Dead
    // wait until here, outside the contact callback.
    if (mState == Beaten) {
        PostCode("GlobalDetonate", OZMessageMgr::Queued);
        SetState(Dead);
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayMusic("VictoryLoop", true);
        }
    }
    if (IsTimeToFireFromAfar()) {
        CastMagic();
        mFireCooldown = CastCooldown();
    }
    // The layer is absent until StartAim has added it.
    if (mpAimLayer != nullptr) {
        UpdateAim();
    }
    UpdateSpawner();
}

void OZConman::OnAnimationFinished(OZAnimMeshActor* actor)
{
    (void)actor;
    if (mState == Walk) {
        NextWalkCycle();
    }
}

bool OZConman::OnContact(OZActor* other, OZPhysicsObject* ownBody)
{
    (void)ownBody;
    if (mState == Dead || other == nullptr) {
        return false;
    }
    if (dynamic_cast<OZCleopatra*>(other) != nullptr) {
        if (mpLevelScene != nullptr) {
            mpLevelScene->ShakeCamera();
        }
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect("BossBreak");
            gpSoundMgr->PlayEffect("BossDeath");
        }
        // If an attack is under way, this change of state also takes the cast callback off the
        // swing.
        SetState(Beaten);
        return true;
    }
    if (OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other)) {
        OZBossScheme::HurtZubble(zubble);
    }
    return false;
}
