#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZDrawObject.h"

namespace Json {
class Value;
}
class OZAngle;
class OZParticleEffectCacheInfo;
class OZParticleEmitter;
class OZTransform;
class OZVector2;

/// A draw object that plays a particle-effect file "ParticleEffects/" + name +
/// ".json": named emitters copied from the file's cached prototype, started,
/// stopped and advanced by their user (the scene's particle-effect actor, the UI's
/// particle-effect view) and drawn in name order, each with its own blend mode
/// and texture, under an optional transform. An effect whose emitters have all
/// finished stops by itself. A name without a file gives an effect without
/// emitters, which draws nothing. Main thread only.
class OZParticleEffect : public OZDrawObject {
public:
    /// Steps for StartAtTime: 0.1 s each.
    static constexpr float kStartStep = 0.1f;
    /// The longest time StartAtTime runs ahead in steps (five minutes); a longer
    /// start runs this far.
    static constexpr int kMaxStartSteps = 3000;

    /// A prototype: no cache entry, no emitters, depth 0, not running (the cache
    /// fills it with ReadJson).
    OZParticleEffect();
    /// An effect of the named file (through gpParticleEffectCache): a copy of each
    /// of the prototype's emitters at the depth and with the depth-as-z flag, the
    /// prototype's visibility, layers, clock mode and front face. Not running.
    OZParticleEffect(const OZString& name, bool useDepthAsZ, float depth);
    /// Deletes the emitters, gives the cache entry back, releases the transform.
    ~OZParticleEffect() override;

    /// Reads "Emitters" of an effect file into this prototype: an emitter per
    /// member, read by OZParticleEmitter::InitFromJSON, filed under the member name.
    void ReadJson(const Json::Value& root, const OZString& name = OZString::Empty());

    /// When not running, resets every emitter and runs; in any case lets every
    /// emitter spawn again.
    void Start();
    /// Resets every emitter, runs, and advances in 0.1 s steps while the time left
    /// is above 0 (0 runs no step). Emitters stopped from spawning stay stopped.
    void StartAtTime(float seconds);
    /// Stops the spawning; the live particles finish their lives.
    void StopSpawning();
    /// Resets every emitter (no particle left) and stops running.
    void Stop();
    bool IsStopped() const { return !mRunning; }
    bool IsRunning() const { return mRunning; }
    /// While running and visible: advances by the frame clock's step of the clock
    /// mode and keeps running while some emitter is alive.
    void Update();
    /// Advances every emitter by `seconds`, in name order; true while one is alive.
    bool UpdateEmitters(float seconds);
    /// The emitter of the name (owned by the effect), or null.
    OZParticleEmitter* FindEmitter(const OZString& name) const;
    const OZDictionary<OZString, OZParticleEmitter*>& GetEmitters() const { return mEmitters; }

    /// Keeps the transform (one reference; null for none); the effect draws under it.
    void SetTransform(OZTransform* transform);
    OZTransform* GetTransform() const { return mpTransform; }
    /// Sets the effect's and every emitter's flag.
    void SetUseDepthAsZ(bool flag);
    bool GetUseDepthAsZ() const { return mUseDepthAsZ; }
    /// Moves every emitter's spawn position to the point (a range keeps its extent).
    void SetSpawnPosition(const OZVector2& point);
    /// Turns every emitter's launch angle to the angle (a range keeps its spread).
    void SetSpawnAngle(const OZAngle& angle);

    /// The frame-clock mode of Update: 0 the gameplay step (the default), 2 unscaled.
    void SetClockMode(int mode) { mClockMode = mode; }
    int GetClockMode() const { return mClockMode; }
    /// Render state 0 while the effect draws (1 clockwise).
    void SetFrontFace(int frontFace) { mFrontFace = frontFace; }
    int GetFrontFace() const { return mFrontFace; }
    OZParticleEffectCacheInfo* GetCacheInfo() const { return mpCacheEntry; }

    /// Draws every emitter in name order, under the transform, with the front face.
    void Draw() override;
    /// Also every emitter's depth.
    void SetDepth(float depth) override;
    /// Running and not hidden.
    bool IsVisible() const override;
    /// Nothing.
    void PrepareDraw() override {}

private:
    int mClockMode = 0;
    bool mUseDepthAsZ = false;
    int mFrontFace = 0;
    OZParticleEffectCacheInfo* mpCacheEntry = nullptr;
    OZDictionary<OZString, OZParticleEmitter*> mEmitters;
    OZTransform* mpTransform = nullptr;
    bool mRunning = false;
};
