/*
 * Reads an emitter from JSON, spawns its particles, ages and moves them, writes their quads and
 * draws them as one batch. InitFromJSON sets up a prototype; the copying constructor makes working
 * emitters that share its modifiers and animation. Update runs the clock, then UpdateParticles,
 * then SpawnParticles, and both hand particles to UpdateParticle when visible. Particles move
 * between a live list and a free list, so quads are reused. Since a modifier may reset the emitter
 * in the middle of a walk, loops compare mResetCount before touching a particle again.
 */
#include "Code/Render/OZParticleEmitter.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleModifier.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureSheet.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimation.h"

#include <json/value.h>

#include <cmath>
#include <limits>

namespace {

// Shared by all emitters: the ceiling InitFromJSON puts on "OnScreenMax". It stays at 1000 until
// ApplyDeviceQuality is called.
unsigned gParticleBudget = 1000;

constexpr uint32_t kFrameChannel = OZHashName("Frame");
constexpr float kPi = 3.14159265f;
/// How often one particle's frame animation may wrap round in one update; an
/// animation far shorter than the particle's age stops there.
constexpr int kMaxAnimationWraps = 1000;

const OZColor kWhite(255, 255, 255, 255);

/// A JSON number as a float; beyond the float range an infinity of its sign.
float ToFloat(const Json::Value& value)
{
    return OZJsonUtils::NarrowToFloat(value.asDouble());
}

/// A colour channel from a JSON number: clamped to 0..255, truncated.
uint8_t ToByte(const Json::Value& value)
{
    const double number = value.asDouble();
    // Written as a negated test so that a value that is not a number gives 0 as well. 300 becomes
    // 255 and 127.9 becomes 127.
    if (!(number > 0.0)) {
        return 0;
    }
    return number >= 255.0 ? 255 : static_cast<uint8_t>(number);
}

/// The single forms of the spawn values. False when the JSON does not hold one
/// whole (too few elements, elements that are not numbers).
bool ReadSingle(const Json::Value& json, float& out)
{
    if (!json.isNumeric()) {
        return false;
    }
    out = ToFloat(json);
    return true;
}

// All three elements are checked before `out` is written, so a failed read leaves the caller's
// value as it was. Elements after the third are ignored.
bool ReadSingle(const Json::Value& json, OZVector3& out)
{
    if (!json.isArray() || json.size() < 3) {
        return false;
    }
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        if (!json[i].isNumeric()) {
            return false;
        }
    }
    out = OZVector3(ToFloat(json[0]), ToFloat(json[1]), ToFloat(json[2]));
    return true;
}

bool ReadSingle(const Json::Value& json, OZColor& out)
{
    if (!json.isArray() || json.size() < 3) {
        return false;
    }
    // The alpha is optional: three numbers give an opaque colour. A fourth element that is there
    // but is not a number fails the whole read.
    const Json::ArrayIndex count = json.size() >= 4 ? 4 : 3;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        if (!json[i].isNumeric()) {
            return false;
        }
    }
    out = OZColor(ToByte(json[0]), ToByte(json[1]), ToByte(json[2]), count == 4 ? ToByte(json[3]) : 255);
    return true;
}

/// One side of a min/max range; for a number an array side gives its first element.
bool ReadSide(const Json::Value& json, float& out)
{
    // A side written as [3, 5] reads as 3; an empty array fails.
    if (json.isArray()) {
        return json.size() > 0 && ReadSingle(json[0], out);
    }
    return ReadSingle(json, out);
}

// Serves vectors and colours, whose sides are arrays themselves. For a float the overload above is
// the better match and is chosen instead.
template <typename T> bool ReadSide(const Json::Value& json, T& out)
{
    return ReadSingle(json, out);
}

/// Whether a value of the array form starts with a number (the single form of a
/// vector or colour, or a float array).
bool StartsWithNumber(const Json::Value& json)
{
    return json.isArray() && json.size() > 0 && json[0].isNumeric();
}

/// `what` says what is wrong with the key's value and what is used instead.
void LogBadSpawnValue(const OZString& name, const char* key, const char* what)
{
    OZLogOnce(OZLogLevel::Warning, "ParticleEffects/" + name + ":" + key, "Particle effect %s: \"%s\" %s", name.c_str(),
              key, what);
}

