#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <memory>

class OZCallbackData;
struct OZPreSolveInfo;

/// A block that breaks when something hits it hard enough, when a giant or
/// flaming zubble or a boss touches it, when a bomb goes off near it, when a
/// switch code names it, or when a neighbouring block breaks in a chain.
/// Breaking destroys the block, releases what its child spawners hold, plays
/// its sound and effect, may shake the camera, may pass the break on to
/// touching blocks and burn touching ropes, and tells its delegate. Main thread.
class OZBreakableActor : public OZLevelActor {
public:
    /// Told by a breakable of every hit that does not break it and of the break.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// The block broke; the breaker is null for bombs and switch codes.
        virtual void OnBreakableBroken(OZActor* breaker) = 0;
        /// A hit left the block standing.
        virtual void OnBreakableHit(OZActor* breaker) = 0;
    };

    /// Seconds during which further hits are ignored after a hit told to a delegate.
    static constexpr float kHitCooldown = 0.125f;

    /// Hooks of the neighbours built elsewhere; each one unset does nothing.
    /// A child of a broken block: when it is a spawner it releases its load
    /// towards the breaker (null for none), with `burned` first turning its
    /// "WoodBlockPieces" into "WoodBlockPiecesBurned".
    using PieceRelease = void (*)(OZActor* child, OZActor* breaker, bool burned);
    /// An actor touching a block broken in a chain: when it is a burnable rope
    /// it burns from the point (the block's world position).
    using RopeBurn = void (*)(OZActor* actor, const OZVector2& from);
    /// A "BombExplosion" payload read as its centre and radius; false when it
    /// is not a blast.
    using BlastReader = bool (*)(const OZCallbackData* data, OZVector2* centre, float* radius);
    static void SetPieceRelease(PieceRelease release);
    static void SetRopeBurn(RopeBurn burn);
    static void SetBlastReader(BlastReader reader);
    static BlastReader GetBlastReader();
    static PieceRelease GetPieceRelease();

    /// Interaction cooldown 1 s.
    OZBreakableActor();
    /// A copy for the class creator's Clone: the values, no delegate, breaker
    /// or scheduled break.
    OZBreakableActor(const OZBreakableActor& source);
    ~OZBreakableActor() override;

    /// The level actor's keys, the body, then "BreakMask", "ImpactVelocity",
    /// "PEBreak", "PEChain", "BreakCode", "Rebound", "Hitpoints", "CameraShake",
    /// "SFXDestroy", "SFXBreak", "SFXChain", "Burnable", "Chainable",
    /// "ChainDelay", "Electrifiable"; the overlap area (a circle of 0.6 x the
    /// width for a circle body, else a rectangle of 1.1 x the size).
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the blast and switch-code listeners; spawner children
    /// take the block's scale.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// The actor's update, then the hit cooldown runs down.
    void Update() override;
    /// The body's pre-solve: true lets the other body pass through.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// The contact answer for a known other actor of a break category (the
    /// work of OnPreSolve once the other body's owner is known): true disables
    /// the contact for this step.
    bool OnContact(OZActor* other, unsigned breakCategory, float approachSpeed, const OZVector2& relativeVelocity);
    /// One hit: forced takes every hit point. True when the break was scheduled
    /// (after `delay` seconds of scene time).
    bool ApplyHit(bool chain, OZActor* breaker, bool forced, float delay);
    /// A chained hit that burns when `burn` is set.
    bool Burn(OZActor* breaker, bool burn, float delay);

    // Listeners.
    void OnBombExplosion(const OZCallbackData* data);
    void OnSwitchTriggered(const OZCallbackData* data);
    /// The scheduled break.
    void OnBreak(const OZCallbackData* data);

    void SetDelegate(Delegate* delegate) { mpBreakDelegate = delegate; }
    Delegate* GetBreakDelegate() const { return mpBreakDelegate; }
    void SetInvulnerable(bool invulnerable) { mInvulnerable = invulnerable; }
    bool IsInvulnerable() const { return mInvulnerable; }
    int GetHitPoints() const { return mHitPoints; }
    /// Owners that keep the block's hit points themselves (an enemy's head).
    void SetHitPoints(int hitPoints) { mHitPoints = hitPoints; }
    bool IsElectrifiable() const { return mElectrifiable; }
    void SetElectrifiable(bool electrifiable) { mElectrifiable = electrifiable; }
    bool IsBreaking() const { return mBreaking; }
    bool IsBurning() const { return mBurning; }
    bool IsChainable() const { return mChainable; }
    bool IsBurnable() const { return mBurnable; }
    unsigned GetBreakMask() const { return mBreakMask; }
    float GetImpactVelocity() const { return mImpactVelocity; }
    float GetChainDelay() const { return mChainDelay; }
    float GetHitCooldown() const { return mHitCooldown; }
    const OZString& GetBreakCode() const { return mBreakCode; }
    /// The actor that caused the scheduled break; null once it has been deleted.
    OZActor* GetBreaker() const { return mpBreaker ? mpBreaker->Get() : nullptr; }

protected:
    int mHitPoints = 0;
    bool mBreaking = false;
    bool mInvulnerable = false;
    unsigned mBreakMask = 0;
    /// Not owned.
    Delegate* mpBreakDelegate = nullptr;
    float mImpactVelocity = 0.0f;
    OZString mPEBreak;
    OZString mBreakCode;
    bool mBurnable = false;
    bool mElectrifiable = false;
    bool mRebound = false;
    bool mCameraShake = false;
    OZString mSFXBreak;
    OZString mSFXDestroy;
    OZString mSFXChain;
    OZString mPEChain;
    float mChainDelay = 0.0f;
    bool mChainable = false;
    float mHitCooldown = 0.0f;
    bool mBurning = false;
    /// The actor that caused the break; null for bombs and switch codes, and
    /// once it is deleted while the break is pending.
    /// Made when the break is scheduled, so that only breaking blocks listen
    /// for deletions.
    std::unique_ptr<OZActorRef<OZActor>> mpBreaker;
    bool mChain = false;

private:
    /// Whether an actor of the break category may hit the block.
    bool IsBreakableBy(OZActor* other, unsigned breakCategory) const;
    /// The contact of a zubble; false when its power-ups leave it to the impact.
    bool OnZubbleContact(OZActor* zubble, const OZVector2& relativeVelocity, bool* answer);
    void BreakNeighbours();
    void PlayBreakEffect();
    /// Made from a prototype whose name holds "WoodBlock".
    bool IsWoodBlock() const;

    bool mListening = false;
    bool mListensForCode = false;
};

template <> struct OZParentClassOf<OZBreakableActor> {
    using Type = OZLevelActor;
};
