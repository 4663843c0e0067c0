/*
 * Runs a player's character: a circular physics body flung slingshot fashion by a finger drag and
 * held by level actors it touches. The touch handlers record the drag points and start a short
 * snap on release; Update then plays the snap and, when it ends, turns the same points into a
 * launch, so they must stay unchanged in between. Launch acts on the body at once while flying or
 * dead, and otherwise goes through the fly behaviour to leave the used actor. Collisions lead into
 * the use behaviour. A normal and a giant body exist side by side, one current and one spare.
 */
#include "Game/Characters/OZZubbleActor.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZHandActor.h"
#include "Game/Characters/OZZubbleBhvDead.h"
#include "Game/Characters/OZZubbleBhvFly.h"
#include "Game/Characters/OZZubbleBhvUse.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"

#include <algorithm>
#include <cmath>

namespace {

// Classes of the level actors the zubble tells apart, by their class keys.
OZ_NAME_KEY(HandClass, "OZHandActor")
OZ_NAME_KEY(HeadNodeClass, "OZHeadNode")
OZ_NAME_KEY(CircuitNodeClass, "OZCircuitNode")
OZ_NAME_KEY(RailClass, "OZRailActor")
OZ_NAME_KEY(SpringClass, "OZSpringActor")
OZ_NAME_KEY(ObstacleClass, "OZObstacleActor")

constexpr float kPi = 3.14159265358979f;
/// The break flags of the zubble (BreakFlag Zubble).
constexpr unsigned kBreakZubble = OZBreakFlag::Zubble;
constexpr float kRadiansToDegrees = 57.2957763671875f;
constexpr float kMeshScale = 0.9f;
constexpr float kFriction = 0.05f;
constexpr float kRestitution = 0.04f;
constexpr float kAreaRadius = 0.25f;
constexpr float kGiantAreaRadius = 0.81f;
constexpr float kBumpCooldown = 0.2f;
constexpr float kDustCooldown = 0.1f;
// Share of the speed lost in one damping step at time scale 1. UpdateDamping multiplies it by the
// time scale, so at scale 0.5 a step takes 1 %.
constexpr float kDampingPerFrame = 0.02f;
/// The damping's step: a sixtieth of a second of play at time scale 1.
constexpr double kDampingStep = 1.0 / 60.0;
/// At most this many damping steps in one frame (a second of play).
constexpr int kMaxDampingSteps = 60;
constexpr float kRailPullAcceleration = 10.0f;
constexpr float kTwoPlayerAimGravity = 0.1f;
constexpr float kKnockBackGiantFactor = 7.5f;
constexpr float kAimDotSize = 0.12f;
constexpr float kAimDotDepth = 150.0f;
// Seconds the aim dots take to fade, passed to FadeAimDots: in once the drag passes the threshold,
// then out when it falls back under it, when the zubble is released and when the aim is cancelled.
constexpr float kDotFadeIn = 0.015f;
constexpr float kDotFadeOut = 0.005f;
constexpr float kDotFadeReleased = 0.001f;
constexpr float kDotFadeCancelled = 0.1f;
constexpr float kHighlightFade = 0.25f;
constexpr float kHighlightScale = 1.8f;
constexpr float kHighlightIdleAlpha = 0.5f;
constexpr float kTwoPlayerMeshDepth = 80.0f;
constexpr float kPipeMeshDepth = 0.0f;
constexpr float kRailPullMeshDepth = 180.0f;
// Seconds put into mRetouchLock while a rail pulls the zubble, so long that OnTouchBegan refuses
// touches until EndRailPull sets the lock back to 0.
constexpr float kRetouchLockDuringPull = 99999.0f;
/// A zubble respawned on a rail starts this far before the rail's end.
constexpr float kCheckpointRailBackoff = 1.7f;
constexpr float kShadowDepthOffset = -10.0f;
constexpr float kHandShadowOffset = 0.5f;

OZZubbleActor* MakeZubble(int playerIndex)
{
    return new OZZubbleActor(playerIndex);
}

// These hooks are shared by all zubbles and replaced through the static setters. The creator
// starts with a working default; the other three start null, and their helpers below then fall
// back to the actor's position or to "not sticky".
OZZubbleActor::Creator gCreator = &MakeZubble;
OZZubbleActor::StickyTest gStickyTest = nullptr;
OZZubbleActor::RailPoint gRailPoint = nullptr;
OZZubbleActor::GripPoint gGripPoint = nullptr;

/// The rail's point at the distance, else its position.
OZVector2 RailPointOf(OZActor* rail, float distance)
{
    OZVector2 point;
    // The position is also the answer when the hook is set but returns false, so callers get a
    // usable point either way. The rail itself must not be null.
    return gRailPoint != nullptr && gRailPoint(rail, distance, &point) ? point : rail->GetWorldPosition();
}

/// The hand's grip point, else its position.
OZVector2 GripPointOf(OZActor* hand)
{
    OZVector2 point;
    return gGripPoint != nullptr && gGripPoint(hand, &point) ? point : hand->GetWorldPosition();
}

bool IsStickyObstacle(OZActor* obstacle)
{
    return gStickyTest != nullptr && gStickyTest(obstacle);
}

float GameDelta()
{
    // Without a frame clock no time passes, so the timers in Update stand still. TimeScale falls
    // back to 1 instead, as UpdateDamping divides by it.
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
}

float TimeScale()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetTimeScale() : 1.0f;
}

bool IsKind(const OZActor* actor, const OZHashKey& classKey)
{
    // Null is accepted and is of no kind, which lets callers pass GetUsedActor() or GetParent()
    // straight in.
    return actor != nullptr && actor->IsKindOf(classKey);
}

OZActor* ActorOf(OZPhysicsObject* object)
{
    // A delegate need not be an actor; the dynamic_cast turns any other delegate into null, which
    // IsKind and the contact code accept.
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

int FirstFixtureGroup(const OZPhysicsObject* object)
{
    return object != nullptr && !object->GetFixtureDefs().IsEmpty() ? object->GetFixtureDefs()[0].mGroup : 0;
}

/// The body description of both zubble bodies, with the circle's size and category.
OZPhysicsObjectDef BodyDef(float diameter, int category)
{
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Circle;
    fixture.mGroup = OZZubbleActor::kPhysicsGroup;
    fixture.mCategory = category;
    fixture.mMask = OZZubbleActor::kCollisionMask;
    fixture.mFriction = kFriction;
    fixture.mDensity = OZZubbleActor::kDensity;
    fixture.mRestitution = kRestitution;
    fixture.mSize = OZVector2(diameter, diameter);
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Dynamic;
    def.mFixtureDefs.Append(fixture);
    def.mName = "Zubble";
    return def;
}

} // namespace

// Construction.

OZZubbleActor::OZZubbleActor()
{
    // Sets nothing but the class key: no bodies, dots, behaviours or textures. The copy
    // constructor recognises such a source by its missing spare body and builds none for the copy
    // either.
    mClassKey = OZClassKeyOf<OZZubbleActor>();
}

// Builds what the zubble needs before it has a scene: character, hit points, bodies, aim dots,
// behaviours and textures. The mesh, the effects, the shadow and the listeners wait for
// OnAddedToScene.
OZZubbleActor::OZZubbleActor(int playerIndex) : mPlayerIndex(playerIndex)
{
    mClassKey = OZClassKeyOf<OZZubbleActor>();
    mHitPoints = static_cast<int16_t>(OZIZubbleGame::GetMaxHealth());
    SetFlag(KeepsRotationFlag, true);
    mBreakCategory = kBreakZubble;

    // The character chosen for the player, else every player's first one.
    if (gpLevelMode != nullptr && gpZubbleInfoMgr != nullptr) {
        if (OZLevelPlayerData* data = gpLevelMode->GetPlayerData(static_cast<unsigned>(playerIndex))) {
            mpZubbleInfo = static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(data->mZubbleIndex));
        }
    }
    if (mpZubbleInfo == nullptr && gpZubbleInfoMgr != nullptr) {
        mpZubbleInfo = static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(0));
    }

    BuildBodies();
    BuildAimDots();
    BuildBehaviors();

    // Both textures are retained here and released in the destructor, so the zubble holds one
    // reference to each for its whole life. Any new way of setting them has to keep that balance.
    if (mpZubbleInfo != nullptr && gpTextureCache != nullptr) {
        mpTexture = OZTexture::CreateWithName(mpZubbleInfo->GetTexture());
        mpTexture->Retain();
        mpTextureHD = OZTexture::CreateWithName(mpZubbleInfo->GetTextureHD());
        mpTextureHD->Retain();
    }
}