/// A spawn value of an emitter object's key: its single, min/max or array form,
/// or the default single value when the key is absent or its form cannot be
/// read whole (logged).
template <typename T>
OZParticleSpawnInfo<T>* ReadSpawn(const Json::Value& json, const char* key, const T& fallback, const OZString& name)
{
    const Json::Value* member = OZJsonUtils::FindMember(json, key);
    if (member == nullptr || member->isNull()) {
        return new OZParticleSpawnValue<T>(fallback);
    }
    if (member->isObject()) {
        T min = fallback;
        T max = fallback;
        // A key that is absent gives a null value here, which keeps the default for that side
        // without a warning. Only a side that is present and unreadable is logged.
        const Json::Value& minJson = (*member)["Min"];
        const Json::Value& maxJson = (*member)["Max"];
        if ((!minJson.isNull() && !ReadSide(minJson, min)) || (!maxJson.isNull() && !ReadSide(maxJson, max))) {
            LogBadSpawnValue(name, key, "has a \"Min\" or \"Max\" that cannot be read; the default stands for it");
            // Both sides are read again because the test above stops at the first failure: with a
            // bad "Min" the "Max" has not been looked at yet. Each side then falls back by itself,
            // so a good "Max" is kept beside a bad "Min".
            min = minJson.isNull() || !ReadSide(minJson, min) ? fallback : min;
            max = maxJson.isNull() || !ReadSide(maxJson, max) ? fallback : max;
        }
        return new OZParticleSpawnMinMax<T>(min, max);
    }
    T value = fallback;
    if (member->isArray()) {
        if (member->size() == 0) {
            LogBadSpawnValue(name, key, "is an empty array; the default is used");
            return new OZParticleSpawnValue<T>(fallback);
        }
        // [1, 2, 3] means one vector for a vector value but three choices for a float, so the
        // float kind skips this branch. A list of vectors, such as [[1, 2, 3], [4, 5, 6]], starts
        // with an array and goes on to the list form below.
        if (!std::is_same<T, float>::value && StartsWithNumber(*member)) {
            if (ReadSingle(*member, value)) {
                return new OZParticleSpawnValue<T>(value);
            }
            LogBadSpawnValue(name, key, "has too few numbers; the default is used");
            return new OZParticleSpawnValue<T>(fallback);
        }
        OZArray<T> values;
        // Elements that fail are dropped one by one; a list with at least one good element still
        // becomes an array form, and the size comparison below finds out whether a warning is due.
        for (const Json::Value& element : *member) {
            if (ReadSingle(element, value)) {
                values.Append(value);
            }
        }
        if (values.IsEmpty()) {
            LogBadSpawnValue(name, key, "has no element that can be read; they are left out and the default is used");
            return new OZParticleSpawnValue<T>(fallback);
        }
        if (values.Size() != member->size()) {
            LogBadSpawnValue(name, key, "has elements that cannot be read; they are left out");
        }
        return new OZParticleSpawnArray<T>(values);
    }
    if (ReadSingle(*member, value)) {
        return new OZParticleSpawnValue<T>(value);
    }
    LogBadSpawnValue(name, key, "is not a value of its kind; the default is used");
    return new OZParticleSpawnValue<T>(fallback);
}

/// GL's blend factors: ZERO, ONE, and SRC_COLOR (0x300) to SRC_ALPHA_SATURATE (0x308).
bool IsBlendFactor(uint32_t factor)
{
    return factor == 0 || factor == 1 || (factor >= 0x300 && factor <= 0x308);
}

// A deep copy through the virtual Clone, so the copy keeps the form (single, range or array) of
// the original; null stays null.
template <typename T>
std::unique_ptr<OZParticleSpawnInfo<T>> CloneOf(const std::unique_ptr<OZParticleSpawnInfo<T>>& info)
{
    return std::unique_ptr<OZParticleSpawnInfo<T>>(info != nullptr ? info->Clone() : nullptr);
}

// A range is moved in place and a single value is overwritten. An array form, or none, is replaced
// by a single value, so the choices of an array are gone afterwards. Only this emitter's own clone
// changes, not the prototype's.
template <typename T> void Recentre(std::unique_ptr<OZParticleSpawnInfo<T>>& info, const T& centre)
{
    if (info != nullptr && info->GetType() == OZParticleSpawnInfo<T>::MinMax) {
        static_cast<OZParticleSpawnMinMax<T>*>(info.get())->Recentre(centre);
    } else if (info != nullptr && info->GetType() == OZParticleSpawnInfo<T>::Single) {
        static_cast<OZParticleSpawnValue<T>*>(info.get())->mValue = centre;
    } else {
        info.reset(new OZParticleSpawnValue<T>(centre));
    }
}

