/*
 * Gives level pieces a physics body and flags, and gives the debris kind a limited life and
 * reactions to blasts and passers-by. Loading reads the values, builds the body and settles the
 * timers; entering a scene subscribes to blast and respawn messages, and leaving it unsubscribes.
 * Updates count down the life timer and the kick cooldown, while the pre-solve and blast callbacks
 * overwrite the body's velocity. Two flags record the live subscriptions, so that entry, exit and
 * destruction agree on what is still to be added or removed.
 */
#include "Game/Actors/OZObstacleActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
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
#include "Game/Actors/OZBombActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZShadow.h"

#include <cstdlib>

namespace {

bool IsEditor()
{
    // Without a game object the answer is no, so the life timers run as in play.
    return gpGame != nullptr && gpGame->IsEditor();
}

/// Play: not the editor, and the level mode has a level to play.
bool IsInPlay()
{
    return !IsEditor() && gpLevelMode != nullptr && !gpLevelMode->GetSceneFileName().empty();
}

OZActor* OwnerOf(const OZPhysicsObject* object)
{
    // A delegate that is not an actor gives null, just as a null object does, so callers have one
    // result to test.
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

const OZHashKey& FadeoutKey()
{
    // Built on the first call and reused by later fades, so no key is constructed during static
    // initialisation.
    static const OZHashKey key("Fadeout");
    return key;
}

} // namespace

// Body helpers.

bool OZApplyExplosionToBody(OZPhysicsObject* body, const OZExplosionData& data)
{
    if (body == nullptr || !data.IsInRange(body->GetPosition())) {
        return false;
    }
    // The blast replaces the velocity instead of adding to it, so the body's earlier motion is
    // lost.
    body->SetLinearVelocity(data.GetImpulseAt(body->GetPosition()));
    if (!body->IsFixedRotation()) {
        // The fraction is spread over both directions: with power 10, a fraction of 0.75 gives a
        // spin of 5 and 0.25 gives -5.
        body->SetAngularVelocity(data.mPower * (2.0f * OZExplosionData::RandomFraction() - 1.0f));
    }
    return true;
}

void OZSyncBodyTransform(OZActor* actor)
{
    OZScene* scene = actor != nullptr ? actor->GetScene() : nullptr;
    OZPhysicsWorld* world = scene != nullptr ? scene->GetPhysicsWorld() : nullptr;
    OZPhysicsObject* body = actor != nullptr ? actor->GetPhysicsObject() : nullptr;
    if (world == nullptr || body == nullptr) {
        return;
    }
    // The angle changes sign on its way to the world: an actor turned by 0.5 radians gets a body
    // at -0.5.
    world->AddObject(body, actor->GetWorldPosition(), OZAngle::FromRadians(-actor->GetWorldRotation().GetRadians()));
}

void OZRemoveBodyFromWorld(OZActor* actor)
{
    OZScene* scene = actor != nullptr ? actor->GetScene() : nullptr;
    OZPhysicsWorld* world = scene != nullptr ? scene->GetPhysicsWorld() : nullptr;
    OZPhysicsObject* body = actor != nullptr ? actor->GetPhysicsObject() : nullptr;
    if (world == nullptr || body == nullptr) {
        return;
    }
    world->RemoveObject(body);
}

// The obstacle.

OZObstacleActor::OZObstacleActor()
{
    mClassKey = OZClassKeyOf<OZObstacleActor>();
    mUseSceneDrawGroup = false;
}

OZObstacleActor::OZObstacleActor(const OZObstacleActor& source)
    : OZLevelActor(source), mDamage(source.mDamage), mSticky(source.mSticky), mBurning(source.mBurning)
{
}

OZObstacleActor::~OZObstacleActor() = default;

void OZObstacleActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mSticky, "Sticky");
    info->GetValue(mBurning, "Burning");
    info->GetValue(mDamage, "Damage");
    // The body has to be built before the type test at the end of this method, which reads it to
    // decide about the static flag.
    CreatePhysicsBody();
    if (IsInPlay()) {
        const OZInfo* prototype = info->GetPrototype();
        const bool scaffold = prototype != nullptr && prototype->GetName() == "-Scaffold";
        if (mSticky || scaffold) {
            // Only the "Idle" display is switched off, and only in play, so the editor still has
            // it to show. A piece without such a display is left alone.
            if (OZDisplayInfo* idle = FindDisplayInfo(DisplayKeyOf(OZString("Idle")))) {
                idle->mType = OZDisplayInfo::None;
            }
        }
    }
    const OZPhysicsObject* body = GetPhysicsObject();
    if (body != nullptr && body->GetBodyType() != OZPhysicsObjectDef::Static) {
        SetStatic(false);
    }
}

