/*
 * Runs a walking boss as a state machine. Switch codes, two countdowns in Update, ends of
 * animations and the messages of his head node choose the state, and SetState does what entering
 * it needs. Entering a scene takes the children, builds the figure with its eye points, head and
 * head node, then hands the spawners to the scene. The platform number, 1 to 3, picks the
 * animation nodes, the eyes that beams and spawners start from, and the pieces a zap blows off.
 * Beams and spawners live in the scene, so leaving it has to end them.
 */
#include "Game/Characters/OZFrank.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimTree.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZHeadNode.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Depths of the figure: this one at rest and after each move, kWalkDepth once the wake-up
// animation leads into the walk, kChargeDepth while charging.
constexpr float kMeshDepth = -10.0f;
constexpr float kWalkDepth = 155.0f;
constexpr float kChargeDepth = 70.0f;
// Seconds allowed for waking. The walk begins at the end of an animation within this time, or when
// it runs out.
constexpr float kWakeTime = 3.0f;
// Seconds between entering Fire and the beams of Laser.
constexpr float kFireDelay = 0.05f;
// The three speed factors go into mSpeedFactor, which RootMotionFactor hands out while Frank
// moves.
constexpr float kWalkFactor = 0.5f;
constexpr float kRunFactor = 1.9f;
constexpr float kStopFactor = 1.0f;
/// The walk's step scale: (distance to the zubble - reach) / span, clamped.
constexpr float kStepSpan = 3.975f;
constexpr float kReachPlatform3 = 0.795f;
constexpr float kReach = 5.28675f;
constexpr float kMinStep = 0.5f;
constexpr float kMaxStep = 3.0f;
constexpr float kPieceGravityScale = 0.666f;
constexpr int kElectric = 5;

// Eye points per platform (1 to 3): the first eye, then the second.
constexpr int kEyeNodes[6] = {28, 37, 45, 27, 35, 46};
// The pieces that each zap blows off, per platform.
constexpr int kPieceNodes[3][6] = {{23, 24, 29, 30, 31, 32}, {33, 34, 36, 38, 39, 40}, {41, 42, 43, 44, 45, 47}};

OZ_NAME_KEY(SwitchClass, "OZSwitchActor")
OZ_NAME_KEY(PickupClass, "OZPickupActor")

const OZWalkingBoss::Figure kFigure = {"Frank", OZFrank::kModelWidth, OZFrank::kModelHeight, kMeshDepth,
                                       OZFrank::kTrackedNode};

// Finds the actor behind a physics object through its delegate; null for a null object or a
// delegate that is no actor.
OZActor* OwnerOf(const OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

/// The pieces of a code split at every '_' (empty pieces kept).
OZString Piece(const OZString& code, size_t index)
{
    // With "MoveBoss_BossPlatform4_Left", index 1 gives "BossPlatform4" and index 2 "Left". Index
    // 3 finds no further '_' and gives an empty string.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t next = code.find('_', start);
        if (next == OZString::npos) {
            return OZString();
        }
        start = next + 1;
    }
    const size_t end = code.find('_', start);
    return code.substr(start, end == OZString::npos ? OZString::npos : end - start);
}

// Tells a missing piece from an empty one, which Piece returns alike: "MoveBoss_" has one '_', so
// piece 1 exists though it is empty, and piece 2 does not.
bool HasPiece(const OZString& code, size_t index)
{
    size_t count = 0;
    for (char c : code) {
        count += c == '_' ? 1 : 0;
    }
    return index <= count;
}

// A code shorter than the word does not match, since compare then sees strings of different
// length.
bool StartsWith(const OZString& code, const char* word)
{
    return code.compare(0, std::char_traits<char>::length(word), word) == 0;
}

// A pseudo-random fraction from 0 to about 1. It draws on the program-wide rand sequence, so each
// call also moves that sequence on for its other users.
float Uniform()
{
    return static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
}

} // namespace

OZFrank::OZFrank() : OZWalkingBoss(Left, kWalkFactor, Left)
{
    mClassKey = OZClassKeyOf<OZFrank>();
    SetArea(new OZRectArea(OZVector2(-0.7f, -4.0f), OZSize(1.4f, 8.0f)), OZVector2(0.0f, 2.5f));
    // The front area is separate from the actor's own area and does not follow Frank by itself;
    // OnWorldTransformChanged moves it.
    mpFrontArea = std::make_unique<OZRectArea>(OZVector2(-1.25f, -0.5f), OZSize(2.5f, 1.0f));
}