/// A frame number from a channel value: to the nearest whole number, halves away
/// from zero, kept in the int range.
int FrameIndex(float value)
{
    // 2.5 gives 3 and -2.5 gives -3. Both limits are tested before the cast, since converting a
    // float outside the int range is undefined. The negated comparison also catches a value that
    // is not a number, which gives 0. The largest int rounds up to 2147483648 as a float, so the
    // upper test has to include equality.
    const float rounded = std::round(value);
    if (!(rounded > static_cast<float>(std::numeric_limits<int>::min()))) {
        return 0;
    }
    if (rounded >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(rounded);
}

} // namespace

unsigned OZParticleEmitter::GetParticleBudget()
{
    return gParticleBudget;
}

// Tier 0 allows 25 live particles per emitter, tier 1 allows 50 and every other tier 1000. The
// budget is applied when an emitter is read from JSON and the result is copied from prototype to
// effect, so a call has no effect on files read earlier.
void OZParticleEmitter::ApplyDeviceQuality(int qualityTier)
{
    gParticleBudget = qualityTier == 0 ? 25u : qualityTier == 1 ? 50u : 1000u;
}

uint32_t OZParticleEmitter::MakeBlendMode(uint32_t source, uint32_t destination)
{
    // The destination sits in the upper half and the source in the lower: 770 (0x302) and 771
    // (0x303) give 0x83030302. The top bit keeps the result from being 0 when both factors are 0.
    return 0x80000000u | (destination << 16) | source;
}

// Gives every spawn value a single form, so that the picks in SpawnParticle, which test for no
// null, also work on an emitter that has read no JSON.
OZParticleEmitter::OZParticleEmitter()
    : mpSpawnLifetime(new SpawnValue<float>(1.0f)), mpSpawnPosition(new SpawnValue<OZVector3>(OZVector3())),
      mpSpawnSize(new SpawnValue<float>(1.0f)), mpEndSize(new SpawnValue<float>(1.0f)),
      mpSpawnVelocityAngle(new SpawnValue<float>(0.0f)), mpSpawnVelocity(new SpawnValue<float>(1.0f)),
      mpSpawnAlpha(new SpawnValue<float>(1.0f)), mpSpawnColor(new SpawnValue<OZColor>(kWhite)),
      mpEndColor(new SpawnValue<OZColor>(kWhite)), mpSpawnAngle(new SpawnValue<float>(0.0f)),
      mpAccel(new SpawnValue<OZVector3>(OZVector3())), mpRadialAccel(new SpawnValue<float>(0.0f)),
      mpTangentAccel(new SpawnValue<float>(0.0f)), mpEndAngle(new SpawnValue<float>(0.0f)),
      mpMinRadius(new SpawnValue<float>(0.0f)), mpMaxRadius(new SpawnValue<float>(0.0f)),
      mpRotatePerSecond(new SpawnValue<float>(0.0f))
{
}

// The spawn values are cloned because SetSpawnPosition and SetSpawnAngle change them per effect.
// The modifiers and the animation are shared by pointer and stay the prototype's (mOwnsShared is
// false), so the prototype must outlive the copy. The texture is shared by a counted reference.
// The copy starts with no particles, no spawns counted and a timer of 0, which makes its first
// spawn due at once.
OZParticleEmitter::OZParticleEmitter(const OZParticleEmitter& prototype, float depth, bool useDepthAsZ)
    : mpSpawnLifetime(CloneOf(prototype.mpSpawnLifetime)), mpSpawnPosition(CloneOf(prototype.mpSpawnPosition)),
      mpSpawnSize(CloneOf(prototype.mpSpawnSize)), mpEndSize(CloneOf(prototype.mpEndSize)),
      mpSpawnVelocityAngle(CloneOf(prototype.mpSpawnVelocityAngle)),
      mpSpawnVelocity(CloneOf(prototype.mpSpawnVelocity)), mpSpawnAlpha(CloneOf(prototype.mpSpawnAlpha)),
      mpSpawnColor(CloneOf(prototype.mpSpawnColor)), mpEndColor(CloneOf(prototype.mpEndColor)),
      mpSpawnAngle(CloneOf(prototype.mpSpawnAngle)), mpAccel(CloneOf(prototype.mpAccel)),
      mpRadialAccel(CloneOf(prototype.mpRadialAccel)), mpTangentAccel(CloneOf(prototype.mpTangentAccel)),
      mpEndAngle(CloneOf(prototype.mpEndAngle)), mpMinRadius(CloneOf(prototype.mpMinRadius)),
      mpMaxRadius(CloneOf(prototype.mpMaxRadius)), mpRotatePerSecond(CloneOf(prototype.mpRotatePerSecond)),
      mUniformSpawn(prototype.mUniformSpawn), mRadial(prototype.mRadial), mStopSpawning(prototype.mStopSpawning),
      mDuration(prototype.mDuration), mTimeLeft(prototype.mTimeLeft), mBlendMode(prototype.mBlendMode),
      mOwnsShared(false), mUseDepthAsZ(useDepthAsZ), mDepth(depth), mSpawnCount(0), mSpawnMax(prototype.mSpawnMax),
      mOnScreenMax(prototype.mOnScreenMax), mSpawnTimer(0.0f), mSpawnDelay(prototype.mSpawnDelay),
      mpTexture(prototype.mpTexture), mpSheet(prototype.mpSheet), mpAnimation(prototype.mpAnimation),
      mModifiers(prototype.mModifiers)
{
    if (mpTexture != nullptr) {
        mpTexture->Retain();
    }
}

