/*
 * Carries a worn item through two phases: riding on an enemy, then lying loose in the level.
 * OnAddedToScene adopts the first child as the piece and takes its physics body out of the world.
 * OnEnemyKilled either destroys the item or calls KnockOff, which moves it under the scene root,
 * gives the piece a new dynamic body and starts the fade timer. From then on Update counts down to
 * the fade, OnBump lets zubbles kick the piece, and a respawn message destroys the item.
 * mKnockedOff separates the phases and is set once, so an item cannot be knocked off twice.
 */
#include "Game/Actors/OZClothingActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Code/Core/OZFrameClock.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZShadow.h"

namespace {

// Gives null when the body's delegate is not an actor, which OnBump treats the same as no other
// actor.
OZActor* OwnerOf(const OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

/// Takes the body out of its world, when it is in one.
void RemoveFromWorld(OZPhysicsObject* body)
{
    if (body != nullptr && body->GetWorld() != nullptr && body->GetWorld()->HasObject(body)) {
        body->GetWorld()->RemoveObject(body);
    }
}

// Null when the actor has no display or a display that is not a sprite, such as a mesh; callers
// then skip their flip or alpha change.
OZSpriteActor* SpriteOf(OZLevelActor* actor)
{
    return actor != nullptr ? dynamic_cast<OZSpriteActor*>(actor->GetDisplay()) : nullptr;
}

} // namespace

OZClothingActor::OZClothingActor()
{
    mClassKey = OZClassKeyOf<OZClothingActor>();
}

OZClothingActor::OZClothingActor(const OZClothingActor& source)
    : OZLevelActor(source), OZEnemyDelegate(source), mAttachedPosition(source.mAttachedPosition),
      mMirroredPosition(source.mMirroredPosition), mClothingType(source.mClothingType), mNode(source.mNode),
      mRemoveOnDeath(source.mRemoveOnDeath), mKnockOffScale(source.mKnockOffScale), mFadeTimer(source.mFadeTimer),
      mBumpCooldown(source.mBumpCooldown), mKnockedOff(source.mKnockedOff), mFading(source.mFading),
      mFacingRight(source.mFacingRight)
{
}

// The message manager holds a callback bound to this object, so it has to be dropped here in case
// the item is deleted without leaving its scene first.
OZClothingActor::~OZClothingActor()
{
    StopListening();
}

void OZClothingActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mNode, "Node");
    info->GetValue(mClothingType, "ClothingType");
    info->GetValue(mRemoveOnDeath, "RemoveOnDeath");
}

void OZClothingActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // mKnockedOff keeps a loose item from being adopted again should the move to the root in
    // KnockOff bring it back through here; its piece must keep the new body.
    if (mClothingType != AttachedActor || mKnockedOff || mpAttached != nullptr) {
        return;
    }
    TakePiece();
}

// Only the first child is considered. If it is missing or is no level actor, mpAttached stays null
// and the methods that act on the piece do nothing.
void OZClothingActor::TakePiece()
{
    mpAttached = !mChildren.IsEmpty() ? dynamic_cast<OZLevelActor*>(mChildren[0]) : nullptr;
    if (mpAttached == nullptr) {
        return;
    }
    // The piece rides on the wearer: no body of its own in the world, and
    // the item itself keeps none either.
    RemoveFromWorld(mpAttached->GetPhysicsObject());
    if (mpPhysicsObject != nullptr) {
        RemoveFromWorld(mpPhysicsObject.get());
        mpPhysicsObject.reset();
    }
    mpAttached->SetFreezeShadow(true);
    const OZVector3& local = mpAttached->GetPosition();
    mAttachedPosition = OZVector2(local.x, local.y);
    // Mirrored across the vertical axis: a piece at (3, 5) is stored as (-3, 5).
    mMirroredPosition = OZVector2(-local.x, local.y);
    // The item's own scale, taken while worn; KnockOff later gives it to the piece.
    mKnockOffScale = OZVector2(GetScale().x, GetScale().y);
}

