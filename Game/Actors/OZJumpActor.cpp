/*
 * Gives a touching zubble a timed power-up, then either spends the pad or lets it cool down.
 * CanInteract filters the touches and OnInteract carries out the whole use: power-up and cooldown
 * first, then the wheel, the effect and the light. That order matters, because the re-arming is
 * scheduled with the cooldown just set. Later steps run as callbacks of the scene, and the effect
 * and light are siblings looked up on entry, so each is checked for null before use.
 */
#include "Game/Actors/OZJumpActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZLightActor.h"
#include "Game/Actors/OZWheelActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>

namespace {

// An absent key leaves the value as it was, so the default or the copied value stands.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

constexpr float kTouchRadiusFactor = 0.5f;
// Used both for the overlap circle and for the burn delay; the two must agree for distance / reach
// to be measured against the circle that found the blocks.
constexpr float kFlameReachFactor = 4.0f;
constexpr float kSlowTimeScale = 0.2f;
constexpr float kSlowTimeEaseIn = 0.02f;
constexpr float kSlowTimeEaseOut = 0.3f;
// The electric pad is ready again almost at once, however long its power-up lasts.
constexpr float kElectricCooldown = 0.01f;
/// Seconds of burn delay per unit of the flame's travel.
constexpr float kBurnDelayFactor = 0.6f;
/// A spent pad's wheel: the part of the zubble's velocity it takes, its spin,
/// and its gravity scale while it flies off.
constexpr float kWheelVelocityFactor = 0.31f;
constexpr float kWheelSpin = 5.0f;
constexpr float kWheelGravityScale = 0.2f;
/// The speed at which a reusable pad's wheel rolls away from the zubble.
constexpr float kWheelRollSpeed = 10.0f;

void PlaySound(const OZString& name)
{
    if (!name.empty() && name != "None" && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

} // namespace

OZJumpActor::OZJumpActor()
{
    mClassKey = OZClassKeyOf<OZJumpActor>();
    SetFlag(CanInteractFlag, true);
}

OZJumpActor::OZJumpActor(const OZJumpActor& source)
    : OZLevelActor(source), mJumpType(source.mJumpType), mOneTimeUse(source.mOneTimeUse)
{
}

OZJumpActor::~OZJumpActor() = default;

void OZJumpActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        ReadIfPresent(*info, "OneTimeUse", mOneTimeUse);
        ReadIfPresent(*info, "JumpType", mJumpType);
    }
    // Built after the keys are read, since the type decides whether there is a second circle. A
    // pad of width 2 is touched within 1, and its flame reaches 8.
    SetArea(new OZCircleArea(OZVector2(), mSize.x * kTouchRadiusFactor));
    if (mJumpType == Flame) {
        SetOverlapArea(new OZCircleArea(OZVector2(), mSize.x * kFlameReachFactor));
    }
}

void OZJumpActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Cleared first, so a pad entering again under another parent, or under none, does not keep
    // the earlier siblings.
    mEffect = nullptr;
    mLight = nullptr;
    if (mpParent == nullptr) {
        return;
    }
    const OZArray<OZActor*>& siblings = mpParent->GetChildren();
    for (size_t i = 0; i < siblings.Size(); ++i) {
        if (OZParticleEffectActor* effect = dynamic_cast<OZParticleEffectActor*>(siblings[i])) {
            mEffect = effect;
        } else if (OZLightActor* light = dynamic_cast<OZLightActor*>(siblings[i])) {
            mLight = light;
        }
    }
}

bool OZJumpActor::CanInteract(OZActor* other)
{
    const OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return false;
    }
    if (mJumpType == Speed) {
        // A running burst is not restarted, and the pad is not used up by a touch that would give
        // nothing.
        if (zubble->GetPowerUpTime(OZIZubble::SpeedBurst) > 0.0f || !zubble->IsSnapDone()) {
            return false;
        }
        const OZPhysicsObject* body = zubble->GetPhysicsObject();
        const OZVector2 velocity = body != nullptr ? body->GetLinearVelocity() : zubble->GetLastVelocity();
        // Only an exact zero in both axes counts as rest; the slightest motion passes. A zubble
        // without a body is judged by its last velocity.
        if (velocity.x == 0.0f && velocity.y == 0.0f) {
            return false;
        }
    }
    return OZLevelActor::CanInteract(other);
}