OZParticleEmitter::~OZParticleEmitter()
{
    // The particles are sprites in mBatch, so they are deleted here in the body, while that member
    // still exists.
    DeleteParticles();
    if (mOwnsShared) {
        mModifiers.DeleteAll();
        delete mpAnimation;
    }
    // For a copy this only forgets the pointers; the objects behind them belong to the prototype.
    mModifiers.Clear();
    mpAnimation = nullptr;
    mpSheet = nullptr;
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
    }
}

// Meant for a prototype. Ownership is claimed first, and MakeTexture and ReadModifiers then delete
// what was there before; on a copy that would delete the animation and modifiers other emitters
// still use. A key that is absent gets the default given beside it, so a nearly empty object still
// makes a working emitter.
void OZParticleEmitter::InitFromJSON(const Json::Value& json, const OZString& name)
{
    mOwnsShared = true;
    mDuration = OZJsonUtils::GetFloat(json, "Duration", -1.0f);
    mTimeLeft = mDuration;
    mSpawnMax = OZJsonUtils::GetUInt(json, "SpawnMax", 0);
    // Compared unsigned, so that a negative value also becomes the budget.
    const unsigned onScreen = static_cast<unsigned>(OZJsonUtils::GetInt(json, "OnScreenMax", 10));
    // Limited at reading time: with a budget of 50, a file that asks for 200 gets 50 and one that
    // asks for 10 keeps 10.
    mOnScreenMax = onScreen > gParticleBudget ? gParticleBudget : onScreen;
    mSpawnDelay = OZJsonUtils::GetFloat(json, "SpawnDelay", 0.1f);
    mUniformSpawn = OZJsonUtils::GetBool(json, "UniformSpawn", false);
    uint32_t source = OZJsonUtils::GetUInt(json, "BlendFuncSource", 770);
    uint32_t destination = OZJsonUtils::GetUInt(json, "BlendFuncDest", 771);
    if (!IsBlendFactor(source) || !IsBlendFactor(destination)) {
        OZLogOnce(OZLogLevel::Warning, "ParticleEffects/" + name + ":blend",
                  "Particle effect %s: blend factors %u, %u are not GL blend factors; the normal blend is used",
                  name.c_str(), source, destination);
        source = 770;
        destination = 771;
    }
    mBlendMode = MakeBlendMode(source, destination);

    mpSpawnLifetime.reset(ReadSpawn<float>(json, "SpawnLifetime", 1.0f, name));
    mpSpawnPosition.reset(ReadSpawn<OZVector3>(json, "SpawnPosition", OZVector3(), name));
    mpSpawnSize.reset(ReadSpawn<float>(json, "SpawnSize", 1.0f, name));
    mpEndSize.reset(ReadSpawn<float>(json, "EndSize", 1.0f, name));
    mpSpawnVelocityAngle.reset(ReadSpawn<float>(json, "SpawnVelocityAngle", 0.0f, name));
    mpSpawnVelocity.reset(ReadSpawn<float>(json, "SpawnVelocity", 1.0f, name));
    mpSpawnAlpha.reset(ReadSpawn<float>(json, "SpawnAlpha", 1.0f, name));
    mpSpawnColor.reset(ReadSpawn<OZColor>(json, "SpawnColor", kWhite, name));
    mpEndColor.reset(ReadSpawn<OZColor>(json, "EndColor", kWhite, name));
    mpSpawnAngle.reset(ReadSpawn<float>(json, "SpawnAngle", 0.0f, name));
    mpAccel.reset(ReadSpawn<OZVector3>(json, "Accel", OZVector3(), name));
    mpRadialAccel.reset(ReadSpawn<float>(json, "RadialAccel", 0.0f, name));
    mpTangentAccel.reset(ReadSpawn<float>(json, "TangentAccel", 0.0f, name));
    mpEndAngle.reset(ReadSpawn<float>(json, "EndAngle", 0.0f, name));
    mRadial = OZJsonUtils::GetBool(json, "Radial", false);
    mpMinRadius.reset(ReadSpawn<float>(json, "MinRadius", 0.0f, name));
    mpMaxRadius.reset(ReadSpawn<float>(json, "MaxRadius", 0.0f, name));
    mpRotatePerSecond.reset(ReadSpawn<float>(json, "RotatePerSecond", 0.0f, name));
    MakeTexture(json, name);
    ReadModifiers(json, name);
}

