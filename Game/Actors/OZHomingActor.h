#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Game/Actors/OZLevelActor.h"

class OZAnimMgr;
class OZParticleEffectActor;
class OZSpriteActor;

/// A lurking flyer: it waits at home watching its zone; when a zubble (not
/// hidden) comes in, it shows its alert mark, rises a little, waits for its arm
/// time and dives in a straight line toward the nearest zubble, accelerating,
/// until it expires. With no zubble in the zone once armed it sinks back home.
/// Touched from its front it hurts the zubble; touched from behind it flies
/// off harmlessly. It has no body: it moves by its position. Main thread.
class OZHomingActor : public OZLevelActor {
public:
    /// Values of the state.
    enum State : int {
        Watching = 0,
        Returning = 1,
        Alerted = 2,
        Attacking = 3,
    };
    /// How far the flyer rises when alerted.
    static const OZVector2 kRise;
    /// The longest rise, in seconds.
    static constexpr float kMaxRiseTime = 1.3f;
    /// Attack speed gain per second, in units per frame.
    static constexpr float kAcceleration = 0.65f;
    /// How long an attack lasts before the flyer expires.
    static constexpr float kAttackTime = 2.4f;

    /// Can interact.
    OZHomingActor();
    /// The values; no trail, mark or animation manager until it enters a scene.
    OZHomingActor(const OZHomingActor& source);
    ~OZHomingActor() override;

    /// The level actor's keys, then "MaxVel", "AlertOffset", "TrailEffect",
    /// "DisarmTime", "ArmTime" and "WatchZone"; the touch area is the "Size"
    /// about the flyer, the watch zone its second area.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's, then the state machine (not in the editor).
    void Update() override;
    /// The level actor's; home is the world position; the trail effect and the
    /// hidden alert mark become children.
    void OnAddedToScene(OZScene* scene) override;
    /// The zubble's touch: from behind (the side the flyer faces away from) the
    /// flyer flies off, from the front the zubble takes a hit of 1; either way
    /// the next touch waits 1 s.
    void OnInteract(OZActor* other) override;

    /// Shows the alert mark and starts the rise.
    void Alert();
    /// Dives toward the point (ignored while attacking).
    void Attack(const OZVector2& target);

    int GetState() const { return mState; }
    const OZVector2& GetDirection() const { return mDirection; }
    float GetSpeed() const { return mSpeed; }
    float GetTimer() const { return mTimer; }
    float GetRiseTime() const { return mRiseTime; }
    const OZVector2& GetHome() const { return mHome; }
    OZSpriteActor* GetAlertMark() const { return mpAlertMark; }
    OZParticleEffectActor* GetTrail() const { return mpTrail; }

private:
    /// The nearest zubble in the watch zone that is not hidden, or -1.
    int FindWatchedZubble();
    void GoToNode(const char* node);
    void SetAlertVisible(bool visible);

    OZString mTrailEffect;
    int mState = Watching;
    OZVector2 mAlertOffset;
    /// A child (owned through the tree), or null.
    OZSpriteActor* mpAlertMark = nullptr;
    /// The display's, or null.
    OZAnimMgr* mpAnimMgr = nullptr;
    /// A child (owned through the tree), or null.
    OZParticleEffectActor* mpTrail = nullptr;
    OZVector2 mDirection{0.0f, 1.0f};
    float mMaxSpeed = 0.0f;
    float mSpeed = 0.0f;
    float mAcceleration = 0.0f;
    float mTimer = 0.0f;
    float mRiseTime = kMaxRiseTime;
    float mArmTime = 0.7f;
    float mDisarmTime = 1.0f;
    OZVector2 mHome;
};

template <> struct OZParentClassOf<OZHomingActor> {
    using Type = OZLevelActor;
};