// The front area is cloned because each Frank moves his own. The copied child references serve
// only until TakeChildren sets them anew from the copy's own children.
OZFrank::OZFrank(const OZFrank& source)
    : OZWalkingBoss(source), mState(source.mState), mPlatform(source.mPlatform), mWakeTimer(source.mWakeTimer),
      mFireDelay(source.mFireDelay), mLaserSoundTimer(source.mLaserSoundTimer), mLaserTime(source.mLaserTime),
      mZapAnimPending(source.mZapAnimPending), mTurnOnNextSeat(source.mTurnOnNextSeat), mLastZap(source.mLastZap),
      mSpawner1(source.mSpawner1), mSpawner2(source.mSpawner2), mBody(source.mBody),
      mpFrontArea(source.mpFrontArea != nullptr ? std::make_unique<OZRectArea>(*source.mpFrontArea) : nullptr)
{
    // The head node hangs on the source's figure and the beams and sounds are
    // the source's to end: the copy makes its own when it enters a scene.
}

OZFrank::~OZFrank() = default;

// The children are known by their index alone: two spawners, then the body, then the front
// obstacle. A missing or wrongly typed one leaves an empty reference, which the users of these
// parts test for.
void OZFrank::TakeChildren()
{
    mSpawner1 = ChildAt<OZSpawnerActor>(0);
    mSpawner2 = ChildAt<OZSpawnerActor>(1);
    mBody = ChildAt<OZObstacleActor>(2);
    mFront = ChildAt<OZObstacleActor>(3);
    if (mSpawner1.Get() == nullptr || mSpawner2.Get() == nullptr || mBody.Get() == nullptr || mFront.Get() == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Frank:children:" + GetInfoKey(),
                  "Frank: %s lacks its two spawners and two obstacles as children 0 to 3; the missing parts are "
                  "left out",
                  GetInfoKey().c_str());
    }
    TakeContactsOf(mBody.Get());
}

void OZFrank::OnAddedToScene(OZScene* scene)
{
    // Must come before HandSpawnerToScene: once the spawners have left for the scene they are no
    // longer found as children 0 and 1.
    TakeChildren();
    OZLevelActor::OnAddedToScene(scene);
    scene->AddActiveCollider(this);
    // Drops earlier registrations first, so that entering a scene again does not make Frank answer
    // one message twice.
    StopListening();
    ListenTo(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZFrank::OnSwitchTriggered));
    // Eye points hang on the nodes of the figure's mesh actor, so they are built only when there
    // is a figure.
    if (BuildFigure(kFigure, "Frank")) {
        BuildEyePoints();
    }
    BuildHead("CaboneHead", kHeadNode, "Frank: there is no obstacle info \"CaboneHead\"; Frank's head is not solid");
    SetFacing(Left);
    // In the editor Frank gets no head node, so nothing can take a seat on him there. The null
    // test keeps it to one node when he enters a scene again.
    const bool editor = gpGame != nullptr && gpGame->IsEditor();
    if (!editor && mpHeadNode == nullptr && mpMesh != nullptr && mpMesh->GetMeshActor() != nullptr) {
        mpHeadNode = new OZHeadNode(this);
        mpMesh->GetMeshActor()->AttachToNode(mpHeadNode, kHeadNode);
    }
    HandSpawnerToScene(mSpawner1.Get(), scene);
    HandSpawnerToScene(mSpawner2.Get(), scene);
    // Puts the spawners at the eyes at once; Update does so only while the boss scheme is playing.
    UpdateFirstSpawner();
    UpdateSecondSpawner();
    ListenTo(OZGameMsg::HeadNodeActive(), OZMakeCallback(this, &OZFrank::OnHeadNodeActive));
    ListenTo(OZGameMsg::HeadNodeDeactivated(), OZMakeCallback(this, &OZFrank::OnHeadNodeDeactivated));
}

void OZFrank::BuildEyePoints()
{
    // The six points are made together, so the first one stands for all and a second call adds
    // nothing.
    if (mpEyePoints[0] != nullptr) {
        return;
    }
    for (int i = 0; i < 6; ++i) {
        // The holder is what follows the mesh node; the point is its child, and HolderPoint reads
        // the point's world position.
        OZActor* holder = new OZActor();
        mpEyePoints[i] = new OZActor();
        holder->AddChild(mpEyePoints[i]);
        mpMesh->GetMeshActor()->AttachToNode(holder, kEyeNodes[i]);
    }
}