void OZClothingActor::OnRemovedFromScene(OZScene* scene)
{
    StopListening();
    OZLevelActor::OnRemovedFromScene(scene);
}

void OZClothingActor::Update()
{
    OZActor::Update();
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
    // Zero or less means no countdown is running. With 0.01 s left and a 0.016 s frame the timer
    // drops to -0.006, the fade starts, and later frames skip this block. Without a frame clock dt
    // is 0 and both timers stand still.
    if (mFadeTimer > 0.0f) {
        mFadeTimer -= dt;
        if (mFadeTimer <= 0.0f && !mFading && mpScene != nullptr) {
            mFading = true;
            OZActorAnimation* fade = new OZActorAnimation();
            // The alpha channel starts at 1 and reaches 0 after sDebrisFadeTime, passing through
            // SetAlpha to the piece's sprite and shadow.
            fade->AddChannel<float, OZClothingActor>("Alpha", &OZClothingActor::SetAlpha, 1.0f);
            fade->AddKey<float>("Alpha", 0.0f, OZLevelMode::sDebrisFadeTime);
            PlayAnimation("Fadeout", fade, true);
        }
    }
    if (mBumpCooldown > 0.0f) {
        mBumpCooldown -= dt;
    }
}

void OZClothingActor::OnRespawnHeard(const OZCallbackData* data)
{
    (void)data;
    // Skips an item that is already marked destroyed, so that Destroy is not called on it a second
    // time.
    if (mpScene != nullptr && !IsDestroyed()) {
        Destroy();
    }
}

// Can be called repeatedly: the flag is cleared the first time, so the call from the destructor
// after OnRemovedFromScene removes nothing more.
void OZClothingActor::StopListening()
{
    if (mListensForRespawn && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
    }
    mListensForRespawn = false;
}

void OZClothingActor::OnEnemyKilled()
{
    if (mRemoveOnDeath) {
        if (mpScene != nullptr) {
            Destroy();
        }
        return;
    }
    KnockOff(OZVector2());
}

void OZClothingActor::SetShadowPosition(const OZVector2& point)
{
    if (mClothingType != AttachedActor || mpAttached == nullptr || mpAttached->GetShadow() == nullptr) {
        return;
    }
    mpAttached->GetShadow()->SetPosition(point);
    mpAttached->GetShadow()->SetPivot(point);
}

bool OZClothingActor::OnPreSolve(const OZPreSolveInfo& info)
{
    return OnBump(OwnerOf(info.mpOther));
}

// Handles a contact with a zubble or the headmaster; other actors, or no actor, give false and
// leave the piece's motion alone. The answer is true even during the cooldown, because letting the
// other body pass does not depend on whether the piece was kicked this time.
bool OZClothingActor::OnBump(OZActor* other)
{
    static const OZHashKey kHeadMaster("OZHeadMaster");
    if (other == nullptr || !(dynamic_cast<OZIZubble*>(other) != nullptr || other->IsKindOf(kHeadMaster))) {
        return false;
    }
    if (mBumpCooldown <= 0.0f && mpAttached != nullptr && mpAttached->GetPhysicsObject() != nullptr) {
        OZPhysicsObject* body = mpAttached->GetPhysicsObject();
        const OZPhysicsObject* otherBody = other->GetPhysicsObject();
        const OZVector2 velocity = otherBody != nullptr ? otherBody->GetLinearVelocity() : OZVector2();
        // The other body's velocity replaces the piece's own and is then scaled: a zubble moving
        // at (4, 0) sends the piece off at (6, 0). The spin factor of 1 leaves the rotation speed
        // unchanged.
        body->SetLinearVelocity(velocity);
        body->ScaleVelocityAndSpin(kBumpFactor, 1.0f);
        // Without this pause a contact lasting several frames would reset the piece's velocity in
        // each of them.
        mBumpCooldown = kBumpCooldown;
    }
    return true;
}

