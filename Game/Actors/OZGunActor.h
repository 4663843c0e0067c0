#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZObstacleActor;
class OZSpawnerActor;
class OZSpriteActor;
struct OZPreSolveInfo;

/// A placed cannon or laser turret. It fires what its spawner child releases,
/// on a fixed clock or, with "AutoTarget", at the nearest visible zubble in its
/// alert circle: it turns toward it within its rotation range, charges while it
/// shakes (a laser shows two shrinking rings), fires, kicks back and settles.
/// Its obstacle child is its body; a giant zubble passing through smashes it
/// (body and wheel fly off, "GunDestroyed", removal 3 s later). Main thread.
class OZGunActor : public OZLevelActor {
public:
    /// Values of "RotationRange".
    enum RotationRange : int32_t { All = 0, Up = 1, Down = 2, Left = 3, Right = 4, Fixed = 5 };
    /// Seconds a lost target is still tracked.
    static constexpr float kSightGrace = 0.25f;
    /// Degrees a second of turning toward a target and back to rest.
    static constexpr float kTrackSpeed = 150.0f;
    static constexpr float kRestSpeed = 50.0f;
    /// Seconds after the smash before the gun is removed.
    static constexpr float kRemovalDelay = 3.0f;

    OZGunActor();
    /// A copy for the class creator's Clone: the values; no children found, no
    /// wheel.
    OZGunActor(const OZGunActor& source);
    ~OZGunActor() override;

    /// The level actor's keys, then "ReloadTime", "AutoTarget", "FireTime",
    /// "WaitTime", "RotationRange" and the alert circle "AlertRadius"; an
    /// auto-targeting gun may fire at once, a fixed-clock one after a reload.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the spawner child (its shots go with it) and the
    /// obstacle child (the gun's size, a new body whose contacts come here).
    void FindGroup(OZScene* scene) override;
    /// The level actor's; the rest rotation and home position; the wheel or
    /// gear sprite as a scene actor at depth 100.
    void OnAddedToScene(OZScene* scene) override;
    /// The wheel goes; the obstacle's body answers to the obstacle again.
    void OnRemovedFromScene(OZScene* scene) override;
    /// Motion, then the fixed clock or the targeting (see the class comment).
    void Update() override;
    /// A giant zubble passes through and smashes the gun (once); everything
    /// else collides.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// Unless reloading: the sound and one shot along the gun's facing.
    void Fire();
    /// The two charge rings under the spawner, shrinking over `seconds`.
    void ShowChargeRings(float seconds);
    void HideChargeRings();
    /// The gun's rotation, and the wheel's at twice the angle.
    void SetAim(const OZAngle& angle);
    /// The smash: body and wheel fly apart, "Break", "GunDestroyed", removal.
    void OnDestroyedByZubble(const OZCallbackData* data);

    bool IsLaser() const { return mIsLaser; }
    bool IsSmashed() const { return mIsDestroyed; }
    bool GetAutoTarget() const { return mAutoTarget; }
    float GetReloadTimer() const { return mReloadTimer; }
    float GetFireTimer() const { return mFireTimer; }
    float GetWaitTimer() const { return mWaitTimer; }
    float GetSightTimer() const { return mSightTimer; }
    int32_t GetRotationRange() const { return mRotationRange; }
    const OZVector2& GetHomePosition() const { return mHomePosition; }
    float GetRestRotation() const { return mRestRotation; }
    OZSpawnerActor* GetSpawner() const;
    OZObstacleActor* GetObstacle() const;
    OZSpriteActor* GetWheel() const;
    OZActor* GetChargeRings() const;

private:
    /// Turns toward mTargetPoint within the range and starts the charge when
    /// aimed; dt in seconds.
    void Track(float dt);
    void ReturnToRest(float dt);
    void StartCharge();
    /// The current rotation in radians (clockwise positive).
    float Rotation() const;

    uint32_t mChargeSoundId = 0;
    bool mIsLaser = false;
    bool mIsDestroyed = false;
    bool mAutoTarget = false;
    OZActorRef<OZSpawnerActor> mpSpawner;
    float mReloadTimer = 1.5f;
    float mReloadTime = 0.0f;
    float mFireTimer = 0.0f;
    float mFireTime = 0.0f;
    float mWaitTimer = 0.0f;
    float mWaitTime = 0.0f;
    float mSightTimer = 0.0f;
    OZVector2 mTargetPoint;
    OZVector2 mHomePosition;
    OZActorRef<OZObstacleActor> mpObstacle;
    OZActorRef<OZSpriteActor> mpWheel;
    OZEase<OZVector2> mRecoilEase;
    OZEase<OZVector2> mReturnEase;
    OZActorRef<OZActor> mpChargeRings;
    float mRestRotation = 0.0f;
    int32_t mRotationRange = All;
};

template <> struct OZParentClassOf<OZGunActor> {
    using Type = OZLevelActor;
};