void OZParticleEmitter::MakeTexture(const Json::Value& json, const OZString& name)
{
    // mpSheet is a second pointer to the same object as mpTexture, not a reference of its own, so
    // one Release covers both and both are cleared together.
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
        mpSheet = nullptr;
    }
    delete mpAnimation;
    mpAnimation = nullptr;

    const OZString animation = OZJsonUtils::GetString(json, "Animation");
    if (animation.empty()) {
        mpTexture = new OZTexture();
        mpTexture->InitWithName(OZJsonUtils::GetString(json, "Texture", "white"));
        return;
    }
    mpAnimation = new OZAnimation(animation);
    OZString texture;
    OZVector2 frameSize(64.0f, 64.0f);
    if (const OZInfo* extra = mpAnimation->GetExtraInfo()) {
        extra->GetValue(texture, "Texture");
        const OZValue* size = extra->FindValue("FrameSize");
        if (size != nullptr && size->GetType() == OZValue::TypeArray && size->GetArray()->Size() >= 2) {
            frameSize = size->AsVector2();
        } else if (size != nullptr && !size->IsNone()) {
            OZLogOnce(OZLogLevel::Warning, "ParticleEffects/" + name + ":framesize",
                      "Particle effect %s: the \"FrameSize\" of animation %s is not a pair; 64 x 64 is used",
                      name.c_str(), animation.c_str());
        }
    }
    // Applied to the default and to a size from the file alike: with a content scale of 2, frames
    // of 64 x 64 become 128 x 128.
    frameSize *= gPlatformSettings.mContentScale;
    mpSheet = new OZTextureSheet();
    mpSheet->InitWithName(texture, frameSize.x, frameSize.y);
    // The sheet serves as the texture in Draw, while mpSheet keeps the typed view that
    // GetFrameUVRect needs for its rows and columns.
    mpTexture = mpSheet;
}

void OZParticleEmitter::ReadModifiers(const Json::Value& json, const OZString& name)
{
    // Only an owner may delete the old modifiers. The Clear after it removes the entries in both
    // cases, so an early return below leaves an empty set.
    if (mOwnsShared) {
        mModifiers.DeleteAll();
    }
    mModifiers.Clear();
    const Json::Value* modifiers = OZJsonUtils::FindMember(json, "Modifiers");
    if (modifiers == nullptr || modifiers->isNull()) {
        return;
    }
    if (!modifiers->isObject()) {
        OZLogOnce(OZLogLevel::Warning, "ParticleEffects/" + name + ":modifiers",
                  "Particle effect %s: \"Modifiers\" is not an object; there are none", name.c_str());
        return;
    }
    for (auto it = modifiers->begin(); it != modifiers->end(); ++it) {
        const OZString member(it.name());
        OZParticleModifier* modifier = OZParticleModifier::Create(*it);
        if (modifier == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "ParticleEffects/" + name + ":modifier:" + member,
                      "Particle effect %s: modifier \"%s\" has no \"Type\"; it is left out", name.c_str(),
                      member.c_str());
            continue;
        }
        OZParticleModifier*& slot = mModifiers[member];
        delete slot;
        slot = modifier;
    }
}

// Deletes the live and the free particles alike, so every OZParticle pointer held by a caller is
// dead afterwards. The counter is how the loops further up the call stack learn of it, which is
// why it must change on every call, even with both lists empty.
void OZParticleEmitter::DeleteParticles()
{
    ++mResetCount;
    mParticles.DeleteAll();
    mFreeParticles.DeleteAll();
}