// Turns the worn item into debris. It does nothing outside a scene or on a second call. An item
// without a piece is still moved to the root and waits for the respawn message, but it has no
// sprites or body to set up.
void OZClothingActor::KnockOff(const OZVector2& impulse)
{
    if (mKnockedOff || mpScene == nullptr) {
        return;
    }
    OZScene* scene = mpScene;
    OZActor* root = scene->GetRootActor();
    // Set before the item changes parent, because OnAddedToScene reads this flag.
    mKnockedOff = true;
    mFadeTimer = OZLevelMode::sDebrisLifetime;
    // Read before AddChild: under the root the same local position would give a different world
    // position.
    const OZVector2 world = GetWorldPosition();
    const bool mirrored = mFacingRight;
    if (root == nullptr) {
        return;
    }
    // Out of the wearer's node holder and into the level, where it stood.
    root->AddChild(this);
    SetWorldPosition(world);
    // Registered after the move to the root, since OnRemovedFromScene stops listening and could
    // undo an earlier registration.
    if (!mListensForRespawn && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(this, &OZClothingActor::OnRespawnHeard));
        mListensForRespawn = true;
    }
    SetRotation(OZAngle());
    if (mpAttached == nullptr) {
        return;
    }
    mpAttached->SetScale2D(mKnockOffScale);
    if (mirrored) {
        // The item is no longer mirrored: its sprites are flipped instead.
        if (OZSpriteActor* sprite = SpriteOf(mpAttached)) {
            sprite->SetFlipX(true);
        }
        for (OZActor* child : mpAttached->GetChildren()) {
            if (OZSpriteActor* sprite = SpriteOf(dynamic_cast<OZLevelActor*>(child))) {
                sprite->SetFlipX(true);
            }
        }
    }
    // The new scale and position are applied before the body is rebuilt, and the body is placed
    // afterwards. A rebuild is needed because TakePiece took the worn piece's body out of the
    // world.
    mpAttached->ApplyTransform(false);
    mpAttached->RecreatePhysicsBody();
    if (OZPhysicsObject* body = mpAttached->GetPhysicsObject()) {
        body->SetBodyType(OZPhysicsObjectDef::Dynamic);
        // The item, not the piece, becomes the delegate, so that contacts of the loose body reach
        // OnPreSolve here.
        body->SetDelegate(this);
        body->SetTransform(mpAttached->GetWorldPosition(), OZAngle());
        if (impulse.x != 0.0f || impulse.y != 0.0f) {
            body->ApplyImpulse(impulse);
        }
    }
    SetPieceDepth(this, kLooseDepth);
}

void OZClothingActor::SetAlpha(float alpha)
{
    SetPieceAlpha(this, alpha);
}

void OZClothingActor::ApplyFacing(bool right)
{
    // The item rides under the wearer's skeleton, whose mirror it inherits:
    // only the facing is kept, for the loose item's sprites once knocked off.
    mFacingRight = right;
}

void OZClothingActor::SetPieceAlpha(OZClothingActor* item, float alpha)
{
    if (item == nullptr || item->mpAttached == nullptr) {
        return;
    }
    // The sprite and the shadow are handled separately, so a piece with only one of them still
    // fades.
    if (OZSpriteActor* sprite = SpriteOf(item->mpAttached)) {
        sprite->SetAlpha(alpha);
    }
    if (OZShadow* shadow = item->mpAttached->GetShadow()) {
        shadow->SetAlpha(alpha);
    }
}

void OZClothingActor::SetPieceDepth(OZClothingActor* item, float value)
{
    if (item == nullptr || item->mpAttached == nullptr) {
        return;
    }
    OZLevelActor* piece = item->mpAttached;
    if (OZActor* display = piece->GetDisplay()) {
        // With kLooseDepth, a piece whose depth offset is 2 is drawn at 81. Starting from the
        // offset rather than the current depth means repeated calls do not add up.
        display->SetDepth(piece->GetDepthOffset() + value);
    }
    for (OZActor* child : piece->GetChildren()) {
        // Children that are not level actors have no depth offset to start from and are left as
        // they are.
        if (OZLevelActor* level = dynamic_cast<OZLevelActor*>(child)) {
            level->SetDepth(level->GetDepthOffset() + value);
        }
    }
}