void OZFrank::OnRemovedFromScene(OZScene* scene)
{
    // Frank has no body of his own; his spawners left him for the scene and
    // go with it here (an ending scene deletes them with its tree).
    DestroySpawner(mSpawner1);
    DestroySpawner(mSpawner2);
    // The beams were added to the scene and not to Frank, so they would outlast him if he did not
    // end them.
    DestroyBeams();
    scene->RemoveActiveCollider(this);
    OZLevelActor::OnRemovedFromScene(scene);
    StopSoundId(mExplosionSound);
    StopSoundId(mLaserSound);
    StopListening();
}

void OZFrank::GoToNode(const OZString& node, const char* variant)
{
    OZWalkingBoss::GoToNode(node.c_str(), variant);
}

void OZFrank::SetMeshDepth(float depth)
{
    if (mpMesh == nullptr) {
        return;
    }
    mpMesh->SetDepth(depth);
    if (OZMeshActor* meshActor = mpMesh->GetMeshActor()) {
        meshActor->SetDepth(depth);
    }
}

// Switches the head and the front obstacle only; the body obstacle keeps its collisions.
void OZFrank::SetCollisionsOn(bool on)
{
    for (OZObstacleActor* part : {mHead.Get(), mFront.Get()}) {
        if (part != nullptr && part->GetPhysicsObject() != nullptr) {
            part->GetPhysicsObject()->SetCollisionsDisabled(!on);
        }
    }
}

// Takes the id by reference and sets it to 0, the value for no sound, so stopping twice does
// nothing and later tests of the id see that the sound is over.
void OZFrank::StopSoundId(uint32_t& id)
{
    if (id != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(id);
    }
    id = 0;
}

void OZFrank::OnSwitchTriggered(const OZCallbackData* data)
{
    const OZString* text = OZSwitchCode::CodeOf(data);
    if (text == nullptr) {
        return;
    }
    const OZString code = *text;
    if (code == "BossWalk") {
        SetState(Walk);
    } else if (code == "StopBoss") {
        // Ends the electric power-up before stopping: with time left on it, the next
        // OnHeadNodeActive would send Frank into Charge again.
        if (OZZubbleActor* zubble = GetZubble()) {
            zubble->StopPowerUp(kElectric);
        }
        SetState(Stop);
    } else if (code == "BossWait") {
        SetState(Idle);
    } else if (code == "DetachZubble") {
        if (OZZubbleActor* zubble = GetZubble()) {
            zubble->Launch(OZVector2(0.0f, 0.25f), OZVector2());
        }
        SetMeshDepth(kMeshDepth);
    } else if (code == "BossFire") {
        SetState(Fire);
    } else if (code == "BossWake") {
        // Forced, because Frank is often Idle already and SetState would then return before
        // starting the wake-up animation. The timer set next is what makes this Idle lead to Walk.
        SetState(Idle, true);
        mWakeTimer = kWakeTime;
    } else if (StartsWith(code, "MoveBoss")) {
        // Makes head and front solid again, since leaving Laser turned their collisions off.
        if (OZObstacleActor* head = mHead.Get()) {
            if (head->GetPhysicsObject() != nullptr) {
                head->GetPhysicsObject()->SetCollisionsDisabled(false);
            }
        }
        if (OZObstacleActor* front = mFront.Get()) {
            if (front->GetPhysicsObject() != nullptr) {
                front->GetPhysicsObject()->SetCollisionsDisabled(false);
            }
        }
        const OZString path = Piece(code, 1);
        // The platform follows from the node's name, and its number differs from the one in the
        // name: "BossPlatform3" gives 2 and "BossPlatform5" gives 3. Other names leave the
        // platform as it was.
        if (path == "BossPlatform2" || path == "BossPlatform3" || path == "BossPlatform3B") {
            mPlatform = 2;
        } else if (path == "BossPlatform4" || path == "BossPlatform5") {
            mPlatform = 3;
        }
        OZBossNode* node = HasPiece(code, 1) && mpScene != nullptr
                               ? dynamic_cast<OZBossNode*>(mpScene->FindActorByPath(path))
                               : nullptr;
        // Without a node of that path Frank keeps his place and facing. With one he faces Right
        // unless the third piece is exactly "Left", so "MoveBoss_BossPlatform4" turns him Right.
        if (node != nullptr) {
            SetWorldPosition(node->GetWorldPosition());
            SetFacing(HasPiece(code, 2) && Piece(code, 2) == "Left" ? Left : Right);
        }
        SetMeshDepth(kMeshDepth);
        SetState(Idle);
    } else if (code == "BossZapped" || code == "LastBossZap") {
        if (code == "LastBossZap") {
            // Remembered even when the state below refuses the zap; it keeps Frank from turning
            // round at the next seat.
            mLastZap = true;
        }
        // A zap counts only while Frank is idle or firing; when he walks, charges, stops or is
        // already zapped it does nothing more.
        if (mState == Idle || mState == Fire || mState == Laser) {
            Explode();
            // Update counts this delay down whatever the state, so a delay left from Fire would
            // pull Frank out of Zapped into Laser.
            mFireDelay = 0.0f;
            StopFiring();
            SetState(Zapped);
            // Lets the end of the electrocution lead to the stunned animation just once.
            mZapAnimPending = true;
            mTurnOnNextSeat = true;
        }
    } else if (StartsWith(code, "BossDeath")) {
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlaySound("BossDeath", false, nullptr, false, 4.3f);
        }
    }
}