void OZObstacleActor::OnCheckpointActivated(const OZCallbackData* data)
{
    OZLevelActor::OnCheckpointActivated(data);
    const OZPhysicsObject* body = GetPhysicsObject();
    if (!mResetOnRespawn || body == nullptr || body->GetBodyType() != OZPhysicsObjectDef::Dynamic) {
        return;
    }
    OZVector2 start;
    if (mpInfo != nullptr) {
        OZInfoValues::ReadVector2(mpInfo, "Position", start);
    }
    const OZVector3& position = GetPosition();
    const OZVector2 local(position.x, position.y);
    // The squares are compared, which saves a root: a shift of (0.6, 0.4) gives 0.36 + 0.16 = 0.52
    // and exempts the piece, while (0.5, 0.5) gives exactly 0.5 and does not.
    if (local.DistanceSquared(start) > kMovedDistanceSquared) {
        mExemptFromReset = true;
    }
}

bool OZObstacleActor::IsStickyObstacle(OZActor* actor)
{
    const OZObstacleActor* obstacle = dynamic_cast<const OZObstacleActor*>(actor);
    return obstacle != nullptr && obstacle->mSticky;
}

// The advanced obstacle.

OZAdvObstacleActor::OZAdvObstacleActor()
{
    mClassKey = OZClassKeyOf<OZAdvObstacleActor>();
}

// The kick cooldown, fade alpha and both listener flags are left at their defaults. A copy has no
// subscriptions of its own yet, and a copied flag would stop it from adding them on scene entry.
OZAdvObstacleActor::OZAdvObstacleActor(const OZAdvObstacleActor& source)
    : OZObstacleActor(source), mUseOneWayCollision(source.mUseOneWayCollision),
      mAllowQualityTweak(source.mAllowQualityTweak), mLifetime(source.mLifetime), mLifeTimer(source.mLifeTimer),
      mFadeTime(source.mFadeTime), mOneWayCollisionModifier(source.mOneWayCollisionModifier)
{
}

// Covers a piece destroyed while still subscribed; the callbacks hold its address. After a scene
// exit both flags are already false and nothing is removed here.
OZAdvObstacleActor::~OZAdvObstacleActor()
{
    if (gpMessageMgr != nullptr) {
        if (mListensForRespawn) {
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        }
        if (mListensForBlasts) {
            gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this);
        }
    }
}

void OZAdvObstacleActor::LoadFromInfo(OZActorInfo* info)
{
    OZObstacleActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mUseOneWayCollision, "UseOneWayCollision");
    mAllowQualityTweak = false;
    info->GetValue(mAllowQualityTweak, "AllowQualityTweak");
    // The info's wish counts only at quality tier 0; at other tiers, or without a game, the flag
    // is dropped, and later code tests the flag alone.
    if (gpGame == nullptr || gpGame->GetQualityTier() != 0) {
        mAllowQualityTweak = false;
    }
    info->GetValue(mLifetime, "Lifetime");
    info->GetValue(mOneWayCollisionModifier, "OneWayCollisionModifier");
    info->GetValue(mFadeTime, "FadeTime");
    // This must follow the reads above, because it replaces their values. A piece with no lifetime
    // of its own becomes a timed one too, so under the tweak it expires like the rest.
    if (mAllowQualityTweak) {
        mLifetime = kTweakTime;
        mFadeTime = kTweakTime;
        mLifeTimer = kTweakTime;
    } else {
        mLifeTimer = mLifetime;
    }
}

void OZAdvObstacleActor::OnAddedToScene(OZScene* scene)
{
    OZObstacleActor::OnAddedToScene(scene);
    if (gpMessageMgr != nullptr && !mListensForBlasts) {
        gpMessageMgr->AddListener(OZGameMsg::BombExplosion(),
                                  OZMakeCallback(this, &OZAdvObstacleActor::OnBombExplosion));
        mListensForBlasts = true;
    }
    // A tweaked piece passes this test as well, since loading set its lifetime to 0.2.
    if (mLifetime > 0.0f) {
        ListenForRespawn();
    }
    if (mAllowQualityTweak && GetPhysicsObject() != nullptr) {
        GetPhysicsObject()->SetCollisionsDisabled(true);
    }
}

