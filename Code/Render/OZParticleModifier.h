#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"

#include <memory>

namespace Json {
class Value;
}
class OZCallback;
class OZParticle;

/// A rule an emitter applies to each live particle on every visible update,
/// after the particle's size, rotation and colour follow its age and before its
/// corners are placed. Twelve kinds, named by "Type" in an effect file's
/// "Modifiers". Read once with the cached prototype emitter, which owns them, and
/// shared by the emitters of every effect of that file: a modifier keeps no
/// per-particle state. Main thread only.
class OZParticleModifier {
public:
    /// The kinds, as the enumeration "ParticleModifier" numbers them.
    enum Kind : int {
        Force = 0,
        Noise = 1,
        Fade = 2,
        FadeIn = 3,
        FadeOut = 4,
        Spin = 5,
        Scale = 6,
        Pattern = 7,
        Swirl = 8,
        DestLoc = 9,
        FollowVelocity = 10,
        Callback = 11,
        KindCount = 12,
    };

    /// The "Type" name of a kind; null outside 0..11.
    static const char* GetKindName(int kind);
    /// Files the twelve names in the enumeration "ParticleModifier" of the global
    /// registry (gpEnumRegistry), when there is one.
    static void RegisterKinds();

    /// A new modifier (owned by the caller) of the object's "Type", filled from its
    /// keys; null without a "Type" (or for a value that is not an object). A name
    /// that is no kind gives a Force modifier, as the enumeration answers 0 for it.
    static OZParticleModifier* Create(const Json::Value& json);

    /// Reads the kind's keys; nothing for kinds without keys.
    virtual void InitFromJSON(const Json::Value& json);
    virtual ~OZParticleModifier() = default;
    virtual int GetKind() const = 0;
    /// Changes one particle.
    virtual void Apply(OZParticle& particle) = 0;

    /// A disabled modifier is skipped by the emitter.
    bool mDisabled = false;

protected:
    OZParticleModifier() = default;
};

/// Velocity = start velocity + Value x age.
class OZParticleForceModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Force; }
    void Apply(OZParticle& particle) override;
    OZVector3 mValue;
};

/// Jitters the origin's x and y by up to half of Value.x and Value.y either way.
class OZParticleNoiseModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Noise; }
    void Apply(OZParticle& particle) override;
    OZVector3 mValue;
};

/// Alpha = 1 - age / lifetime.
class OZParticleFadeModifier : public OZParticleModifier {
public:
    int GetKind() const override { return Fade; }
    void Apply(OZParticle& particle) override;
};

/// Over the first Value seconds alpha rises from 0; afterwards it is 255 in every vertex.
class OZParticleFadeInModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return FadeIn; }
    void Apply(OZParticle& particle) override;
    float mValue = 0.0f; ///< seconds
};

/// Over the last Value seconds alpha falls to 0.
class OZParticleFadeOutModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return FadeOut; }
    void Apply(OZParticle& particle) override;
    float mValue = 0.0f; ///< seconds
};

/// Rotation = start rotation + Value x age.
class OZParticleSpinModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Spin; }
    void Apply(OZParticle& particle) override;
    float mValue = 0.0f; ///< radians per second ("Value" is read in degrees)
};

/// Reads its keys and changes nothing.
class OZParticleScaleModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Scale; }
    void Apply(OZParticle& particle) override;
    OZVector2 mStart;
    OZVector2 mDelta;
    float mAccel = 0.0f;
};

/// Puts the origin on an ellipse of Radius, turning at Speed radians per second.
class OZParticlePatternModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Pattern; }
    void Apply(OZParticle& particle) override;
    OZVector2 mRadius;
    float mSpeed = 0.0f;
};

/// Spirals the origin out to Radius, turning through Angle degrees over the life.
class OZParticleSwirlModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Swirl; }
    void Apply(OZParticle& particle) override;
    OZVector2 mRadius;
    float mAngle = 0.0f; ///< degrees
};

/// Turns the velocity towards Value, keeping its speed; stops the particle within 0.2 of it.
class OZParticleDestLocModifier : public OZParticleModifier {
public:
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return DestLoc; }
    void Apply(OZParticle& particle) override;
    OZVector3 mValue;
};

/// Rotation = pi - the angle of the velocity.
class OZParticleFollowVelocityModifier : public OZParticleModifier {
public:
    int GetKind() const override { return FollowVelocity; }
    void Apply(OZParticle& particle) override;
};

/// Once a particle is older than Time, invokes the callback on every update with
/// the particle as the payload's sender. The callback is owned; none after loading.
class OZParticleCallbackModifier : public OZParticleModifier {
public:
    OZParticleCallbackModifier();
    ~OZParticleCallbackModifier() override;
    void InitFromJSON(const Json::Value& json) override;
    int GetKind() const override { return Callback; }
    void Apply(OZParticle& particle) override;
    /// Owned from now on; the one set before is deleted.
    void SetCallback(OZCallback* callback);

    float mTime = 0.0f; ///< seconds
    std::unique_ptr<OZCallback> mpCallback;
};
