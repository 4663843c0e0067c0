#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZParticleSpawnInfo.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"

#include <cstdint>
#include <memory>

namespace Json {
class Value;
}
class OZAnimation;
class OZParticle;
class OZParticleModifier;
class OZTexture;
class OZTextureSheet;

/// One named source of particles in a particle effect: it spawns particles at
/// its rate up to its limits, ages and moves them (linear or radial motion),
/// sets their size, rotation and colour from their age, lets its modifiers change
/// them, picks their texture frame from an animation, and draws them in its own
/// batch with its own blend mode and texture.
///
/// The prototype emitter read from an effect file owns the modifiers and the
/// animation; the emitters of every effect made from that file copy its settings
/// and share them. Live particles are capped per emitter by the device's
/// particle budget; retired particles are kept for reuse. Main thread only.
class OZParticleEmitter {
public:
    template <typename T> using SpawnInfo = OZParticleSpawnInfo<T>;
    template <typename T> using SpawnValue = OZParticleSpawnValue<T>;
    template <typename T> using SpawnMinMax = OZParticleSpawnMinMax<T>;
    template <typename T> using SpawnArray = OZParticleSpawnArray<T>;

    /// The default blend mode: source alpha, one minus source alpha (render state 9).
    static constexpr uint32_t kDefaultBlendMode = 0x83030302u;

    /// The most live particles one emitter may have (1000 at start).
    static unsigned GetParticleBudget();
    /// Sets the budget from the device quality tier: 25 for tier 0, 50 for tier 1,
    /// 1000 for any other. Applies to effect files loaded from now on.
    static void ApplyDeviceQuality(int qualityTier);
    /// The render-state value of a blend function pair (GL constants).
    static uint32_t MakeBlendMode(uint32_t source, uint32_t destination);

    /// An emitter with every default of an effect file's keys and no texture.
    OZParticleEmitter();
    /// A copy of a prototype for an effect: every setting and a clone of every
    /// spawn value, the prototype's modifiers and animation shared (not owned), one
    /// more reference on its texture, an empty batch of its own; at the depth and
    /// with the depth-as-z flag given.
    OZParticleEmitter(const OZParticleEmitter& prototype, float depth, bool useDepthAsZ);
    /// Deletes the particles; the prototype deletes the modifiers and the animation;
    /// gives the texture back.
    virtual ~OZParticleEmitter();
    OZParticleEmitter(const OZParticleEmitter&) = delete;
    OZParticleEmitter& operator=(const OZParticleEmitter&) = delete;

    /// Reads an emitter object of an effect file (becoming a prototype that owns
    /// what it shares): the keys in file order, the budget clamp of "OnScreenMax",
    /// the texture or the animation's texture sheet, and "Modifiers". `name` names
    /// the effect and emitter in log lines. Keys of the wrong form take their defaults (logged once).
    void InitFromJSON(const Json::Value& json, const OZString& name = OZString::Empty());

    /// Draws the batch with the emitter's blend mode and texture; nothing once finished.
    virtual void Draw();
    /// Ages the live particles by dt, retiring those whose life is over and moving
    /// the others; when visible, writes their quads.
    virtual void UpdateParticles(bool visible, float dt);
    /// Spawns the particles due by the spawn timer, within the spawn and
    /// on-screen limits.
    virtual void SpawnParticles(bool visible, float dt);

    /// One frame: counts down the spawning time, then (unless finished) updates
    /// the particles and spawns. False once finished.
    bool Update(bool visible, float dt);
    /// True with no live particle once spawning is over: the duration has run out,
    /// or "SpawnMax" (when not 0) particles have been spawned.
    bool IsFinished() const;
    /// A new particle, or null when "SpawnMax" (when not 0) is reached.
    OZParticle* SpawnParticle();
    /// Writes the particle's quad: size, rotation and colour from its age, the
    /// modifiers, its corners, and its texture frame when there is an animation.
    void UpdateParticle(OZParticle& particle);
    /// Spawn count and timer 0, the duration's time back, every particle deleted.
    void Reset();
    /// The texture rectangle of frame n of the emitter's texture sheet (the
    /// texture's own rectangle without a sheet).
    OZRect GetFrameUVRect(int frame) const;