void OZJumpActor::OnInteract(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    // Set before anything else and not set back here: OnCheckpointActivated reads it, however long
    // ago the use was.
    mUsed = true;
    float duration = 0.0f;
    OZString sound;
    if (mpInfo != nullptr) {
        mpInfo->GetValue(duration, "EffectDuration");
        mpInfo->GetValue(sound, "SFXActivate");
    }
    // A missing, zero or negative duration falls back to the type's default: a magnet pad with 0
    // lasts 3 s, with 5 it lasts 5 s.
    const bool given = duration > 0.0f;
    const OZVector2 position = GetWorldPosition();
    auto powerUp = [&](int index, const OZVector2& at, float seconds) {
        // With no hook set, no power-up starts, but the pad still cools down or is spent.
        if (OZZubbleHooks::sStartPowerUp != nullptr) {
            OZZubbleHooks::sStartPowerUp(zubble, index, at, seconds);
        }
    };

    switch (mJumpType) {
    case SlowTime:
        StartSlowTime(kSlowTimeDelay);
        // "EffectDuration" stretches the cooldown and the trail only; the slowdown itself keeps
        // its own fixed delay.
        SetInteractCooldown(given ? duration : kSlowTimeCooldown);
        powerUp(OZIZubble::SlowTimeTrail, OZVector2(), GetInteractCooldown());
        break;
    case Flame: {
        // Without a light nothing shows the pad ready again, so it keeps no
        // cooldown of its own.
        if (mLight.Get() != nullptr) {
            SetInteractCooldown(given ? duration : kFlameTime);
        }
        // The duration is worked out again instead of read back from the cooldown, which is not
        // set here when the pad has no light.
        powerUp(OZIZubble::Flame, position, given ? duration : kFlameTime);
        PlaySound("Burning");
        OZLevelPlayerData* data = gpLevelMode != nullptr
                                      ? gpLevelMode->GetPlayerData(static_cast<unsigned>(zubble->GetPlayerIndex()))
                                      : nullptr;
        if (data != nullptr) {
            data->mPadsUsed.Insert(this);
        }
        BurnBreakables(zubble);
        break;
    }
    case Magnet:
        SetInteractCooldown(given ? duration : kMagnetTime);
        powerUp(OZIZubble::Magnet, position, GetInteractCooldown());
        break;
    case Speed:
        SetInteractCooldown(given ? duration : kSpeedTime);
        powerUp(OZIZubble::SpeedBurst, position, GetInteractCooldown());
        break;
    case Giant:
        SetInteractCooldown(given ? duration : kGiantTime);
        powerUp(OZIZubble::Giant, position, GetInteractCooldown());
        break;
    case Electric:
        // The power-up takes its own duration here, because the cooldown is only 0.01 s.
        powerUp(OZIZubble::Electric, position, given ? duration : kElectricTime);
        SetInteractCooldown(kElectricCooldown);
        break;
    default:
        // The use still goes on below: the pad is spent or cools down, and its sound plays.
        OZLogOnce(OZLogLevel::Warning, "JumpActor:type:" + GetInfoKey(),
                  "Jump pad %s: jump type %d is none of the six; it gives nothing", GetInfoKey().c_str(), mJumpType);
        break;
    }

    // Only a pad placed directly under a wheel affects it; with any other parent the wheel steps
    // are skipped.
    OZWheelActor* wheel = dynamic_cast<OZWheelActor*>(mpParent);
    OZPhysicsObject* wheelBody = wheel != nullptr ? wheel->GetPhysicsObject() : nullptr;
    if (mOneTimeUse) {
        SetFlag(CanInteractFlag, false);
        if (wheel != nullptr) {
            wheel->BreakJoint();
            if (wheelBody != nullptr) {
                const OZPhysicsObject* zubbleBody = zubble->GetPhysicsObject();
                // Set first and scaled after: a zubble moving at 10 sends the wheel off at 3.1.
                // The spin factor of 1 leaves the spin to the next call, which sets it outright.
                wheelBody->SetLinearVelocity(zubbleBody != nullptr ? zubbleBody->GetLinearVelocity()
                                                                   : zubble->GetLastVelocity());
                wheelBody->ScaleVelocityAndSpin(kWheelVelocityFactor, 1.0f);
                wheelBody->SetAngularVelocity(kWheelSpin);
                wheelBody->SetGravityScale(kWheelGravityScale);
            }
            // A snapshot: destroying a light takes it out of the wheel's children.
            const OZArray<OZActor*> children = wheel->GetChildren();
            for (size_t i = 0; i < children.Size(); ++i) {
                if (dynamic_cast<OZLightActor*>(children[i]) != nullptr && !children[i]->IsDestroyed()) {
                    children[i]->Destroy();
                }
            }
            // Only a wheel is removed; a spent pad elsewhere stays in place and no longer reacts.
            Schedule(&OZJumpActor::DestroyParent, kWheelLifetime);
        }
    } else {
        if (OZParticleEffectActor* effect = mEffect.Get()) {
            effect->StopSpawning();
        }
        if (OZLightActor* light = mLight.Get()) {
            light->SetScale(0.0f);
            // Uses the cooldown set in the switch, so the light comes back as the pad becomes
            // ready: after 3 s for a default magnet.
            Schedule(&OZJumpActor::Rearm, GetInteractCooldown());
        }
        if (wheelBody != nullptr) {
            const bool zubbleLeft = zubble->GetWorldPosition().x < position.x;
            // A zubble on the left sends the wheel right at 10, otherwise left. The vertical speed
            // is replaced by 0.
            wheelBody->SetLinearVelocity(OZVector2(zubbleLeft ? kWheelRollSpeed : -kWheelRollSpeed, 0.0f));
        }
    }
    PlaySound(sound);
}