// Entering the present state again does nothing unless forced. The state is stored before its
// entry actions run, and these start the animations, sounds and beams.
void OZFrank::SetState(int state, bool force)
{
    if (state == mState && !force) {
        return;
    }
    // Leaving Laser clears the fire delay and makes head and front pass through others until the
    // next "MoveBoss" code.
    if (mState == Laser && state != Laser) {
        mFireDelay = 0.0f;
        SetCollisionsOn(false);
    }
    mState = state;
    switch (state) {
    case Idle:
        GoToNode("Default" + std::to_string(mPlatform), "WakeUp");
        break;
    case Walk:
        // The walk starts at the next end of an animation.
        break;
    case Fire:
        GoToNode("Default" + std::to_string(mPlatform), "Idle");
        // The delay holds back the beams: StartFiring poses the first frame of the sweep now, and
        // Update enters Laser after 0.05 s.
        mFireDelay = kFireDelay;
        StartFiring();
        break;
    case Laser:
        MakeBeams();
        break;
    case Zapped:
        StopSoundId(mLaserSound);
        GoToNode("Electrocuted", "Idle");
        break;
    case Stop:
        if (mChargeOffSound != 0) {
            StopSoundId(mChargeOffSound);
        }
        // The winding-down sound is played only if a charge was sounding, so stopping from a walk
        // is silent.
        if (mChargeSound != 0) {
            StopSoundId(mChargeSound);
            mChargeOffSound = gpSoundMgr != nullptr ? gpSoundMgr->PlayEffect("CircuitChargeOff") : 0;
        }
        mSpeedFactor = kStopFactor;
        StartCycle();
        GoToNode("Running", "Stop");
        break;
    case Charge:
        StopSoundId(mChargeSound);
        StopSoundId(mChargeOffSound);
        mChargeSound = gpSoundMgr != nullptr ? gpSoundMgr->PlayEffect("CircuitCharge") : 0;
        SetMeshDepth(kChargeDepth);
        mSpeedFactor = kRunFactor;
        StartStride(true);
        break;
    default:
        break;
    }
}

// Starts one stride and leaves the speed to the caller, who sets mSpeedFactor first. Walking has
// an animation per platform, such as "Walk2"; running has one for all.
void OZFrank::StartStride(bool run)
{
    StartCycle();
    if (run) {
        GoToNode("Running", "Idle");
    } else {
        GoToNode("Walk" + std::to_string(mPlatform), "Idle");
    }
}

void OZFrank::StartWalkCycle()
{
    StartStride(false);
}

// Scales a step by the distance still to go beyond the reach. On platform 3 a dx of 8.745 gives
// (8.745 - 0.795) / 3.975 = 2. Within reach the result is still 0.5, so he keeps stepping, and far
// off it stops at 3.
float OZFrank::StepFactor(float dx) const
{
    const float reach = mPlatform == 3 ? kReachPlatform3 : kReach;
    return std::min(std::max((dx - reach) / kStepSpan, kMinStep), kMaxStep);
}

// The factor is written in every state; the returned flag is true only in the three states that
// move him.
bool OZFrank::RootMotionFactor(float* factor) const
{
    *factor = mSpeedFactor;
    return mState == Walk || mState == Stop || mState == Charge;
}

OZVector2 OZFrank::FrontPosition(int facing) const
{
    (void)facing;
    return OZVector2(0.0f, 2.5f);
}

// Turning leaves the position as it is, but the front area lies on the side he faces and has to
// change sides.
void OZFrank::OnFacingSet()
{
    OnWorldTransformChanged(OZMatrix4());
}

