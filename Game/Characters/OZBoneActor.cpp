/*
 * Runs a loose bone from its entry into a scene to its removal. Entering a scene builds the sprite
 * first and then the physics body, because the body takes its outline from the sprite's vertices.
 * After that, Update counts down the lifetime and the nudge cooldown, while OnPreSolve decides for
 * each contact whether it is ignored and what the touch sets off. A head shot only schedules its
 * aftermath there; ReplaceWithPieces does the actual swap later from the scene's timer. The drop
 * release hook is one file-wide pointer shared by all bones.
 */
#include "Game/Characters/OZBoneActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Data/OZClassKey.h"
#include "Code/System/OZPODScene.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"

#include <algorithm>

namespace {

OZ_NAME_KEY(HeadMasterClass, "OZHeadMaster")
OZ_NAME_KEY(FadeoutKey, "Fadeout")
OZ_NAME_KEY(AlphaChannel, "Alpha")

/// The size of the collision box of a part that is not a four-vertex quad.
constexpr float kFallbackBoxSize = 0.25f;
/// Share of the zubble's velocity a body bone takes, and its spin per unit of speed.
constexpr float kNudgeVelocityShare = 0.6f;
constexpr float kNudgeSpin = 1.2f;
/// A zubble faster than this rattles the bone it nudges.
constexpr float kNudgeSoundSpeed = 1.0f;
/// The upward bounce of a flying zubble after a head shot.
constexpr float kHeadShotBounceMin = 1.5f;
constexpr float kHeadShotBounceMax = 2.0f;

OZBoneActor::DropRelease gDropRelease = nullptr;

// Follows a physics object back to its owner through the delegate. A null object, or a delegate
// that is not an actor, gives null, so callers need just one check.
OZActor* ActorOf(OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

void PlaySound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

/// An actor of the named info in the actor manager, its info keys cleared, at
/// the point; null (logged once) when there is no such info.
OZActor* MakeActorOfInfo(OZActorInfo* info, const char* what)
{
    OZActor* actor = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    if (actor == nullptr) {
        // The key includes what was being made, so missing pieces and a missing drop are each
        // logged once instead of the first hiding the second.
        OZLogOnce(OZLogLevel::Warning, std::string("Bone:no actor:") + what,
                  "Bone: the head shot's %s could not be made; it is left out", what);
        return nullptr;
    }
    actor->ClearInfoKeys();
    return actor;
}

} // namespace

// Replaces the hook for all bones at once, including those already in a scene. Null removes it,
// since ReplaceWithPieces tests the pointer before each call.
void OZBoneActor::SetDropRelease(DropRelease release)
{
    gDropRelease = release;
}

OZBoneActor::OZBoneActor()
{
    mClassKey = OZClassKeyOf<OZBoneActor>();
    SetDepth(kDepth);
}

// The material is retained here and given back by ReleaseMaterial, but the mesh is held as a plain
// pointer with no reference. The caller must therefore keep the mesh alive until OnAddedToScene
// has read it.
OZBoneActor::OZBoneActor(OZMesh* mesh, OZMaterial* material, int node, const OZVector2& offset,
                         const OZVector2& collisionSize, bool sensor, float lifetime)
    : mLifetime(lifetime), mpMesh(mesh), mNode(node), mOffset(offset), mpMaterial(material),
      mCollisionSize(collisionSize), mIsSensor(sensor)
{
    mClassKey = OZClassKeyOf<OZBoneActor>();
    if (mpMaterial != nullptr) {
        mpMaterial->Retain();
    }
    SetDepth(kDepth);
}

// Covers a bone deleted without having left its scene: a listener left registered would call into
// a dead object. After a normal removal mListening is already false and the sprite and material
// are gone, so nothing is undone twice.
OZBoneActor::~OZBoneActor()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
    }
    // The sprite was created with the material, so it goes before the bone's reference to that
    // material is dropped.
    mpSprite.reset();
    ReleaseMaterial();
}

// Clearing the pointer makes a second call harmless. Both OnRemovedFromScene and the destructor
// call this for the same single Retain.
void OZBoneActor::ReleaseMaterial()
{
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
        mpMaterial = nullptr;
    }
}