// Copies the plain state, then builds the copy's own bodies, dots and behaviours rather than
// sharing the source's. The mesh, effects, highlight and shadow are not copied; OnAddedToScene
// makes them for the copy.
OZZubbleActor::OZZubbleActor(const OZZubbleActor& source)
    : OZIZubble(source), mHidden(source.mHidden), mPlayerIndex(source.mPlayerIndex), mpZubbleInfo(source.mpZubbleInfo),
      mLastVelocity(source.mLastVelocity), mFollowedPosition(source.mFollowedPosition),
      mContactNormal(source.mContactNormal), mContactAngle(source.mContactAngle),
      mTouchedSurface(source.mTouchedSurface), mRollFromSaved(source.mRollFromSaved),
      mSavedRollSpeed(source.mSavedRollSpeed), mRollInhibited(source.mRollInhibited), mDampingTime(source.mDampingTime),
      mDampingOwed(source.mDampingOwed), mBumpCooldown(source.mBumpCooldown), mDustCooldown(source.mDustCooldown),
      mDustPosition(source.mDustPosition), mCrusherContacts(source.mCrusherContacts),
      mBlockerContacts(source.mBlockerContacts), mMeshRotation(source.mMeshRotation), mFlipped(source.mFlipped),
      mHighlightAlphaEase(source.mHighlightAlphaEase), mHighlightScaleEase(source.mHighlightScaleEase),
      mHitLock(source.mHitLock), mFlashCount(source.mFlashCount), mFlashTime(source.mFlashTime),
      mFlashDuration(source.mFlashDuration), mFlashAlpha(source.mFlashAlpha), mTouchBlocked(source.mTouchBlocked),
      mIgnoreTouch(source.mIgnoreTouch), mAiming(source.mAiming), mDragActive(source.mDragActive),
      mTouchDownPoint(source.mTouchDownPoint), mTouchPoint(source.mTouchPoint), mAimPower(source.mAimPower),
      mSnapEase(source.mSnapEase), mRetouchLock(source.mRetouchLock), mAimDotEase(source.mAimDotEase),
      mGravity(source.mGravity), mHitPoints(source.mHitPoints), mPendingDamage(source.mPendingDamage),
      mInWater(source.mInWater), mpPullTarget(source.mpPullTarget), mPulling(source.mPulling),
      mSpeedBurstTime(source.mSpeedBurstTime), mSlowTrailTimer(source.mSlowTrailTimer)
{
    for (int i = 0; i < kPowerUpCount; ++i) {
        mPowerUpTimers[i] = source.mPowerUpTimers[i];
    }
    // The sticky contacts are the source body's and the sound loops the
    // source's own: a copy keeps neither, so it can never stop the source's
    // sounds or look at contacts of a body it does not have.
    if (source.mpSpareBody != nullptr) {
        BuildBodies();
        BuildAimDots();
        BuildBehaviors();
        // BuildBodies leaves the normal body current, so a copy of a giant has to swap before its
        // current body matches the source's.
        if (source.mGiantBodyCurrent) {
            SwapBodies(false);
        }
    }
    mAimPath = source.mAimPath;
    if (source.mpTexture != nullptr) {
        mpTexture = source.mpTexture;
        mpTexture->Retain();
    }
    if (source.mpTextureHD != nullptr) {
        mpTextureHD = source.mpTextureHD;
        mpTextureHD->Retain();
    }
}

OZZubbleActor::~OZZubbleActor()
{
    // While attached, the highlight is a child and goes with the actor tree.
    // ShowTouchHighlight(false) detaches it, and then nobody but the zubble holds it, so it is
    // deleted here. Dropping the parent test would delete an attached highlight twice.
    if (mpHighlight != nullptr && mpHighlight->GetParent() == nullptr) {
        delete mpHighlight;
    }
    if (mpTexture != nullptr) {
        mpTexture->Release();
    }
    if (mpTextureHD != nullptr) {
        mpTextureHD->Release();
    }
}

// Makes the normal body the actor's current one and keeps the giant body in mpSpareBody;
// mGiantBodyCurrent tells which of the two is in use. Both have this actor as delegate, so ActorOf
// finds the zubble whichever body is touched.
void OZZubbleActor::BuildBodies()
{
    OZPhysicsObject* normal = CreatePhysicsObject(BodyDef(kNormalDiameter, kNormalCategory));
    normal->SetDelegate(this);
    mpSpareBody = std::make_unique<OZPhysicsObject>(BodyDef(kGiantDiameter, kGiantCategory));
    mpSpareBody->SetDelegate(this);

    mpNormalArea = new OZCircleArea(OZVector2(), kAreaRadius);
    SetArea(mpNormalArea);
    mpSpareArea = std::make_unique<OZCircleArea>(OZVector2(), kGiantAreaRadius);
    SetOverlapArea(new OZCircleArea(OZVector2(), kAreaRadius));
}

// The dots are children of the zubble, so the path points that PlaceAimDots gives them are offsets
// from it. They start at alpha 0 and stay unseen until a drag fades them in.
void OZZubbleActor::BuildAimDots()
{
    for (int i = 0; i < kAimDotCount; ++i) {
        OZSpriteActor* dot = new OZSpriteActor(OZString("UI/AimNode"), OZVector2(kAimDotSize, kAimDotSize));
        dot->SetColor(OZColor(255, 255, 255, 128), true);
        dot->SetAlpha(0.0f);
        dot->SetDepth(kAimDotDepth);
        dot->SetDepthInVertices(true);
        AddChild(dot);
        mAimDots.Append(dot);
    }
    mAimPath.Resize(kAimDotCount);
}

// The typed pointers are kept beside the keyed registration because the zubble calls the fly and
// use behaviours directly, to hand over a pending launch or the used actor, before it switches by
// key.
void OZZubbleActor::BuildBehaviors()
{
    mpFlyBehavior = new OZZubbleBhvFly(this);
    mpUseBehavior = new OZZubbleBhvUse(this);
    mpDeadBehavior = new OZZubbleBhvDead(this);
    AddBehavior(mpFlyBehavior, OZZubbleBhvName::Fly());
    AddBehavior(mpUseBehavior, OZZubbleBhvName::Use());
    AddBehavior(mpDeadBehavior, OZZubbleBhvName::Dead());
}

OZZubbleActor* OZZubbleActor::Create(int playerIndex)
{
    // A creator can be set to null through SetCreator, so callers have to be ready for a null
    // zubble.
    if (gCreator == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Zubble:no creator",
                  "Zubble: no zubble actor can be made yet; the level plays without one");
        return nullptr;
    }
    return gCreator(playerIndex);
}

void OZZubbleActor::SetCreator(Creator creator)
{
    gCreator = creator;
}

OZZubbleActor::Creator OZZubbleActor::GetCreator()
{
    return gCreator;
}

void OZZubbleActor::SetStickyTest(StickyTest test)
{
    gStickyTest = test;
}

void OZZubbleActor::SetRailPoint(RailPoint railPoint)
{
    gRailPoint = railPoint;
}

void OZZubbleActor::SetGripPoint(GripPoint gripPoint)
{
    gGripPoint = gripPoint;
}

// Set-up and removal.

OZLevelScene* OZZubbleActor::LiveLevelScene() const
{
    // The cast is made on every call instead of reading mpLevelScene. Once a scene's destructor
    // has gone past its OZLevelScene part, the cast gives null and callers skip the scene.
    return dynamic_cast<OZLevelScene*>(mpScene);
}

bool OZZubbleActor::IsTwoPlayer() const
{
    return gpLevelMode != nullptr && gpLevelMode->IsMultiplayerLevel();
}