void OZParticleEmitter::Reset()
{
    // Brings the counters back to the start of the duration. mStopSpawning is left alone: an
    // emitter told to stop stays stopped until someone clears the flag.
    mSpawnCount = 0;
    mSpawnTimer = 0.0f;
    mTimeLeft = mDuration;
    DeleteParticles();
}

bool OZParticleEmitter::IsFinished() const
{
    if (!mParticles.IsEmpty()) {
        return false;
    }
    // The comparison with exactly 0 works because Update clamps the time left to 0. An emitter
    // with duration -1 and no spawn limit does not finish, even while it has no particles. Live
    // particles postpone the end in either case.
    return (mDuration != -1.0f && mTimeLeft == 0.0f) || (mSpawnMax != 0 && mSpawnCount >= mSpawnMax);
}

bool OZParticleEmitter::Update(bool visible, float dt)
{
    // A duration of -1 means endless: the time left then stays at -1, which also passes the "not
    // 0" test before the spawning. The negated comparison turns a time that is not a number into
    // 0.
    if (mDuration != -1.0f) {
        mTimeLeft -= dt;
        if (!(mTimeLeft > 0.0f)) {
            mTimeLeft = 0.0f;
        }
    }
    if (IsFinished()) {
        return false;
    }
    // A modifier's callback may reset the emitter; nothing spawns after that.
    const uint32_t resets = mResetCount;
    // Existing particles advance before new ones spawn, so a new particle is not aged by the step
    // it was born in.
    UpdateParticles(visible, dt);
    if (resets == mResetCount && !mStopSpawning && mTimeLeft != 0.0f) {
        SpawnParticles(visible, dt);
    }
    // The update that retires the last particle still reports the emitter alive; the next one
    // finds it finished and returns false.
    return true;
}

void OZParticleEmitter::UpdateParticles(bool visible, float dt)
{
    // Walks backwards because a retired particle is erased on the way: the elements that move down
    // have been visited already, so none is skipped.
    for (size_t i = mParticles.Size(); i-- > 0;) {
        OZParticle* particle = mParticles[i];
        particle->mAge += dt;
        // Written so that a lifetime that is not a number retires the particle too.
        if (!(particle->mAge < particle->mLifetime)) {
            mFreeParticles.Append(particle);
            // The retired particle keeps its quad in the batch until it is reused, so the quad is
            // shrunk to no size and covers nothing when the batch is drawn.
            particle->SetCenterRect(OZVector2(), OZSize());
            mParticles.Erase(i);
        } else if (mRadial) {
            particle->UpdateRadial();
        } else {
            particle->UpdateLinear(dt);
        }
    }
    // Unseen particles still age, move and retire, but no vertices are written and no modifier
    // runs for them.
    if (!visible) {
        return;
    }
    // A modifier's callback may reset the emitter: the walk ends there.
    const uint32_t resets = mResetCount;
    for (size_t i = 0; i < mParticles.Size() && resets == mResetCount; ++i) {
        UpdateParticle(*mParticles[i]);
    }
}

void OZParticleEmitter::SpawnParticles(bool visible, float dt)
{
    const uint32_t resets = mResetCount;
    // The timer holds the time until the next spawn, and each spawn adds the delay. With a delay
    // of 0.1, a timer of 0 and a step of 0.25 it goes to -0.25, -0.15, -0.05 and 0.05: three
    // particles in one update. When a limit ends the loop the timer stays negative, so the spawns
    // still due follow once there is room.
    mSpawnTimer -= dt;
    while (mSpawnTimer <= 0.0f) {
        // A "SpawnMax" of 0 sets no limit on the total.
        if (mSpawnMax != 0 && mSpawnCount >= mSpawnMax) {
            break;
        }
        // This limit also ends the loop for a delay of 0 or less, where the timer would never rise
        // above 0.
        if (mParticles.Size() >= mOnScreenMax) {
            break;
        }
        mSpawnTimer += mSpawnDelay;
        OZParticle* particle = SpawnParticle();
        if (particle == nullptr) {
            break;
        }
        if (visible) {
            UpdateParticle(*particle);
            // After a reset the new particle has been deleted, and the emitter starts afresh with
            // its next update.
            if (resets != mResetCount) {
                break;
            }
        }
    }
}

