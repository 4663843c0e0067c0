#pragma once

#include "Code/Core/OZCallback.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

class OZLightActor;
class OZParticleEffectActor;
class OZIZubble;

/// A power-up pad: the zubble touching it gets one of six timed power-ups
/// (slow time, flame, magnet, speed, giant, electric). A reusable pad cools
/// down after each use, its sibling effect and light off until it is ready
/// again; a one-time pad is spent at once and, placed on a wheel, knocks the
/// wheel off its joint. Main thread.
class OZJumpActor : public OZLevelActor {
public:
    /// Values of "JumpType".
    enum JumpType : int {
        SlowTime = 0,
        Flame = 1,
        Magnet = 2,
        Speed = 3,
        Giant = 4,
        Electric = 5,
    };
    /// Default seconds of each type when "EffectDuration" is not above 0.
    static constexpr float kSlowTimeCooldown = 0.2f;
    static constexpr float kFlameTime = 3.0f;
    static constexpr float kMagnetTime = 3.0f;
    static constexpr float kSpeedTime = 1.0f;
    static constexpr float kGiantTime = 6.0f;
    static constexpr float kElectricTime = 5.0f;
    /// Seconds of scaled time the slow-time pad keeps the game slowed.
    static constexpr float kSlowTimeDelay = 0.025f;
    /// A spent pad's wheel is destroyed this many seconds after it flew off.
    static constexpr float kWheelLifetime = 10.0f;

    /// Can interact; a Flame pad.
    OZJumpActor();
    /// A copy for the class creator's Clone: the values, unused, no siblings.
    OZJumpActor(const OZJumpActor& source);
    ~OZJumpActor() override;

    /// The level actor's keys, "OneTimeUse" and "JumpType"; the touch circle of
    /// radius width x 0.5 and, for a Flame pad, the flame reach (overlap area)
    /// of radius width x 4.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the last particle effect and the last light among
    /// the parent's children become the pad's effect and light.
    void OnAddedToScene(OZScene* scene) override;
    /// A Speed pad refuses a zubble whose speed burst runs, whose launch snap
    /// runs or whose body is at rest; anything but a zubble is refused; then
    /// the actor's answer.
    bool CanInteract(OZActor* other) override;
    /// The power-up of the type for the zubble, the cooldown, and the pad spent
    /// or cooling down.
    void OnInteract(OZActor* other) override;
    /// A used pad keeps its nearest resetting ancestor from resetting again.
    void OnCheckpointActivated(const OZCallbackData* data) override;

    /// The level scene's time eases to 0.2 and stays locked there for `delay`
    /// seconds, then eases back to 1.
    void StartSlowTime(float delay);
    void EndSlowTime(const OZCallbackData* data);
    /// Ready again: the effect restarts, the light shows, the cooldown ends.
    void Rearm(const OZCallbackData* data);
    /// Destroys the pad's parent (the spent wheel).
    void DestroyParent(const OZCallbackData* data);

    bool IsUsed() const { return mUsed; }
    int GetJumpType() const { return mJumpType; }
    bool IsOneTimeUse() const { return mOneTimeUse; }
    /// The sibling effect and light, or null (also once deleted).
    OZParticleEffectActor* GetEffect() const;
    OZLightActor* GetLight() const;

private:
    /// Schedules a member of the pad on its scene (nothing outside one).
    void Schedule(void (OZJumpActor::*member)(const OZCallbackData*), float delay);
    /// Burns the burnable chainable breakables within the flame reach.
    void BurnBreakables(OZIZubble* zubble);

    bool mUsed = false;
    int mJumpType = Flame;
    bool mOneTimeUse = false;
    OZActorRef<OZParticleEffectActor> mEffect;
    OZActorRef<OZLightActor> mLight;
};

template <> struct OZParentClassOf<OZJumpActor> {
    using Type = OZLevelActor;
};
