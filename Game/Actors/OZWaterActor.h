#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

/// A body of water: a sensor body (from the level actor's physics keys, with
/// "Sensor" true) that makes the dynamic bodies touching it float through the
/// physics world's buoyancy, and splashes when something enters or leaves it.
/// A zubble entering is told it is in water. Bombs neither float nor splash.
/// Main thread.
class OZWaterActor : public OZLevelActor {
public:
    /// Bodies faster than this (units a second) make a splash sound.
    static constexpr float kSplashSpeed = 3.0f;
    /// Depth of the splash effects and their height above the body.
    static constexpr float kSplashDepth = 500.0f;
    static constexpr float kSplashRise = 0.1f;

    OZWaterActor();
    OZWaterActor(const OZWaterActor& source) = default;
    ~OZWaterActor() override;

    /// The level actor's keys, then the body.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The body's contacts: the buoyancy pair, the zubble's water flag, the
    /// sounds and splashes.
    void OnBeginContact(b2Contact* contact, const OZVector2& normal, OZPhysicsObject* other) override;
    void OnEndContact(b2Contact* contact, OZPhysicsObject* other) override;

private:
    void Splash(const char* effect, const OZPhysicsObject* other);
};

template <> struct OZParentClassOf<OZWaterActor> {
    using Type = OZLevelActor;
};
