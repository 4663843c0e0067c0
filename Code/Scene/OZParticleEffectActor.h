#pragma once

#include "Code/Core/OZString.h"
#include "Code/Scene/OZActor.h"

#include <memory>

class OZParticleEffect;

/// Places a particle effect in a scene. The effect is made from its name when
/// the actor enters a scene (and deleted when it leaves), or handed over at
/// construction (kept across removals). It is registered with the draw manager
/// of the actor's draw group, advanced while the actor is visible and its draw
/// group shown, and either drawn under the actor's transform or, when relative,
/// left in the world with only its spawn point and direction following the
/// actor, so that particles already emitted stay where they are.
///
/// Info keys: "EffectName", "StartOnCreation", "Relative", "StartSeedTime",
/// "Depth". An actor with neither an effect nor a name does nothing.
class OZParticleEffectActor : public OZActor {
public:
    /// An actor owning the effect (may be null), which it registers on entering a scene.
    explicit OZParticleEffectActor(OZParticleEffect* effect = nullptr);
    /// An actor whose effect "ParticleEffects/" + name + ".json" is made on
    /// entering a scene; the empty name makes none.
    explicit OZParticleEffectActor(const OZString& effectName);
    /// A copy for the class creator's Clone: the actor's copy, the name, the
    /// relative setting and a pending start; a handed-over effect is matched
    /// by a new effect of the same file, a named one is made on entering a scene.
    OZParticleEffectActor(const OZParticleEffectActor& source);
    /// Deletes the effect, also one handed over.
    ~OZParticleEffectActor() override;

    /// The actor's keys, then "EffectName" (empty when absent), "StartOnCreation",
    /// "Relative", "StartSeedTime" and "Depth" (others left as they were when
    /// absent); the bounds become a 1 x 1 box.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update; then, while visible and in a shown draw group, the
    /// effect advances by the frame time of its clock mode.
    void Update() override;
    /// Registers the effect with the draw group's manager (making a named one),
    /// ties it to the transform unless relative, and starts it when a start is pending.
    void OnAddedToScene(OZScene* scene) override;
    /// A handed-over effect is stopped and unregistered, a named one deleted;
    /// then the actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The actor's; when relative, the effect's spawn point becomes the world
    /// translation and its spawn angle atan2(m1, m5) of the world matrix.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// The effect is drawn only while the actor is visible.
    void OnVisibilityChanged() override;

    /// With an effect: reset, run and pre-run `seconds` in 0.1 s steps; without
    /// one, the start waits for the effect (made at the next scene entry).
    void StartAtTime(float seconds);
    /// With an effect: every particle gone, not running; without one, a pending
    /// start is cancelled.
    void Stop();
    /// With an effect: runs it (reset when it was not running). Returns it, or null.
    OZParticleEffect* Start();
    /// With an effect: no new particles, the live ones finish. Returns it, or null.
    OZParticleEffect* StopSpawning();

    /// The effect (owned by the actor), or null: a named one exists only while
    /// the actor is in a scene.
    OZParticleEffect* GetEffect() const { return mpEffect.get(); }
    /// The effect's name; empty for a handed-over effect.
    OZString GetEffectName() const { return mpEffectName ? *mpEffectName : OZString(); }
    bool IsRelative() const { return mRelative; }
    /// Read when the effect is placed: set it before the actor enters a scene.
    void SetRelative(bool relative) { mRelative = relative; }
    bool IsStartPending() const { return mStartPending; }
    float GetStartSeedTime() const { return mStartSeedTime; }

private:
    /// The effect's spawn point and angle from a world matrix.
    void PlaceSpawn(const OZMatrix4& world);
    bool HasEffectName() const { return mpEffectName && !mpEffectName->empty(); }

    bool mRelative = false;
    std::unique_ptr<OZString> mpEffectName;
    std::unique_ptr<OZParticleEffect> mpEffect;
    bool mStartPending = false;
    /// Seconds.
    float mStartSeedTime = 0.0f;
};

template <> struct OZParentClassOf<OZParticleEffectActor> {
    using Type = OZActor;
};