void OZAdvObstacleActor::OnRemovedFromScene(OZScene* scene)
{
    if (gpMessageMgr != nullptr) {
        if (mListensForRespawn) {
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        }
        if (mListensForBlasts) {
            gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this);
        }
    }
    // Cleared so that a later scene entry subscribes again and the destructor has nothing left to
    // remove.
    mListensForRespawn = false;
    mListensForBlasts = false;
    OZObstacleActor::OnRemovedFromScene(scene);
}

void OZAdvObstacleActor::ListenForRespawn()
{
    if (gpMessageMgr != nullptr && !mListensForRespawn) {
        // The message is bound directly to the destroy callback, so a respawn does not go through
        // the fade that Update starts.
        gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(this, &OZActor::DestroyCallback));
        mListensForRespawn = true;
    }
}

// Restarts the countdown with the new value. Outside a scene no listener is added yet; scene entry
// does it from the stored lifetime. Zero or less halts the countdown, because Update counts only a
// positive timer.
void OZAdvObstacleActor::SetLifetime(float seconds)
{
    mLifetime = seconds;
    mLifeTimer = seconds;
    if (mpScene != nullptr && seconds > 0.0f) {
        ListenForRespawn();
    }
}

void OZAdvObstacleActor::Update()
{
    OZActor::Update();
    if (IsEditor()) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    if (mLifeTimer > 0.0f) {
        mLifeTimer -= dt;
        // Zero is crossed once: a timer of 0.2 with steps of 0.15 goes to 0.05, then to -0.1, and
        // the outer test fails from the next frame on. The fade is therefore started a single time
        // by each countdown.
        if (mLifeTimer <= 0.0f) {
            if (mFadeTime != 0.0f) {
                OZActorAnimation* fade = new OZActorAnimation();
                // The channel calls SetFadeAlpha on the way from 1 to 0, so display and shadow
                // fade together over the fade time.
                fade->AddChannel<float, OZAdvObstacleActor>("Alpha", &OZAdvObstacleActor::SetFadeAlpha, 1.0f);
                fade->AddKey<float>("Alpha", 0.0f, mFadeTime);
                PlayAnimation(FadeoutKey(), fade, true);
            } else {
                Destroy();
            }
        }
    }
    if (mOneWayCooldown > 0.0f) {
        mOneWayCooldown -= dt;
    }
}

void OZAdvObstacleActor::SetFadeAlpha(float alpha)
{
    mFadeAlpha = alpha;
    // The display may be missing or of another kind; the shadow is faded either way.
    if (OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(mpDisplay)) {
        sprite->SetAlpha(alpha);
    }
    if (mpShadow != nullptr) {
        mpShadow->SetAlpha(alpha);
    }
}

bool OZAdvObstacleActor::OnPreSolve(const OZPreSolveInfo& info)
{
    return OnOneWayPreSolve(info.mpOther);
}

bool OZAdvObstacleActor::OnOneWayPreSolve(OZPhysicsObject* other)
{
    if (!mUseOneWayCollision) {
        return false;
    }
    static const OZHashKey kHeadMaster("OZHeadMaster");
    OZActor* owner = OwnerOf(other);
    // A null body has no owner and leaves here too, which is why the code below may use the other
    // body without a test.
    if (owner == nullptr || (dynamic_cast<OZIZubble*>(owner) == nullptr && !owner->IsKindOf(kHeadMaster))) {
        return false;
    }
    OZPhysicsObject* body = GetPhysicsObject();
    // The cooldown limits the kick, not the passage: during those 0.8 seconds the contact is still
    // disabled by the return at the end.
    if (mOneWayCooldown <= 0.0f && body != nullptr) {
        const OZVector2 velocity = other->GetLinearVelocity();
        const float speed = velocity.Length();
        // A visitor at rest neither kicks nor starts the cooldown, so the piece can still be
        // kicked as soon as the visitor moves.
        if (speed > 0.0f) {
            body->SetLinearVelocity(velocity * mOneWayCollisionModifier);
            if (!body->IsFixedRotation()) {
                // The roll runs from 1 to 100 and 49 of its values are below 50, so both
                // directions are about equally likely. A visitor moving at (3, 4) with a modifier
                // of 0.5 sends the piece off at (1.5, 2), spinning at 5 or -5.
                body->SetAngularVelocity(std::rand() % 100 + 1 < 50 ? speed : -speed);
            }
            mOneWayCooldown = kOneWayCooldown;
        }
    }
    return true;
}

void OZAdvObstacleActor::OnBombExplosion(const OZCallbackData* data)
{
    const OZExplosionData* blast = OZExplosionData::From(data);
    if (blast != nullptr) {
        // A piece without a body needs no test here, as the helper returns false for it.
        OZApplyExplosionToBody(GetPhysicsObject(), *blast);
    }
}
