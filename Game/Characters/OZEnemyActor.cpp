/*
 * Assembles an enemy from a skeleton, a breakable head, a solid body and clothing on its nodes,
 * and a skin texture painted at run time. LoadFromInfo has to come first, since it makes the
 * skeleton that OnAddedToScene builds on. Behaviours choose what the enemy does and use the sight,
 * aiming, walking and animation helpers here. Hits on the head arrive through the breakable's
 * delegate calls and hits on the body through OnPreSolve. Deaths go through BeginDeath, which
 * marks the enemy dead at once and leaves the rest to Die in a scene callback.
 */
#include "Game/Characters/OZEnemyActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Code/Data/OZValue.h"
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
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Characters/OZEnemyBhv.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Level/OZZubbleSceneActor.h"

#include <algorithm>
#include <cmath>

namespace {

// These three hooks are shared by all enemies and stay null until set. The drop and weapon hooks
// are tested before each call, so without them an enemy dies without a drop and its weapon spawner
// doesn't fire.
OZEnemyActor::Shatter sShatter = nullptr;
OZEnemyActor::DropRequest sDropRequest = nullptr;
OZEnemyActor::WeaponSpawn sWeaponSpawn = nullptr;

constexpr float kRadiansToDegrees = 57.295776f;
/// Head-look: degrees of the turn range; a look or aim facing Left starts at
/// the angle.
constexpr float kHeadLookRange = 140.0f;
constexpr float kLeftLookStart = 110.0f;
/// Path rays: their length, the wall distances (squared) and the floor probe.
constexpr float kRayLength = 100.0f;
constexpr float kNearWall2 = 1.35f * 1.35f;
constexpr float kWall2 = 0.45f * 0.45f;
// How far ahead of the enemy the downward ray starts, so that a step or ledge is noticed before
// the enemy stands on it.
constexpr float kFloorProbe = 0.45f;
/// The sight rays of the wide test start this far ahead of the head.
constexpr float kWideOffset = 0.5f;
/// Shadow depth offset and the raise of its point (a quarter of the height).
constexpr float kShadowDepthOffset = -10.0f;

// Classes of the actors the enemy tells apart, by their class keys.
OZ_NAME_KEY(ObstacleClass, "OZObstacleActor")
OZ_NAME_KEY(WheelClass, "OZWheelActor")
OZ_NAME_KEY(PickupClass, "OZPickupActor")
OZ_NAME_KEY(LaserClass, "OZLaserActor")
OZ_NAME_KEY(CaboneClass, "OZCabone")
OZ_NAME_KEY(ConmanClass, "OZConman")
OZ_NAME_KEY(FrankClass, "OZFrank")
OZ_NAME_KEY(SpawnerClass, "OZSpawnerActor")

bool IsKind(const OZActor* actor, const OZHashKey& classKey)
{
    return actor != nullptr && actor->IsKindOf(classKey);
}

OZActor* OwnerOf(const OZPhysicsObject* object)
{
    // The owner is whoever receives the object's contacts, which need not be the actor carrying
    // it: the enemy's solid part names the enemy itself as its delegate.
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

float SpeedOf(const OZActor* actor)
{
    const OZPhysicsObject* body = actor != nullptr ? actor->GetPhysicsObject() : nullptr;
    return body != nullptr ? body->GetLinearVelocity().Length() : 0.0f;
}

unsigned BreakCategoryOf(const OZActor* actor)
{
    const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(actor);
    return level != nullptr ? level->GetBreakCategory() : 0;
}

OZRectArea* CentredRect(float width, float height)
{
    return new OZRectArea(OZVector2(-width * 0.5f, -height * 0.5f), OZSize(width, height));
}

void PlaySound(const OZString& name)
{
    // An empty name and the text "None" both mean silence.
    if (!name.empty() && name != "None" && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

float DeltaTime()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
}

/// The death's hitter, kept across the scene timer: forgotten when deleted.
class OZDeathData : public OZCallbackData {
public:
    explicit OZDeathData(OZActor* hitter) : mHitter(hitter) {}
    OZActorRef<OZActor> mHitter;
};

/// Texels of the skin target's side at content scale 1.
constexpr float kSkinSide = 256.0f;
/// Texels per unit of a texture item's child offsets.
constexpr float kSkinUnit = 80.0f;
// Indexed by mesh node, in texels at content scale 1; PaintSkin multiplies the point by the
// content scale before drawing.
const OZVector2 kSkinPoints[30] = {
    {43, 195},  {222, 100}, {170, 165}, {222, 175}, {157, 236}, {179, 100}, {170, 165}, {179, 176},
    {170, 165}, {84, 236},  {170, 165}, {170, 165}, {121, 143}, {170, 165}, {35, 39},   {98, 20},
    {170, 165}, {93, 54},   {144, 56},  {170, 165}, {219, 57},  {170, 165}, {170, 165}, {170, 165},
    {177, 21},  {170, 165}, {170, 165}, {170, 165}, {144, 56},  {170, 165},
};

} // namespace

OZVector2 OZEnemyActor::GetSkinPoint(int node)
{
    // A node outside 0 to 29 gives the zero point, so its item is painted around the texture's
    // corner rather than read past the table.
    return node >= 0 && node < 30 ? kSkinPoints[node] : OZVector2();
}

void OZEnemyActor::SetShatter(Shatter shatter)
{
    sShatter = shatter;
}

OZEnemyActor::Shatter OZEnemyActor::GetShatter()
{
    return sShatter;
}

void OZEnemyActor::SetDropRequest(DropRequest request)
{
    sDropRequest = request;
}

void OZEnemyActor::SetWeaponSpawn(WeaponSpawn spawn)
{
    sWeaponSpawn = spawn;
}

// The attack key starts as Invalid and gets its real value in LoadFromInfo, once the attack type
// is known.
OZEnemyActor::OZEnemyActor() : mDefaultBhvKey(OZEnemyBhvName::Patrol()), mAttackBhvKey(OZEnemyBhvName::Invalid())
{
    mClassKey = OZClassKeyOf<OZEnemyActor>();
    BuildBehaviors();
    SetFlag(CanInteractFlag, true);
    mRayGroups.Append(-1);
    MakeSkinTarget();
}

OZEnemyActor::OZEnemyActor(const OZEnemyActor& source)
    : OZLevelActor(source), OZBreakableActor::Delegate(source), mFacing(source.mFacing),
      mWantedFacing(source.mWantedFacing), mEnemyType(source.mEnemyType), mSwapDirAfterIdle(source.mSwapDirAfterIdle),
      mAlertTime(source.mAlertTime), mIdleTime(source.mIdleTime), mPatrolVertTolerance(source.mPatrolVertTolerance),
      mResizeMesh(source.mResizeMesh), mAttackType(source.mAttackType), mHitpoints(source.mHitpoints),
      mColor(source.mColor), mEnemyTexture(source.mEnemyTexture), mClothingNames(source.mClothingNames),
      mIsDead(source.mIsDead), mReachOffset(source.mReachOffset), mHitCircleOffset(source.mHitCircleOffset),
      mHeadOffset(source.mHeadOffset), mWeaponNodeName(source.mWeaponNodeName), mIsSwinging(source.mIsSwinging),
      mStrikeCooldown(source.mStrikeCooldown), mDefaultBhvKey(source.mDefaultBhvKey),
      mAttackBhvKey(source.mAttackBhvKey), mRayGroups(source.mRayGroups), mWalkAnchor(source.mWalkAnchor),
      mWalkMotion(source.mWalkMotion)
{
    // Behaviours hold a pointer to their enemy, so the copy makes its own set instead of sharing
    // the source's.
    BuildBehaviors();
    // The destructor deletes these areas, so each enemy must own separate ones; a copied pointer
    // would be deleted twice.
    if (source.mpReachCircle != nullptr) {
        mpReachCircle = new OZCircleArea(*source.mpReachCircle);
    }
    if (source.mpHitCircle != nullptr) {
        mpHitCircle = new OZCircleArea(*source.mpHitCircle);
    }
    if (source.mpRushRect != nullptr) {
        mpRushRect = new OZRectArea(*source.mpRushRect);
    }
    if (source.mpSkinTarget != nullptr) {
        MakeSkinTarget();
    }
}

// Each behaviour is reachable in two ways: by key for switching, and by member pointer so that
// this class can set its times, target and damage directly. The destructor here does not delete
// them.
void OZEnemyActor::BuildBehaviors()
{
    mpIdle = new OZEnemyBhvIdle(this);
    mpPatrol = new OZEnemyBhvPatrol(this);
    mpAlert = new OZEnemyBhvAlert(this);
    mpBroken = new OZEnemyBhvBroken(this);
    mpStunned = new OZEnemyBhvStunned(this);
    mpBomber = new OZEnemyBhvBomber(this);
    mpShooter = new OZEnemyBhvShooter(this);
    mpLaser = new OZEnemyBhvLaser(this);
    AddBehavior(mpIdle, OZEnemyBhvName::Idle());
    AddBehavior(mpPatrol, OZEnemyBhvName::Patrol());
    AddBehavior(mpAlert, OZEnemyBhvName::Alert());
    AddBehavior(mpBroken, OZEnemyBhvName::Broken());
    AddBehavior(mpBomber, OZEnemyBhvName::Bomber());
    AddBehavior(mpShooter, OZEnemyBhvName::Shooter());
    AddBehavior(mpStunned, OZEnemyBhvName::Stunned());
    AddBehavior(mpLaser, OZEnemyBhvName::Laser());
}

void OZEnemyActor::MakeSkinTarget()
{
    // Without a renderer there is no skin target, and the code that paints or attaches it tests
    // for null. With one, the side is 256 texels times the content scale, so a scale of 2 gives
    // 512.
    if (gpRenderer != nullptr) {
        const unsigned side = static_cast<unsigned>(kSkinSide * gPlatformSettings.mContentScale);
        mpSkinTarget = new OZRenderTarget();
        mpSkinTarget->Init(side, side, OZTextureFormat::RGBA4444, false);
    }
}

OZEnemyActor::~OZEnemyActor()
{
    RemoveListeners();
    delete mpReachCircle;
    delete mpHitCircle;
    delete mpRushRect;
    // Items painted into the skin are never attached to a mesh node, so no parent frees them and
    // the enemy must.
    for (OZClothingActor* item : mTextureClothing) {
        delete item;
    }
    if (mpSkinTarget != nullptr) {
        // Released rather than deleted, because OnAddedToScene gave the same texture to the
        // skeleton's mesh.
        mpSkinTarget->Release();
        mpSkinTarget = nullptr;
    }
}

void OZEnemyActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    const float w = mSize.x;
    const float h = mSize.y;
    // The offsets are written for facing Right, and SetFacing mirrors them. With w = 2 the
    // interaction area reaches from 0.05 behind the enemy to 7.05 in front of it.
    SetArea(CentredRect(3.55f * w, 0.8f * h), OZVector2(1.75f * w, 0.4f * h));
    SetOverlapArea(CentredRect(1.2f * w, h), OZVector2(0.55f * w, 0.5f * h));
    // Without an info the two areas above are set but no skeleton is made, so OnAddedToScene will
    // log an error and leave the enemy standing.
    if (info == nullptr) {
        return;
    }
    info->GetValue(mFacing, "Facing");
    info->GetValue(mEnemyType, "EnemyType");
    info->GetValue(mSwapDirAfterIdle, "SwapDirAfterIdle");
    info->GetValue(mAlertTime, "AlertTime");
    info->GetValue(mIdleTime, "IdleTime");
    info->GetValue(mPatrolVertTolerance, "PatrolVertTolerance");
    info->GetValue(mResizeMesh, "ResizeMesh");
    info->GetValue(mAttackType, "AttackType");
    info->GetValue(mHitpoints, "Hitpoints");
    OZInfoValues::ReadColor(info, "Color", mColor);
    info->GetValue(mEnemyTexture, "EnemyTexture");
    // Any value other than Right counts as Left, so later code can rely on just two facings.
    if (mFacing != Right) {
        mFacing = Left;
    }
    mWantedFacing = mFacing;

    // The behaviours keep their own copies of these times, so a change to the enemy's value after
    // this point doesn't reach them.
    mpAlert->mAlertTime = mAlertTime;
    mpBomber->mAlertTime = mAlertTime;
    mpShooter->mAlertTime = mAlertTime;
    mpLaser->mAlertTime = mAlertTime;
    mpIdle->mIdleTime = mIdleTime;
    mpPatrol->mIdleTime = mIdleTime;
    mDefaultBhvKey = mEnemyType != Stationary ? OZEnemyBhvName::Patrol() : OZEnemyBhvName::Idle();

    // Loading again must not leak the old areas. The pointers are also cleared, because the bomb,
    // gun, caster and laser types below don't make new ones and PlaceExtraAreas goes by null.
    delete mpReachCircle;
    delete mpHitCircle;
    delete mpRushRect;
    mpReachCircle = nullptr;
    mpHitCircle = nullptr;
    mpRushRect = nullptr;
    switch (mAttackType) {
    case Club:
    case Torch:
        mAttackBhvKey = OZEnemyBhvName::Alert();
        mWeaponNodeName = mAttackType == Torch ? "Torch" : "Default";
        // The circles scale with the enemy's width, and a club reaches a tenth farther than a
        // torch. The rush rectangle below has a fixed size whatever the enemy's own.
        mpReachCircle = new OZCircleArea(OZVector2(), mAttackType == Torch ? w : 1.1f * w);
        mReachOffset = OZVector2(0.0f, 0.5f * h);
        mpHitCircle = new OZCircleArea(OZVector2(), 0.75f * w);
        mHitCircleOffset = OZVector2(0.0f, 0.7f * h);
        mpRushRect = CentredRect(5.8125f, 3.85f);
        break;
    case Bomb:
        mAttackBhvKey = OZEnemyBhvName::Bomber();
        // Replaces the overlap area set above with one centred on the actor's own position; with a
        // zero offset, turning doesn't shift it.
        SetOverlapArea(CentredRect(w, h), OZVector2());
        SetArea(CentredRect(3.55f * w, 1.5f * h), OZVector2(1.75f * w, 0.75f * h));
        break;
    case Gun:
    case Caster:
    case Laser:
        mAttackBhvKey = mAttackType == Laser ? OZEnemyBhvName::Laser() : OZEnemyBhvName::Shooter();
        SetOverlapArea(CentredRect(w, h), OZVector2());
        SetArea(CentredRect(3.55f * w, 1.5f * h), OZVector2(1.75f * w + 0.4f, 0.75f * h));
        break;
    default:
        mAttackBhvKey = OZEnemyBhvName::Invalid();
        break;
    }

    mClothingNames.Clear();
    const OZValue* clothing = info->FindValue("Clothing");
    if (clothing != nullptr && clothing->GetType() == OZValue::TypeArray && clothing->GetArray() != nullptr) {
        for (const OZValue* name : *clothing->GetArray()) {
            OZString text;
            if (name == nullptr || name->IsNone()) {
                // Empty entries, entries of no value and the text "None" are dropped here, so
                // BuildClothing tries to make an item for every name left.
                continue;
            }
            name->ReadString(text);
            if (!text.empty() && text != "None") {
                mClothingNames.Append(text);
            }
        }
    }

    // Made on the first load and kept on later ones, so a reload doesn't stack a second skeleton
    // on the enemy.
    if (mpSkeleton == nullptr) {
        mpSkeleton = new OZAnimMeshActor("Skeleton/", "Skeleton", OZHashName("Default"));
        mpSkeleton->SetDepth(GetDepth());
        AddChild(mpSkeleton);
    }
    // A patrolling enemy keeps walking off screen.
    mpSkeleton->SetAnimateWhenHidden(mDefaultBhvKey == OZEnemyBhvName::Patrol());
}

void OZEnemyActor::FindGroup(OZScene* scene)
{
    OZLevelActor::FindGroup(scene);
    for (OZActor* child : mChildren) {
        if (!child->IsKindOf(SpawnerClass())) {
            continue;
        }
        // A spawner without the "IsWeapon" value counts as the drop spawner. If two children are
        // of the same kind, the later one is used.
        bool weapon = false;
        if (child->GetInfo() != nullptr) {
            child->GetInfo()->GetValue(weapon, "IsWeapon");
        }
        (weapon ? mpWeaponSpawner : mpDropSpawner) = child;
    }
}

void OZEnemyActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Without a skeleton the base class has still added the actor to the scene, but no behaviour
    // starts and no message is listened to.
    if (mpSkeleton == nullptr) {
        OZLogOnce(OZLogLevel::Error, "Enemy:no skeleton:" + GetInfoKey(),
                  "Enemy: %s was never loaded from an info; it stands still", GetInfoKey().c_str());
        return;
    }
    // Scales the mesh from its model size to the size in the info. The head, body and clothing
    // later read this scale back from the skeleton, so it must be set before they are built.
    mpSkeleton->SetScale2D(OZVector2(mSize.x / kModelWidth, mSize.y / kModelHeight));
    BuildHeadAndBody();
    SetBehaviorByKey(mDefaultBhvKey);