// Picks the start in order of rank. Two-player levels use the node of the player's index and
// nothing else. Otherwise the checkpoint comes first, then "RestartNode" on a restart, then
// "StartNode". If no node is found the position stays as it is.
void OZZubbleActor::PlaceAtStart()
{
    if (mpScene == nullptr) {
        return;
    }
    if (IsTwoPlayer()) {
        OZActor* node = mpScene->FindActorByPath(mPlayerIndex == 0 ? "StartNode1" : "StartNode2");
        if (node != nullptr) {
            SetWorldPosition(IsKind(node, HandClass()) ? GripPointOf(node) : node->GetWorldPosition());
        }
        return;
    }
    OZActor* node = nullptr;
    bool atCheckpoint = false;
    OZLevelScene* levelScene = dynamic_cast<OZLevelScene*>(mpScene);
    if (levelScene != nullptr && levelScene->GetCheckpoint() != nullptr) {
        // The rail the checkpoint sits on, else the checkpoint itself.
        OZActor* checkpoint = levelScene->GetCheckpoint();
        OZActor* parent = checkpoint->GetParent();
        node = IsKind(parent, RailClass()) ? parent : checkpoint;
        atCheckpoint = true;
    } else if (gpLevelPlayMode != nullptr && gpLevelPlayMode->IsRestart()) {
        node = mpScene->FindActorByPath("RestartNode");
    }
    if (node == nullptr) {
        node = mpScene->FindActorByPath("StartNode");
    }
    if (node == nullptr) {
        return;
    }
    if (!IsKind(node, RailClass())) {
        SetWorldPosition(node->GetWorldPosition());
        return;
    }
    // Distance 0 is the rail's point for a normal start, while a checkpoint rail is entered at
    // distance -1.7. In the checkpoint case the body becomes kinematic below, so gravity and
    // impacts do not move it off that spot.
    SetWorldPosition(RailPointOf(node, atCheckpoint ? -kCheckpointRailBackoff : 0.0f));
    if (atCheckpoint && GetNormalBody() != nullptr) {
        GetNormalBody()->SetBodyType(OZPhysicsObjectDef::Kinematic);
    }
}

void OZZubbleActor::OnAddedToScene(OZScene* scene)
{
    // The actor base places the body at the world position, so the zubble moves
    // to its start first.
    mpScene = scene;
    PlaceAtStart();
    OZLevelActor::OnAddedToScene(scene);
    mpLevelScene = dynamic_cast<OZLevelScene*>(scene);
    scene->AddActiveCollider(this);
    SetBehaviorByKey(OZZubbleBhvName::Fly());

    BuildEffects();
    if (scene->GetPhysicsWorld() != nullptr) {
        mGravity = scene->GetPhysicsWorld()->GetGravity();
    }
    mAimPath.Resize(kAimDotCount);
    // Touches stay refused until the LevelStarted message clears this flag in OnLevelStarted.
    mTouchBlocked = true;
    RegisterListeners();
    BuildMesh();
    // Like the mesh, the effects and the highlight, the shadow is made once; a zubble added to a
    // scene again keeps the one it has. The owner slot gives the shadow the address of this
    // pointer.
    if (mpShadow == nullptr) {
        mpShadow = new OZShadow(GetDrawMgr(), kShadowDepthOffset);
        mpShadow->SetOwnerSlot(&mpShadow);
    }
    if (mpMesh != nullptr && mpMesh->GetMeshActor() != nullptr) {
        mpShadow->AddCaster(mpMesh->GetMeshActor());
    }
    UpdateShadowDark();
    UpdateShadowPosition();
    // Starts the comparison in CarryBodyAlong from the start position, so the first Update does
    // not take the placement for a move made by level code.
    mFollowedPosition = GetWorldPosition();

    if (IsTwoPlayer()) {
        if (mpMesh != nullptr) {
            mpMesh->SetDepth(kTwoPlayerMeshDepth);
        }
        if (mpHighlight == nullptr) {
            mpHighlight = new OZSpriteActor(OZString("MPHighlight"), OZVector2(0.6f, 0.6f));
            mpHighlight->SetForceTransparent(true);
            mpHighlight->SetColor(mPlayerIndex == 0 ? OZColor(33, 66, 255, 255) : OZColor(255, 33, 36, 255), true);
            mpHighlight->SetAlpha(kHighlightIdleAlpha);
            mpHighlight->SetDepth(79.9f);
            AddChild(mpHighlight);
        }
        SetFacing(mPlayerIndex == 1);
    } else if (mpMesh != nullptr) {
        mpMesh->SetDepth(0.0f);
    }
}

// mpSpeedTrail is made first and stands for the whole set: once it exists, a second call returns
// without adding the effects twice.
void OZZubbleActor::BuildEffects()
{
    if (mpSpeedTrail != nullptr) {
        return;
    }
    auto make = [this](const char* name, bool relative) {
        OZParticleEffectActor* effect = new OZParticleEffectActor(OZString(name));
        effect->SetRelative(relative);
        AddChild(effect);
        return effect;
    };
    mpSpeedTrail = make("SpeedTrail", true);
    mpBubbleTrail = make("BubbleTrail", true);
    mpBubbleTrail->SetRotationDegrees(-90.0f);
    mpFireEffect = make("Fire", true);
    // A character with an unlock level of -1 gets no sparkles, so mpSparkles can stay null and
    // SetHidden has to test it.
    if (mpZubbleInfo != nullptr && mpZubbleInfo->GetUnlockLevel() != -1) {
        mpSparkles = make("Sparkles", false);
        mpSparkles->SetDepth(80.1f);
        mpSparkles->StartAtTime(0.0f);
    }
    mpMagnetDust = make("MagnetDust", false);
    mpElectricDust = make("ElectricDust", false);
}

// Builds the mesh and lays the "Stretch" animation over it as an extra layer. That layer is not
// played but posed: SetStretch sets its normalized time from the aim power, with 0 as the
// unstretched pose.
void OZZubbleActor::BuildMesh()
{
    if (mpMesh != nullptr || mpZubbleInfo == nullptr) {
        return;
    }
    // The tree of the animation folder ("Anims/<folder>Tree.json").
    mpMesh = new OZAnimMeshActor(mpZubbleInfo->GetAnimFolder(), mpZubbleInfo->GetMesh(), OZHashName("Default"));
    mpMesh->SetScale(kMeshScale);
    AddChild(mpMesh);
    if (OZAnimMgr* manager = mpMesh->GetAnimMgr()) {
        if (OZAnimTree* animTree = manager->GetTree()) {
            mpStretchAnim = animTree->GetNodeAnimation(OZHashName("Stretch"), OZAnimMgr::kIdle);
        }
    }
    if (mpStretchAnim != nullptr) {
        mpMesh->AddAnimLayer(mpStretchAnim);
        mpStretchAnim->SetNormalizedTime(0.0f);
    }
    if (mpMesh->GetMeshActor() != nullptr) {
        mpMesh->GetMeshActor()->SetTexture(mpZubbleInfo->GetTexture());
    }
}

void OZZubbleActor::RegisterListeners()
{
    // mListening keeps a zubble that is added to a scene twice from registering twice, which would
    // run each handler twice for one message. RemoveListeners clears it, so a later scene can
    // register again.
    if (mListening || gpMessageMgr == nullptr) {
        return;
    }
    mListening = true;
    gpMessageMgr->AddListener(OZGameMsg::LevelStarted(), OZMakeCallback(this, &OZZubbleActor::OnLevelStarted));
    gpMessageMgr->AddListener(OZGameMsg::LevelCompleted(), OZMakeCallback(this, &OZZubbleActor::OnLevelCompleted));
    gpMessageMgr->AddListener(OZGameMsg::BombExplosion(), OZMakeCallback(this, &OZZubbleActor::OnBombExplosion));
    gpMessageMgr->AddListener(OZGameMsg::ReportToPosition(), OZMakeCallback(this, &OZZubbleActor::OnReportToPosition));
    gpMessageMgr->AddListener(OZGameMsg::LevelSettingChanged(),
                              OZMakeCallback(this, &OZZubbleActor::OnLevelSettingChanged));
}

void OZZubbleActor::RemoveListeners()
{
    if (!mListening || gpMessageMgr == nullptr) {
        mListening = false;
        return;
    }
    mListening = false;
    gpMessageMgr->RemoveListener(OZGameMsg::LevelStarted(), this);
    gpMessageMgr->RemoveListener(OZGameMsg::LevelCompleted(), this);
    gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this);
    gpMessageMgr->RemoveListener(OZGameMsg::ReportToPosition(), this);
    gpMessageMgr->RemoveListener(OZGameMsg::LevelSettingChanged(), this);
}

void OZZubbleActor::OnRemovedFromScene(OZScene* scene)
{
    // Asked of the scene itself: a scene being destroyed is no longer a level scene.
    if (OZLevelScene* levelScene = dynamic_cast<OZLevelScene*>(scene)) {
        // An aim under way may have slowed the scene through SetAimSlowMotion, and no touch end
        // will reach a removed zubble, so the normal time scale is restored here.
        levelScene->SetTimeScaleLocked(false);
        levelScene->SetTimeScale(1.0f, 0.0f);
    }
    if (scene != nullptr && scene->HasActiveCollider(this)) {
        scene->RemoveActiveCollider(this);
    }
    EndFlash();
    mLeavingScene = true;
    for (int powerUp = 0; powerUp < kPowerUpCount; ++powerUp) {
        StopPowerUp(powerUp);
    }
    mLeavingScene = false;
    OZLevelActor::OnRemovedFromScene(scene);
    RemoveListeners();
}