    /// A single spawn position becomes (x, y, 0); a range keeps its half extent
    /// about (x, y, 0); an array of positions becomes the single value.
    void SetSpawnPosition(float x, float y);
    /// The same for the launch angle (degrees).
    void SetSpawnAngle(float degrees);
    void SetDepth(float depth) { mDepth = depth; }
    void SetUseDepthAsZ(bool flag) { mUseDepthAsZ = flag; }
    /// The most particles alive at once (the UI's fly-ups show one per coin).
    void SetOnScreenMax(uint32_t count) { mOnScreenMax = count; }
    uint32_t GetOnScreenMax() const { return mOnScreenMax; }

    /// The spawn values, one per spawn key; owned.
    std::unique_ptr<SpawnInfo<float>> mpSpawnLifetime;
    std::unique_ptr<SpawnInfo<OZVector3>> mpSpawnPosition;
    std::unique_ptr<SpawnInfo<float>> mpSpawnSize;
    std::unique_ptr<SpawnInfo<float>> mpEndSize;
    std::unique_ptr<SpawnInfo<float>> mpSpawnVelocityAngle;
    std::unique_ptr<SpawnInfo<float>> mpSpawnVelocity;
    std::unique_ptr<SpawnInfo<float>> mpSpawnAlpha;
    std::unique_ptr<SpawnInfo<OZColor>> mpSpawnColor;
    std::unique_ptr<SpawnInfo<OZColor>> mpEndColor;
    std::unique_ptr<SpawnInfo<float>> mpSpawnAngle;
    std::unique_ptr<SpawnInfo<OZVector3>> mpAccel;
    std::unique_ptr<SpawnInfo<float>> mpRadialAccel;
    std::unique_ptr<SpawnInfo<float>> mpTangentAccel;
    std::unique_ptr<SpawnInfo<float>> mpEndAngle;
    std::unique_ptr<SpawnInfo<float>> mpMinRadius;
    std::unique_ptr<SpawnInfo<float>> mpMaxRadius;
    std::unique_ptr<SpawnInfo<float>> mpRotatePerSecond;

    bool mUniformSpawn = false;
    bool mRadial = false;
    /// Spawning stopped while the live particles finish.
    bool mStopSpawning = false;
    /// Seconds of spawning; -1 for no end.
    float mDuration = -1.0f;
    /// Seconds of spawning left (-1 with no end).
    float mTimeLeft = -1.0f;
    /// Render state 9 while the emitter draws.
    uint32_t mBlendMode = kDefaultBlendMode;
    bool mOwnsShared = false;
    /// Quads take mDepth as z when set, else 0.
    bool mUseDepthAsZ = false;
    float mDepth = 0.0f;
    uint32_t mSpawnCount = 0;
    /// Particles spawned in total until the next reset; 0 means no limit.
    uint32_t mSpawnMax = 0;
    /// Live particles at most (the game may set it).
    uint32_t mOnScreenMax = 10;
    float mSpawnTimer = 0.0f;
    float mSpawnDelay = 0.1f;

    OZTexture* GetTexture() const { return mpTexture; }
    /// The texture as a sheet when the emitter has an animation; null otherwise.
    OZTextureSheet* GetSheet() const { return mpSheet; }
    OZAnimation* GetAnimation() const { return mpAnimation; }
    /// Live particles in spawn order; owned.
    const OZArray<OZParticle*>& GetParticles() const { return mParticles; }
    const OZArray<OZParticle*>& GetFreeParticles() const { return mFreeParticles; }
    /// By member name of "Modifiers", applied in that order; owned by the prototype.
    const OZDictionary<OZString, OZParticleModifier*>& GetModifiers() const { return mModifiers; }
    OZTypedDrawBatch<OZVertex>& GetBatch() { return mBatch; }

private:
    void ReadModifiers(const Json::Value& json, const OZString& name);
    void MakeTexture(const Json::Value& json, const OZString& name);
    void DeleteParticles();

    OZTypedDrawBatch<OZVertex> mBatch{nullptr};
    /// One reference held.
    OZTexture* mpTexture = nullptr;
    /// mpTexture as a sheet (not counted again); null without an animation.
    OZTextureSheet* mpSheet = nullptr;
    /// Owned by the prototype.
    OZAnimation* mpAnimation = nullptr;
    OZArray<OZParticle*> mParticles;
    OZArray<OZParticle*> mFreeParticles;
    OZDictionary<OZString, OZParticleModifier*> mModifiers;
    /// Counts the deletions of the particles, so that a walk over them notices a
    /// reset made by a modifier's callback.
    uint32_t mResetCount = 0;
};