    const OZZubbleSceneActor* root = mpLevelScene != nullptr ? mpLevelScene->GetLevelRoot() : nullptr;
    // The shadow is made just for enemies whose starting place has the Inside setting, and once
    // made it is kept on a later entry.
    if (root != nullptr && root->GetSettingAt(GetWorldPosition()) == OZLevelSetting::Inside) {
        if (mpShadow == nullptr) {
            mpShadow = new OZShadow(GetDrawMgr(), kShadowDepthOffset);
            mpShadow->SetOwnerSlot(&mpShadow);
        }
        if (mpSkeleton->GetMeshActor() != nullptr) {
            mpShadow->AddCaster(mpSkeleton->GetMeshActor());
        }
    }
    // Clothing comes before paint because PaintSkin draws the texture items it finds in mClothing.
    BuildClothing();
    PaintSkin();
    if (mpSkinTarget != nullptr && mpSkeleton->GetMeshActor() != nullptr &&
        mpSkeleton->GetMeshActor()->GetMesh() != nullptr) {
        mpSkeleton->GetMeshActor()->GetMesh()->AddTexture(mpSkinTarget);
    }
    // Forced, because the facing from the info equals mFacing already and an unforced call would
    // return without flipping the mesh or mirroring the areas.
    SetFacing(mFacing, true);
    mpSkeleton->SetDelegate(this);
    mpSkeleton->SetTrackedNode(kTrackedNode);
    mpSkeleton->ApplyTransform(false);
    // Measured once, after the facing is applied. Sight rays then start at this fixed offset
    // instead of following the head through each animation.
    if (OZBreakableActor* head = mHead.Get()) {
        mHeadOffset = head->GetWorldPosition() - GetWorldPosition();
    }
    // The flag keeps a second entry without a removal from registering the same listeners twice.
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::BombExplosion(), OZMakeCallback(this, &OZEnemyActor::OnBombExplosion));
        gpMessageMgr->AddListener(OZMsg::ContextCreated(), OZMakeCallback(this, &OZEnemyActor::OnContextCreated));
        mListening = true;
    }
}

