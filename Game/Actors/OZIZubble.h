#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZVector2.h"
#include "Game/Actors/OZLevelActor.h"

class OZActor;
class OZAnimMeshActor;

/// The zubble as the placed actors see it: what they read of it and ask of it
/// (its player, power-ups, hits, launches, aim, hand and circuit holds, water
/// and pipe states). The zubble of the characters (OZZubbleActor) implements
/// it; the rest of what the actors ask of the zubble goes through
/// OZZubbleHooks. Main thread.
class OZIZubble : public OZLevelActor {
public:
    /// The power-up timers, by power-up.
    enum PowerUp : int {
        Flame = 0,
        SlowTimeTrail = 1,
        Magnet = 2,
        SpeedBurst = 3,
        Giant = 4,
        Electric = 5,
        kPowerUpCount = 6,
    };

    ~OZIZubble() override = default;
    OZIZubble& operator=(const OZIZubble&) = delete;

    /// See OZZubbleActor for each.
    virtual void TakeHit(const OZVector2& impulse, int damage) = 0;
    virtual void Launch(const OZVector2& impulse, const OZVector2& velocity) = 0;
    virtual void LaunchToward(const OZVector2& offset, float time) = 0;
    virtual bool IsHeldByHand() const = 0;
    virtual bool IsOnCircuitNode() const = 0;
    virtual OZActor* GetUsedActor() const = 0;
    virtual bool IsInBehavior(const OZHashKey& key) const = 0;
    virtual OZVector2 GetDragVector() const = 0;
    virtual void SetInWater(bool inWater) = 0;
    virtual void SetInPipe(bool inPipe) = 0;
    virtual void StopPowerUp(int powerUp) = 0;
    virtual OZVector2 GetTargetPoint() = 0;
    virtual int GetPlayerIndex() const = 0;
    virtual float GetPowerUpTime(int powerUp) const = 0;
    virtual bool IsGiant() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsAlive() const = 0;
    virtual bool IsAiming() const = 0;
    virtual void SetRetouchLock(float seconds) = 0;
    virtual bool IsSnapDone() const = 0;
    virtual bool IsFlipped() const = 0;
    virtual const OZVector2& GetLastVelocity() const = 0;
    virtual OZAnimMeshActor* GetMesh() const = 0;

protected:
    OZIZubble() = default;
    OZIZubble(const OZIZubble& source) : OZLevelActor(source) {}
};
