#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActor.h"

/// The player's zubble as level play sees it: the state that the level mode, the
/// level statistics, the level scene, the camera and the level actors read and
/// write, and the operations they call. The zubble's own play (flight, use,
/// death, power-ups, touch handling) belongs to the zubble actor of the
/// characters; until it exists this class is abstract and level play makes its
/// zubbles through the creator the characters install (SetCreator). Main thread.
class OZZubbleActor : public OZActor {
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
    /// Makes the zubble of a player index (0 or 1); owned by the caller.
    using Creator = OZZubbleActor* (*)(int playerIndex);

    /// A zubble of the player index, with its class key.
    explicit OZZubbleActor(int playerIndex);
    /// A copy for the class creator's Clone: the plain state and a fresh actor copy.
    OZZubbleActor(const OZZubbleActor& source) = default;

    /// The zubble of a player made by the installed creator; null, logged once,
    /// while none is installed.
    static OZZubbleActor* Create(int playerIndex);
    /// Installs the creator (null removes it).
    static void SetCreator(Creator creator);
    static Creator GetCreator();

    /// When alive, not giant, not hit-locked, not hidden and not riding: records
    /// the damage and queues the hit; a non-zero impulse also launches the zubble.
    virtual void TakeHit(const OZVector2& impulse, int damage) = 0;
    /// True while the zubble is in its use behaviour and the used actor is a hand.
    virtual bool IsHeldByHand() const = 0;
    /// The actor of the use behaviour (a rail, pipe, circuit node or hand); null
    /// when none.
    virtual OZActor* GetUsedActor() const = 0;

    /// The point that guns and line-of-sight tests aim at: while a hand holds the
    /// zubble, the hand's world position; otherwise the zubble's world position.
    OZVector2 GetTargetPoint();

    int GetPlayerIndex() const { return mPlayerIndex; }
    /// Seconds left of a power-up; above 0 while it runs. 0 for an index outside
    /// the table.
    float GetPowerUpTime(int powerUp) const;
    /// Set in a hiding place or a pipe.
    bool IsHidden() const { return mHidden; }

protected:
    int mPlayerIndex;
    float mPowerUpTimers[kPowerUpCount] = {};
    bool mHidden = false;
};

template <> struct OZParentClassOf<OZZubbleActor> {
    using Type = OZActor;
};