// Adds the platform's firing animation as a layer unless one is on, then rewinds the sweep. The
// update with 0 seconds shows the first pose and may start the charge sound.
void OZFrank::StartFiring()
{
    if (mpFiringLayer == nullptr && mpMesh != nullptr && mpMesh->GetAnimMgr() != nullptr &&
        mpMesh->GetAnimMgr()->GetTree() != nullptr) {
        const std::string node = "Firing" + std::to_string(mPlatform);
        mpFiringLayer = mpMesh->GetAnimMgr()->GetTree()->GetNodeAnimation(OZHashName(node.c_str()), OZHashName("Idle"));
        if (mpFiringLayer != nullptr) {
            mpMesh->AddAnimLayer(mpFiringLayer);
        }
    }
    mLaserTime = 0.0f;
    UpdateLaser(0.0f);
}

// Clearing the layer pointer also ends the sweep, since Update calls UpdateLaser only while there
// is a layer.
void OZFrank::StopFiring()
{
    if (mpFiringLayer != nullptr && mpMesh != nullptr) {
        mpMesh->RemoveAnimLayer(mpFiringLayer);
    }
    mpFiringLayer = nullptr;
    DestroyBeams();
    mLaserTime = 0.0f;
}

void OZFrank::MakeBeams()
{
    if (mpScene == nullptr || gpActorMgr == nullptr) {
        return;
    }
    OZActorRef<OZLaserActor>* beams[2] = {&mBeam1, &mBeam2};
    for (int i = 0; i < 2; ++i) {
        // A beam that is still alive is kept, so a second call fills only the empty places.
        if (beams[i]->Get() != nullptr) {
            continue;
        }
        OZActorInfo* info = gpActorMgr->FindInfo("DeadlyLaserBeam");
        OZActor* made = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
        OZLaserActor* beam = dynamic_cast<OZLaserActor*>(made);
        // An info of that name that makes some other kind of actor is refused, and what it made is
        // deleted here as nobody else owns it.
        if (beam == nullptr) {
            delete made;
            OZLogOnce(OZLogLevel::Error, "Frank:no beam",
                      "Frank: there is no laser info \"DeadlyLaserBeam\"; Frank fires no beams");
            return;
        }
        beam->ClearInfoKeys();
        const OZVector2 eye = i == 0 ? GetFirstBeamPoint() : GetSecondBeamPoint();
        beam->SetBeam(eye, OZVector2(0.3f, 1.0f));
        beam->SetWorldPosition(eye);
        mpScene->AddActor(beam);
        *beams[i] = beam;
    }
}

// Beams already destroyed or out of a scene are not destroyed again, but both references are
// emptied so that MakeBeams can make new ones.
void OZFrank::DestroyBeams()
{
    for (OZActorRef<OZLaserActor>* ref : {&mBeam1, &mBeam2}) {
        OZLaserActor* beam = ref->Get();
        if (beam != nullptr && !beam->IsDestroyed() && beam->GetScene() != nullptr) {
            beam->Destroy();
        }
        *ref = nullptr;
    }
}

void OZFrank::UpdateLaser(float dt)
{
    mLaserTime += dt;
    // Progress of the sweep from 0 to 1; after kSweepTime it stays at 1, so beams and pose hold
    // their last place.
    const float a = std::min(std::max(mLaserTime / kSweepTime, 0.0f), 1.0f);
    // Plays the charge sound afresh each second of the sweep; Update counts the timer down.
    if (mLaserSoundTimer <= 0.0f) {
        StopSoundId(mLaserSound);
        mLaserSound = gpSoundMgr != nullptr ? gpSoundMgr->PlayEffect("LaserCharge") : 0;
        mLaserSoundTimer = 1.0f;
    }
    // The angle goes from 100 to 280 degrees facing Left and is mirrored facing Right, from 80 to
    // -100. Half-way that makes 190 or -10.
    const float b = 100.0f + 180.0f * a;
    const float angle = mFacing == Left ? b : 180.0f - b;
    if (OZLaserActor* beam = mBeam1.Get()) {
        beam->SetWorldRotation(OZAngle::FromDegrees(angle));
        beam->SetWorldPosition(GetFirstBeamPoint());
    }
    if (OZLaserActor* beam = mBeam2.Get()) {
        beam->SetWorldRotation(OZAngle::FromDegrees(angle));
        beam->SetWorldPosition(GetSecondBeamPoint());
    }
    if (mpFiringLayer != nullptr) {
        // The pose is sought by the same fraction as the beams, which keeps the eyes and the beams
        // in step.
        mpFiringLayer->SetNormalizedTime(a);
    }
}