OZParticle* OZParticleEmitter::SpawnParticle()
{
    if (mSpawnMax != 0 && mSpawnCount >= mSpawnMax) {
        return nullptr;
    }
    ++mSpawnCount;
    OZParticle* particle = nullptr;
    // Retired particles are used before a new one is made, so live and free together stay within
    // mOnScreenMax. A reused particle carries old values, hence every motion field is assigned
    // below, also those its mode does not use.
    if (!mFreeParticles.IsEmpty()) {
        particle = mFreeParticles.Back();
        mFreeParticles.Erase(mFreeParticles.Size() - 1);
    } else {
        particle = new OZParticle(OZSprite::ZFromDepth(mDepth), &mBatch);
    }

    // The picks in this order fix how a particle uses the random sequence.
    OZParticle& p = *particle;
    p.mAge = 0.0f;
    p.mLifetime = mpSpawnLifetime->Pick();
    p.mStartSize = mpSpawnSize->Pick();
    p.mEndSize = mpEndSize->Pick();
    p.mStartRotation = mpSpawnAngle->Pick() * kPi / 180.0f;
    p.mEndRotation = mpEndAngle->Pick() * kPi / 180.0f;
    const OZColor start = mpSpawnColor->Pick();
    const OZColor end = mpEndColor->Pick();
    p.SetColors(start, end);
    if (!mRadial) {
        p.mOrigin = mpSpawnPosition->Pick();
        const OZVector3 accel = mpAccel->Pick();
        p.mAccel = OZVector2(accel.x, accel.y);
        p.mRadialAccel = mpRadialAccel->Pick();
        p.mTangentAccel = mpTangentAccel->Pick();
        float angle = 0.0f;
        // Spreads the launches evenly round the circle. The count has been raised already, so with
        // mOnScreenMax 10 the first particle leaves at 36 degrees, the second at 72 and the tenth
        // at 360. The velocity angle is not picked in this mode.
        if (mUniformSpawn) {
            // No on-screen room spawns nothing; the guard only keeps the division defined.
            angle =
                mOnScreenMax != 0 ? static_cast<float>(mSpawnCount) / static_cast<float>(mOnScreenMax) * 360.0f : 0.0f;
        } else {
            angle = mpSpawnVelocityAngle->Pick();
        }
        const float radians = angle * OZAngle::kDegreesToRadians;
        const float speed = mpSpawnVelocity->Pick();
        p.mStartVelocity = OZVector3(speed * std::cos(radians), speed * std::sin(radians), 0.0f);
        p.mEndOffset = OZVector3();
        p.mCenter = OZVector3();
        p.mRotatePerSecond = 0.0f;
    } else {
        // One angle serves both radii, so the start and end offsets lie on the same ray from the
        // centre. x is negated: angle 0 with an outer radius of 100 starts at (-100, 0), and 90
        // degrees starts at (0, 100). The spawn position becomes the centre here, not the starting
        // point.
        const float a = mpSpawnVelocityAngle->Pick() * OZAngle::kDegreesToRadians;
        const float outer = mpMaxRadius->Pick();
        p.mOrigin = OZVector3(-outer * std::cos(a), outer * std::sin(a), 0.0f);
        const float inner = mpMinRadius->Pick();
        p.mEndOffset = OZVector3(-inner * std::cos(a), inner * std::sin(a), 0.0f);
        p.mCenter = mpSpawnPosition->Pick();
        p.mStartVelocity = OZVector3();
        p.mAccel = OZVector2();
        p.mRadialAccel = 0.0f;
        p.mTangentAccel = 0.0f;
        p.mRotatePerSecond = mpRotatePerSecond->Pick();
    }
    // A reused particle still has the frame it showed last; this puts it back to the first one.
    p.SetUVRect(GetFrameUVRect(0), false, false);
    p.mVelocity = p.mStartVelocity;
    p.mRotation = p.mStartRotation;
    p.mPosition = p.mOrigin;
    mParticles.Append(particle);
    return particle;
}