// Touch and aiming.

bool OZZubbleActor::OnTouchBegan(OZInputEvent* event)
{
    // Posted before the checks below, so listeners hear of the touch even when the zubble then
    // refuses it.
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::TouchedDown(), new OZMessageData(this));
    }
    // Refuses a second finger, a touch before the level starts, and one on a zubble that is dead,
    // just hit, just released or still snapping. The snap test matters most: a new touch would
    // overwrite the drag points that LaunchFromAim is about to read.
    if (event == nullptr || mTouchBlocked || mTouchCaptured || mHitPoints <= 0 || mHitLock > 0.0f ||
        mRetouchLock != 0.0f || !mSnapEase.IsFinished()) {
        return false;
    }
    if (IsInBehavior(OZZubbleBhvName::Use()) && !mpUseBehavior->CanAimFrom()) {
        return false;
    }
    mAiming = true;
    mIgnoreTouch = false;
    mTouchCaptured = true;
    mCapturedTouchId = event->mTouchId;
    mTouchDownPoint = OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY));
    mTouchPoint = mTouchDownPoint;
    if (OZLevelScene* levelScene = LiveLevelScene()) {
        levelScene->LockCameraOffset(true);
    }
    SetAimSlowMotion(true);
    FadeInHighlight();
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleTouched(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
    return true;
}

bool OZZubbleActor::OnTouchMoved(OZInputEvent* event)
{
    if (event == nullptr || !mTouchCaptured || event->mTouchId != mCapturedTouchId) {
        return false;
    }
    // After CancelAim the finger is still down. Its moves are taken as handled but change nothing
    // until the touch ends.
    if (mIgnoreTouch) {
        return true;
    }
    if (!mAiming) {
        return false;
    }
    mTouchPoint = OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY));
    const OZVector2 drag = GetDragVector();
    if (drag.LengthSquared() > kDragThreshold * kDragThreshold) {
        mDragActive = true;
        // The drag gives the path its direction only; its length is replaced by the fixed launch
        // impulse. Pulling further therefore stretches the mesh more but does not move the dots,
        // matching LaunchFromAim.
        ComputeAimPath(drag / drag.Length() * kLaunchImpulse);
        if (!IsGiant()) {
            FadeAimDots(1.0f, kDotFadeIn);
        }
    } else {
        mDragActive = false;
        FadeAimDots(0.0f, kDotFadeOut);
    }
    if (IsKind(GetUsedActor(), HandClass())) {
        UpdateHandAimOffset();
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleTouched(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
    return true;
}

bool OZZubbleActor::OnTouchEnded(OZInputEvent* event)
{
    if (event == nullptr || !mTouchCaptured || event->mTouchId != mCapturedTouchId) {
        return false;
    }
    mTouchCaptured = false;
    mCapturedTouchId = OZInputEvent::SyntheticTouchId;
    if (gpInputMgr != nullptr && gpInputMgr->GetFirstResponder() == this) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    // CancelAim has already undone the slow motion, the camera lock and the highlight, so there is
    // nothing left to finish for this touch.
    if (mIgnoreTouch) {
        return true;
    }
    ApplyMeshRotation();
    if (OZLevelScene* levelScene = LiveLevelScene()) {
        levelScene->LockCameraOffset(false);
    }
    if (OZActor* hand = IsKind(GetUsedActor(), HandClass()) ? GetUsedActor() : nullptr) {
        if (mpMesh != nullptr) {
            mpMesh->SetPosition(OZVector2());
        }
        // The hand swings again once the finger lets go: a placed hand wakes
        // its springy arm's end, any other hand its own body.
        if (OZHandActor* placed = dynamic_cast<OZHandActor*>(hand)) {
            placed->WakeBody();
        } else if (hand->GetPhysicsObject() != nullptr) {
            hand->GetPhysicsObject()->SetAwake(true);
        }
    }
    // This has to come before Release. In a two-player level it sets the gravity scale to 1, and
    // Release then sets it to 0 for the snap; in the other order the zubble would sink while it
    // snaps.
    SetAimSlowMotion(false);
    FadeOutHighlight();
    mAiming = false;
    if (mDragActive) {
        mTouchPoint = OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY));
        mDragActive = false;
        if (GetDragVector().LengthSquared() > kDragThreshold * kDragThreshold) {
            // Brings mAimPower and the mesh up to the last finger position first, because Release
            // starts the snap from mAimPower.
            UpdateAim();
            Release();
            FadeAimDots(0.0f, kDotFadeReleased);
        }
    } else {
        SetStretch(0.0f);
    }
    return true;
}

bool OZZubbleActor::OnTouchCancelled(OZInputEvent* event)
{
    if (event == nullptr || !mTouchCaptured || event->mTouchId != mCapturedTouchId) {
        return false;
    }
    mTouchCaptured = false;
    mCapturedTouchId = OZInputEvent::SyntheticTouchId;
    // A touch taken away mid-aim must not leave the game slowed and the zubble
    // aiming with no finger on it.
    if (mAiming) {
        CancelAim();
    }
    // CancelAim has just set this flag to swallow the rest of the touch, but the touch is already
    // over, so it is cleared again.
    mIgnoreTouch = false;
    return true;
}

// Points from the present finger position back to where the finger went down, so the launch goes
// against the pull. A finger moved from world (2, 1) to (1, 1) gives (1, 0), a launch to the
// right. Without a camera the result is in screen units instead of world units.
OZVector2 OZZubbleActor::GetDragVector() const
{
    OZCamera* camera = mpScene != nullptr ? mpScene->GetCamera() : nullptr;
    if (camera == nullptr) {
        return mTouchDownPoint - mTouchPoint;
    }
    const OZVector3 down = camera->ScreenToWorld(OZVector3(mTouchDownPoint.x, mTouchDownPoint.y, 0.0f));
    const OZVector3 now = camera->ScreenToWorld(OZVector3(mTouchPoint.x, mTouchPoint.y, 0.0f));
    return down.XY() - now.XY();
}

// Turns the drag into stretch, mesh angle and facing. Only the part beyond kDragThreshold counts,
// so the stretch starts at 0 instead of jumping when the threshold is crossed; at or below it the
// last aim is kept.
void OZZubbleActor::UpdateAim()
{
    const OZVector2 drag = GetDragVector();
    const float beyond = drag.Length() - kDragThreshold;
    if (beyond <= 0.0f) {
        return;
    }
    float power = std::min(beyond, kFullStretch) / kFullStretch;
    if (IsGiant()) {
        // A giant's stretch grows up to 4.5 units beyond the threshold and then holds. At 2.25
        // units the bracket gives 0.5, at 4.5 it gives 1, and the division by kFullStretch scales
        // that down.
        power = (beyond <= 4.5f ? beyond * (2.0f / 9.0f) : 1.0f) / kFullStretch;
    }
    mAimPower = power;
    SetStretch(power);

    const float angle = std::atan2(drag.y, drag.x);
    // The sign is turned because mesh rotations run clockwise while atan2 counts
    // counter-clockwise.
    mMeshRotation = OZAngle::FromRadians(-angle);
    // An angle of 90 degrees or more either way means aiming left. A drag of (-1, 0) gives pi,
    // which alone would show the mesh upside down, so it is also flipped vertically. The flip is
    // set only when the side changes.
    const bool flipped = std::fabs(angle) >= kPi * 0.5f;
    if (flipped != mFlipped) {
        mFlipped = flipped;
        if (mpMesh != nullptr) {
            mpMesh->GetTransform()->SetFlip(false, flipped, false);
        }
    }
    ApplyMeshRotation();
}

// Starts the snap rather than the launch: the mesh springs back from the aimed stretch to 0 while
// the body hangs still without gravity. UpdateSnap launches when the ease is done, and
// LaunchFromAim gives gravity back.
void OZZubbleActor::Release()
{
    mSpeedBurstTime = 0.0f;
    mSnapEase.mType = OZEaseType::EaseIn;
    mSnapEase.mCurve = OZEaseCurve::Quintic;
    mSnapEase.ChooseFunction();
    // The ease takes a start value and a change, not an end value, so -mAimPower brings the
    // stretch to 0. mAimPower may be cleared only after this line.
    mSnapEase.Start(mAimPower, -mAimPower, kSnapTime);
    mRetouchLock = kRetouchLock;
    mAimPower = 0.0f;
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetGravityScale(0.0f);
        body->SetLinearVelocity(OZVector2());
    }
}