void OZEnemyActor::BuildHeadAndBody()
{
    // The head and body are made once; if either still exists, nothing is built again.
    if (mHead.Get() != nullptr || mBody.Get() != nullptr || gpActorMgr == nullptr) {
        return;
    }
    const OZVector2 meshScale(mpSkeleton->GetScale().x, mpSkeleton->GetScale().y);
    OZString headKey;
    if (mpInfo != nullptr) {
        mpInfo->GetValue(headKey, "HeadKey");
    }
    OZActorInfo* headInfo = headKey.empty() ? nullptr : gpActorMgr->FindInfo(headKey);
    OZActor* made = headInfo != nullptr ? OZActorInfo::CreateActor(headInfo) : nullptr;
    OZBreakableActor* head = dynamic_cast<OZBreakableActor*>(made);
    if (head == nullptr) {
        // The info may have produced an actor of the wrong class; it is deleted here, and deleting
        // null does nothing. The enemy goes on without a head, and since SeenCandidate needs one,
        // it will never see the zubble.
        delete made;
        OZLogOnce(OZLogLevel::Error, "Enemy:no head:" + GetInfoKey(),
                  "Enemy: %s has no breakable head info \"%s\"; it cannot be hurt through a head", GetInfoKey().c_str(),
                  headKey.c_str());
    } else {
        head->ClearInfoKeys();
        head->MarkInherited();
        head->SetScale2D(meshScale);
        // The physics shape has to be rebuilt after the scale changes, or it would keep the size
        // it was created with.
        head->RecreatePhysicsBody();
        head->SetPosition(OZVector2(0.05f, 0.0f));
        // This is how head hits reach OnBreakableHit and a broken head reaches OnBreakableBroken.
        head->SetDelegate(static_cast<OZBreakableActor::Delegate*>(this));
        head->SetFlag(DrivesBodyFlag, true);
        head->SetHitPoints(mHitpoints);
        mHead = head;
        if (OZMeshActor* mesh = mpSkeleton->GetMeshActor()) {
            mesh->AttachToNode(head, kHeadNode);
        }
    }

    OZActorInfo* bodyInfo = gpActorMgr->FindInfo("EnemyBody");
    made = bodyInfo != nullptr ? OZActorInfo::CreateActor(bodyInfo) : nullptr;
    OZLevelActor* body = dynamic_cast<OZLevelActor*>(made);
    if (body == nullptr) {
        delete made;
        OZLogOnce(OZLogLevel::Error, "Enemy:no body",
                  "Enemy: there is no level actor info \"EnemyBody\"; enemies have no solid body");
        return;
    }
    body->ClearInfoKeys();
    body->MarkInherited();
    body->SetPosition(OZVector2());
    // The solid part is the first child of the body actor, not the body actor itself; without such
    // a child the body is still attached but doesn't report contacts to the enemy.
    OZLevelActor* solid =
        !body->GetChildren().IsEmpty() ? dynamic_cast<OZLevelActor*>(body->GetChildren()[0]) : nullptr;
    if (solid != nullptr) {
        solid->SetScale2D(meshScale);
        solid->RecreatePhysicsBody();
        solid->SetFlag(DrivesBodyFlag, true);
        if (OZPhysicsObject* object = solid->GetPhysicsObject()) {
            // Contacts of the solid part go to the enemy's OnPreSolve instead of to the part.
            object->SetDelegate(this);
        }
    }
    mBody = body;
    if (OZMeshActor* mesh = mpSkeleton->GetMeshActor()) {
        mesh->AttachToNode(body, kBodyNode);
    }
}

void OZEnemyActor::BuildClothing()
{
    if (!mClothing.IsEmpty() || gpActorMgr == nullptr) {
        return;
    }
    const OZVector2 meshScale(mpSkeleton->GetScale().x, mpSkeleton->GetScale().y);
    for (const OZString& name : mClothingNames) {
        OZActorInfo* info = gpActorMgr->FindInfo(name);
        OZActor* made = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
        OZClothingActor* item = dynamic_cast<OZClothingActor*>(made);
        if (item == nullptr) {
            delete made;
            OZLogOnce(OZLogLevel::Warning, "Enemy:no clothing:" + name,
                      "Enemy: clothing \"%s\" names no clothing info; it is left out", name.c_str());
            continue;
        }
        item->ClearInfoKeys();
        item->MarkInherited();
        item->SetScale2D(meshScale);
        item->SetPosition(OZVector2());
        item->SetDepth(GetDepth());
        // A texture item is kept out of the scene tree, being merely painted into the skin. It
        // goes into both lists: mTextureClothing for deletion and mClothing for painting.
        if (item->GetClothingType() == OZClothingActor::TextureUpdate) {
            mTextureClothing.Append(item);
        } else if (OZMeshActor* mesh = mpSkeleton->GetMeshActor()) {
            mesh->AttachToNode(item, item->GetNode());
        }
        mClothing.Append(item);
        if (item->GetNode() != kWeaponNode) {
            continue;
        }
        // An item on the weapon node arms the alert behaviour, which is given the item, its damage
        // and, through mpWeaponTip, the point where it ends.
        mpAlert->SetWeapon(item);
        const OZObstacleActor* piece = dynamic_cast<const OZObstacleActor*>(item->GetPiece());
        const int damage = piece != nullptr ? piece->GetDamage() : 0;
        const bool casual = gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual;
        // On Casual the swing does no damage. A weapon whose piece is not an obstacle does none at
        // any difficulty.
        mpAlert->mSwingDamage = casual ? 0 : damage;
        // The tip is the first child of one of the item's children. If several children have one,
        // the last is kept.
        for (OZActor* child : item->GetChildren()) {
            if (!child->GetChildren().IsEmpty()) {
                if (OZLevelActor* tip = dynamic_cast<OZLevelActor*>(child->GetChildren()[0])) {
                    mpWeaponTip = tip;
                }
            }
        }
    }
}

