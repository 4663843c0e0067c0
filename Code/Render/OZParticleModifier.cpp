/*
 * Builds particle modifiers from the "Modifiers" objects of an effect file and carries out what
 * each kind does to a particle. Create turns "Type" into a number through KindOf, makes the
 * matching class and lets its InitFromJSON read the keys; later Apply runs with one particle at a
 * time. As one modifier serves many particles, Apply works from the particle's own age, speed and
 * start values and writes its results there. Several kinds overwrite the same velocity, origin,
 * rotation or alpha, so the order of application decides which result stays.
 */
#include "Code/Render/OZParticleModifier.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleRandom.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed by Kind, so the order must match the enumeration in the header.
const char* const kKindNames[OZParticleModifier::KindCount] = {"Force",   "Noise",   "Fade",           "FadeIn",
                                                               "FadeOut", "Spin",    "Scale",          "Pattern",
                                                               "Swirl",   "DestLoc", "FollowVelocity", "Callback"};

const char* const kEnumName = "ParticleModifier";

/// The number of a kind name: the enumeration's answer when the registry holds
/// it, else the built-in names; 0 (Force) for a name that is no kind.
int KindOf(const OZString& name)
{
    // Looking up the name of Force tells whether the enumeration has been filed; until then the
    // built-in names answer.
    if (gpEnumRegistry != nullptr && gpEnumRegistry->GetName(kEnumName, OZParticleModifier::Force) != nullptr) {
        return gpEnumRegistry->GetValue(kEnumName, name);
    }
    for (int kind = 0; kind < OZParticleModifier::KindCount; ++kind) {
        if (name == kKindNames[kind]) {
            return kind;
        }
    }
    return OZParticleModifier::Force;
}

OZVector2 XY(const OZVector3& v)
{
    return OZVector2(v.x, v.y);
}

} // namespace

const char* OZParticleModifier::GetKindName(int kind)
{
    return kind >= 0 && kind < KindCount ? kKindNames[kind] : nullptr;
}

void OZParticleModifier::RegisterKinds()
{
    if (gpEnumRegistry == nullptr) {
        return;
    }
    for (int kind = 0; kind < KindCount; ++kind) {
        gpEnumRegistry->AddValue(kEnumName, kKindNames[kind], kind);
    }
    gpEnumRegistry->EndEnum(kEnumName, KindCount);
}

OZParticleModifier* OZParticleModifier::Create(const Json::Value& json)
{
    const Json::Value* type = OZJsonUtils::FindMember(json, "Type");
    if (type == nullptr || !type->isString()) {
        return nullptr;
    }
    const OZString name = type->asString();
    int kind = KindOf(name);
    // The number may come from the registry, so it is checked against the kinds known here.
    if (kind < 0 || kind >= KindCount) {
        kind = Force;
    }
    // 0 is both Force's own number and the answer for an unknown name; comparing the text keeps a
    // real "Force" out of the log.
    if (kind == Force && name != kKindNames[Force]) {
        OZLogOnce(OZLogLevel::Warning, "ParticleModifier:" + name,
                  "Particle modifier type \"%s\" names no kind; it acts as a Force modifier", name.c_str());
    }
    OZParticleModifier* modifier = nullptr;
    switch (kind) {
    case Noise:
        modifier = new OZParticleNoiseModifier();
        break;
    case Fade:
        modifier = new OZParticleFadeModifier();
        break;
    case FadeIn:
        modifier = new OZParticleFadeInModifier();
        break;
    case FadeOut:
        modifier = new OZParticleFadeOutModifier();
        break;
    case Spin:
        modifier = new OZParticleSpinModifier();
        break;
    case Scale:
        modifier = new OZParticleScaleModifier();
        break;
    case Pattern:
        modifier = new OZParticlePatternModifier();
        break;
    case Swirl:
        modifier = new OZParticleSwirlModifier();
        break;
    case DestLoc:
        modifier = new OZParticleDestLocModifier();
        break;
    case FollowVelocity:
        modifier = new OZParticleFollowVelocityModifier();
        break;
    case Callback:
        modifier = new OZParticleCallbackModifier();
        break;
    default:
        modifier = new OZParticleForceModifier();
        break;
    }
    modifier->InitFromJSON(json);
    return modifier;
}

void OZParticleModifier::InitFromJSON(const Json::Value& json)
{
    (void)json;
}

void OZParticleForceModifier::InitFromJSON(const Json::Value& json)
{
    mValue = OZJsonUtils::GetVector3(json, "Value");
}

void OZParticleForceModifier::Apply(OZParticle& particle)
{
    // Worked out afresh from the start velocity, so frame rate does not matter: start y 10,
    // Value.y -4 and age 2 give 2. A velocity set by an earlier modifier is replaced.
    particle.mVelocity = particle.mStartVelocity + mValue * particle.mAge;
}

void OZParticleNoiseModifier::InitFromJSON(const Json::Value& json)
{
    mValue = OZJsonUtils::GetVector3(json, "Value");
}

void OZParticleNoiseModifier::Apply(OZParticle& particle)
{
    // The remainder runs from 0 to 99, so a Value.x of 10 shifts x by -5 to +4.9. The shift is per
    // call and not scaled by elapsed time.
    particle.mOrigin.x += mValue.x * static_cast<float>(OZParticleRandom::Next() % 100) / 100.0f - mValue.x * 0.5f;
    particle.mOrigin.y += mValue.y * static_cast<float>(OZParticleRandom::Next() % 100) / 100.0f - mValue.y * 0.5f;
}

void OZParticleFadeModifier::Apply(OZParticle& particle)
{
    particle.SetAlpha(1.0f - particle.GetLifeFraction());
}

