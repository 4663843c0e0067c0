/*
 * Runs a level bomb from loading to explosion and supplies the payload that describes the blast to
 * other actors. Loading fills the settings and creates the body; entering a scene hands the fuse
 * effect over to it and starts listening for the detonation code. The burning fuse, a body contact
 * and the switch code all end in Explode, which posts an OZExplosionData and destroys the bomb.
 * Leaving the scene undoes the listening and lets the fuse effect fade out by itself, so
 * mListening and mpFuseEffect have to follow those two events.
 */
#include "Game/Actors/OZBombActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

#include <cstdlib>

namespace {

bool IsEditor()
{
    // Without a game object the code behaves as in play, not as in the editor.
    return gpGame != nullptr && gpGame->IsEditor();
}

bool IsNone(const OZString& name)
{
    return name.empty() || name == "None";
}

// Gives null for a missing object and also for a delegate that is not an actor, so callers need
// one null test.
OZActor* OwnerOf(const OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

/// The three effects of an explosion with their depths, in spawning order.
struct BlastEffect {
    const char* mName;
    float mDepth;
};
constexpr BlastEffect kBlastEffects[] = {{"BombFlash", 9.0f}, {"BombBlastSmoke", 10.0f}, {"BombBlast", 8.0f}};

} // namespace

// The explosion payload.

bool OZExplosionData::IsInRange(const OZVector2& point) const
{
    // Comparing squares avoids a square root. With radius 3, a point exactly 3 away gives 9 < 9
    // and is outside; a radius of 0 reaches nothing.
    return (point - mCentre).LengthSquared() < mRadius * mRadius;
}

OZVector2 OZExplosionData::GetImpulseAt(const OZVector2& point) const
{
    OZVector2 direction = point - mCentre;
    // A zero vector has no direction to normalize, so a body at the exact centre is pushed along
    // +y.
    if (direction.x == 0.0f && direction.y == 0.0f) {
        direction = OZVector2(0.0f, 1.0f);
    }
    // The length averages mPower: a power of 10 gives 8 for a fraction of 0, 10 for 0.5 and just
    // under 12 at the top.
    const float magnitude = mPower - 2.0f + 4.0f * RandomFraction();
    return direction.GetNormalized() * magnitude;
}

float OZExplosionData::RandomFraction()
{
    const double r1 = static_cast<double>(std::rand());
    const double r2 = static_cast<double>(std::rand());
    // The second draw fills in steps finer than the 1 / 2^31 that the first one can give.
    const double f = r1 / 2147483648.0 + r2 / 4611686018427387904.0;
    // Rounding to float may reach 1; keep the fraction below it.
    const float result = static_cast<float>(f);
    return result < 1.0f ? result : 0.99999994f;
}

const OZExplosionData* OZExplosionData::From(const OZCallbackData* data)
{
    // The cast also yields null for null data and for a payload of another class.
    return dynamic_cast<const OZExplosionData*>(data);
}

// Either output may be null when the caller does not want it. Both are left untouched when the
// answer is false.
bool OZExplosionData::ReadBlast(const OZCallbackData* data, OZVector2* centre, float* radius)
{
    const OZExplosionData* blast = From(data);
    if (blast == nullptr) {
        return false;
    }
    if (centre != nullptr) {
        *centre = blast->mCentre;
    }
    if (radius != nullptr) {
        *radius = blast->mRadius;
    }
    return true;
}

// The bomb.

OZBombActor::OZBombActor()
{
    mClassKey = OZClassKeyOf<OZBombActor>();
}

// mListening is left out on purpose of the list: a copy has registered nothing, so its destructor
// must not try to unregister.
OZBombActor::OZBombActor(const OZBombActor& source)
    : OZLevelActor(source), mBombType(source.mBombType), mExplodeEffect(source.mExplodeEffect),
      mExplodeSound(source.mExplodeSound), mDamage(source.mDamage), mFuseTime(source.mFuseTime),
      mBlastRadius(source.mBlastRadius), mBlastPower(source.mBlastPower), mSeekSpeed(source.mSeekSpeed),
      mExtraSeekTime(source.mExtraSeekTime), mSeekTimeLeft(source.mSeekTimeLeft)
{
}

OZBombActor::~OZBombActor()
{
    // Leaving the scene clears the flag, so this acts only on a bomb deleted while it is still
    // registered. Otherwise the callback would keep pointing at a dead object.
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
}

void OZBombActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mBombType, "BombType");
    info->GetValue(mExplodeEffect, "ExplodeEffect");
    info->GetValue(mExplodeSound, "SFXExplode");
    info->GetValue(mDamage, "Damage");
    info->GetValue(mFuseTime, "FuseTime");
    info->GetValue(mBlastRadius, "BlastRadius");
    info->GetValue(mBlastPower, "BlastPower");
    info->GetValue(mSeekSpeed, "SeekSpeed");
    info->GetValue(mExtraSeekTime, "ExtraSeekTime");
    // The type must be read before this point because it decides whether there is a body. Without
    // one no contact can arrive and Seek returns early.
    if (mBombType != TimedNoPhys) {
        CreatePhysicsBody();
        const OZPhysicsObject* body = GetPhysicsObject();
        if (body != nullptr && body->GetBodyType() != OZPhysicsObjectDef::Static) {
            SetStatic(false);
        }
    }
    // Has to follow the reading of ExtraSeekTime: a value of 2 gives 5 seconds of gentle steering.
    mSeekTimeLeft = mExtraSeekTime + kBaseSeekTime;
}

void OZBombActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (!IsEditor() && scene != nullptr) {
        // Snapshot: the effects leave the bomb's children as they move.
        const OZArray<OZActor*> children = mChildren;
        for (size_t i = 0; i < children.Size(); ++i) {
            OZParticleEffectActor* effect = dynamic_cast<OZParticleEffectActor*>(children[i]);
            if (effect == nullptr) {
                continue;
            }
            // The world position is taken while the effect is still a child and put back after the
            // move, so the effect stays where it was on screen.
            const OZVector2 position = effect->GetWorldPosition();
            RemoveChild(effect);
            scene->AddActor(effect);
            effect->SetWorldPosition(position);
            mpFuseEffect = effect;
        }
    }
    // The flag keeps a second entry into a scene from registering the bomb twice.
    if (!mListening) {
        mListening =
            OZSwitchCode::Listen(OZSwitchCode::GlobalDetonate(), OZMakeCallback(this, &OZBombActor::OnSwitchTriggered));
    }
}

void OZBombActor::OnRemovedFromScene(OZScene* scene)
{
    if (HasLiveFuseEffect()) {
        OZParticleEffectActor* effect = dynamic_cast<OZParticleEffectActor*>(mpFuseEffect.Get());
        if (effect != nullptr) {
            effect->StopSpawning();
        }
        OZScene* effectScene = mpFuseEffect->GetScene();
        // The callback belongs to the effect and not to the bomb, because the bomb is leaving and
        // the effect must still be destroyed later. A scene that is ending gets no new callback.
        if (effectScene != nullptr && !effectScene->IsEnding()) {
            effectScene->ScheduleCallback(mpFuseEffect.Get(),
                                          OZMakeCallback(mpFuseEffect.Get(), &OZActor::DestroyCallback), nullptr,
                                          kFuseEffectLinger);
        }
    }
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
}

void OZBombActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZLevelActor::OnWorldTransformChanged(world);
    // The effect is no longer a child, so it does not inherit the bomb's movement and has to be
    // moved by hand.
    if (HasLiveFuseEffect()) {
        mpFuseEffect->SetWorldPosition(GetWorldPosition());
    }
}

void OZBombActor::Update()
{
    OZActor::Update();
    if (IsEditor() || IsDestroyed()) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
    // Only a fuse that is above 0 can run out, so a bomb loaded with FuseTime 0 never explodes by
    // time. With 0.01 s left and a frame of 0.016 s the fuse falls to -0.006 and the bomb
    // explodes.
    if (mFuseTime > 0.0f) {
        mFuseTime -= dt;
        if (mFuseTime <= 0.0f) {
            Explode(nullptr);
            return;
        }
    }
    if (mBombType == Seeking) {
        Seek(dt);
    }
}