// Rebuilds the quad from the particle's values each time: corners about the origin, then rotation
// and colour, then the modifiers, then the transform. The modifiers come before ApplyTransform so
// that their changes to rotation and position reach the vertices. Rotation and colour are computed
// anew on the next visible update, so a modifier's change to them lasts for one update only.
void OZParticleEmitter::UpdateParticle(OZParticle& particle)
{
    const float t = particle.GetLifeFraction();
    // Half the side at this age: from 10 to 20 at t = 0.5 the side is 15 and h is 7.5.
    const float h = (particle.mStartSize + t * (particle.mEndSize - particle.mStartSize)) / 2.0f;
    const float z = mUseDepthAsZ ? mDepth : 0.0f;
    if (OZVertex* v = particle.GetVertices()) {
        const float corners[4][2] = {{-h, -h}, {-h, h}, {h, -h}, {h, h}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].z = z;
        }
    }
    particle.mRotation = particle.mStartRotation + t * (particle.mEndRotation - particle.mStartRotation);
    const OZColor color = OZColor::Lerp(particle.mStartColor, particle.mEndColor, t);
    particle.SetColor(color.r, color.g, color.b, color.a, true);

    const uint32_t resets = mResetCount;
    for (const auto& entry : mModifiers) {
        if (!entry.second->mDisabled) {
            entry.second->Apply(particle);
            // The reset has deleted the particle behind the reference, so nothing below may touch
            // it.
            if (resets != mResetCount) {
                return;
            }
        }
    }
    particle.ApplyTransform();

    if (mpAnimation == nullptr) {
        return;
    }
    // One animation serves all particles of all copies, so it holds no particle's place: it is
    // rewound and run to this particle's age each time. Update's result counts as the time past
    // the end. With an animation of 1 s and an age of 2.5 the overshoot is 1.5, then 0.5, and the
    // last run stops half-way.
    mpAnimation->Reset();
    float overshoot = mpAnimation->Update(particle.mAge);
    for (int wraps = 0; overshoot > 0.0f && wraps < kMaxAnimationWraps; ++wraps) {
        mpAnimation->Reset();
        const float next = mpAnimation->Update(overshoot);
        // An animation that uses up no time would return the same overshoot for ever; this ends
        // the loop as soon as there is no progress.
        if (!(next < overshoot)) {
            break;
        }
        overshoot = next;
    }
    const OZAnimChannel* frame = mpAnimation->GetChannel(kFrameChannel);
    if (frame != nullptr && frame->GetValueType() == OZAnimChannel::Float) {
        particle.SetUVRect(GetFrameUVRect(FrameIndex(frame->GetFloat())), false, false);
    }
}

// Frames count from the left and from the top row, while v grows from the bottom row, so the row
// is flipped. In a sheet of 4 x 4 with a frame size of 0.25 and offset 0, frame 5 is column 1, row
// 1: u = 0.25, v = 0.25 * (4 - 1 - 1) = 0.5, width and height 0.25. Without a sheet the whole
// texture is the frame.
OZRect OZParticleEmitter::GetFrameUVRect(int frame) const
{
    if (mpSheet == nullptr) {
        return mpTexture != nullptr ? mpTexture->GetUVRect() : OZRect(0.0f, 0.0f, 1.0f, 1.0f);
    }
    const int columns = mpSheet->mColumns;
    const float rows = static_cast<float>(mpSheet->mRows);
    const float fw = mpSheet->mFrameUV.x;
    const float fh = mpSheet->mFrameUV.y;
    const float offset = mpSheet->mOffsetV;
    const float column = static_cast<float>(columns > 0 ? frame % columns : frame);
    const float row = static_cast<float>(columns > 0 ? frame / columns : 0);
    const float u = column * fw;
    const float v = fh * (rows - 1.0f - row) + offset;
    return OZRect(u, v, (column + 1.0f) * fw - u, offset + fh * (rows - row) - v);
}

// Binds one texture and one blend mode for the whole batch, so all particles of an emitter go out
// together. The blend mode is touched only when it differs, and the one found before is put back
// for whatever draws next.
void OZParticleEmitter::Draw()
{
    if (IsFinished() || gpRenderer == nullptr) {
        return;
    }
    OZRenderStateMgr& states = *gpRenderer->mpStates;
    const unsigned previous = states.GetState(OZRenderState::BlendMode);
    if (previous != mBlendMode) {
        states.SetState(OZRenderState::BlendMode, mBlendMode);
    }
    if (mpTexture != nullptr) {
        gpRenderer->BindTexture(mpTexture->GetHandle(), mpTexture->GetFormat());
    }
    mBatch.Draw();
    // An unset value stands for no blend mode at all: nothing to put back.
    if (previous != mBlendMode && previous != OZRenderStateMgr::kUnset) {
        states.SetState(OZRenderState::BlendMode, previous);
    }
}

void OZParticleEmitter::SetSpawnPosition(float x, float y)
{
    // z becomes 0 along with the move, whatever depth the file gave the position.
    Recentre(mpSpawnPosition, OZVector3(x, y, 0.0f));
}

void OZParticleEmitter::SetSpawnAngle(float degrees)
{
    // Changes the direction of launch, not the rotation of the quad, which comes from
    // mpSpawnAngle. With mUniformSpawn on a linear emitter this value is not read.
    Recentre(mpSpawnVelocityAngle, degrees);
}