void OZEnemyActor::OnRemovedFromScene(OZScene* scene)
{
    RemoveListeners();
    OZLevelActor::OnRemovedFromScene(scene);
}

// Called on leaving the scene and again by the destructor; the flag makes the second call do
// nothing.
void OZEnemyActor::RemoveListeners()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this);
        gpMessageMgr->RemoveListener(OZMsg::ContextCreated(), this);
    }
    mListening = false;
}

void OZEnemyActor::Update()
{
    OZActor::Update();
    // OnBreakableHit merely notes the hitter and the clothing comes off here, outside the hit
    // callback. The pointer serves as a flag and is never followed, so it doesn't matter if the
    // hitter has been deleted since. Several hits between two updates cost one piece.
    if (mpPendingHitter != nullptr) {
        KnockOffClothing();
        mpPendingHitter = nullptr;
    }
    if (mpHeadLookLayer != nullptr) {
        UpdateHeadLook();
    }
    if (mStrikeCooldown > 0.0f) {
        mStrikeCooldown -= DeltaTime();
    }
    // TurnTowards only records a wish to turn. It is kept until CanTurn allows it, so a turn asked
    // for in the middle of a swing happens once the swing is over.
    if (mWantedFacing != mFacing && CanTurn()) {
        SetFacing(mWantedFacing, false);
    }
}

// A turn would mirror the mesh and the reach areas under a running swing or stun, so it has to
// wait for both to end.
bool OZEnemyActor::CanTurn()
{
    if (IsInBehavior(OZEnemyBhvName::Stunned()) || mIsSwinging) {
        return false;
    }
    return !(IsInBehavior(OZEnemyBhvName::Alert()) && mpAlert->mSwingActive);
}

bool OZEnemyActor::IsInBehavior(const OZHashKey& key) const
{
    const OZBehavior* current = GetCurrentBehavior();
    // Compares the behaviour objects rather than keys. The null test keeps an enemy without a
    // behaviour from matching a key that finds none.
    return current != nullptr && current == GetBehavior(key);
}

// Turns the mesh, the attached clothing and the areas together. Calling it with the current facing
// does nothing unless forced; forcing is meant for the first setup, when the mesh and areas don't
// yet show the facing.
void OZEnemyActor::SetFacing(int facing, bool force)
{
    if (facing == mFacing && !force) {
        return;
    }
    if (facing != Right) {
        facing = Left;
    }
    // OnRootMotion multiplies the gathered motion by a sign that depends on the facing. Kept
    // across a turn, it would throw the enemy to the other side of its anchor: from 10 + 2 = 12 to
    // 10 - 2 = 8.
    mWalkAnchor = GetWorldPosition();
    mWalkMotion = OZVector2();
    mFacing = facing;
    mWantedFacing = facing;
    const bool right = facing == Right;
    if (mpSkeleton != nullptr) {
        // The head, the body and the attached clothing ride on the skeleton's
        // nodes and take its mirror with them.
        mpSkeleton->GetTransform()->SetFlip(right, false, false);
    }
    for (OZClothingActor* item : mClothing) {
        if (item != nullptr && item->GetClothingType() != OZClothingActor::TextureUpdate) {
            item->ApplyFacing(right);
        }
    }
    // The offsets are written for Right, so a forced Right has nothing to mirror. A forced Left
    // and every real turn negate them.
    if (right && force) {
        return;
    }
    mOverlapAreaOffset.x = -mOverlapAreaOffset.x;
    mReachOffset.x = -mReachOffset.x;
    mAreaOffset.x = -mAreaOffset.x;
    // Turning doesn't move the actor, so no transform change can be counted on to move the areas;
    // they are placed here with their new offsets.
    const OZVector2 world = GetWorldPosition();
    if (mpArea != nullptr) {
        mpArea->SetPosition(world + mAreaOffset);
    }
    if (mpOverlapArea != nullptr) {
        mpOverlapArea->SetPosition(world + mOverlapAreaOffset);
    }
    PlaceExtraAreas();
}

void OZEnemyActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZLevelActor::OnWorldTransformChanged(world);
    PlaceExtraAreas();
    if (mpShadow != nullptr) {
        const OZVector2 point = GetWorldPosition() + OZVector2(0.0f, mSize.y * 0.25f);
        mpShadow->SetPosition(point);
        mpShadow->SetPivot(point);
        // Clothing casts its shadow from the same point as the enemy. Slots of items already
        // knocked off are null and are skipped.
        for (OZClothingActor* item : mClothing) {
            if (item != nullptr) {
                item->SetShadowPosition(point);
            }
        }
    }
}

void OZEnemyActor::PlaceExtraAreas()
{
    const OZVector2 world = GetWorldPosition();
    if (mpReachCircle != nullptr) {
        mpReachCircle->SetPosition(world + mReachOffset);
    }
    if (mpRushRect != nullptr) {
        mpRushRect->SetPosition(world + mReachOffset);
    }
    if (mpHitCircle != nullptr) {
        mpHitCircle->SetPosition(world + mHitCircleOffset);
    }
}

// Sight.

OZZubbleActor* OZEnemyActor::GetZubble(int player) const
{
    // The negative test comes before the cast, because -1 as a size_t would be a huge number.
    if (mpLevelScene == nullptr || player < 0 || static_cast<size_t>(player) >= mpLevelScene->GetZubbleCount()) {
        return nullptr;
    }
    return mpLevelScene->GetZubble(static_cast<size_t>(player));
}

// Does the cheap tests of sight, namely head, zubble, range and facing, so that a ray is cast only
// for a zubble that passes them. A returned zubble also proves that mpLevelScene is not null, and
// both callers rely on that.
OZZubbleActor* OZEnemyActor::SeenCandidate(int player, bool ignoreFacing)
{
    OZBreakableActor* head = mHead.Get();
    if (head == nullptr || head->IsDestroyed()) {
        return nullptr;
    }
    OZZubbleActor* zubble = GetZubble(player);
    if (zubble == nullptr || zubble->IsHidden() || !zubble->IsAlive()) {
        return nullptr;
    }
    const OZVector2 z = zubble->GetWorldPosition();
    if (z.Distance(head->GetWorldPosition()) > kSightRange) {
        return nullptr;
    }
    if (!ignoreFacing) {
        const float x = GetWorldPosition().x;
        // A zubble slightly behind still counts as in front, by a sixteenth of its width. With a
        // width of 1.6 and an enemy at x = 10 facing Right, a zubble at 9.95 passes and one at
        // 9.85 does not.
        const float slack = zubble->GetSize().x / 16.0f;
        if ((mFacing == Right && z.x + slack < x) || (mFacing == Left && x < z.x - slack)) {
            return nullptr;
        }
    }
    return zubble;
}

bool OZEnemyActor::CanSeeZubble(int player, bool ignoreFacing)
{
    if (SeenCandidate(player, ignoreFacing) == nullptr) {
        return false;
    }
    return mpLevelScene->CanSeeZubble(player, GetWorldPosition() + mHeadOffset);
}

