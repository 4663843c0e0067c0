#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Scene/OZAnimTargetAnimation.h"
#include "Code/Scene/OZScene.h"

#include <cstdint>

class OZActor;

/// A tween of one actor built in code: each channel drives a setter of the
/// actor ("Alpha" OZSpriteActor::SetAlpha, "Scale" OZActor::SetScale or
/// SetScale2D, "Translate" OZActor::SetWorldPosition, "Rotation"
/// OZActor::SetRotationDegrees), keys are added at run time, and
/// OZActor::PlayAnimation files it under a key in the registry of the actor's
/// group actor or scene, which steps it every frame, restarts it when it loops
/// and deletes it when it ends:
///
///     OZActorAnimation* fade = new OZActorAnimation();
///     fade->AddChannel<float, OZSpriteActor>("Alpha", &OZSpriteActor::SetAlpha, 1.0f);
///     fade->AddKey<float>("Alpha", 0.0f, 0.5f);
///     sprite->PlayAnimation("Fade", fade, false);
///
/// Once played the registry owns it: it is deleted at its end (unless looping),
/// when stopped or replaced under its key, when its actor leaves the scene, or
/// with the registry; callers never delete it after playing it. Main thread only.
class OZActorAnimation : public OZAnimTargetAnimation<OZActor> {
public:
    /// No channels, no key, no actor, not playing, not looping.
    OZActorAnimation() = default;
    ~OZActorAnimation() override = default;

    /// Destroys the actor (OZActor::Destroy) when asked to at the end.
    void OnFinished() override;

    /// The key it is filed under on its actor; empty until played.
    const OZHashKey& GetKey() const { return mKey; }
    /// The animated actor (not owned); null until played.
    OZActor* GetActor() const { return mpTarget; }
    /// Stepped by its registry; set when played.
    bool IsPlaying() const { return mPlaying; }
    void SetPlaying(bool playing) { mPlaying = playing; }
    /// Restarted with the overshoot at every end instead of deleted.
    bool IsLooping() const { return mLooping; }
    void SetLooping(bool looping) { mLooping = looping; }
    bool GetDestroyActorWhenDone() const { return mDestroyActorWhenDone; }
    void SetDestroyActorWhenDone(bool destroy) { mDestroyActorWhenDone = destroy; }
    /// Taken out of its registry (stopped, replaced, its actor gone) while the
    /// registry was being stepped: it does nothing more and is deleted once the
    /// stepping is over.
    bool IsRetired() const { return mRetired; }

private:
    friend class OZScene;

    /// Takes it out of the registry it is filed in (its actor's entry goes with
    /// the last animation); nothing when it is filed nowhere.
    void Unfile();
    /// No longer playing, filed or tied to an actor.
    void Retire();

    OZHashKey mKey;
    bool mPlaying = false;
    bool mLooping = false;
    bool mDestroyActorWhenDone = false;
    bool mRetired = false;
    /// Where it is filed: the registry and the actor's entry there.
    OZScene::ActorAnimationRegistry* mpRegistry = nullptr;
    OZActor* mpFiledActor = nullptr;
    /// When it was filed (a count that only grows): the registry steps its
    /// animations in this order, never in the order of their actors' addresses.
    uint64_t mFiledOrder = 0;
};