// Drops a snap that has begun but not yet launched. Cutting the duration to 0 ends the ease
// without going through LaunchFromAim, so the gravity that Release switched off has to be restored
// here.
void OZZubbleActor::CancelLaunch()
{
    mRetouchLock = 0.0f;
    mSnapEase.mDuration = 0.0f;
    SetStretch(0.0f);
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetGravityScale(1.0f);
        body->SetLinearVelocity(OZVector2());
    }
}

// Undoes an aim while the finger may still be down. The touch stays captured and mIgnoreTouch
// swallows it until it ends, so the same finger cannot take up the aim again.
void OZZubbleActor::CancelAim()
{
    SetAimSlowMotion(false);
    FadeAimDots(0.0f, kDotFadeCancelled);
    SetStretch(0.0f);
    mIgnoreTouch = true;
    mAiming = false;
    if (OZLevelScene* levelScene = LiveLevelScene()) {
        levelScene->LockCameraOffset(false);
    }
    ApplyMeshRotation();
    FadeOutHighlight();
    if (mpMesh != nullptr) {
        mpMesh->SetPosition(OZVector2());
    }
}

// With one player the whole scene slows down. In a two-player level the time scale belongs to both
// players, so only this zubble's own gravity and speed are reduced. Switching off restores the
// gravity there but not the speed it had before.
void OZZubbleActor::SetAimSlowMotion(bool on)
{
    if (!IsTwoPlayer()) {
        if (OZLevelScene* levelScene = LiveLevelScene()) {
            levelScene->SetTimeScale(on ? kSlowMotionScale : 1.0f, 0.0f);
        }
        return;
    }
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetGravityScale(on ? kTwoPlayerAimGravity : 1.0f);
        if (on) {
            body->SetLinearVelocity(body->GetLinearVelocity() * kSlowMotionScale);
        }
    }
}

void OZZubbleActor::ComputeAimPath(const OZVector2& impulse)
{
    const OZVector2 velocity = impulse * kPathSpeedFactor;
    mAimPath.Resize(kAimDotCount);
    for (int k = 1; k <= kAimDotCount; ++k) {
        const float t = kAimDotStep * static_cast<float>(k);
        // The free-fall curve from the zubble's own position: velocity times t, plus half of
        // gravity times t squared on y. With velocity (2, 5), gravity -10 and t = 0.5 the dot sits
        // at (1, 1.25). Sideways gravity is not counted.
        mAimPath[k - 1] = OZVector2(t * velocity.x, t * velocity.y + t * (t * 0.5f) * mGravity.y);
    }
    PlaceAimDots();
}

void OZZubbleActor::PlaceAimDots()
{
    for (size_t i = 0; i < mAimDots.Size() && i < mAimPath.Size(); ++i) {
        mAimDots[i]->SetPosition(mAimPath[i]);
    }
}

void OZZubbleActor::FadeAimDots(float alpha, float seconds)
{
    // The first dot is read because its share of the offset in UpdateAimDotAlpha is 0, so its
    // alpha is the last ease value. A fade that interrupts another one thus goes on from there
    // without a jump.
    const float from = mAimDots.IsEmpty() ? 0.0f : mAimDots[0]->GetAlpha();
    mAimDotEase.Start(from, alpha - from, seconds);
}

void OZZubbleActor::UpdateAimDotAlpha()
{
    if (mAimDotEase.IsFinished()) {
        return;
    }
    const float value = mAimDotEase.Update(false);
    for (size_t i = 0; i < mAimDots.Size(); ++i) {
        // Each dot is fainter than the one before it by 1 / kAimDotCount. At a value of 1 the
        // first dot is opaque and the row thins out; at 0.5 the first shows at 0.5 and the second
        // half of the row is clamped to 0.
        const float alpha = value - static_cast<float>(i) / static_cast<float>(kAimDotCount);
        mAimDots[i]->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    }
}

// Lets the mesh follow the finger while a hand holds the zubble, but no further than
// kDragThreshold from its place. Only the mesh moves; the body stays, and the end or cancelling of
// the touch puts the mesh back. A drag of zero length takes the first branch, so nothing is
// divided by 0.
void OZZubbleActor::UpdateHandAimOffset()
{
    if (!mAiming || mpMesh == nullptr) {
        return;
    }
    const OZVector2 drag = GetDragVector();
    if (drag.LengthSquared() < kDragThreshold * kDragThreshold) {
        // Follows the finger: the world touch point minus the world touch-down point.
        mpMesh->SetPosition(-drag);
    } else {
        mpMesh->SetPosition(drag / drag.Length() * -kDragThreshold);
    }
}

void OZZubbleActor::FadeInHighlight()
{
    if (mpHighlight == nullptr) {
        return;
    }
    // The second argument is the change. From the idle alpha 0.5 it is 0.5, ending at 1; for a
    // scale of 1 below it is 0.8, ending at 1.8.
    mHighlightAlphaEase.Start(mpHighlight->GetAlpha(), 1.0f - mpHighlight->GetAlpha(), kHighlightFade);
    const float scale = mpHighlight->GetScale().x;
    mHighlightScaleEase.Start(scale, kHighlightScale - scale, kHighlightFade);
}

void OZZubbleActor::FadeOutHighlight()
{
    if (mpHighlight == nullptr) {
        return;
    }
    mHighlightAlphaEase.Start(mpHighlight->GetAlpha(), kHighlightIdleAlpha - mpHighlight->GetAlpha(), kHighlightFade);
    const float scale = mpHighlight->GetScale().x;
    mHighlightScaleEase.Start(scale, 1.0f - scale, kHighlightFade);
}

// Detaching does not delete the highlight; the zubble keeps the pointer for a later call and the
// destructor handles a detached one. On attaching, scale and alpha go back to their idle values,
// as a fade may have been cut short.
void OZZubbleActor::ShowTouchHighlight(bool on)
{
    if (mpHighlight == nullptr) {
        return;
    }
    const bool attached = mpHighlight->GetParent() == this;
    if (on && !attached) {
        mpHighlight->SetScale(1.0f);
        mpHighlight->SetAlpha(kHighlightIdleAlpha);
        AddChild(mpHighlight);
    } else if (!on && attached) {
        RemoveChild(mpHighlight);
    }
}

void OZZubbleActor::SetFacing(bool left)
{
    mMeshRotation = OZAngle::FromRadians(left ? kPi : 0.0f);
    mFlipped = left;
    if (mpMesh != nullptr) {
        mpMesh->GetTransform()->SetFlip(false, left, false);
    }
    ApplyMeshRotation();
}

void OZZubbleActor::SetStretch(float power)
{
    if (mpStretchAnim != nullptr) {
        mpStretchAnim->SetNormalizedTime(power);
    }
}

void OZZubbleActor::ApplyMeshRotation()
{
    if (mpMesh != nullptr) {
        mpMesh->SetRotation(mMeshRotation);
    }
}

// Update.

OZPhysicsObject* OZZubbleActor::DynamicBody() const
{
    // Null also for a body that is not in the physics world or is kinematic, so the speed cap and
    // the damping leave the speed set by a rail pull alone.
    OZPhysicsObject* body = GetPhysicsObject();
    return body != nullptr && body->GetBody() != nullptr && body->GetBodyType() == OZPhysicsObjectDef::Dynamic
               ? body
               : nullptr;
}