bool OZEnemyActor::CanSeeZubbleWide(int player, bool ignoreFacing)
{
    if (SeenCandidate(player, ignoreFacing) == nullptr) {
        return false;
    }
    // The ray starts half a unit in front of the head. When the facing is ignored, a second ray
    // starts half a unit behind it, and one clear ray is enough.
    const float ahead = mFacing == Right ? kWideOffset : -kWideOffset;
    const OZVector2 head = GetWorldPosition() + mHeadOffset;
    if (mpLevelScene->CanSeeZubble(player, head + OZVector2(ahead, 0.0f))) {
        return true;
    }
    return ignoreFacing && mpLevelScene->CanSeeZubble(player, head - OZVector2(ahead, 0.0f));
}

float OZEnemyActor::GetAngleToZubble(int player)
{
    OZZubbleActor* zubble = GetZubble(player);
    OZBreakableActor* head = mHead.Get();
    if (zubble == nullptr || head == nullptr) {
        return 0.0f;
    }
    const OZVector2 d = zubble->GetWorldPosition() - head->GetWorldPosition();
    // The sign is turned round so that up is negative: a zubble straight above gives -90 and one
    // straight below gives 90. One level with the head gives 0 on the right and -180 or 180 on the
    // left. GetTurnLayerTime expects this form.
    return -std::atan2(d.y, d.x) * kRadiansToDegrees;
}

// Calling it again while the layer is on adds no second one. The layer is updated at once, so a
// visible target is faced without waiting for the next Update.
void OZEnemyActor::StartHeadLook()
{
    if (mpHeadLookLayer == nullptr && mpSkeleton != nullptr && mpSkeleton->GetAnimMgr() != nullptr) {
        mpHeadLookLayer =
            mpSkeleton->GetAnimMgr()->GetTree()->GetNodeAnimation(OZHashName("Default"), OZHashName("HeadLook"));
        if (mpHeadLookLayer != nullptr) {
            mpSkeleton->AddAnimLayer(mpHeadLookLayer);
        }
    }
    UpdateHeadLook();
}

void OZEnemyActor::StopHeadLook()
{
    if (mpHeadLookLayer != nullptr && mpSkeleton != nullptr) {
        mpSkeleton->RemoveAnimLayer(mpHeadLookLayer);
    }
    mpHeadLookLayer = nullptr;
}

void OZEnemyActor::UpdateHeadLook()
{
    const int player = mpAlert->mTarget;
    // While the target is out of sight the layer's time is left alone, so the head goes on looking
    // where it last saw the zubble.
    if (mpHeadLookLayer == nullptr || !CanSeeZubble(player, false)) {
        return;
    }
    mpHeadLookLayer->SetNormalizedTime(GetTurnLayerTime(GetAngleToZubble(player), kHeadLookRange));
}

// Turns an angle into a layer time from 0 to 1, with 0.5 for straight ahead in both facings.
// Facing Right with range 140, an angle of -35 (up) gives 1 - 0.25 = 0.75. Facing Left, straight
// ahead is -180, which becomes 180 and gives (180 - 110) / 140 = 0.5; an equal tilt up is -145,
// which becomes 215 and again gives 0.75.
float OZEnemyActor::GetTurnLayerTime(float angle, float range) const
{
    if (mFacing == Right) {
        return 1.0f - std::clamp(angle / range + 0.5f, 0.0f, 1.0f);
    }
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    return std::clamp((angle - kLeftLookStart) / range, 0.0f, 1.0f);
}

// Attacks.

void OZEnemyActor::SetTarget(int player)
{
    // Each behaviour has a target of its own, and the head look reads the alert behaviour's
    // whatever the attack type, so the four are set together.
    mpAlert->mTarget = player;
    mpBomber->mTarget = player;
    mpShooter->mTarget = player;
    mpLaser->mTarget = player;
}

bool OZEnemyActor::CanInteract(OZActor* other)
{
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    if (mAttackType == NoAttack || zubble == nullptr || zubble->IsHidden() || mIsDead) {
        return false;
    }
    if (!CanSeeZubble(zubble->GetPlayerIndex(), false)) {
        return false;
    }
    // An enemy already in its attack behaviour takes no new interaction, so the attack isn't
    // started again while the zubble stays in the area.
    return !IsInBehavior(mAttackBhvKey);
}

void OZEnemyActor::OnInteract(OZActor* other)
{
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    if (zubble == nullptr || mIsDead) {
        return;
    }
    // The target is set before the switch, so the behaviour starts with the right player.
    SetTarget(zubble->GetPlayerIndex());
    SetBehaviorByKey(mAttackBhvKey);
}

// Hits and contacts.

void OZEnemyActor::OnBreakableHit(OZActor* hitter)
{
    // Noted for every hit, even on a stunned or dead enemy; the next Update knocks off one piece
    // of clothing for it.
    mpPendingHitter = hitter;
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(hitter);
    if (!IsInBehavior(OZEnemyBhvName::Stunned()) && !mIsDead) {
        OZBreakableActor* head = mHead.Get();
        // A weak enemy is stunned by a hit. A tougher one dies from a wrecking ball, and any other
        // hit merely draws its attention.
        if (mHitpoints < kEnrageHitpoints) {
            SetBehaviorByKey(OZEnemyBhvName::Stunned());
            if (head != nullptr && head->IsElectrifiable()) {
                head->SetElectrifiable(false);
            }
        } else if (IsKind(hitter, ObstacleClass()) && BreakCategoryOf(hitter) == kWreckingBallCategory) {
            BeginDeath(hitter);
        } else {
            if (head != nullptr) {
                // The head is set back to the loaded hit points, so such hits don't add up to
                // breaking it.
                head->SetHitPoints(mHitpoints);
            }
            if (zubble != nullptr) {
                TurnTowards(zubble->GetWorldPosition().x);
                SetTarget(zubble->GetPlayerIndex());
                SetBehaviorByKey(mAttackBhvKey);
            }
        }
    }
    // The zubble is thrown back whatever the hit did to the enemy.
    if (zubble != nullptr) {
        zubble->KnockBack(OZVector2(0.5f, 1.5f), OZVector2(2.0f, 0.0f));
    }
}

// Asks for a turn when the zubble is on the other side of the body. With the body at 10, a zubble
// at 8 and the facing Right, d is 2 and Left is wanted. Update carries out the turn when CanTurn
// agrees.
void OZEnemyActor::TurnTowards(float zubbleX)
{
    const float d = GetBodyPoint().x - zubbleX;
    if ((d > 0.0f && mFacing == Right) || (!(d > 0.0f) && mFacing == Left)) {
        mWantedFacing = mFacing == Right ? Left : Right;
    }
}

bool OZEnemyActor::OnPreSolve(const OZPreSolveInfo& info)
{
    return OnBodyContact(OwnerOf(info.mpOther));
}

// Decides what a touch on the solid part does; true lets the other actor pass through and false
// keeps the contact solid. The order matters: death and wrecking balls come first, then pickups,
// and what is left below concerns the zubble.
bool OZEnemyActor::OnBodyContact(OZActor* other)
{
    if (mIsDead) {
        return true;
    }
    if (other == nullptr) {
        return false;
    }
    // The ball must also be faster than kCrushSpeed, so one at rest is an ordinary solid object.
    const bool wreckingBall = BreakCategoryOf(other) == kWreckingBallCategory && SpeedOf(other) > kCrushSpeed;
    if ((IsKind(other, WheelClass()) || IsKind(other, ObstacleClass())) && wreckingBall) {
        // No hitter is passed, so Die uses its fixed values instead of a velocity.
        BeginDeath(nullptr);
        return true;
    }
    if (IsKind(other, PickupClass())) {
        return true;
    }
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    if (zubble == nullptr) {
        return false;
    }
    if (zubble->IsHidden()) {
        return true;
    }
    // During the cooldown the enemy stays solid but neither strikes, turns nor can be crushed by
    // the zubble's speed.
    if (mStrikeCooldown > 0.0f) {
        return false;
    }
    const float d = GetBodyPoint().x - zubble->GetWorldPosition().x;
    // A zubble that cannot be hurt now (no hit points, giant, hit-locked,
    // hidden or pulled to a rail) is not struck back.
    if (!zubble->CanBeHurt()) {
        // A giant zubble walks through and hits the head on its way, unless the head is breaking
        // or gone already. Other zubbles that can't be hurt merely make the enemy turn.
        if (zubble->IsGiant()) {
            OZBreakableActor* head = mHead.Get();
            if (head != nullptr && !head->IsBreaking() && !head->IsDestroyed()) {
                head->ApplyHit(false, zubble, true, 0.0f);
            }
            return true;
        }
        TurnTowards(zubble->GetWorldPosition().x);
        return false;
    }
    // Speed alone kills an enemy with a single hit point; a tougher one strikes back instead, as
    // below.
    if (SpeedOf(zubble) > kCrushSpeed && mHitpoints <= 1) {
        BeginDeath(zubble);
        return true;
    }
    // Throws the zubble away from the body: with the body at 10 and the zubble at 9, d is 1 and
    // the push goes left. The cooldown set below keeps the lasting contact from striking again at
    // each step.
    zubble->Launch(OZVector2(d > 0.0f ? -1.0f : 1.0f, 0.6f), OZVector2());
    PlaySound("ZubbleStrike");
    mStrikeCooldown = kStrikeCooldown;
    TurnTowards(zubble->GetWorldPosition().x);
    return false;
}

