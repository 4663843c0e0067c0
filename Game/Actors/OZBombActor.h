#pragma once

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

class OZActor;
class OZCallbackData;

/// The payload of "BombExplosion" (posted queued; the message manager deletes
/// it after delivery). Every listener decides from it whether it is in range
/// and which push it gets. The sender pointer is null.
class OZExplosionData : public OZMessageData {
public:
    OZExplosionData() = default;
    OZExplosionData(const OZVector2& centre, float power, float radius, int damage, OZActor* hitActor)
        : mCentre(centre), mPower(power), mRadius(radius), mDamage(damage), mpHitActor(hitActor)
    {
    }

    /// Whether the point lies strictly inside the blast radius.
    bool IsInRange(const OZVector2& point) const;
    /// The push of a body at the point: away from the centre ((0, 1) at the
    /// centre itself), of length power - 2 + 4 f with f uniform in [0, 1) from
    /// two draws of std::rand. A power below 2 can push toward the centre.
    OZVector2 GetImpulseAt(const OZVector2& point) const;
    /// The payload as a blast (the breakables' reader): false when the message
    /// carries no explosion.
    static bool ReadBlast(const OZCallbackData* data, OZVector2* centre, float* radius);
    /// The explosion of a "BombExplosion" payload, or null.
    static const OZExplosionData* From(const OZCallbackData* data);
    /// Uniform in [0, 1) from two draws of std::rand (r1 / 2^31 + r2 / 2^62).
    static float RandomFraction();

    OZVector2 mCentre;
    float mPower = 0.0f;
    float mRadius = 0.0f;
    /// The bomb's damage, truncated toward zero.
    int mDamage = 0;
    /// The actor whose contact set the bomb off; null for a fuse or a global
    /// detonation. Valid only during the delivery.
    OZActor* mpHitActor = nullptr;
};

/// A bomb of a level: it burns a fuse, explodes on touching a breakable, a
/// zubble, an obstacle, a rope or an enemy, may chase the first player's
/// zubble, and explodes at once on the switch code "GlobalDetonate". The
/// explosion shakes the camera, posts "BombExplosion" (OZExplosionData),
/// destroys the bomb, plays its sound and shows a flash, a blast and smoke.
/// Its particle-effect child (the fuse) moves into the scene, follows the bomb
/// without turning with it and outlives it by 3.5 s. Main thread.
class OZBombActor : public OZLevelActor {
public:
    /// Values of "BombType".
    enum BombType : int {
        None = 0,
        Timed = 1,
        TimedNoPhys = 2, ///< no body: only the fuse or a global detonation sets it off
        Contact = 3,
        Seeking = 4,
    };
    /// Seconds the fuse effect lives on after the bomb has gone.
    static constexpr float kFuseEffectLinger = 3.5f;
    /// Seconds added to "ExtraSeekTime" for the gentle early steering.
    static constexpr float kBaseSeekTime = 3.0f;
    /// The turn weight of a seeking bomb once the early phase is over.
    static constexpr float kFirmTurnWeight = 6.0f;

    OZBombActor();
    /// A copy for the class creator's Clone: the values; no fuse effect, scene
    /// or listener.
    OZBombActor(const OZBombActor& source);
    ~OZBombActor() override;

    /// The level actor's keys, then "BombType", "ExplodeEffect", "SFXExplode",
    /// "Damage", "FuseTime", "BlastRadius", "BlastPower", "SeekSpeed" (4.5) and
    /// "ExtraSeekTime" (0); the body unless the type is TimedNoPhys.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The fuse burns (explodes at 0) and a seeking bomb steers; nothing in the
    /// editor.
    void Update() override;
    /// The level actor's; the particle-effect children move into the scene (the
    /// last one is the fuse effect); listens for "SwitchTriggered".
    void OnAddedToScene(OZScene* scene) override;
    /// The fuse effect stops spawning and goes 3.5 s later; the level actor's;
    /// the listener goes.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The level actor's, then the fuse effect moves to the bomb's position.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// Once: the camera shakes, "BombExplosion" is posted queued, the bomb is
    /// destroyed, its sound plays and its effects start. `hitActor` may be null.
    virtual void Explode(OZActor* hitActor);
    /// The body's contact: explodes on the actors named in the class comment.
    void OnBeginContact(b2Contact* contact, const OZVector2& normal, OZPhysicsObject* other) override;
    /// "SwitchTriggered": explodes on "GlobalDetonate".
    void OnSwitchTriggered(const OZCallbackData* data);
    /// Destroys the fuse effect when it exists and is not already going (a
    /// spawner taking its released actors back).
    void DestroyFuseEffect();
    /// Whether a contact with the actor sets a bomb off.
    static bool IsTrigger(OZActor* actor);

    int GetBombType() const { return mBombType; }
    float GetDamage() const { return mDamage; }
    float GetFuseTime() const { return mFuseTime; }
    void SetFuseTime(float seconds) { mFuseTime = seconds; }
    float GetBlastRadius() const { return mBlastRadius; }
    float GetBlastPower() const { return mBlastPower; }
    float GetSeekSpeed() const { return mSeekSpeed; }
    float GetSeekTimeLeft() const { return mSeekTimeLeft; }
    const OZString& GetExplodeEffect() const { return mExplodeEffect; }
    const OZString& GetExplodeSound() const { return mExplodeSound; }
    /// The fuse effect, moved into the scene; null without one or once deleted.
    OZActor* GetFuseEffect() const { return mpFuseEffect.Get(); }

private:
    void Seek(float dt);
    bool HasLiveFuseEffect() const;

    OZActorRef<OZActor> mpFuseEffect;
    int mBombType = None;
    OZString mExplodeEffect;
    OZString mExplodeSound;
    float mDamage = 0.0f;
    float mFuseTime = 0.0f;
    float mBlastRadius = 0.0f;
    float mBlastPower = 0.0f;
    float mSeekSpeed = 4.5f;
    float mExtraSeekTime = 0.0f;
    float mSeekTimeLeft = kBaseSeekTime;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZBombActor> {
    using Type = OZLevelActor;
};