// Turns the bomb by adding a small pull toward the zubble to its current unit direction, then sets
// the speed back to mSeekSpeed. Speed is therefore constant and only the direction changes.
void OZBombActor::Seek(float dt)
{
    OZLevelScene* levelScene = GetLevelScene();
    OZIZubble* zubble = levelScene != nullptr ? levelScene->GetIZubble(0) : nullptr;
    OZPhysicsObject* body = GetPhysicsObject();
    if (zubble == nullptr || body == nullptr) {
        return;
    }
    const OZVector2 wanted = (zubble->GetWorldPosition() - GetWorldPosition()).GetNormalized() * mSeekSpeed;
    float weight = kFirmTurnWeight;
    if (mSeekTimeLeft > 0.0f) {
        mSeekTimeLeft -= dt;
        // In the early phase the weight is the time left, so the pull weakens until the phase ends
        // and then jumps to 6. At a frame of 0.02 s, 2 s left gives a pull of 0.04, and the late
        // phase gives 0.12.
        weight = mSeekTimeLeft;
    }
    const OZVector2 heading = body->GetLinearVelocity().GetNormalized() + wanted.GetNormalized() * (weight * dt);
    // A bomb at rest on the zubble has no heading: it keeps its motion.
    if (heading.LengthSquared() == 0.0f) {
        return;
    }
    body->SetLinearVelocity(heading.GetNormalized() * mSeekSpeed);
    SetWorldRotation(OZAngle::FromRadians(-heading.GetAngle().GetRadians()));
}

bool OZBombActor::IsTrigger(OZActor* actor)
{
    // The keys are static so that they are built once, not on each contact.
    static const OZHashKey kObstacle("OZObstacleActor");
    static const OZHashKey kRope("OZRopeActor");
    static const OZHashKey kEnemy("OZEnemyActor");
    return actor != nullptr &&
           (dynamic_cast<OZBreakableActor*>(actor) != nullptr || dynamic_cast<OZIZubble*>(actor) != nullptr ||
            actor->IsKindOf(kObstacle) || actor->IsKindOf(kRope) || actor->IsKindOf(kEnemy));
}

void OZBombActor::OnBeginContact(b2Contact* /*contact*/, const OZVector2& /*normal*/, OZPhysicsObject* other)
{
    if (IsDestroyed()) {
        return;
    }
    OZActor* actor = OwnerOf(other);
    if (IsTrigger(actor)) {
        Explode(actor);
    }
}

void OZBombActor::OnSwitchTriggered(const OZCallbackData* data)
{
    if (OZSwitchCode::Matches(data, OZSwitchCode::GlobalDetonate())) {
        Explode(nullptr);
    }
}

// Reached from the fuse, a contact or the switch code, possibly more than one in the same frame;
// the first call wins.
void OZBombActor::Explode(OZActor* hitActor)
{
    // A bomb explodes once: the explosion destroys it.
    if (IsDestroyed() || mpScene == nullptr) {
        return;
    }
    if (OZLevelScene* levelScene = GetLevelScene()) {
        levelScene->ShakeCamera();
    }
    // Position and scene are both read before Destroy, so nothing below depends on what the
    // destroyed bomb still holds.
    const OZVector2 centre = GetWorldPosition();
    if (gpMessageMgr != nullptr) {
        // The payload carries copies of the bomb's values, so listeners can read them after the
        // bomb is gone. A damage of 2.9 arrives as 2.
        gpMessageMgr->PostMessage(OZGameMsg::BombExplosion(), new OZExplosionData(centre, mBlastPower, mBlastRadius,
                                                                                  static_cast<int>(mDamage), hitActor));
    }
    OZScene* scene = mpScene;
    Destroy();
    if (!IsNone(mExplodeSound) && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(mExplodeSound);
    }
    // The setting works as a switch: None hides the three effects, and any other name shows the
    // same three.
    if (mExplodeEffect != "None") {
        for (const BlastEffect& effect : kBlastEffects) {
            scene->SpawnParticleEffect(OZString(effect.mName), OZVector3(centre.x, centre.y, 0.0f), OZAngle(), false,
                                       effect.mDepth);
        }
    }
}

void OZBombActor::DestroyFuseEffect()
{
    if (HasLiveFuseEffect() && mpFuseEffect->GetScene() != nullptr) {
        mpFuseEffect->Destroy();
    }
}

// The reference is tested before it is followed, so the callers may use mpFuseEffect directly
// after a true answer.
bool OZBombActor::HasLiveFuseEffect() const
{
    return mpFuseEffect.Get() != nullptr && !mpFuseEffect->IsDestroyed();
}