// Starts the explosion loop, which plays even without a mesh, and throws copies of the platform's
// six mesh parts as loose bodies. The loop ends at the next end of an animation in Zapped or when
// the head node becomes active.
void OZFrank::Explode()
{
    StopSoundId(mExplosionSound);
    mExplosionSound = gpSoundMgr != nullptr ? gpSoundMgr->PlayEffect("FrankExplosionLoop", true) : 0;
    OZMeshActor* meshActor = mpMesh != nullptr ? mpMesh->GetMeshActor() : nullptr;
    OZMesh* mesh = meshActor != nullptr ? meshActor->GetMesh() : nullptr;
    if (mpScene == nullptr || mesh == nullptr) {
        return;
    }
    const bool mirrored = mFacing == Left;
    OZMaterial* material = OZMaterial::Create();
    material->InitWithTextureName("Bosses/FrankTex");
    if (mirrored) {
        // Mirroring reverses the winding of the triangles, so the other side has to count as the
        // front.
        material->GetRenderStates().SetFrontFace(1);
    }
    const OZVector3& scale = mpMesh->GetScale();
    // Limits the platform to 1 to 3 and makes it a row index from 0 to 2.
    const int platform = std::min(std::max(static_cast<int>(mPlatform), 1), 3) - 1;
    for (int node : kPieceNodes[platform]) {
        OZVector2 centre;
        // A node without a part of its own throws no piece.
        if (!OZBoneActor::GetNodePartCentre(mesh, node, &centre)) {
            continue;
        }
        OZVector2 offset(scale.x * centre.x, scale.y * centre.y);
        OZVector2 collision(0.4f * scale.x, 0.4f * scale.y);
        if (mirrored) {
            offset.x = -offset.x;
            collision.x = -collision.x;
        }
        OZBoneActor* piece =
            new OZBoneActor(mesh, material, node, offset, collision, false, OZLevelMode::sDebrisLifetime);
        piece->SetScale2D(OZVector2(scale.x, scale.x));
        // Each node gets its own depth, from 103 for node 23 to 127 for node 47, so no two pieces
        // share one.
        piece->SetDepth(80.0f + static_cast<float>(node));
        piece->SetPosition(GetWorldPosition());
        if (mirrored) {
            piece->GetTransform()->SetFlip(true, false, false);
        }
        mpScene->AddActor(piece);
        if (OZPhysicsObject* body = piece->GetPhysicsObject()) {
            const float r1 = Uniform();
            const float r2 = Uniform();
            const float r3 = Uniform();
            // Pieces fly up at 4.3 to 5.3 and sideways at up to 4.3 either way, spin either way at
            // up to 12.3, and fall under two thirds of the usual gravity.
            body->SetLinearVelocity(OZVector2(8.6f * r1 - 4.3f, 4.3f + r2));
            body->SetAngularVelocity(24.6f * r3 - 12.3f);
            body->SetGravityScale(kPieceGravityScale);
        }
    }
    // The pieces share the one material; the reference from Create is given up once they are all
    // made.
    material->Release();
}

// Falls back to Frank's own position when the eye points were not built, so beams and spawners
// still have a place. The index must be 0 to 5.
OZVector2 OZFrank::HolderPoint(int index)
{
    OZActor* point = mpEyePoints[index];
    return point != nullptr ? point->GetWorldPosition() : GetWorldPosition();
}

OZVector2 OZFrank::GetFirstBeamPoint()
{
    // First eyes fill places 0 to 2 and second eyes 3 to 5. Platform 2 thus takes places 1 and 4,
    // nodes 37 and 35.
    return HolderPoint(std::min(std::max(static_cast<int>(mPlatform), 1), 3) - 1);
}

OZVector2 OZFrank::GetSecondBeamPoint()
{
    return HolderPoint(std::min(std::max(static_cast<int>(mPlatform), 1), 3) + 2);
}

// The vector runs from a point near mesh node 0, scaled with the figure and mirrored by facing, to
// the zubble. Without a zubble it is zero.
OZVector2 OZFrank::GetAimVector()
{
    OZVector2 point = GetWorldPosition() + OZVector2(0.0f, 0.35f);
    OZMeshActor* meshActor = mpMesh != nullptr ? mpMesh->GetMeshActor() : nullptr;
    if (meshActor != nullptr && meshActor->GetMesh() != nullptr) {
        OZMatrix4 matrix;
        meshActor->GetMesh()->GetNodeMatrix(0, matrix);
        const OZVector3 node = matrix.GetTranslation();
        const OZVector3& scale = mpMesh->GetScale();
        point += OZVector2((mFacing == Right ? -1.0f : 1.0f) * node.x * scale.x, node.y * scale.y);
    }
    OZZubbleActor* zubble = GetZubble();
    return zubble != nullptr ? zubble->GetWorldPosition() - point : OZVector2();
}

