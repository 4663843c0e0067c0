#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZBehavior.h"

#include <cstdint>

class OZAnimation;
class OZCallbackData;
class OZClothingActor;
class OZEnemyActor;

/// The base of the enemy's behaviours: it knows its enemy, which owns it
/// through its behaviour table, and hears the skeleton's finished animations.
/// Every timer counts down by the game clock's scaled delta. Main thread.
class OZEnemyBhv : public OZBehavior {
public:
    OZEnemyBhv(OZEnemyActor* enemy, const OZHashKey& key) : OZBehavior(key), mpEnemy(enemy) {}
    /// The skeleton finished an animation; nothing here.
    virtual void OnAnimationFinished() {}
    OZEnemyActor* GetEnemy() const { return mpEnemy; }

protected:
    /// The game's scaled frame delta (0 without a clock).
    static float Delta();
    static void PlayNamed(const char* sound);
    /// Turns the enemy toward the zubble of the player, the head's x as the
    /// reference, with 0.2 of slack.
    void TurnTowardZubble(int player);
    OZEnemyActor* mpEnemy;
};

/// "Idle": stands for an idle spell, then restarts (through the enemy's return
/// to its default) at the end of the first idle animation after the spell.
class OZEnemyBhvIdle : public OZEnemyBhv {
public:
    explicit OZEnemyBhvIdle(OZEnemyActor* enemy);
    void Begin() override;
    void Update() override;
    bool CanRestart() override { return true; }
    void OnAnimationFinished() override;

    float mIdleTime = 4.0f;
    float mTimer = 0.0f;
};

/// "Patrol": pauses, walks, and turns back at walls and floor steps.
class OZEnemyBhvPatrol : public OZEnemyBhv {
public:
    enum State : int { None = 0, Pause = 1, Walk = 2 };
    explicit OZEnemyBhvPatrol(OZEnemyActor* enemy);
    void Begin() override;
    void Update() override;
    void OnAnimationFinished() override;
    void SetState(int state);

    float mIdleTime = 1.0f;
    int mDirection = -1;
    int mState = None;
    float mTimer = 0.0f;
    bool mStarted = false;
};

/// The base of the four attacks: the player index of the zubble attacked and
/// the alert time, which runs out while the target is out of sight.
class OZEnemyBhvAttack : public OZEnemyBhv {
public:
    using OZEnemyBhv::OZEnemyBhv;

    /// The attack's state; 0 is none, the others are the subclass's.
    int mState = 0;
    int mTarget = -1;
    /// "AlertTime" and the time left without seeing the zubble.
    float mAlertTime = 0.0f;
    float mAlertTimer = 0.0f;

protected:
    /// Counts the alert time down by the frame; once it has run out the enemy
    /// returns to its default behaviour and true is returned (this behaviour
    /// has ended then).
    bool CountDownAlert();
    /// Posts "ZubbleDetected" (queued) with the target zubble.
    void PostDetected();
};

/// The base of the attacks that aim a weapon at the zubble through an aim
/// layer on the skeleton (the shooter and the laser): they restart, aim for
/// their fire delay, and seek the layer by the angle to the zubble.
class OZEnemyBhvAiming : public OZEnemyBhvAttack {
public:
    OZEnemyBhvAiming(OZEnemyActor* enemy, const OZHashKey& key, float fireDelay)
        : OZEnemyBhvAttack(enemy, key), mFireDelay(fireDelay)
    {
    }
    bool CanRestart() override { return true; }

    /// The aim layer on the skeleton (owned by the skeleton), or null.
    OZAnimation* mpAimLayer = nullptr;
    /// Seconds of aiming before a shot, and the time left of it.
    float mFireDelay;
    float mFireTimer = 0.0f;

protected:
    /// Adds the animation of node "Gun" with that variant as the aim layer,
    /// unless there is one.
    void AddAimLayer(const char* variant);
    /// Takes the aim layer off the skeleton.
    void RemoveAimLayer();
    /// The angle to the target in degrees plus the offset; facing Left a
    /// negative angle is taken once round the circle.
    float AimAngle(float offset) const;
    /// Seeks the aim layer to the place of that angle (as AimAngle gives it).
    void SeekAim(float angle);
};

/// "Alert": the club or torch swing. Watches the target, approaches it when
/// it patrols, and swings when the zubble comes within reach or flies at the
/// head; a swing hits through the hit circle or the triangles the weapon sweeps.
class OZEnemyBhvAlert : public OZEnemyBhvAttack {
public:
    enum State : int { None = 0, Watch = 1, Swing = 2, Approach = 4 };
    /// Seconds in which a swing can hit, and between two weapon samples.
    static constexpr double kSwingWindow = 1.0 / 3.0;
    static constexpr double kSampleTime = 1.0 / 120.0;
    explicit OZEnemyBhvAlert(OZEnemyActor* enemy);
    void Begin() override;
    void End() override;
    void Update() override;
    void OnAnimationFinished() override;
    void SetState(int state);
    /// Whether to swing now; sets the swing's start time and mHighTarget.
    bool ShouldSwing();
    void HitZubble();
    void SetWeapon(OZClothingActor* weapon);
    OZClothingActor* GetWeapon() const;

