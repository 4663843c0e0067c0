#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZCallbackData;
class OZExplosionData;
class OZPhysicsObject;
struct OZPreSolveInfo;

/// The plain solid piece of a level: a level actor with a physics body and
/// three flags other actors read (the zubble sticks to Sticky pieces, Burning
/// ones set ropes on fire, Damage is read by those it hurts). Guns and hiding
/// places use obstacle children as their collision bodies. In play a Sticky
/// piece, or one made from the "-Scaffold" prototype, shows nothing. Main
/// thread.
class OZObstacleActor : public OZLevelActor {
public:
    /// Squared distance from its start beyond which a pushed piece keeps its
    /// place after a checkpoint.
    static constexpr float kMovedDistanceSquared = 0.5f;

    /// Not sticky; the piece draws outside the scene's draw group.
    OZObstacleActor();
    /// A copy for the class creator's Clone: the values.
    OZObstacleActor(const OZObstacleActor& source);
    ~OZObstacleActor() override;

    /// The level actor's keys, "Sticky", "Burning", "Damage", then the body; in
    /// play a Sticky or scaffold piece has no display; a body that is not
    /// static clears the static flag.
    void LoadFromInfo(OZActorInfo* info) override;
    /// A dynamic piece that resets on respawn and was pushed more than
    /// sqrt(0.5) from its info's position is exempt from the reset.
    void OnCheckpointActivated(const OZCallbackData* data) override;

    /// The zubble's sticky test: whether the actor is a Sticky obstacle.
    static bool IsStickyObstacle(OZActor* actor);

    int32_t GetDamage() const { return mDamage; }
    bool IsSticky() const { return mSticky; }
    bool IsBurning() const { return mBurning; }

protected:
    int32_t mDamage = 0;
    bool mSticky = false;
    bool mBurning = false;
};

/// An obstacle with debris behaviour: a limited lifetime ending in a fade,
/// a push from bomb blasts, and a one-way collision that lets the zubble (or
/// the head master boss) pass through while kicking the piece along. At the
/// lowest graphics quality a piece with "AllowQualityTweak" lasts 0.2 s, fades
/// over 0.2 s and collides with nothing. A piece with a lifetime also goes when
/// the zubble respawns. Main thread.
class OZAdvObstacleActor : public OZObstacleActor {
public:
    /// Seconds between two one-way kicks.
    static constexpr float kOneWayCooldown = 0.8f;
    /// Lifetime and fade time of a piece under the quality tweak.
    static constexpr float kTweakTime = 0.2f;

    OZAdvObstacleActor();
    OZAdvObstacleActor(const OZAdvObstacleActor& source);
    ~OZAdvObstacleActor() override;

    /// The obstacle's keys, then "UseOneWayCollision", "AllowQualityTweak"
    /// (only at graphics quality 0), "Lifetime", "OneWayCollisionModifier" and
    /// "FadeTime".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The life timer runs out into the fade (or the removal), and the one-way
    /// cooldown runs down; nothing in the editor.
    void Update() override;
    /// The level actor's; the blast listener; with a lifetime the respawn
    /// listener; under the tweak the body collides with nothing.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// The body's pre-solve; true disables the contact for the step.
    bool OnPreSolve(const OZPreSolveInfo& info) override;
    /// The one-way answer: a zubble or head master passes through (true) and
    /// kicks the piece at most once per cooldown.
    virtual bool OnOneWayPreSolve(OZPhysicsObject* other);
    /// "BombExplosion": the body in range is pushed.
    void OnBombExplosion(const OZCallbackData* data);
    /// The fade's setter: the display's alpha and the shadow's.
    void SetFadeAlpha(float alpha);
    /// A new lifetime from now (a lid knocked off by a checkpoint): the piece
    /// fades after it, or goes at the next respawn.
    void SetLifetime(float seconds);

    bool UsesOneWayCollision() const { return mUseOneWayCollision; }
    bool AllowsQualityTweak() const { return mAllowQualityTweak; }
    float GetLifetime() const { return mLifetime; }
    float GetLifeTimer() const { return mLifeTimer; }
    float GetFadeTime() const { return mFadeTime; }
    float GetOneWayCooldown() const { return mOneWayCooldown; }
    float GetOneWayCollisionModifier() const { return mOneWayCollisionModifier; }
    float GetFadeAlpha() const { return mFadeAlpha; }

protected:
    bool mUseOneWayCollision = false;
    bool mAllowQualityTweak = false;
    float mLifetime = 0.0f;
    float mLifeTimer = 0.0f;
    float mFadeTime = 0.0f;
    float mOneWayCooldown = 0.0f;
    float mOneWayCollisionModifier = 0.0f;

private:
    void ListenForRespawn();

    float mFadeAlpha = 1.0f;
    bool mListensForBlasts = false;
    bool mListensForRespawn = false;
};

/// The blast's push on a body: inside the radius its velocity becomes the
/// explosion's impulse at its position and, unless its rotation is fixed, its
/// spin power x (2r - 1) with r uniform in [0, 1). True when the body was hit.
bool OZApplyExplosionToBody(OZPhysicsObject* body, const OZExplosionData& data);
/// Adds the actor's physics object to its level scene's physics world at its
/// world position with the negated world rotation. Nothing without either.
void OZSyncBodyTransform(OZActor* actor);
/// Removes the actor's physics object from its scene's physics world.
void OZRemoveBodyFromWorld(OZActor* actor);

template <> struct OZParentClassOf<OZObstacleActor> {
    using Type = OZLevelActor;
};
template <> struct OZParentClassOf<OZAdvObstacleActor> {
    using Type = OZObstacleActor;
};