void OZFrank::PlaceSpawner(OZSpawnerActor* spawner, const OZVector2& point)
{
    if (spawner == nullptr || spawner->IsDestroyed()) {
        return;
    }
    // Without a zubble there is nothing to aim at, so the spawner keeps its rotation and only
    // moves. The aim does not depend on the eye, so both spawners point the same way.
    if (GetZubble() != nullptr) {
        const float degrees = GetAimVector().GetAngle().GetDegrees();
        spawner->SetWorldRotation(OZAngle::FromDegrees(-degrees));
    }
    spawner->SetWorldPosition(point);
}

void OZFrank::UpdateFirstSpawner()
{
    PlaceSpawner(mSpawner1.Get(), GetFirstBeamPoint());
}

void OZFrank::UpdateSecondSpawner()
{
    PlaceSpawner(mSpawner2.Get(), GetSecondBeamPoint());
}

// Breaks the breakables in the area and, if asked, kills one zubble there. A breakable that is
// already breaking or has no body is passed over.
void OZFrank::BreakThrough(OZArea* area, bool killZubble)
{
    if (mpScene == nullptr || area == nullptr) {
        return;
    }
    OZArray<OZActor*> found;
    mpScene->FindActorsInArea(area, &found, "OZBreakableActor");
    for (OZActor* actor : found) {
        OZBreakableActor* breakable = dynamic_cast<OZBreakableActor*>(actor);
        const OZPhysicsObject* body = breakable != nullptr ? breakable->GetPhysicsObject() : nullptr;
        if (breakable == nullptr || breakable->IsBreaking() || body == nullptr || body->GetBody() == nullptr) {
            continue;
        }
        const b2Fixture* fixture = body->GetBody()->GetFixtureList();
        // Spares breakables whose first fixture is in collision group -2; the other fixtures are
        // not looked at.
        if (fixture != nullptr && fixture->GetFilterData().groupIndex == -2) {
            continue;
        }
        breakable->ApplyHit(breakable->IsChainable(), this, true, 0.0f);
    }
    if (!killZubble) {
        return;
    }
    // The same array serves the second search and must not still hold the breakables.
    found.Clear();
    mpScene->FindActorsInArea(area, &found, "OZZubbleActor");
    for (OZActor* actor : found) {
        if (OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(actor)) {
            zubble->Die();
            break;
        }
    }
}

void OZFrank::Update()
{
    OZActor::Update();
    // Outside play only the base update runs, so timers, beams and spawners stand still.
    if (!OZBossScheme::IsPlaying()) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // The front area joins in only during the last of the three waking seconds; the body area
    // below breaks things all the time.
    const bool waking = mState == Idle && mWakeTimer > 0.0f && mWakeTimer < 1.0f;
    if (mState == Charge || mState == Walk || waking) {
        // Charging spares the zubble, since Frank charges with him on his head.
        BreakThrough(mpFrontArea.get(), mState != Charge);
    }
    BreakThrough(GetArea(), mState == Walk || (mState == Idle && mWakeTimer > 0.0f));

    if (mLaserSoundTimer > 0.0f) {
        mLaserSoundTimer -= dt;
    }
    if (mFireDelay > 0.0f) {
        mFireDelay -= dt;
        if (mFireDelay <= 0.0f) {
            // The delay is now at or below 0, so the UpdateLaser call further down aims the new
            // beams in this same frame.
            SetState(Laser);
        }
    }
    if (mWakeTimer > 0.0f) {
        mWakeTimer -= dt;
        if (mWakeTimer <= 0.0f) {
            // Reached only if no animation ended while waking; the first stride then starts at the
            // next end of one.
            SetState(Walk);
        }
    }
    if (mpFiringLayer != nullptr && mFireDelay <= 0.0f) {
        UpdateLaser(dt);
    }
    UpdateFirstSpawner();
    UpdateSecondSpawner();
}

