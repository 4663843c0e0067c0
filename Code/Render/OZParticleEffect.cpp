/*
 * Plays one named effect by copying the emitters of a cached prototype and passing each call on to
 * the copies. The constructor acquires the cache entry and clones its emitters; ReadJson fills the
 * prototype those clones come from. Start, StartAtTime and Stop switch mRunning, and Update stores
 * in it whether an emitter is still alive, so a finished effect also stops being visible. Draw
 * wraps the emitters' draws in the transform and the front-face state. The entry must outlive the
 * copies, because they point at modifiers and animations the prototype owns.
 */
#include "Code/Render/OZParticleEffect.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZTransform.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZRenderer.h"

#include <json/value.h>

OZParticleEffect::OZParticleEffect() = default;

OZParticleEffect::OZParticleEffect(const OZString& name, bool useDepthAsZ, float depth)
    : OZDrawObject(nullptr, depth), mUseDepthAsZ(useDepthAsZ)
{
    if (gpParticleEffectCache == nullptr) {
        OZLogOnce(OZLogLevel::Error, "ParticleEffects/" + name + ":nocache",
                  "Particle effect %s: no particle-effect cache to read it from; it draws nothing", name.c_str());
        return;
    }
    // The entry is kept even when it holds no prototype, so that the destructor gives it back in
    // either case.
    mpCacheEntry = gpParticleEffectCache->Acquire(name);
    const OZParticleEffect* prototype = mpCacheEntry != nullptr ? mpCacheEntry->GetPrototype() : nullptr;
    if (prototype == nullptr) {
        OZLogOnce(OZLogLevel::Error, "ParticleEffects/" + name + ":missing",
                  "Particle effect %s: no file \"ParticleEffects/%s.json\"; it draws nothing", name.c_str(),
                  name.c_str());
        return;
    }
    mVisible = prototype->mVisible;
    mOpaque = prototype->mOpaque;
    mLayerKeys = prototype->mLayerKeys;
    mClockMode = prototype->mClockMode;
    mFrontFace = prototype->mFrontFace;
    for (const auto& entry : prototype->mEmitters) {
        mEmitters.Set(entry.first, new OZParticleEmitter(*entry.second, depth, useDepthAsZ));
    }
}

OZParticleEffect::~OZParticleEffect()
{
    // The copies share what the prototype owns: they go before the entry.
    mEmitters.DeleteAll();
    if (mpCacheEntry != nullptr && gpParticleEffectCache != nullptr) {
        gpParticleEffectCache->Release(mpCacheEntry);
    }
    mpCacheEntry = nullptr;
    SetTransform(nullptr);
}

void OZParticleEffect::ReadJson(const Json::Value& root, const OZString& name)
{
    mEmitters.DeleteAll();
    // The const lookup gives a null value for an absent key, but needs an object to look in, hence
    // the test of the root first.
    const Json::Value* emitters = root.isObject() ? &root["Emitters"] : nullptr;
    if (emitters == nullptr || !emitters->isObject()) {
        OZLogOnce(OZLogLevel::Error, "ParticleEffects/" + name + ":emitters",
                  "Particle effect %s: the file has no \"Emitters\" object; it draws nothing", name.c_str());
        return;
    }
    for (auto it = emitters->begin(); it != emitters->end(); ++it) {
        const OZString member(it.name());
        if (!it->isObject()) {
            OZLogOnce(OZLogLevel::Error, "ParticleEffects/" + name + ":" + member,
                      "Particle effect %s: emitter \"%s\" is not an object; it is left out", name.c_str(),
                      member.c_str());
            continue;
        }
        OZParticleEmitter* emitter = new OZParticleEmitter();
        emitter->InitFromJSON(*it, name + ":" + member);
        // The old occupant of the slot is deleted before the new emitter takes it, so a name filed
        // twice keeps the later one and leaks nothing.
        OZParticleEmitter*& slot = mEmitters[member];
        delete slot;
        slot = emitter;
    }
}

void OZParticleEffect::Start()
{
    // A running effect is not reset: after StopSpawning, Start resumes the spawning and the
    // particles in flight live on.
    if (!mRunning) {
        for (auto& entry : mEmitters) {
            entry.second->Reset();
        }
        mRunning = true;
    }
    for (auto& entry : mEmitters) {
        entry.second->mStopSpawning = false;
    }
}