// Death.

void OZEnemyActor::OnBreakableBroken(OZActor* breaker)
{
    // An enemy that is already dying gives no drop, so a head that breaks late can't produce a
    // second one.
    if (mIsDead) {
        return;
    }
    if (mpDropSpawner != nullptr) {
        if (OZBreakableActor* head = mHead.Get()) {
            // The spawner is moved to the head and turned by a quarter circle before the request,
            // so the drop starts from there.
            mpDropSpawner->SetWorldPosition(head->GetWorldPosition());
        }
        mpDropSpawner->SetRotation(OZAngle(1.5707964f, OZAngle::Radians));
        if (sDropRequest != nullptr) {
            sDropRequest(mpDropSpawner, breaker);
        }
    }
    BeginDeath(breaker);
}

void OZEnemyActor::OnBombExplosion(const OZCallbackData* data)
{
    const OZExplosionData* explosion = OZExplosionData::From(data);
    // The message reaches each listening enemy, so each checks that it is the actor the explosion
    // hit.
    if (!mIsDead && explosion != nullptr && explosion->mpHitActor == this) {
        BeginDeath(nullptr);
    }
}

// The first step of a death, called from contacts and hit callbacks. The flag is set at once, so
// further contacts before the callback runs can't start a second death.
void OZEnemyActor::BeginDeath(OZActor* hitter)
{
    if (mIsDead) {
        return;
    }
    mIsDead = true;
    if (mpScene != nullptr) {
        // With zero delay this leaves the contact callback before the head, body and clothing are
        // changed. The hitter travels in a tracked reference and arrives as null if it is deleted
        // in between.
        mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZEnemyActor::OnDeathCallback), new OZDeathData(hitter),
                                  0.0f);
    }
}

void OZEnemyActor::OnDeathCallback(const OZCallbackData* data)
{
    const OZDeathData* death = dynamic_cast<const OZDeathData*>(data);
    Die(death != nullptr ? death->mHitter.Get() : nullptr);
}

// Does the visible part of a death: it stops the charge, picks how the enemy breaks, starts the
// Broken behaviour, tells the level, and last repaints the skin and drops the clothing.
void OZEnemyActor::Die(OZActor* hitter)
{
    mIsDead = true;
    StopChargeRing();
    if (IsInBehavior(OZEnemyBhvName::Stunned())) {
        // The stun locks itself in, so it has to be unlocked before the Broken behaviour can take
        // its place.
        mpStunned->SetLocked(false);
    }
    OZBreakableActor* head = mHead.Get();
    // A missing or destroyed head means that the head was what broke, and the death is reported as
    // a head shot. Otherwise the head is still there and is destroyed below.
    const bool headGone = head == nullptr || head->IsDestroyed();
    // Hitters of these kinds are treated as if they had no velocity, so the enemy breaks with the
    // fixed values of the last branch.
    const bool exempt = IsKind(hitter, ObstacleClass()) || IsKind(hitter, WheelClass()) ||
                        IsKind(hitter, CaboneClass()) || IsKind(hitter, ConmanClass()) ||
                        IsKind(hitter, FrankClass()) || IsKind(hitter, LaserClass());
    const OZPhysicsObject* hitterBody = hitter != nullptr ? hitter->GetPhysicsObject() : nullptr;
    // A hitter without a body breaks the enemy as the bodiless kinds do, so
    // that no death leaves the enemy standing unbroken.
    if (hitter != nullptr && !exempt && hitterBody != nullptr) {
        const OZVector2 v = hitterBody->GetLinearVelocity();
        if (headGone) {
            if (gpMessageMgr != nullptr) {
                gpMessageMgr->PostMessage(OZGameMsg::HeadShotKill(), new OZMessageData(hitter));
            }
            // The point lies against the hitter's motion: for an enemy at (10, 0) and a velocity
            // of (4, 0) it is (6, 0). Set must run before the switch to Broken, which starts from
            // these values.
            mpBroken->Set(1, GetWorldPosition() - v, 3.0f);
        } else {
            head->Destroy();
            mpBroken->Set(0, OZVector2(), v.x < 0.0f ? 1.0f : -1.0f);
        }
        SetBehaviorByKey(OZEnemyBhvName::Broken());
        OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(hitter);
        if (zubble != nullptr && !zubble->IsGiant() && headGone) {
            // After a head shot a normal zubble bounces up and keeps its sideways speed; a giant
            // one is left alone.
            zubble->Launch(OZVector2(0.0f, 1.5f), OZVector2(v.x, 0.0f));
        }
    } else {
        if (headGone) {
            if (gpMessageMgr != nullptr) {
                gpMessageMgr->PostMessage(OZGameMsg::HeadShotKill(),
                                          hitter != nullptr ? new OZMessageData(hitter) : nullptr);
            }
            mpBroken->Set(1, OZVector2(0.0f, 1.0f), 3.0f);
        } else {
            head->Destroy();
            mpBroken->Set(0, OZVector2(), 1.0f);
        }
        SetBehaviorByKey(OZEnemyBhvName::Broken());
    }
    if (gpMessageMgr != nullptr) {
        // Sent for each death, with a null message when there is no hitter, so listeners must
        // accept both.
        gpMessageMgr->PostMessage(OZGameMsg::EnemyDestroyed(), hitter != nullptr ? new OZMessageData(hitter) : nullptr);
    }
    // The paint must come before RemoveClothing, which empties the list PaintSkin reads. With
    // mIsDead set, items marked for removal on death are left out, while other painted items stay
    // in the skin.
    PaintSkin();
    RemoveClothing();
}

void OZEnemyActor::RemoveClothing()
{
    for (size_t i = 0; i < mClothing.Size(); ++i) {
        OZClothingActor* item = mClothing[i];
        if (item != nullptr && item->GetClothingType() != OZClothingActor::TextureUpdate) {
            // The slot is cleared before the call, so code that walks mClothing meanwhile doesn't
            // meet an item that is leaving.
            mClothing[i] = nullptr;
            item->OnEnemyKilled();
        }
    }
    // mClothing still points to these items too, so both lists are emptied right after the
    // deletion.
    for (OZClothingActor* item : mTextureClothing) {
        delete item;
    }
    mTextureClothing.Clear();
    mClothing.Clear();
    mClothingNames.Clear();
}

// Takes off the first loose item in list order and stops there. Painted items, the weapon and
// items that come off at death stay on. The emptied slot remains in the list as null, which is why
// other loops over mClothing test for it.
void OZEnemyActor::KnockOffClothing()
{
    for (size_t i = 0; i < mClothing.Size(); ++i) {
        OZClothingActor* item = mClothing[i];
        if (item == nullptr || item->GetClothingType() == OZClothingActor::TextureUpdate ||
            item->GetNode() == kWeaponNode || item->GetRemoveOnDeath()) {
            continue;
        }
        mClothing[i] = nullptr;
        item->KnockOff(OZVector2(0.1f, 0.2f));
        return;
    }
}