void OZJumpActor::BurnBreakables(OZIZubble* zubble)
{
    // Without an overlap area there is no reach to search; LoadFromInfo makes one for Flame pads
    // only.
    if (mpScene == nullptr || GetOverlapArea() == nullptr) {
        return;
    }
    OZArray<OZActor*> found;
    mpScene->FindActorsTouching(this, &found, "OZBreakableActor");
    const OZVector2 position = GetWorldPosition();
    const float reach = kFlameReachFactor * mSize.x;
    for (size_t i = 0; i < found.Size(); ++i) {
        OZBreakableActor* breakable = dynamic_cast<OZBreakableActor*>(found[i]);
        // A block already breaking is left out, so it is not set burning again.
        if (breakable == nullptr || !breakable->IsChainable() || !breakable->IsBurnable() || breakable->IsBreaking()) {
            continue;
        }
        const float distance = (breakable->GetWorldPosition() - position).Length();
        // The flame reaches the nearer blocks first; one it already covers
        // burns at once.
        const float delay = reach > 0.0f ? kBurnDelayFactor * (distance / reach - breakable->GetSize().x * 0.5f) : 0.0f;
        breakable->Burn(zubble, true, std::max(delay, 0.0f));
    }
}

void OZJumpActor::OnCheckpointActivated(const OZCallbackData* data)
{
    OZLevelActor::OnCheckpointActivated(data);
    // An unused pad leaves its ancestor alone, so it can still be reset.
    if (!mUsed) {
        return;
    }
    if (OZLevelActor* ancestor = FindResetAncestor()) {
        ancestor->SetExemptFromReset(true);
    }
}

void OZJumpActor::StartSlowTime(float delay)
{
    OZLevelScene* scene = GetLevelScene();
    if (scene == nullptr) {
        return;
    }
    // The scale is set before the lock, and EndSlowTime goes the other way round, unlocking before
    // it sets the scale back to 1.
    scene->SetTimeScale(kSlowTimeScale, kSlowTimeEaseIn);
    scene->SetTimeScaleLocked(true);
    Schedule(&OZJumpActor::EndSlowTime, delay);
}

void OZJumpActor::EndSlowTime(const OZCallbackData* /*data*/)
{
    if (OZLevelScene* scene = GetLevelScene()) {
        scene->SetTimeScaleLocked(false);
        scene->SetTimeScale(1.0f, kSlowTimeEaseOut);
    }
}

void OZJumpActor::Rearm(const OZCallbackData* /*data*/)
{
    if (OZParticleEffectActor* effect = mEffect.Get()) {
        effect->Start();
    }
    if (OZLightActor* light = mLight.Get()) {
        light->SetScale(1.0f);
    }
    // Ended by hand, so the pad is ready in the same step in which its light returns.
    SetInteractCooldown(0.0f);
}

void OZJumpActor::DestroyParent(const OZCallbackData* /*data*/)
{
    // Checked again because the wheel may have been destroyed by something else during the wait.
    if (mpParent != nullptr && !mpParent->IsDestroyed()) {
        mpParent->Destroy();
    }
}

OZParticleEffectActor* OZJumpActor::GetEffect() const
{
    return mEffect.Get();
}

OZLightActor* OZJumpActor::GetLight() const
{
    return mLight.Get();
}

void OZJumpActor::Schedule(void (OZJumpActor::*member)(const OZCallbackData*), float delay)
{
    // Outside a scene, or in one that is ending, the request is dropped, so callers cannot count
    // on the member being run.
    if (mpScene == nullptr || mpScene->IsEnding()) {
        return;
    }
    mpScene->ScheduleCallback(this, OZMakeCallback(this, member), nullptr, delay);
}