void OZFrank::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZActor::OnWorldTransformChanged(world);
    UpdateShadowPosition();
    if (mpFrontArea != nullptr) {
        // Puts the area 1.5 ahead and 3.75 up: at (10, 0) facing Left its position is (8.5, 3.75).
        const float ahead = mFacing == Right ? 1.5f : -1.5f;
        mpFrontArea->SetPosition(GetWorldPosition() + OZVector2(ahead, 3.75f));
    }
}

void OZFrank::OnAnimationFinished(OZAnimMeshActor* actor)
{
    (void)actor;
    // The electrocution is over: the loop gives way to one final blast and Frank stands stunned.
    // The state stays Zapped, and clearing the flag keeps later ends from coming through here.
    if (mState == Zapped && mZapAnimPending) {
        if (mExplosionSound != 0) {
            StopSoundId(mExplosionSound);
            if (gpSoundMgr != nullptr) {
                gpSoundMgr->PlayEffect("FrankExplosion");
            }
        }
        GoToNode("Stunned", "Idle");
        mZapAnimPending = false;
    }
    switch (mState) {
    case Idle:
        // Waking ends here when the animation is shorter than the wake time. Clearing the timer
        // keeps Update from finishing the waking a second time.
        if (mWakeTimer > 0.0f) {
            SetMeshDepth(kWalkDepth);
            SetState(Walk);
            mWakeTimer = 0.0f;
            mSpeedFactor = kWalkFactor;
            StartStride(false);
        }
        break;
    case Walk:
        NextWalkCycle();
        break;
    case Stop:
        // The state stays Stop, so each later end of an animation comes here and starts the
        // stunned one again.
        GoToNode("Stunned", "Idle");
        break;
    case Charge:
        mSpeedFactor = kRunFactor;
        // The run repeats stride by stride until something sets another state.
        StartStride(true);
        break;
    default:
        break;
    }
}

void OZFrank::OnHeadNodeActive(const OZCallbackData* data)
{
    // Other head nodes send this message too; only the one on Frank's own head counts.
    if (data == nullptr || mpHeadNode == nullptr || data->mpSender != mpHeadNode) {
        return;
    }
    // When the seat is taken before the electrocution ends, the blast comes now. StopSoundId
    // clears the id, so OnAnimationFinished does not play it again.
    if (mExplosionSound != 0) {
        StopSoundId(mExplosionSound);
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect("FrankExplosion");
        }
    }
    // Frank turns once for each zap, at the next seat, and not at all after the last zap.
    if (mTurnOnNextSeat && !mLastZap) {
        SetFacing(mFacing == Left ? Right : Left);
        mTurnOnNextSeat = false;
    }
    OZZubbleActor* zubble = mpHeadNode->GetZubble();
    if (zubble == nullptr) {
        return;
    }
    // Comes after the turn, so that the zubble is set by the new facing.
    zubble->SetFacing(mFacing == Left);
    // Only a zubble with time left on the electric power-up sets off the charge; otherwise the
    // state stays as it was.
    if (zubble->GetPowerUpTime(kElectric) > 0.0f) {
        SetState(Charge);
    }
}

void OZFrank::OnHeadNodeDeactivated(const OZCallbackData* data)
{
    (void)data;
}

void OZFrank::OnCollision(const OZCollisionInfo& info)
{
    OZActor* other = nullptr;
    // The other side is either an actor that collides itself or a physics object, whose delegate
    // is then the actor sought.
    if (info.mpOther != nullptr) {
        other = info.mpOther->IsActorCollider() ? dynamic_cast<OZActor*>(info.mpOther)
                                                : OwnerOf(dynamic_cast<OZPhysicsObject*>(info.mpOther));
    }
    if (other == nullptr || other == this) {
        return;
    }
    // Frank works switches and pickups himself when they accept him, and such a contact goes no
    // further.
    if ((other->IsKindOf(SwitchClass()) || other->IsKindOf(PickupClass())) && other->CanInteract(this)) {
        other->OnInteract(this);
        return;
    }
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    // A walking Frank kills a zubble who is on a circuit node.
    if (zubble != nullptr && mState == Walk && zubble->IsOnCircuitNode()) {
        zubble->Die();
    }
}

bool OZFrank::OnContact(OZActor* other, OZPhysicsObject* ownBody)
{
    (void)ownBody;
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    // Touching Frank hurts only in these four states. Zapped, stopped or charging he does no harm,
    // which lets the zubble reach and ride his head.
    if (zubble != nullptr && (mState == Idle || mState == Walk || mState == Fire || mState == Laser)) {
        OZBossScheme::HurtZubble(zubble);
    }
    return false;
}
