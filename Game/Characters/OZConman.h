#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Game/Characters/OZWalkingBoss.h"

class OZAnimation;
class OZCallbackData;
class OZObstacleActor;
class OZSpawnerActor;

/// The walking boss with a magic staff. The level moves it between boss nodes
/// ("MoveConman") and tells it to walk ("ConmanWalk": casting at the zubble
/// while it is out of reach), attack ("ConmanAttack", "ConmanAttackNoWait": a
/// cast at frame 6 of the staff's swing), wait ("ConmanWait", which detonates
/// the level) or fall ("ConmanFall"). It breaks through breakables and hurts
/// the zubble on contact. A rolling Cleopatra beats it: it detonates the level
/// ("GlobalDetonate"), dies and the victory music starts. Main thread.
class OZConman : public OZFightingBoss {
public:
    /// The figure's model size (feet at the origin); the mesh is scaled to "Size".
    static constexpr float kModelWidth = 2.0f;
    static constexpr float kModelHeight = 6.0f;
    static constexpr int kHeadNode = 32;
    static constexpr int kStaffNode = 41;
    static constexpr int kTrackedNode = 43;
    /// The key index of the staff's swing at which the cast leaves the staff.
    static constexpr int kCastFrame = 6;

    OZConman();
    /// A copy of the fight as it stands (state, timers, facing, aim, code
    /// text) with tracked references of its own to the same spawner and
    /// obstacles; no figure, staff tip, fall body or listeners of the source's.
    OZConman(const OZConman& source);
    OZConman& operator=(const OZConman&) = delete;
    ~OZConman() override;

    // Actor.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    void Update() override;
    void OnAnimationFinished(OZAnimMeshActor* actor) override;
    /// A Cleopatra beats the Conman and passes through (true); a zubble is
    /// hurt (false). Nothing while Dead.
    bool OnContact(OZActor* other, OZPhysicsObject* ownBody) override;

    // Messages.
    void OnSwitchTriggered(const OZCallbackData* data);
    /// The level's pause and resume: the Conman has nothing to hold.
    void OnGamePaused(const OZCallbackData* data);
    void OnGameResumed(const OZCallbackData* data);

    /// Nothing when the state is the current one; otherwise the exit and entry
    /// actions of the fight.
    void SetState(int state);
    /// One shot from the staff toward the zubble ("Magic02"); nothing without
    /// a spawner or with one queued for deletion.
    void CastMagic(const OZCallbackData* data = nullptr);
    /// From the head to the zubble of player 0 (zero without a zubble).
    OZVector2 GetAimVector();

    float GetAimValue() const { return mAimValue; }
    OZObstacleActor* GetFront() const { return mFront.Get(); }
    OZParticleEffectActor* GetEffect() const { return mEffect.Get(); }
    OZActor* GetStaffTip() const { return mpStaffTip; }
    /// The animation carrying the cast's frame callback while attacking, or null.
    OZAnimation* GetFireAnimation() const { return mpFireAnimation; }

protected:
    float StepFactor(float dx) const override;
    void StartWalkCycle() override;
    bool RootMotionFactor(float* factor) const override;
    void EnterState(int state) override { SetState(state); }

private:
    void TakeChildren();
    void BuildStaffTip();
    void StartAim();
    void UpdateAim();
    void UpdateSpawner();
    void MakeBody(const OZVector2& size, int mask);
    void DeleteBody();
    float CastCooldown() const;

    float mAimValue = 0.5f;
    /// The holder's child on the staff node; a part of the figure.
    OZActor* mpStaffTip = nullptr;
    OZActorRef<OZParticleEffectActor> mEffect;
};

template <> struct OZParentClassOf<OZConman> {
    using Type = OZLevelActor;
};