void OZParticleEffect::StartAtTime(float seconds)
{
    for (auto& entry : mEmitters) {
        entry.second->Reset();
    }
    // Set before the steps, because UpdateEmitters asks IsVisible, which needs it; otherwise no
    // step would write the particles' quads.
    mRunning = true;
    // Whole steps only, so the effect may run past the time asked for: 0.25 leaves 0.15, then
    // 0.05, then ends below 0 after three steps, 0.3 s in all.
    for (int step = 0; seconds > 0.0f && step < kMaxStartSteps; ++step) {
        UpdateEmitters(kStartStep);
        seconds -= kStartStep;
    }
}

void OZParticleEffect::StopSpawning()
{
    for (auto& entry : mEmitters) {
        entry.second->mStopSpawning = true;
    }
}

void OZParticleEffect::Stop()
{
    for (auto& entry : mEmitters) {
        entry.second->Reset();
    }
    mRunning = false;
}

void OZParticleEffect::Update()
{
    // A hidden effect is frozen, not stopped: mRunning stays true and the emitters go on from the
    // same point once it is shown.
    if (!IsVisible()) {
        return;
    }
    const float seconds = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(mClockMode) : 0.0f;
    mRunning = UpdateEmitters(seconds);
}

bool OZParticleEffect::UpdateEmitters(float seconds)
{
    const bool visible = IsVisible();
    bool alive = false;
    for (auto& entry : mEmitters) {
        // The emitter's Update stands before the "or", so that it still runs after an earlier
        // emitter has reported itself alive.
        alive = entry.second->Update(visible, seconds) || alive;
    }
    return alive;
}

OZParticleEmitter* OZParticleEffect::FindEmitter(const OZString& name) const
{
    return mEmitters.Get(name, nullptr);
}

void OZParticleEffect::SetTransform(OZTransform* transform)
{
    if (transform == mpTransform) {
        return;
    }
    // The new transform is retained before the old one is released, in case the old one holds the
    // last other reference to it.
    if (transform != nullptr) {
        transform->Retain();
    }
    if (mpTransform != nullptr) {
        mpTransform->Release();
    }
    mpTransform = transform;
}

void OZParticleEffect::SetUseDepthAsZ(bool flag)
{
    mUseDepthAsZ = flag;
    for (auto& entry : mEmitters) {
        entry.second->SetUseDepthAsZ(flag);
    }
}

void OZParticleEffect::SetSpawnPosition(const OZVector2& point)
{
    for (auto& entry : mEmitters) {
        entry.second->SetSpawnPosition(point.x, point.y);
    }
}

void OZParticleEffect::SetSpawnAngle(const OZAngle& angle)
{
    // The emitters take degrees, so an angle in radians is converted first: half of pi becomes 90.
    const float degrees = angle.IsDegrees() ? angle.mValue : angle.mValue * OZAngle::kRadiansToDegrees;
    for (auto& entry : mEmitters) {
        entry.second->SetSpawnAngle(degrees);
    }
}

void OZParticleEffect::SetDepth(float depth)
{
    OZDrawObject::SetDepth(depth);
    for (auto& entry : mEmitters) {
        entry.second->SetDepth(depth);
    }
}

bool OZParticleEffect::IsVisible() const
{
    return mRunning && OZDrawObject::IsVisible();
}

void OZParticleEffect::Draw()
{
    if (!IsVisible()) {
        return;
    }
    if (mpTransform != nullptr) {
        mpTransform->BeginDraw();
    }
    OZRenderStateMgr* states = gpRenderer != nullptr ? gpRenderer->mpStates.get() : nullptr;
    if (states != nullptr && states->GetState(OZRenderState::FrontFace) != static_cast<unsigned>(mFrontFace)) {
        states->SetState(OZRenderState::FrontFace, static_cast<unsigned>(mFrontFace));
    }
    for (auto& entry : mEmitters) {
        entry.second->Draw();
    }
    if (mpTransform != nullptr) {
        mpTransform->EndDraw();
    }
    // The front face goes to 0, not to the value found before the draw; a caller that draws with
    // another one must set it again.
    if (states != nullptr && states->GetState(OZRenderState::FrontFace) != 0) {
        states->SetState(OZRenderState::FrontFace, 0);
    }
}