// Runs one frame in a fixed order: timers and speed limits first, then the actor base, which makes
// the actor follow its body, then what depends on the new position, and last the aim, rolling and
// fades.
void OZZubbleActor::Update()
{
    const float dt = GameDelta();
    UpdatePowerUpTimers(dt);
    if (mSpeedBurstTime > 0.0f) {
        mSpeedBurstTime -= dt;
    }
    UpdateFlash(dt);
    if (mBumpCooldown > 0.0f) {
        mBumpCooldown -= dt;
    }
    CapSpeed();
    UpdateDamping(dt);

    CarryBodyAlong();
    // Taken after CarryBodyAlong, so a move made by level code since the last frame does not count
    // as speed in the kinematic case below.
    const OZVector2 before = GetWorldPosition();
    OZActor::Update();
    if (const OZPhysicsObject* current = GetPhysicsObject()) {
        mFollowedPosition = current->GetPosition();
    }
    if (mPulling) {
        UpdateRailPull(dt);
    }
    OZPhysicsObject* body = GetPhysicsObject();
    if (body != nullptr && body->GetBodyType() == OZPhysicsObjectDef::Kinematic && dt > 0.0f) {
        // CapSpeed skips a kinematic body, so its speed is worked out from the distance covered.
        // The dt test above avoids dividing by 0 while play stands still.
        mLastVelocity = (GetWorldPosition() - before) / dt;
    }

    UpdateHitLock(dt);
    // Stops at exactly 0, which OnTouchBegan relies on: it compares the lock with 0 and would
    // refuse touches on a negative rest.
    mRetouchLock = std::max(0.0f, mRetouchLock - dt);
    UpdateDust(dt);
    UpdateSnap();
    // The snap and the aim both set the stretch, so the aim waits until the snap is over.
    if (mAiming && mSnapEase.IsFinished()) {
        UpdateAim();
    }
    UpdateRolling(dt);
    UpdateSlowTrail(dt);
    UpdateAimDotAlpha();
    if (mpHighlight != nullptr && !mHighlightAlphaEase.IsFinished()) {
        mpHighlight->SetAlpha(mHighlightAlphaEase.Update(false));
    }
    if (mpHighlight != nullptr && !mHighlightScaleEase.IsFinished()) {
        mpHighlight->SetScale(mHighlightScaleEase.Update(false));
    }
    UpdateBubbleTrail();
}

void OZZubbleActor::CarryBodyAlong()
{
    OZPhysicsObject* body = GetPhysicsObject();
    if (body == nullptr || body->GetBody() == nullptr) {
        return;
    }
    // Level code that moves the zubble (a used actor, a teleport, a test) moves
    // the actor; the body, which the actor otherwise follows, goes with it.
    const OZVector2 position = GetWorldPosition();
    // mFollowedPosition is the body position taken after the last actor update, so any difference
    // means that somebody else has moved the actor since.
    if (position != mFollowedPosition) {
        body->SetPosition(position);
        mFollowedPosition = position;
    }
}

void OZZubbleActor::CapSpeed()
{
    OZPhysicsObject* body = DynamicBody();
    if (body == nullptr) {
        return;
    }
    const OZVector2 velocity = body->GetLinearVelocity();
    mLastVelocity = velocity;
    const float speed = velocity.Length();
    // Cuts speeds above kMaxSpeed and, during a speed burst, also raises slower ones to it. A body
    // at rest is left alone because it has no direction to speed up in and the division would
    // fail.
    if (speed > kMaxSpeed || (speed > 0.0f && speed < kMaxSpeed && mSpeedBurstTime > 0.0f)) {
        body->SetLinearVelocity(velocity / speed * kMaxSpeed);
    }
}

void OZZubbleActor::UpdateDamping(float dt)
{
    // While a level actor is in use the remaining damping time does not run down, so it goes on
    // after the zubble leaves. The owed steps are dropped.
    if (mDampingTime <= 0.0f || IsInBehavior(OZZubbleBhvName::Use())) {
        mDampingOwed = 0.0;
        return;
    }
    // The loss is 2 % of the speed per sixtieth of a second of play (less in
    // slow motion), taken in whole steps the way the physics takes its own: a
    // frame of 1/60 s takes one step, a slow frame several, a fast one may take
    // none. The grass then holds the zubble back as much at any frame rate.
    const float scale = TimeScale();
    if (scale > 0.0f && dt > 0.0f && std::isfinite(dt)) {
        mDampingOwed += static_cast<double>(dt) / (static_cast<double>(scale) * kDampingStep);
    }
    int steps = 0;
    // Rounds to the nearest whole step and carries the rest, which may go down to -0.5. At scale 1
    // a frame of 1/30 s owes 2 steps and leaves 0.98 * 0.98 = 0.9604 of the speed; a frame of
    // 1/240 s owes 0.25 and takes a step about every fourth frame.
    while (mDampingOwed >= 0.5 && steps < kMaxDampingSteps) {
        mLastVelocity *= 1.0f - kDampingPerFrame * scale;
        mDampingOwed -= 1.0;
        ++steps;
    }
    // After a very long frame the rest is dropped, so the following frames do not go on braking
    // for it.
    if (steps == kMaxDampingSteps) {
        mDampingOwed = 0.0;
    }
    if (steps > 0) {
        if (OZPhysicsObject* body = DynamicBody()) {
            body->SetLinearVelocity(mLastVelocity);
        }
    }
    mDampingTime -= dt;
}

// Speeds the zubble up along its present direction until it has gone past the rail's point. The
// direction is the one PullToRail chose and is not corrected, so a rail that moves meanwhile is
// not chased.
void OZZubbleActor::UpdateRailPull(float dt)
{
    OZPhysicsObject* body = GetPhysicsObject();
    if (body == nullptr) {
        mpPullTarget = nullptr;
        mPulling = false;
        return;
    }
    if (mpPullTarget.Get() == nullptr) {
        // The rail went away during the pull: the zubble falls free again.
        EndRailPull(body);
        body->SetBodyType(OZPhysicsObjectDef::Dynamic);
        return;
    }
    const OZVector2 target = RailPointOf(mpPullTarget, 0.0f);
    const OZVector2 velocity = body->GetLinearVelocity();
    const OZVector2 u = velocity.GetNormalized();
    const OZVector2 w = (target - GetWorldPosition()).GetNormalized();
    // Passed means that on either axis the motion and the way to the target have opposite signs.
    // Moving right with the target now to the left is enough. This also catches a frame that jumps
    // over the point, where a distance test could miss it.
    const bool passed = (u.x > 0.0f && w.x < 0.0f) || (u.x < 0.0f && w.x > 0.0f) || (u.y > 0.0f && w.y < 0.0f) ||
                        (u.y < 0.0f && w.y > 0.0f);
    if (!passed) {
        body->SetLinearVelocity(velocity + u * (kRailPullAcceleration * dt));
        return;
    }
    // The body type stays as PullToRail set it. With collisions on and mPulling cleared,
    // OnCollision can attach the zubble to the rail again.
    EndRailPull(body);
}

void OZZubbleActor::EndRailPull(OZPhysicsObject* body)
{
    if (mpMesh != nullptr) {
        mpMesh->SetDepth(0.0f);
    }
    body->SetCollisionsDisabled(false);
    body->SetGravityScale(1.0f);
    mRetouchLock = 0.0f;
    mpPullTarget = nullptr;
    mPulling = false;
}

void OZZubbleActor::UpdateDust(float dt)
{
    if (mDustCooldown <= 0.0f) {
        return;
    }
    // Leaves a cloud in each frame of the cooldown while the zubble has touched a surface since
    // its last launch. The 0.1 s set by OnBeginContact is within the 0.2 limit and gives the
    // smaller cloud.
    if (mTouchedSurface) {
        SpawnEffect(mDustCooldown <= 0.2f ? "DustCloudSmaller" : "DustCloud", -1.0f);
    }
    mDustCooldown -= dt;
}

void OZZubbleActor::UpdateSnap()
{
    if (mSnapEase.IsFinished()) {
        return;
    }
    SetStretch(mSnapEase.Update(true));
    // The launch belongs to the frame in which the ease ends. On later frames the early return
    // above keeps it from firing again.
    if (mSnapEase.IsFinished()) {
        LaunchFromAim();
    }
}

// Launches along the drag kept from the released touch. The drag (3, 4) has length 5 and becomes
// (0.6, 0.8) times the impulse, so its length does not affect the speed. Gravity is restored
// before the length test, so a zubble that cannot launch still falls.
void OZZubbleActor::LaunchFromAim()
{
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetGravityScale(1.0f);
    }
    const OZVector2 drag = GetDragVector();
    const float length = drag.Length();
    if (length <= 0.0f) {
        return;
    }
    const float impulse = IsGiant() ? kGiantLaunchImpulse : kLaunchImpulse;
    Launch(drag / length * impulse, OZVector2());
    if (mInWater && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("Splash");
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleLaunched(), new OZMessageData(this));
    }
}

