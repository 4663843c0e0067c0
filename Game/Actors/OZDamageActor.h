#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

/// A volume (spikes, blades, fire) that hurts a zubble touching it and knocks
/// it away from the volume's centre. Its area ("CollisionShape" 0 a circle of
/// half the width, 1 a rectangle of the size, anything else none: it never
/// hurts) is the zubble's interaction area; a hit starts a 0.25 s cooldown.
/// Main thread.
class OZDamageActor : public OZLevelActor {
public:
    /// Seconds between two hits of a volume.
    static constexpr float kHitCooldown = 0.25f;

    /// Usable (CanInteractFlag), no cooldown.
    OZDamageActor();
    OZDamageActor(const OZDamageActor& source);
    ~OZDamageActor() override;

    /// The level actor's keys, then "CollisionShape", "Damage",
    /// "DamageImpulse" and the area.
    void LoadFromInfo(OZActorInfo* info) override;
    /// A zubble that would take a hit now takes `Damage` and an impulse of
    /// `DamageImpulse` away from the volume's position; "ZubbleStrike" plays.
    void OnInteract(OZActor* other) override;
    /// Reserved; no operation.
    virtual void Reserved() {}

    int GetDamage() const { return mDamage; }
    float GetDamageImpulse() const { return mDamageImpulse; }

private:
    float mDamageImpulse = 0.0f;
    int mDamage = 0;
};

template <> struct OZParentClassOf<OZDamageActor> {
    using Type = OZLevelActor;
};
