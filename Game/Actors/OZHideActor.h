#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Anim/OZAnimation.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZZoneActor.h"

class OZObstacleActor;
class OZIZubble;
struct OZPreSolveInfo;

/// A trunk-like hiding place built from its children: five obstacles (left
/// wall, right wall, cover, second left wall, second right wall, in that
/// order), a breakable lock, a closed and an open look, and a zone that sees
/// the zubble inside. Breaking the lock opens it and its spawners release
/// their load; a zubble flying in is caught and the trunk closes over it,
/// wobbling; launched out, the trunk tips over a bottom corner toward the
/// launch and opens that wall. Its wall contacts let fast bodies in through
/// the side walls while it is empty and shield the zubble inside. Main thread.
class OZHideActor : public OZLevelActor,
                    public OZZoneActor::Delegate,
                    public OZBreakableActor::Delegate,
                    public OZAnimation::Delegate {
public:
    /// Bodies faster than this (units a second) pass the side walls inward.
    static constexpr float kPassSpeed = 2.5f;
    /// The sideways launch part beyond which the trunk tips.
    static constexpr float kThrowThreshold = 0.4f;
    static constexpr float kLaunchScale = 1.96f;
    /// Radians a second of the wobble.
    static constexpr float kWobbleFrequency = 50.0f;

    /// Can interact.
    OZHideActor();
    /// A copy for the class creator's Clone: the values; no children found.
    OZHideActor(const OZHideActor& source);
    ~OZHideActor() override;

    /// The level actor's keys, "BlockedLeft" and "BlockedRight".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update, then the wobble.
    void Update() override;
    /// The level actor's, the child scan, the "ZubbleLaunched" listener.
    void OnAddedToScene(OZScene* scene) override;
    /// The children answer to themselves again; the listener goes.
    void OnRemovedFromScene(OZScene* scene) override;
    void OnInteract(OZActor* other) override;
    void OnAnimationFinished() override {}
    /// A trunk whose lock is gone stays as it is at later respawns.
    void OnCheckpointActivated(const OZCallbackData* data) override;

    /// The tip animation ended: the pivot goes back, a small wobble.
    void AnimationFinished(OZAnimation* animation) override;
    /// The lock broke: the spawners release toward the breaker, the trunk opens.
    void OnBreakableBroken(OZActor* breaker) override;
    void OnBreakableHit(OZActor* breaker) override { (void)breaker; }
    /// The zubble is caught and the trunk closes over it.
    void OnZoneEntered(OZIZubble* zubble) override;
    /// The zubble left: the walls close again, the trunk opens.
    void OnZoneExited(OZIZubble* zubble) override;
    /// The wall filter; true disables the contact for the step.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// "ZubbleLaunched": the zubble inside is thrown out along its drag.
    void OnZubbleLaunched(const OZCallbackData* data);
    /// Tips the trunk for a launch along the drag vector (world units); a
    /// drag of no length gives no direction and does nothing.
    void ThrowOut(const OZVector2& drag);

    OZIZubble* GetZubbleInside() const;
    OZBreakableActor* GetLock() const { return mpBreakable.Get(); }
    OZLevelActor* GetClosedLook() const { return mpClosedLook.Get(); }
    OZLevelActor* GetOpenLook() const { return mpOpenLook.Get(); }
    OZLevelActor* GetZoneChild() const { return mpZoneChild.Get(); }
    OZZoneActor* GetZone() const { return mpZone.Get(); }
    /// Walls by child index 0 to 4 (left, right, cover, left 2, right 2).
    OZObstacleActor* GetWall(int index) const;
    const OZEase<float>& GetShake() const { return mShakeEase; }
    /// The pivot of the last tip, (0, 0) at rest.
    const OZVector2& GetTipPivot() const { return mTipPivot; }
    bool IsBlockedLeft() const { return mBlockedLeft; }
    bool IsBlockedRight() const { return mBlockedRight; }

private:
    void ScanChildren();
    /// Hands the children's delegate roles back (before the trunk goes).
    void ReleaseChildren();
    void Shake(float start, float seconds);
    static void ShowLook(OZLevelActor* look, bool shown);
    void SetPivotTo(const OZVector2& pivot);

    OZActorRef<OZBreakableActor> mpBreakable;
    OZActorRef<OZLevelActor> mpClosedLook;
    OZActorRef<OZLevelActor> mpOpenLook;
    OZActorRef<OZLevelActor> mpZoneChild;
    OZEase<float> mShakeEase;
    OZActorRef<OZObstacleActor> mpWalls[5];
    OZActorRef<OZZoneActor> mpZone;
    /// Forgotten when the zubble is deleted (a respawn while inside).
    OZActorRef<OZIZubble> mpZubbleInside;
    bool mBlockedLeft = false;
    bool mBlockedRight = false;
    bool mListening = false;
    OZVector2 mTipPivot;
};

template <> struct OZParentClassOf<OZHideActor> {
    using Type = OZLevelActor;
};