bool OZBoneActor::GetNodePartCentre(OZMesh* mesh, int node, OZVector2* centre)
{
    if (mesh == nullptr || !mesh->HasScene() || node < 0 || node >= mesh->GetNodeCount()) {
        return false;
    }
    // A part with no vertices is refused along with the missing ones, which also keeps the
    // division by the vertex count below from dividing by zero.
    const OZPODMesh* part = mesh->GetScene().GetNodeMesh(node);
    if (part == nullptr || !part->HasUVs() || part->mVertexCount == 0) {
        return false;
    }
    OZMatrix4 matrix;
    mesh->GetNodeMatrix(node, matrix);
    if (matrix[0] == 0.0f || matrix[5] == 0.0f || matrix[10] == 0.0f || matrix[15] == 0.0f) {
        return false;
    }
    // The sums are doubles so that adding many vertices loses little precision before the mean is
    // cut back to float.
    double sumX = 0.0;
    double sumY = 0.0;
    for (uint32_t i = 0; i < part->mVertexCount; ++i) {
        float p[3];
        part->GetPosition(i, p);
        // The matrix is stored by columns, with the translation in elements 12 and 13. With an
        // identity matrix moved by (5, 2), vertices at x = 1 and x = 3 add 6 and 8, giving a mean
        // x of 7.
        sumX += matrix[0] * p[0] + matrix[4] * p[1] + matrix[8] * p[2] + matrix[12];
        sumY += matrix[1] * p[0] + matrix[5] * p[1] + matrix[9] * p[2] + matrix[13];
    }
    // The centre may be null when a caller only wants to know whether the node can make a bone.
    if (centre != nullptr) {
        const double count = static_cast<double>(part->mVertexCount);
        *centre = OZVector2(static_cast<float>(sumX / count), static_cast<float>(sumY / count));
    }
    return true;
}

// Scene.

void OZBoneActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    // The flag keeps the bone from registering twice, and it tells the removal code whether there
    // is anything to unregister.
    if (!mListening && gpMessageMgr != nullptr) {
        mListening = true;
        gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(this, &OZBoneActor::OnZubbleRespawn));
    }
    if (mpSprite == nullptr && mpMesh != nullptr && mpMesh->HasScene() && mpMaterial != nullptr) {
        if (OZDrawMgr* drawMgr = GetDrawMgr()) {
            mpSprite.reset(drawMgr->CreateFrameSprite(mpMaterial, mpMesh->GetScene(), mNode, GetTransform(), mDepth));
        }
    }
    // Must follow the sprite's creation: without a sprite MakeBody falls back to the small box.
    // The mesh pointer is dropped right after, as nothing later reads it and its owner may then
    // free it.
    MakeBody(scene);
    mpMesh = nullptr;
}

void OZBoneActor::MakeBody(OZScene* scene)
{
    if (GetPhysicsObject() != nullptr || scene == nullptr || scene->GetPhysicsWorld() == nullptr) {
        return;
    }
    OZFixtureDef fixture;
    fixture.mGroup = kPhysicsGroup;
    fixture.mCategory = kCategory;
    fixture.mMask = kMask;
    fixture.mFriction = kFriction;
    // The head is 25 times as dense as the other bones, 100 against 4.
    fixture.mDensity = mNode == kHeadNode ? kHeadDensity : kDensity;
    fixture.mRestitution = kRestitution;
    fixture.mSensor = mIsSensor;
    OZVertex* vertices = mpSprite != nullptr ? mpSprite->GetVertices() : nullptr;
    if (vertices != nullptr && mpSprite->GetVertexCount() == 4) {
        // The quad's outline runs 0, 1, 3, 2 (vertices 2 and 3 share the far edge).
        OZPolygon outline;
        // With corners 0 to 3 at (0,0), (1,0), (0,1) and (1,1), the order 0, 1, 3, 2 walks round
        // the square, while 0, 1, 2, 3 would cross itself.
        for (int i : {0, 1, 3, 2}) {
            outline.mPoints.Append(OZVector2(vertices[i].x, vertices[i].y));
        }
        mOutline = OZPhysics(outline);
        fixture.mShape = OZFixtureDef::Polygon;
        // The fixture holds only a pointer to the outline, which is why the outline is a member
        // and not a local.
        fixture.mpPolygons = &mOutline;
        fixture.mSize = mCollisionSize;
    } else {
        fixture.mShape = OZFixtureDef::Box;
        fixture.mSize = OZVector2(kFallbackBoxSize, kFallbackBoxSize);
    }
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Dynamic;
    def.mGravityScale = 1.0f;
    def.mFixtureDefs.Append(fixture);
    def.mName = "Bone";
    OZPhysicsObject* body = CreatePhysicsObject(def);
    // Contacts find their way from a body to its actor through this delegate, as ActorOf does
    // above.
    body->SetDelegate(this);
    scene->GetPhysicsWorld()->AddObject(body, GetWorldPosition() + mOffset, OZAngle());
}

void OZBoneActor::OnRemovedFromScene(OZScene* scene)
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
    }
    mListening = false;
    OZActor::OnRemovedFromScene(scene);
    mpSprite.reset();
    ReleaseMaterial();
}

void OZBoneActor::OnZubbleRespawn(const OZCallbackData* /*data*/)
{
    if (mpScene != nullptr) {
        Destroy();
    }
}

// Update.