void OZZubbleActor::UpdateRolling(float dt)
{
    // Leaves the mesh angle alone while the aim or the snap owns it, or while a hand, head node or
    // circuit node holds the zubble.
    if (mAiming || !mSnapEase.IsFinished() || IsHeldByHand() || IsOnHeadNode() || IsOnCircuitNode()) {
        return;
    }
    float speed = mLastVelocity.x;
    if (mRollFromSaved) {
        speed = mSavedRollSpeed;
    } else if (!mStickyContacts.IsEmpty()) {
        // On a sticky surface the roll follows the motion along that surface. The normal (1, 0)
        // gives 90 degrees and uses the y speed, (-1, 0) gives -90 and uses it reversed, and (0,
        // 1) gives 0 and reverses the x speed. The normal (0, -1) gives 180, matches no case and
        // keeps the x speed, as on a floor.
        const float a = mContactAngle;
        if (a >= -135.0f && a < -45.0f) {
            speed = -mLastVelocity.y;
        } else if (a >= -45.0f && a < 45.0f) {
            speed = -mLastVelocity.x;
        } else if (a >= 45.0f && a <= 135.0f) {
            speed = mLastVelocity.y;
        }
    }
    mSavedRollSpeed = speed;
    const bool giant = IsGiant();
    const float limit = giant ? 0.15f : 0.3f;
    // The turn for this frame in radians, limited so that a fast zubble or a slow frame does not
    // spin the mesh wildly. At speed 4 and 0.02 s it is about 0.25; at speed 6 it would be 0.38
    // and is cut to 0.3. A giant turns a quarter as much.
    const float step = std::clamp(speed * (giant ? kPi / 4.0f : kPi) * dt, -limit, limit);
    if (!(mRollInhibited && mTouchedSurface)) {
        mMeshRotation = OZAngle::FromRadians(mMeshRotation.GetRadians() + step);
    }
    ApplyMeshRotation();
}

void OZZubbleActor::UpdateBubbleTrail()
{
    if (mpBubbleTrail == nullptr) {
        return;
    }
    if (mInWater && mLastVelocity.Length() > 3.0f) {
        mpBubbleTrail->Start();
    } else {
        mpBubbleTrail->StopSpawning();
    }
}

void OZZubbleActor::SpawnEffect(const char* name, float depth)
{
    if (mpScene == nullptr) {
        return;
    }
    const OZVector3 position(mDustPosition.x, mDustPosition.y, 0.0f);
    OZParticleEffectActor* effect = mpScene->SpawnParticleEffect(name, position, OZAngle(), false, depth);
    if (effect != nullptr) {
        effect->SetScale2D(GetScale().XY());
    }
}

OZVector2 OZZubbleActor::DustPosition()
{
    return GetWorldPosition() + mContactNormal * 0.2f;
}

// Contacts.

void OZZubbleActor::OnBeginContact(b2Contact* contact, const OZVector2& normal, OZPhysicsObject* other)
{
    mContactNormal = normal;
    mRollFromSaved = false;
    OZActor* otherActor = ActorOf(other);
    const int otherGroup = FirstFixtureGroup(other);
    if (otherGroup == -1 && IsKind(otherActor, ObstacleClass()) && IsStickyObstacle(otherActor)) {
        // Contacts are kept as a set because several sticky obstacles can be touched at once, and
        // the zubble counts as stuck until the last one ends. The angle is that of the newest
        // contact, measured from the y axis, as UpdateRolling expects.
        mStickyContacts.Set(contact, true);
        mContactAngle = std::atan2(normal.x, normal.y) * kRadiansToDegrees;
    }
    if (OZLevelScene* levelScene = IsGiant() ? LiveLevelScene() : nullptr) {
        levelScene->ShakeCamera();
    }
    mDustPosition = DustPosition();
    // Both zubbles may report the same bump. Setting the cooldown on this one and, below, on the
    // other lets the first report do the work and the second one pass.
    if (otherGroup == kPhysicsGroup && mBumpCooldown <= 0.0f) {
        mBumpCooldown = kBumpCooldown;
        if (OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(otherActor)) {
            OZPhysicsObject* mine = GetPhysicsObject();
            OZPhysicsObject* theirs = zubble->GetPhysicsObject();
            const OZVector2 myVelocity = mine != nullptr ? mine->GetLinearVelocity() : OZVector2();
            const OZVector2 theirVelocity = theirs != nullptr ? theirs->GetLinearVelocity() : OZVector2();
            // The faster zubble hops: it keeps its sideways speed, loses its vertical speed and
            // gets an upward push of 1.5. With equal speeds the other one is chosen, and at a
            // speed of 1 or less nobody hops, though the effect and sound still play.
            OZZubbleActor* faster = myVelocity.Length() > theirVelocity.Length() ? this : zubble;
            const OZVector2 fasterVelocity = faster == this ? myVelocity : theirVelocity;
            if (fasterVelocity.Length() > 1.0f) {
                faster->Launch(OZVector2(0.0f, 1.5f), OZVector2(fasterVelocity.x, 0.0f));
            }
            SpawnEffect("BombBlast", -3.0f);
            if (gpSoundMgr != nullptr) {
                gpSoundMgr->PlayEffect("ZubbleStrike");
            }
            zubble->mBumpCooldown = kBumpCooldown;
        }
    }
    // Tested before mTouchedSurface is set below, so the large cloud marks the first contact after
    // a launch and not each new contact while rolling.
    if (mDustCooldown <= 0.0f && !mTouchedSurface) {
        SpawnEffect("DustCloud", -1.0f);
        mDustCooldown = kDustCooldown;
    }
    mTouchedSurface = true;
}

void OZZubbleActor::OnEndContact(b2Contact* contact, OZPhysicsObject* other)
{
    (void)other;
    if (!mStickyContacts.Contains(contact)) {
        return;
    }
    // Contact pointers belong to the physics world and are valid only while the contact lasts, so
    // the key has to go as soon as it ends.
    mStickyContacts.Remove(contact);
    // Launch clears mTouchedSurface, so this is the case of a zubble flung off a sticky surface.
    // It keeps the roll speed it had there instead of jumping to one taken from its x speed, until
    // the next contact.
    if (mStickyContacts.IsEmpty() && !mTouchedSurface) {
        mRollFromSaved = true;
    }
}

// Behaviours.

bool OZZubbleActor::IsInBehavior(const OZHashKey& key) const
{
    const OZBehavior* current = GetCurrentBehavior();
    return (current != nullptr ? current->GetKey() : OZHashKey::Null) == key;
}

OZActor* OZZubbleActor::GetUsedActor() const
{
    // The use behaviour is asked only while it is the current one, so an actor it still remembers
    // from earlier is not taken for one in use.
    return mpUseBehavior != nullptr && IsInBehavior(OZZubbleBhvName::Use()) ? mpUseBehavior->GetUsedActor() : nullptr;
}

bool OZZubbleActor::IsHeldByHand() const
{
    return IsKind(GetUsedActor(), HandClass());
}

bool OZZubbleActor::IsOnHeadNode() const
{
    return IsKind(GetUsedActor(), HeadNodeClass());
}

bool OZZubbleActor::IsOnCircuitNode() const
{
    return IsKind(GetUsedActor(), CircuitNodeClass());
}

// The velocity replaces the body's present one and the impulse is added on top. Clearing
// mTouchedSurface lets the next contact raise dust again.
void OZZubbleActor::Launch(const OZVector2& impulse, const OZVector2& velocity)
{
    if (IsInBehavior(OZZubbleBhvName::Fly()) || IsInBehavior(OZZubbleBhvName::Dead())) {
        if (OZPhysicsObject* body = GetPhysicsObject()) {
            body->SetLinearVelocity(velocity);
            body->ApplyImpulse(impulse);
        }
        mTouchedSurface = false;
        mRollFromSaved = false;
        return;
    }
    if (mpFlyBehavior == nullptr) {
        return;
    }
    // The launch must be stored before the switch, so that it is already there when the fly
    // behaviour starts.
    mpFlyBehavior->SetPendingLaunch(impulse, velocity);
    SetBehaviorByKey(OZZubbleBhvName::Fly());
}

// Picks the velocity that covers the offset in the given time under gravity: offset / time minus
// half of gravity times time. For offset (2, 1), 1 s and gravity -10 it is (2, 6), and after 1 s
// the height is 6 - 5 = 1. A time of 0 or less does nothing.
void OZZubbleActor::LaunchToward(const OZVector2& offset, float time)
{
    if (time <= 0.0f) {
        return;
    }
    SetBehaviorByKey(OZZubbleBhvName::Fly());
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetLinearVelocity(OZVector2(offset.x / time, offset.y / time - time * 0.5f * mGravity.y));
    }
}

// Throws the zubble back against its motion. With impulse.x 1 and limit.x 2, a speed of 3 gives
// velocity -2 and push -1, and a speed of -3 gives velocity 2 and push 1. limit.x must not be
// negative, since std::clamp needs its bounds in order; limit.y is not used.
void OZZubbleActor::KnockBack(const OZVector2& impulse, const OZVector2& limit)
{
    OZPhysicsObject* body = GetPhysicsObject();
    const OZVector2 v = body != nullptr ? body->GetLinearVelocity() : OZVector2();
    const OZVector2 velocity(std::clamp(-v.x, -limit.x, limit.x), 0.0f);
    OZVector2 push(v.x <= impulse.x ? impulse.x : -impulse.x, impulse.y);
    if (IsGiant()) {
        push *= kKnockBackGiantFactor;
    }
    Launch(push, velocity);
}

