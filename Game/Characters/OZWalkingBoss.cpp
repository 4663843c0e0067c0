/*
 * Moves a boss by the root motion of its figure and, for the fighting kind, times its walk,
 * attacks and shots. BuildFigure has to come before BuildHead, since the head is attached to a
 * node of the mesh. The walk runs in cycles: StartCycle stores an origin, OnRootMotion places the
 * boss at that origin plus the summed motion, and NextWalkCycle picks a speed factor for the next
 * cycle. Contacts on the obstacles' bodies come back through the delegate to OnPreSolve, which
 * hands them to OnContact.
 */
#include "Game/Characters/OZWalkingBoss.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimTree.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"
#include "Game/Level/OZZubblePlayer.h"

#include <cmath>
#include <string>

namespace {

// Null also when the delegate is not an actor, so OnContact must accept a null other.
OZActor* OwnerOf(const OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

} // namespace

OZWalkingBoss::OZWalkingBoss(int facing, float speedFactor, int mirroredFacing)
    : mFacing(facing), mSpeedFactor(speedFactor), mMirroredFacing(mirroredFacing)
{
    mBreakCategory = OZBossScheme::kBreakCategory;
}

OZWalkingBoss::OZWalkingBoss(const OZWalkingBoss& source)
    : OZLevelActor(source), mFacing(source.mFacing), mCycleStart(source.mCycleStart), mCycleMotion(source.mCycleMotion),
      mSpeedFactor(source.mSpeedFactor), mFront(source.mFront), mMirroredFacing(source.mMirroredFacing)
{
    // The head rides the source's figure: the copy makes its own with its figure.
}

OZWalkingBoss::~OZWalkingBoss()
{
    StopListening();
}

// Takes over the callback: with no manager to hand it to, it is deleted here, so the caller must
// not use it afterwards.
void OZWalkingBoss::ListenTo(const OZHashKey& message, OZCallback* callback)
{
    if (gpMessageMgr == nullptr) {
        delete callback;
        return;
    }
    gpMessageMgr->AddListener(message, callback);
    mListenedTo.Append(message);
}

void OZWalkingBoss::StopListening()
{
    if (gpMessageMgr != nullptr) {
        for (const OZHashKey& message : mListenedTo) {
            gpMessageMgr->RemoveListener(message, this);
        }
    }
    mListenedTo.Clear();
}

void OZWalkingBoss::TakeContactsOf(OZObstacleActor* obstacle)
{
    if (obstacle != nullptr && obstacle->GetPhysicsObject() != nullptr) {
        obstacle->GetPhysicsObject()->SetDelegate(this);
    }
}

void OZWalkingBoss::HandSpawnerToScene(OZSpawnerActor* spawner, OZScene* scene)
{
    // Only a spawner that is still the boss's child moves, so a second call changes nothing.
    if (spawner != nullptr && scene != nullptr && spawner->GetParent() == this) {
        RemoveChild(spawner);
        scene->AddActor(spawner);
    }
}

void OZWalkingBoss::DestroySpawner(OZActorRef<OZSpawnerActor>& ref)
{
    OZSpawnerActor* spawner = ref.Get();
    // A spawner that is still a child is left to the actor tree; only one handed over, not yet
    // destroyed and in a scene is destroyed here.
    if (spawner != nullptr && spawner->GetParent() != this && !spawner->IsDestroyed() &&
        spawner->GetScene() != nullptr) {
        spawner->Destroy();
    }
    ref = nullptr;
}

bool OZWalkingBoss::BuildFigure(const Figure& figure, const char* who)
{
    if (mpMesh == nullptr) {
        const std::string name(figure.mName);
        mpMesh = new OZAnimMeshActor(OZString(name + "/"), OZString(name), OZHashName("Default"));
        OZMeshActor* meshActor = mpMesh->GetMeshActor();
        if (meshActor != nullptr) {
            meshActor->SetExtraBoundsSize(OZVector3(OZBossScheme::kBoundsPadding, OZBossScheme::kBoundsPadding, 0.0f));
            meshActor->SetTexture(OZString("Bosses/" + name + "Tex"));
            meshActor->SetDepth(figure.mDepth);
        }
        // mSize has to be set before the first call, as the scale is worked out only then: a size
        // of 4 by 6 for a model of 2 by 3 gives 2 on both axes.
        mpMesh->SetScale2D(OZVector2(mSize.x / figure.mModelWidth, mSize.y / figure.mModelHeight));
        mpMesh->SetDepth(figure.mDepth);
        mpMesh->SetTrackedNode(figure.mTrackedNode);
        mpMesh->SetAnimateWhenHidden(true);
        mpMesh->SetDelegate(this);
        AddChild(mpMesh);
    }
    OZMeshActor* meshActor = mpMesh->GetMeshActor();
    if (meshActor == nullptr || meshActor->GetMesh() == nullptr) {
        OZLogOnce(OZLogLevel::Error, std::string(who) + ":no mesh",
                  "%s: the mesh \"%s\" is missing; the boss shows nothing", who, figure.mName);
        return false;
    }
    if (mpShadow == nullptr) {
        mpShadow = new OZShadow(GetDrawMgr(), OZBossScheme::kShadowDepthOffset);
        mpShadow->SetOwnerSlot(&mpShadow);
    }
    mpShadow->AddCaster(meshActor);
    return true;
}

// Climbs the parent chain from the actor itself, so the boss counts as its own part and null does
// not.
bool OZWalkingBoss::IsOwnPart(const OZActor* actor) const
{
    for (const OZActor* up = actor; up != nullptr; up = up->GetParent()) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

void OZWalkingBoss::BuildHead(const char* infoName, int node, const char* missing)
{
    if (IsOwnPart(mHead.Get()) || gpActorMgr == nullptr || mpMesh == nullptr || mpMesh->GetMeshActor() == nullptr) {
        return;
    }
    OZActorInfo* info = gpActorMgr->FindInfo(infoName);
    OZActor* made = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    OZObstacleActor* head = dynamic_cast<OZObstacleActor*>(made);
    // Covers a missing info and an actor of another class alike; the latter is deleted because
    // nothing owns it yet.
    if (head == nullptr) {
        delete made;
        mHead = nullptr;
        OZLogOnce(OZLogLevel::Error, std::string("no head:") + infoName, "%s", missing);
        return;
    }
    head->ClearInfoKeys();
    head->MarkInherited();
    head->SetPosition(OZVector2());
    TakeContactsOf(head);
    head->SetFlag(DrivesBodyFlag, true);
    mHead = head;
    mpMesh->GetMeshActor()->AttachToNode(head, node);
}

// The two values belong together: OnRootMotion computes the position from both, so resetting one
// alone would make the boss jump.
void OZWalkingBoss::StartCycle()
{
    mCycleStart = GetWorldPosition();
    mCycleMotion = OZVector2();
}

// The factor changes between cycles because OnRootMotion applies its factor to the cycle's whole
// motion; a change midway would rescale steps already taken. Without a zubble the last factor
// stays.
void OZWalkingBoss::NextWalkCycle()
{
    if (OZZubbleActor* zubble = GetZubble()) {
        mSpeedFactor = StepFactor(std::fabs(zubble->GetWorldPosition().x - GetWorldPosition().x));
    }
    StartWalkCycle();
}

// A new cycle comes before the turn: the mirror's sign applies to all the motion summed so far, so
// old motion kept across the turn would throw the boss to the other side of its start.
void OZWalkingBoss::SetFacing(int facing)
{
    StartCycle();
    mFacing = facing == Left ? Left : Right;
    OZBossScheme::SetMeshMirrored(mpMesh, IsMirrored());
    if (OZObstacleActor* front = mFront.Get()) {
        front->SetPosition(FrontPosition(mFacing));
    }
    OnFacingSet();
}

void OZWalkingBoss::OnRootMotion(const OZVector3& displacement)
{
    float factor = 1.0f;
    if (!RootMotionFactor(&factor) || mpMesh == nullptr ||
        (displacement.x == 0.0f && displacement.y == 0.0f && displacement.z == 0.0f)) {
        return;
    }
    // The position is worked out afresh from the cycle start each time, which replaces any other
    // move made during the cycle. With a start at x 10, a sum of 2, a scale of 1.5 and a factor of
    // 1, the boss stands at 13, or at 7 when mirrored.
    mCycleMotion += OZVector2(displacement.x, displacement.y);
    const OZVector3& scale = mpMesh->GetScale();
    // A mirrored figure walks the other way; the step is turned round whole.
    const float sign = IsMirrored() ? -1.0f : 1.0f;
    SetWorldPosition2D(mCycleStart +
                       OZVector2(sign * mCycleMotion.x * scale.x * factor, sign * mCycleMotion.y * scale.y * factor));
}

void OZWalkingBoss::OnCollision(const OZCollisionInfo& info)
{
    OZBossScheme::InteractWith(this, info);
}

void OZWalkingBoss::OnPhysicsCollision(const OZCollisionInfo& info)
{
    OnCollision(info);
}

bool OZWalkingBoss::OnPreSolve(const OZPreSolveInfo& info)
{
    return OnContact(OwnerOf(info.mpOther), info.mpSelf);
}

void OZWalkingBoss::GoToNode(const char* node, const char* variant)
{
    if (mpMesh != nullptr && mpMesh->GetAnimMgr() != nullptr) {
        mpMesh->GetAnimMgr()->GoToNode(OZHashName(node), OZHashName(variant));
    }
}

OZZubbleActor* OZWalkingBoss::GetZubble() const
{
    return OZBossScheme::GetZubble(this);
}

bool OZWalkingBoss::IsCasual()
{
    return gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual;
}

// The fight.

OZFightingBoss::OZFightingBoss(const OZFightingBoss& source)
    : OZWalkingBoss(source), mState(source.mState), mWalkDelay(source.mWalkDelay), mAttackDelay(source.mAttackDelay),
      mFireCooldown(source.mFireCooldown), mSwitchCode(source.mSwitchCode), mSpawner(source.mSpawner),
      mBody(source.mBody)
{
    // The aim layer and the fire animation belong to the source's figure.
}

bool OZFightingBoss::StartFightUpdate(float& dt)
{
    OZActor::Update();
    if (!OZBossScheme::IsPlaying()) {
        return false;
    }
    dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    OZBossScheme::BreakThroughLevel(this, OZBossScheme::NoChain);
    if (mFireCooldown > 0.0f) {
        mFireCooldown -= dt;
    }
    return true;
}

OZVector2 OZFightingBoss::FrontPosition(int facing) const
{
    return OZVector2(facing == Right ? -0.5f : 0.5f, 2.5f);
}

// The walk delay goes first, and the attack delay waits until it is over. Each has dropped to 0 or
// less before EnterState, so the new state may set a fresh delay without losing it; with 0.1 s
// left, a step of 0.25 gives -0.15 and enters the state once.
void OZFightingBoss::CountDownDelays(float dt)
{
    if (mWalkDelay > 0.0f) {
        mWalkDelay -= dt;
        if (mWalkDelay <= 0.0f) {
            EnterState(Walk);
        }
    } else if (mAttackDelay > 0.0f) {
        if (mState == AttackWait) {
            mAttackDelay -= dt;
            if (mAttackDelay <= 0.0f) {
                EnterState(Attack);
            }
        } else {
            mAttackDelay = 0.0f;
        }
    }
}

// Heights are measured from the middle of the boss, half its size above its position. For a boss 6
// high at (0, 0) the middle is at 3: a zubble at (2.8, 5) is 2.8 away across and 2 up, both under
// 3, and so in reach.
bool OZFightingBoss::IsInReach(const OZVector2& zubble)
{
    const float h = mSize.y;
    const OZVector2 p = GetWorldPosition();
    const float dx = std::fabs(zubble.x - p.x);
    const float dy = std::fabs(zubble.y - (p.y + h * 0.5f));
    return (dx < 3.0f && dy < h * 0.5f) || (dx < 2.4f && dy < 1.2f);
}

// Only asks: the cooldown is not restarted here, so whoever fires has to set mFireCooldown, or the
// answer can stay true.
bool OZFightingBoss::IsTimeToFireFromAfar()
{
    OZZubbleActor* zubble = GetZubble();
    return zubble != nullptr && mState == Walk && !IsInReach(zubble->GetWorldPosition()) && mFireCooldown <= 0.0f;
}

void OZFightingBoss::PostCode(const OZString& code, int flags)
{
    mSwitchCode = code;
    OZSwitchCode::Post(mSwitchCode, flags);
}

void OZFightingBoss::AddAimLayer(const char* node)
{
    // The layer is looked up until one is found and then kept, so later calls with another node
    // change nothing.
    if (mpAimLayer == nullptr && mpMesh != nullptr && mpMesh->GetAnimMgr() != nullptr &&
        mpMesh->GetAnimMgr()->GetTree() != nullptr) {
        mpAimLayer = mpMesh->GetAnimMgr()->GetTree()->GetNodeAnimation(OZHashName(node), OZHashName("Aim"));
        if (mpAimLayer != nullptr) {
            mpMesh->AddAnimLayer(mpAimLayer);
        }
    }
}

void OZFightingBoss::DisableObstacleCollisions()
{
    // A reference may be empty, for instance before its part was built, and a part need not have a
    // body.
    for (OZObstacleActor* part : {mHead.Get(), mBody.Get(), mFront.Get()}) {
        if (part != nullptr && part->GetPhysicsObject() != nullptr) {
            part->GetPhysicsObject()->SetCollisionsDisabled(true);
        }
    }
}