    int mSwingDamage = 0;
    bool mSwingActive = false;
    double mSampleTimer = 0.0;
    OZArray<OZVector2> mTipPoints;
    OZArray<OZPolygon> mSwingPolygons;
    double mSwingWindow = 0.0;
    bool mHighTarget = false;
    float mSwingStart = 0.0f;
    /// Number of HitZubble calls (for the level's tests of one frame's hits).
    int mHitCount = 0;

private:
    void UpdateSwing();
    void SampleWeapon();
    OZActorRef<OZClothingActor> mWeapon;
};

/// "Broken": locked for good; shatters the enemy once, 0.001 s after it begins.
class OZEnemyBhvBroken : public OZEnemyBhv {
public:
    explicit OZEnemyBhvBroken(OZEnemyActor* enemy);
    void Begin() override;
    void Update() override;
    /// The skeleton breaks into bones (the installed shatter, else the enemy's
    /// own) and the enemy is destroyed.
    void Shatter(int mode, const OZVector2& point, float strength);
    /// One bone per drawn node of the skeleton, painted with the skin: mode 0
    /// throws the head bone up, mode 1 bursts every bone away from the point.
    void MakeBones(int mode, const OZVector2& point, float strength);
    void Set(int mode, const OZVector2& point, float strength)
    {
        mMode = mode;
        mPoint = point;
        mStrength = strength;
    }

    float mDelay = 0.0f;
    int mMode = 0;
    OZVector2 mPoint;
    float mStrength = 0.0f;
    bool mShattered = false;
    /// Bones made by the shatter (for the level's tests).
    int mBoneCount = 0;
};

/// "Bomber": watches the target and throws a bomb at where the zubble will be
/// in 0.4 s; the bomb leaves the hand at frame 4 of "Throw", and the held bomb
/// (the first clothing item) shows again at frame 9.
class OZEnemyBhvBomber : public OZEnemyBhvAttack {
public:
    enum State : int { None = 0, Watch = 1, Throw = 2 };
    /// Seconds ahead at which the bomb meets the zubble.
    static constexpr float kLeadTime = 0.4f;
    explicit OZEnemyBhvBomber(OZEnemyActor* enemy);
    void Begin() override;
    void End() override;
    void Update() override;
    bool CanRestart() override { return true; }
    void OnAnimationFinished() override;
    void SetState(int state);
    void ReleaseBomb(const OZCallbackData* data);
    void ShowBomb(const OZCallbackData* data);

    bool mBombReleased = false;
    /// The bombs thrown (for the level's tests).
    int mBombCount = 0;
};

/// "Shooter": the gun and the caster. Aims at the target (an aim layer on the
/// skeleton), turns toward it, and fires after the fire delay or when the
/// zubble comes within 1.5 of the head. The gun's shot is an instant hit that
/// misses a zubble beyond 3 moving at 6 or more; the caster hits directly only
/// within 3 and sends its projectile from the weapon spawner.
class OZEnemyBhvShooter : public OZEnemyBhvAiming {
public:
    enum State : int { None = 0, Aim = 2, Fire = 3 };
    explicit OZEnemyBhvShooter(OZEnemyActor* enemy);
    void Begin() override;
    void End() override;
    void Update() override;
    void OnAnimationFinished() override;
    void SetState(int state);
    void StartAim();
    void UpdateAim();
    void FireShot();

    /// The shots fired (for the level's tests).
    int mShotCount = 0;

private:
    bool IsCaster() const;
};

/// "Laser": aims for its fire delay, charges for 0.75 s (holding its aim for
/// the last 0.25 s unless the zubble comes within 1), fires one beam from the
/// weapon tip and aims again after the fire animation.
class OZEnemyBhvLaser : public OZEnemyBhvAiming {
public:
    enum State : int { None = 0, Aim = 2, Charge = 3, Fire = 4 };
    static constexpr float kChargeTime = 0.75f;
    static constexpr float kHoldTime = 0.25f;
    explicit OZEnemyBhvLaser(OZEnemyActor* enemy);
    void Begin() override;
    void End() override;
    void Update() override;
    void OnAnimationFinished() override;
    void SetState(int state);
    void StartAim();
    void UpdateAim();
    void FireBeam();

    uint32_t mChargeSoundId = 0;
    float mChargeTimer = 0.0f;
    float mAimAngle = 0.0f;
    OZVector2 mBeamEnd;
    /// The beams fired (for the level's tests).
    int mBeamCount = 0;

private:
    void StopChargeSound();
};

/// "Stunned": locked for 4 s, then the enemy's default.
class OZEnemyBhvStunned : public OZEnemyBhv {
public:
    static constexpr float kStunTime = 4.0f;
    explicit OZEnemyBhvStunned(OZEnemyActor* enemy);
    void Begin() override;
    void Update() override;

    float mTimer = 0.0f;
};