void OZParticleFadeInModifier::InitFromJSON(const Json::Value& json)
{
    mValue = OZJsonUtils::GetFloat(json, "Value");
}

void OZParticleFadeInModifier::Apply(OZParticle& particle)
{
    // With Value 0.5, age 0.2 gives alpha 0.4. A Value of 0 skips this branch for ages from 0 up,
    // so nothing is divided by zero.
    if (particle.mAge < mValue) {
        particle.SetAlpha(std::min(particle.mAge / mValue, 1.0f));
        return;
    }
    // Replaces the alpha the vertices held, including one written by an earlier modifier.
    OZVertex* vertices = particle.GetVertices();
    for (int i = 0; vertices != nullptr && i < particle.GetVertexCount(); ++i) {
        vertices[i].alpha = 255;
    }
}

void OZParticleFadeOutModifier::InitFromJSON(const Json::Value& json)
{
    mValue = OZJsonUtils::GetFloat(json, "Value");
}

void OZParticleFadeOutModifier::Apply(OZParticle& particle)
{
    const float left = particle.mLifetime - particle.mAge;
    // Lifetime 2, age 1.8 and Value 0.5 leave 0.2 seconds and give alpha 0.4. Before that window
    // alpha is left alone; past the lifetime it is held at 0.
    if (left < mValue) {
        particle.SetAlpha(std::max(left / mValue, 0.0f));
    }
}

void OZParticleSpinModifier::InitFromJSON(const Json::Value& json)
{
    // Converted once here, so Apply can multiply by the age directly.
    mValue = OZJsonUtils::GetFloat(json, "Value") * OZAngle::kDegreesToRadians;
}

void OZParticleSpinModifier::Apply(OZParticle& particle)
{
    particle.mRotation = particle.mStartRotation + mValue * particle.mAge;
}

void OZParticleScaleModifier::InitFromJSON(const Json::Value& json)
{
    mStart = XY(OZJsonUtils::GetVector3(json, "Start"));
    mDelta = XY(OZJsonUtils::GetVector3(json, "Delta"));
    mAccel = OZJsonUtils::GetFloat(json, "Accel");
}

void OZParticleScaleModifier::Apply(OZParticle& particle)
{
    (void)particle;
}

void OZParticlePatternModifier::InitFromJSON(const Json::Value& json)
{
    mRadius = XY(OZJsonUtils::GetVector3(json, "Radius"));
    mSpeed = OZJsonUtils::GetFloat(json, "Speed");
}

void OZParticlePatternModifier::Apply(OZParticle& particle)
{
    // At age 0 the origin is (Radius.x, 0); a full turn takes 2 pi / Speed seconds. The earlier
    // origin is overwritten.
    const float b = particle.mAge * mSpeed;
    particle.mOrigin.x = mRadius.x * std::cos(b);
    particle.mOrigin.y = mRadius.y * std::sin(b);
}

void OZParticleSwirlModifier::InitFromJSON(const Json::Value& json)
{
    mRadius = XY(OZJsonUtils::GetVector3(json, "Radius"));
    mAngle = OZJsonUtils::GetFloat(json, "Angle");
}

void OZParticleSwirlModifier::Apply(OZParticle& particle)
{
    // The life fraction scales both radius and angle: Radius (40, 40) and Angle 360 at half life
    // give a turn of pi and an origin of about (-20, 0).
    const float t = particle.GetLifeFraction();
    const float b = t * mAngle * OZAngle::kDegreesToRadians;
    particle.mOrigin.x = t * mRadius.x * std::cos(b);
    particle.mOrigin.y = t * mRadius.y * std::sin(b);
}

void OZParticleDestLocModifier::InitFromJSON(const Json::Value& json)
{
    mValue = OZJsonUtils::GetVector3(json, "Value");
}

void OZParticleDestLocModifier::Apply(OZParticle& particle)
{
    const OZVector3 d = mValue - particle.mPosition;
    const float n = d.Length();
    // Offset (3, 4, 0) at speed 10 gives velocity (6, 8, 0). The threshold also keeps n from being
    // zero in the division. Since the speed comes from the current velocity, a stopped particle
    // stays stopped unless something else sets its velocity.
    if (n > 0.2f) {
        particle.mVelocity = d / n * particle.mVelocity.Length();
    } else {
        particle.mVelocity = OZVector3();
    }
}

void OZParticleFollowVelocityModifier::Apply(OZParticle& particle)
{
    // Uses the velocity as it stands now, so modifiers that change it must come earlier to count
    // in this update.
    const OZVector2 velocity(particle.mVelocity.x, particle.mVelocity.y);
    particle.mRotation = 3.14159265f - velocity.GetAngle().GetRadians();
}

// Constructor and destructor are defined here because the header only declares OZCallback, and
// unique_ptr needs the full type to delete it.
OZParticleCallbackModifier::OZParticleCallbackModifier() = default;

OZParticleCallbackModifier::~OZParticleCallbackModifier() = default;

void OZParticleCallbackModifier::InitFromJSON(const Json::Value& json)
{
    mTime = OZJsonUtils::GetFloat(json, "Time");
}

void OZParticleCallbackModifier::Apply(OZParticle& particle)
{
    if (particle.mAge > mTime && mpCallback != nullptr) {
        // The payload lives on the stack, so a handler must not keep its address. The particle is
        // not touched after Invoke, as the callback may reset the emitter and delete it.
        OZCallbackData data(&particle);
        mpCallback->Invoke(&data);
    }
}

void OZParticleCallbackModifier::SetCallback(OZCallback* callback)
{
    // Resetting to the pointer already held would delete the callback and keep a dangling pointer.
    // Passing null deletes the current one and leaves none.
    if (callback != mpCallback.get()) {
        mpCallback.reset(callback);
    }
}