void OZBoneActor::Update()
{
    OZActor::Update();
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // A lifetime that starts at zero or below never enters this block, so such a bone does not
    // fade by itself. Otherwise the step that crosses zero starts the fade: 0.01 left and a step
    // of 0.016 give -0.006.
    if (mLifetime > 0.0f) {
        mLifetime -= dt;
        if (mLifetime <= 0.0f && !mFading && mpScene != nullptr) {
            mFading = true;
            OZActorAnimation* fade = new OZActorAnimation();
            fade->AddChannel<float, OZBoneActor>(AlphaChannel(), &OZBoneActor::SetAlpha, 1.0f);
            fade->AddKey<float>(AlphaChannel(), 0.0f, OZLevelMode::sDebrisFadeTime);
            PlayAnimation(FadeoutKey(), fade, true);
        }
    }
    if (mNudgeCooldown > 0.0f) {
        mNudgeCooldown -= dt;
    }
}

void OZBoneActor::SetAlpha(float alpha)
{
    if (mpSprite != nullptr) {
        mpSprite->SetAlpha(alpha);
    }
}

// Contacts.

bool OZBoneActor::OnPreSolve(const OZPreSolveInfo& info)
{
    // A contact has three possible outcomes. A touch by anything but a zubble or the HeadMaster is
    // settled at once by the node number. A zubble or HeadMaster touch during the cooldown is
    // ignored without effect. The first touch after it restarts the cooldown and then causes
    // either a head shot or a nudge.
    OZActor* other = ActorOf(info.mpOther);
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    const bool headMaster = other != nullptr && other->IsKindOf(HeadMasterClass());
    if (zubble == nullptr && !headMaster) {
        // The head bone passes through everything else; body bones collide.
        return mNode == kHeadNode;
    }
    if (mNudgeCooldown > 0.0f) {
        return true;
    }
    // Restarted before either effect, because a contact can be reported step after step while the
    // two overlap. Without it one head shot would post its kill message and schedule the
    // replacement repeatedly.
    mNudgeCooldown = kNudgeCooldown;
    OZPhysicsObject* otherBody = info.mpOther;
    // Read before Launch, which gives the zubble a new velocity.
    const OZVector2 otherVelocity = otherBody != nullptr ? otherBody->GetLinearVelocity() : OZVector2();
    if (mNode == kHeadNode) {
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->PostMessage(OZGameMsg::HeadShotKill(), new OZMessageData(other));
        }
        if (mpScene != nullptr) {
            // Not inside the contact callback: actors are made and destroyed later.
            mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZBoneActor::OnReplaceTimer), nullptr, 0.0f);
        }
        if (zubble != nullptr) {
            // Only a flying zubble bounces. The upward speed is clamped, so -3 becomes 1.5, 1.8
            // stays and 5 becomes 2, while the sideways speed is passed on unchanged.
            if (zubble->IsInBehavior(OZZubbleBhvName::Fly())) {
                zubble->Launch(OZVector2(0.0f, std::clamp(otherVelocity.y, kHeadShotBounceMin, kHeadShotBounceMax)),
                               OZVector2(otherVelocity.x, 0.0f));
            }
            PlaySound("ZubbleCrack01");
        }
        return true;
    }
    // The bone first takes the zubble's whole velocity, and the scaling then reduces it to its
    // share and adds the spin, so the bone's own earlier velocity is discarded.
    if (OZPhysicsObject* body = GetPhysicsObject()) {
        body->SetLinearVelocity(otherVelocity);
        body->ScaleVelocityAndSpin(kNudgeVelocityShare, kNudgeSpin);
    }
    if (otherVelocity.Length() > kNudgeSoundSpeed) {
        PlaySound("BoneNudge");
    }
    return true;
}

// Head shots.

void OZBoneActor::OnReplaceTimer(const OZCallbackData* /*data*/)
{
    ReplaceWithPieces();
}

void OZBoneActor::ReplaceWithPieces()
{
    // The scene and the position are copied out first because both are still needed after Destroy,
    // when the bone may no longer be in a scene.
    OZScene* scene = mpScene;
    if (scene == nullptr) {
        return;
    }
    const OZVector2 position = GetWorldPosition();
    OZActorInfo* piecesInfo = gpActorMgr != nullptr ? gpActorMgr->FindInfo("EnemyZubblePieces") : nullptr;
    if (OZActor* pieces = MakeActorOfInfo(piecesInfo, "pieces \"EnemyZubblePieces\"")) {
        pieces->SetWorldPosition(position);
        pieces->SetScale2D(GetScale().XY());
        scene->AddActor(pieces);
    }
    // Runs even when the pieces could not be made, so a bone that took a head shot does not stay
    // behind.
    Destroy();
    if (mpDropInfo == nullptr) {
        return;
    }
    if (OZActor* drop = MakeActorOfInfo(mpDropInfo, "drop")) {
        drop->SetWorldPosition(position);
        scene->AddActor(drop);
        // The drop is already placed and in the scene when the hook gets it, so the hook can spawn
        // from its position.
        if (gDropRelease != nullptr) {
            gDropRelease(drop);
        }
    }
}