// Skin.

void OZEnemyActor::OnContextCreated(const OZCallbackData* data)
{
    (void)data;
    // A new graphics context has lost what was drawn into the target, so the skin is painted
    // again. An enemy outside a scene can skip this, since entering one paints it anyway.
    if (mpScene != nullptr) {
        PaintSkin();
    }
}

// Draws the skin from the bottom up: the base texture tinted with the enemy's colour, then each
// painted clothing item at its node's point. It starts from a cleared target each time, so it can
// be repeated whenever the clothing or the context changes.
void OZEnemyActor::PaintSkin()
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr || mpSkinTarget == nullptr) {
        return;
    }
    const float side = static_cast<float>(mpSkinTarget->GetWidth());
    const float scale = gPlatformSettings.mContentScale;
    mpSkinTarget->BeginRender();
    renderer->SetBlendPass(1);
    // View and viewport are the same square, so one drawing unit is one texel of the target.
    OZCamera2D camera(OZRect(0.0f, 0.0f, side, side), OZRect(0.0f, 0.0f, side, side));
    camera.Apply();
    OZRenderStateMgr& states = *renderer->mpStates;
    states.SetClearColor(0);
    renderer->Clear(OZRenderer::ClearColorBuffer);
    // The skin's quads are drawn whichever way they face; the culling the
    // frame had comes back at the end, for the meshes drawn after the paint.
    const unsigned culling = states.GetState(OZRenderState::CullFace);
    states.SetDepthTest(false);
    states.SetCullFace(false);
    states.SetBlend(true);
    states.SetGlobalColorBytes(255, 255, 255, 255);
    // With the per-vertex colours off, the global white set just above applies to quads drawn
    // without a tint.
    renderer->DisableVertexArray(OZRenderer::Colors);

    static const OZVector2 kFullUVs[4] = {OZVector2(0, 0), OZVector2(0, 1), OZVector2(1, 0), OZVector2(1, 1)};
    if (!mEnemyTexture.empty()) {
        OZTexture* base = OZTexture::CreateWithName(mEnemyTexture);
        const OZColor tint[4] = {mColor, mColor, mColor, mColor};
        base->Bind();
        OZDebugDraw::DrawTexturedQuadUV(OZVector2(0.0f, 0.0f), nullptr, kFullUVs, tint, side, side);
    }
    const unsigned idle = DisplayKeyOf("Idle");
    for (OZClothingActor* item : mClothing) {
        // Attached clothing draws itself and is left out here, as are the slots of items knocked
        // off and, once dead, the items removed at death.
        if (item == nullptr || item->GetClothingType() != OZClothingActor::TextureUpdate ||
            (mIsDead && item->GetRemoveOnDeath())) {
            continue;
        }
        const OZVector2 point = GetSkinPoint(item->GetNode()) * scale;
        for (OZActor* child : item->GetChildren()) {
            OZLevelActor* level = dynamic_cast<OZLevelActor*>(child);
            const OZDisplayInfo* display = level != nullptr ? level->FindDisplayInfo(idle) : nullptr;
            // A sprite display names its texture; a mesh display its replacement.
            const OZString& name = display == nullptr                        ? OZString()
                                   : display->mType == OZDisplayInfo::Sprite ? display->mName
                                                                             : display->mTexName;
            if (name.empty()) {
                continue;
            }
            OZTexture* texture = OZTexture::CreateWithName(name);
            const float w = static_cast<float>(texture->GetWidth()) * level->GetSize().x;
            const float h = static_cast<float>(texture->GetHeight()) * level->GetSize().y;
            const OZVector3& local = level->GetPosition();
            // Child offsets count upwards and texels downwards, hence the negated y. At content
            // scale 1, an offset of (0.5, 0.25) from a point at (100, 100) puts the centre at
            // (140, 80).
            const OZVector2 centre = point + OZVector2(local.x, -local.y) * (kSkinUnit * scale);
            const OZRect uv = texture->GetUVRect();
            const OZVector2 uvs[4] = {OZVector2(uv.x, uv.y), OZVector2(uv.x, uv.y + uv.height),
                                      OZVector2(uv.x + uv.width, uv.y), OZVector2(uv.x + uv.width, uv.y + uv.height)};
            texture->Bind();
            OZDebugDraw::DrawTexturedQuadUV(OZVector2(centre.x - w * 0.5f, centre.y - h * 0.5f), nullptr, uvs, nullptr,
                                            w, h);
        }
    }
    mpSkinTarget->EndRender();
    states.SetBlendMode(OZBlendPreset::Multiply);
    // If culling had no recorded state before the paint, there is nothing to put back.
    if (culling != OZRenderStateMgr::kUnset) {
        states.SetCullFace(culling != 0);
    }
}

// Walking and animation.

void OZEnemyActor::ReturnToDefaultBehavior()
{
    // An idle enemy told to swap looks the other way each time it comes back to Idle; a patrolling
    // one keeps its facing.
    if (mDefaultBhvKey == OZEnemyBhvName::Idle() && mSwapDirAfterIdle) {
        SetFacing(mFacing == Right ? Left : Right, false);
    }
    SetBehaviorByKey(mDefaultBhvKey);
}

// The node's position is added to the actor's as an offset from the unmirrored pose, so its x is
// negated for Right. With the actor at x = 10 and a node at -0.3, the point is 9.7 facing Left and
// 10.3 facing Right.
OZVector2 OZEnemyActor::GetBodyPoint()
{
    OZVector2 point = GetNodePosition(kBodyNode);
    if (mFacing == Right) {
        point.x = -point.x;
    }
    return point + GetWorldPosition();
}

void OZEnemyActor::PlayWalk()
{
    // Starts counting root motion from where the enemy stands; otherwise the first step would be
    // added to the motion of an earlier walk.
    mWalkAnchor = GetWorldPosition();
    mWalkMotion = OZVector2();
    if (IsInBehavior(OZEnemyBhvName::Alert())) {
        GoToAnimNode("BatAlert", "Walk");
    } else if (OZString(mWeaponNodeName) == "Default") {
        // Enemies without a special weapon node have their walk under the node "Walk", while the
        // others have a "Walk" variant under their weapon's node.
        GoToAnimNode("Walk", "Idle");
    } else {
        GoToAnimNode(mWeaponNodeName, "Walk");
    }
}

void OZEnemyActor::GoToAnimNode(const char* node, const char* variant)
{
    if (mpSkeleton != nullptr && mpSkeleton->GetAnimMgr() != nullptr) {
        mpSkeleton->GetAnimMgr()->GoToNode(OZHashName(node), OZHashName(variant));
    }
}

void OZEnemyActor::PlayAnimVariant(const char* variant)
{
    if (mpSkeleton != nullptr && mpSkeleton->GetAnimMgr() != nullptr) {
        mpSkeleton->GetAnimMgr()->PlayVariant(OZHashName(variant));
    }
}

void OZEnemyActor::PlayAnimVariantAt(const char* variant, float normalizedTime)
{
    PlayAnimVariant(variant);
    if (mpSkeleton != nullptr && mpSkeleton->GetAnimMgr() != nullptr) {
        // Looked up after the variant is started, so the time is set on the new animation and not
        // on the one it replaced.
        if (OZAnimation* playing = mpSkeleton->GetAnimMgr()->GetCurrentAnimation()) {
            playing->SetNormalizedTime(normalizedTime);
        }
    }
}

OZAnimation* OZEnemyActor::GetPlayingAnimation() const
{
    return mpSkeleton != nullptr && mpSkeleton->GetAnimMgr() != nullptr
               ? mpSkeleton->GetAnimMgr()->GetCurrentAnimation()
               : nullptr;
}

// The returned layer is the caller's handle for changing or removing it later; null means that
// there is no skeleton or no such node and that nothing was added.
OZAnimation* OZEnemyActor::AddLayer(const char* node, const char* variant)
{
    if (mpSkeleton == nullptr || mpSkeleton->GetAnimMgr() == nullptr) {
        return nullptr;
    }
    OZAnimation* layer = mpSkeleton->GetAnimMgr()->GetTree()->GetNodeAnimation(OZHashName(node), OZHashName(variant));
    if (layer != nullptr) {
        mpSkeleton->AddAnimLayer(layer);
    }
    return layer;
}