void OZZubbleActor::OnCollision(const OZCollisionInfo& info)
{
    if (info.mpOther == nullptr || !info.mpOther->IsActorCollider()) {
        return;
    }
    OZActor* other = dynamic_cast<OZActor*>(info.mpOther);
    if (other == nullptr || other == this) {
        return;
    }
    OZBehavior* current = GetCurrentBehavior();
    const bool locked = current != nullptr && current->IsLocked();
    // Attaching is tried first and interaction is the fallback. A giant, a zubble with a locked
    // behaviour, one already using an actor and one being pulled to a rail do not attach; the pull
    // also rules out interaction.
    if (!IsGiant() && !locked && other->IsAttachable() && other->CanAttach(this) &&
        !IsInBehavior(OZZubbleBhvName::Use()) && mpUseBehavior != nullptr && mpUseBehavior->CanReattach(other) &&
        !mPulling) {
        // A hand or a circuit node can be grabbed in the middle of an aim and the aim goes on,
        // with the mesh offset brought up to date for a hand. Any other attachable actor ends the
        // aim.
        if (IsKind(other, HandClass())) {
            UpdateHandAimOffset();
        } else if (!IsKind(other, CircuitNodeClass()) && mAiming) {
            CancelAim();
        }
        // The actor is handed over before the switch, so the use behaviour has it from the start.
        mpUseBehavior->SetUsedActor(other);
        SetBehaviorByKey(OZZubbleBhvName::Use());
        return;
    }
    if (!mPulling && other->CanInteract(this)) {
        if (mAiming && IsKind(other, SpringClass())) {
            CancelAim();
        }
        other->OnInteract(this);
    }
}

void OZZubbleActor::OnReportToPosition(const OZCallbackData* data)
{
    // The cast is unchecked, so whoever posts this message must have an OZActor as its sender.
    OZActor* rail = data != nullptr ? static_cast<OZActor*>(data->mpSender) : nullptr;
    if (rail != nullptr) {
        PullToRail(rail);
    }
}

// Takes the zubble out of whatever it is doing and sends it straight to the rail at full speed,
// ignoring collisions and gravity. UpdateRailPull carries the motion on and EndRailPull undoes the
// switches. A pull already running is not replaced.
void OZZubbleActor::PullToRail(OZActor* rail)
{
    if (rail == nullptr || mPulling) {
        return;
    }
    // A giant cannot attach in OnCollision, so it would reach the rail without being able to hold
    // on to it.
    StopPowerUp(Giant);
    mDampingTime = 0.0f;
    if (IsInBehavior(OZZubbleBhvName::Use())) {
        if (GetUsedActor() == rail) {
            return;
        }
        SetBehaviorByKey(OZZubbleBhvName::Fly());
    }
    // A pending snap and an aim are cancelled before the body is set up for the pull, because both
    // cancels may set the gravity scale back to 1 and CancelLaunch also stops the body.
    if (!mSnapEase.IsFinished()) {
        CancelLaunch();
    }
    if (mAiming) {
        CancelAim();
    }
    mpPullTarget = rail;
    mPulling = true;
    const OZVector2 offset = RailPointOf(rail, 0.0f) - GetWorldPosition();
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetCollisionsDisabled(true);
        body->SetGravityScale(0.0f);
        body->SetBodyType(OZPhysicsObjectDef::Kinematic);
        const float length = offset.Length();
        body->SetLinearVelocity(length > 0.0f ? offset / length * kMaxSpeed : OZVector2());
    }
    mRetouchLock = kRetouchLockDuringPull;
    if (mpMesh != nullptr) {
        mpMesh->SetDepth(kRailPullMeshDepth);
    }
    // Turns the zubble to face along the pull. The angle is negated because rotations run
    // clockwise, as in UpdateAim.
    SetRotation(OZAngle::FromRadians(-offset.GetAngle().GetRadians()));
    if (mpScene != nullptr) {
        OZActorAnimation* squeeze = new OZActorAnimation();
        squeeze->AddChannel<OZVector2, OZActor>(OZHashKey("Scale"), &OZActor::SetScale2D, OZVector2(1.0f, 1.0f));
        squeeze->AddKey<OZVector2>(OZHashKey("Scale"), OZVector2(1.3f, 0.8f), 0.25f);
        PlayAnimation(OZHashKey("Squeeze"), squeeze, false);
    }
}

// Level actors' setters and power-ups.

void OZZubbleActor::SetInWater(bool inWater)
{
    mInWater = inWater;
    if (inWater) {
        if (mpBubbleTrail != nullptr) {
            mpBubbleTrail->Start();
        }
        // Entering water puts the flame power-up out. The trail started here is only a beginning:
        // UpdateBubbleTrail stops it again while the speed is 3 or less.
        StopPowerUp(Flame);
    } else if (mpBubbleTrail != nullptr) {
        mpBubbleTrail->StopSpawning();
    }
}

void OZZubbleActor::SetHidden(bool hidden)
{
    mHidden = hidden;
    UpdateShadowDark();
    if (mpSparkles == nullptr) {
        return;
    }
    if (hidden) {
        mpSparkles->Stop();
    } else {
        mpSparkles->StartAtTime(0.0f);
    }
}

void OZZubbleActor::SetInPipe(bool inPipe)
{
    SetHidden(inPipe);
    if (mpMesh != nullptr) {
        mpMesh->SetDepth(inPipe ? kPipeMeshDepth : kTwoPlayerMeshDepth);
    }
}

float OZZubbleActor::GetPowerUpTime(int powerUp) const
{
    // An index outside the range reads as no time left instead of reading past the array.
    return powerUp >= 0 && powerUp < kPowerUpCount ? mPowerUpTimers[powerUp] : 0.0f;
}

// The normal body sits in the spare slot while the giant one is current, and the other way round,
// so callers that need a particular body ask here rather than use GetPhysicsObject().
OZPhysicsObject* OZZubbleActor::GetNormalBody() const
{
    return mGiantBodyCurrent ? mpSpareBody.get() : GetPhysicsObject();
}

OZPhysicsObject* OZZubbleActor::GetGiantBody() const
{
    return mGiantBodyCurrent ? GetPhysicsObject() : mpSpareBody.get();
}

// Messages.

void OZZubbleActor::OnLevelStarted(const OZCallbackData* /*data*/)
{
    mTouchBlocked = false;
}

void OZZubbleActor::OnLevelCompleted(const OZCallbackData* /*data*/)
{
    // The loops would play on over the result screens.
    StopLoop(mMagnetLoopId);
    StopLoop(mBurningLoopId);
}

void OZZubbleActor::OnLevelSettingChanged(const OZCallbackData* /*data*/)
{
    UpdateShadowDark();
}

void OZZubbleActor::UpdateShadowDark()
{
    if (mpShadow == nullptr) {
        return;
    }
    const OZLevelScene* levelScene = LiveLevelScene();
    // Without a level scene the setting counts as not outside, and the shadow is then dark only
    // for a hidden zubble.
    const bool outside = levelScene != nullptr && levelScene->GetSetting() == OZLevelSetting::Outside;
    mpShadow->SetDark(mHidden || outside);
}

void OZZubbleActor::UpdateShadowPosition()
{
    if (mpShadow == nullptr || mFreezeShadow) {
        return;
    }
    OZActor* hand = IsHeldByHand() ? GetUsedActor() : nullptr;
    OZVector2 position = GetWorldPosition();
    if (hand != nullptr) {
        // (0, 0.5) turned by the hand's rotation, which turns clockwise.
        const float angle = hand->GetWorldRotation().GetRadians();
        // At rotation 0 the offset is (0, 0.5), straight above the hand; after a quarter turn it
        // is (0.5, 0), to its right.
        position = hand->GetWorldPosition() +
                   OZVector2(kHandShadowOffset * std::sin(angle), kHandShadowOffset * std::cos(angle));
    }
    mpShadow->SetPosition(position);
    mpShadow->SetPivot(position);
}

// While a hand holds the zubble the hand's position stands in for the zubble's own.
OZVector2 OZZubbleActor::GetTargetPoint()
{
    OZActor* hand = IsHeldByHand() ? GetUsedActor() : nullptr;
    return hand != nullptr ? hand->GetWorldPosition() : GetWorldPosition();
}