OZVector2 OZEnemyActor::GetNodePosition(int node)
{
    return mpSkeleton != nullptr && mpSkeleton->GetMeshActor() != nullptr
               ? mpSkeleton->GetMeshActor()->GetNodeWorldPosition(node)
               : OZVector2();
}

void OZEnemyActor::SpawnFromWeapon(const OZAngle& angle, const OZVector2& point)
{
    if (mpWeaponSpawner == nullptr) {
        return;
    }
    // The spawner is moved even when no hook is set; firing is up to the hook, which is given the
    // spawner already in place.
    mpWeaponSpawner->SetWorldPosition(point);
    if (sWeaponSpawn != nullptr) {
        sWeaponSpawn(mpWeaponSpawner, angle);
    }
}

OZVector2 OZEnemyActor::GetWeaponTipPosition()
{
    if (mpWeaponTip != nullptr) {
        return mpWeaponTip->GetWorldPosition();
    }
    // Without a weapon tip the muzzle node stands in, with its x mirrored for Right as in
    // GetBodyPoint.
    OZVector2 muzzle = GetNodePosition(kMuzzleNode);
    if (mFacing == Right) {
        muzzle.x = -muzzle.x;
    }
    return GetWorldPosition() + muzzle;
}

void OZEnemyActor::StartChargeRing()
{
    // An id of 0 means that no loop is playing. The sound and the ring are guarded separately, so
    // a repeated call adds neither a second loop nor a second ring.
    if (gpSoundMgr != nullptr && mChargeLoopId == 0) {
        mChargeLoopId = gpSoundMgr->PlayEffect("MagnetLoop", true);
    }
    if (mpChargeRing != nullptr || mpScene == nullptr) {
        return;
    }
    mpChargeRing = new OZActor();
    // As a child of the tip, the ring moves with the weapon while it charges.
    if (mpWeaponTip != nullptr) {
        mpWeaponTip->AddChild(mpChargeRing);
    } else {
        // Without a weapon tip the rings sit at the muzzle.
        AddChild(mpChargeRing);
        mpChargeRing->SetWorldPosition(GetWeaponTipPosition());
    }
    mpScene->ScheduleCallback(mpChargeRing, OZMakeCallback(this, &OZEnemyActor::OnChargeRingStarted), nullptr, 0.0f);
}

void OZEnemyActor::OnChargeRingStarted(const OZCallbackData* data)
{
    (void)data;
    // StopChargeRing may have run between the scheduling and this call; then there is no ring left
    // to fill.
    if (mpChargeRing == nullptr) {
        return;
    }
    const struct {
        float mDepth;
        float mFromScale;
        bool mRed;
    } rings[] = {{-1.0f, 0.5f, true}, {0.0f, 2.0f, false}};
    // Both rings shrink to 0.3 while they fade in over 0.75 seconds: the red one from 0.5, the
    // plain one from 2.
    for (const auto& ring : rings) {
        OZSpriteActor* sprite = new OZSpriteActor("Ring", OZVector2(1.6f, 1.6f));
        if (ring.mRed) {
            sprite->SetColor(OZColor(255, 0, 0, 255), true);
        }
        sprite->SetDepth(ring.mDepth);
        mpChargeRing->AddChild(sprite);
        OZActorAnimation* shrink = new OZActorAnimation();
        shrink->AddChannel<OZVector2, OZActor>("Scale", &OZActor::SetScale2D,
                                               OZVector2(ring.mFromScale, ring.mFromScale));
        shrink->AddKey<OZVector2>("Scale", OZVector2(0.3f, 0.3f), 0.75f);
        shrink->AddChannel<float, OZSpriteActor>("Alpha", &OZSpriteActor::SetAlpha, 0.0f);
        shrink->AddKey<float>("Alpha", 1.0f, 0.75f);
        sprite->PlayAnimation("Downscale", shrink, false);
    }
}

void OZEnemyActor::StopChargeRing()
{
    if (mpChargeRing != nullptr && mpChargeRing->GetScene() != nullptr) {
        OZActorAnimation* shrink = new OZActorAnimation();
        shrink->AddChannel<OZVector2, OZActor>("Scale", &OZActor::SetScale2D, OZVector2(1.0f, 1.0f));
        shrink->AddKey<OZVector2>("Scale", OZVector2(0.0f, 0.0f), 0.5f);
        mpChargeRing->PlayAnimation("Downscale", shrink, true);
    }
    // The pointer is dropped at once while the old ring still shrinks for half a second, so a new
    // charge can start its own ring meanwhile.
    mpChargeRing = nullptr;
    if (mChargeLoopId != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mChargeLoopId);
    }
    mChargeLoopId = 0;
}

void OZEnemyActor::OnRootMotion(const OZVector3& displacement)
{
    // A still animation must not touch the position; setting it from the anchor would undo moves
    // made by anything else.
    if (displacement.x == 0.0f && displacement.y == 0.0f && displacement.z == 0.0f) {
        return;
    }
    mWalkMotion += OZVector2(displacement.x, displacement.y);
    const OZVector3& scale = mpSkeleton != nullptr ? mpSkeleton->GetScale() : OZVector3(1.0f, 1.0f, 1.0f);
    // The mesh is mirrored in x for the right facing; its vertical motion stays.
    const float sign = mFacing != Left ? -1.0f : 1.0f;
    // The place is worked out from the anchor and the whole motion so far rather than step by
    // step. With the anchor at 10, a gathered motion of -2 and a scale of 0.5, facing Right gives
    // 10 + 1 = 11.
    SetWorldPosition(mWalkAnchor + OZVector2(sign * mWalkMotion.x * scale.x, mWalkMotion.y * scale.y));
}

// Casts one ray forward at half height for walls and one down, slightly ahead, for the floor.
// `near` asks for a wider berth: a wall then blocks from 1.35 units away instead of 0.45.
bool OZEnemyActor::IsPathBlocked(bool near)
{
    if (mpScene == nullptr) {
        return false;
    }
    const float half = mSize.y * 0.5f;
    const float ahead = mFacing == Right ? 1.0f : -1.0f;
    const OZVector2 s = GetWorldPosition() + OZVector2(0.0f, half);
    OZVector2 hit;
    int16_t group = 0;
    if (mpScene->RayCast(s, s + OZVector2(ahead * kRayLength, 0.0f), &hit, &group, &mRayGroups)) {
        const float d2 = hit.DistanceSquared(s);
        if ((near && d2 < kNearWall2) || d2 < kWall2) {
            return true;
        }
    }
    const OZVector2 s2 = s + OZVector2(ahead * kFloorProbe, 0.0f);
    if (mpScene->RayCast(s2, s2 + OZVector2(0.0f, -kRayLength), &hit, &group, &mRayGroups)) {
        // Compares squared distances, so the tolerance is not a plain height. With a size of 2,
        // level floor gives 1 - 1 = 0, a drop of 0.5 gives 2.25 - 1 = 1.25, and a step up of 0.5
        // gives 0.75.
        return std::fabs(hit.DistanceSquared(s2) - half * half) > mPatrolVertTolerance;
    }
    return false;
}

void OZEnemyActor::OnAnimationFinished(OZAnimMeshActor* actor)
{
    (void)actor;
    OnAnimationFinished();
}

void OZEnemyActor::OnAnimationFinished()
{
    // The skeleton runs out of animations at the end of each one: the current
    // node plays on unless the behaviour plays something else.
    if (mpSkeleton != nullptr && mpSkeleton->GetAnimMgr() != nullptr) {
        mpSkeleton->GetAnimMgr()->QueueCurrentNode();
    }
    // Called after the current node is queued, so the behaviour can still replace it; behaviours
    // of other classes get no call.
    if (OZEnemyBhv* behavior = dynamic_cast<OZEnemyBhv*>(GetCurrentBehavior())) {
        behavior->OnAnimationFinished();
    }
}
