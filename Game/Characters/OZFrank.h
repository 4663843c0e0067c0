#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Characters/OZWalkingBoss.h"

#include <cstdint>
#include <memory>

class OZAnimation;
class OZCallbackData;
class OZHeadNode;
class OZLaserActor;
class OZObstacleActor;
class OZRectArea;
class OZSpawnerActor;
class OZZubbleActor;

/// The walking boss fought over a series of platforms. It wakes, walks across
/// its platform killing the zubble it walks into, carries a seat for the
/// zubble on its head (an OZHeadNode), charges across the platform while an
/// electrified zubble sits there, sweeps the platform with two eye lasers and
/// loses pieces of its body to each zap. The level drives every phase through
/// "SwitchTriggered" codes; Frank posts none itself. Main thread.
class OZFrank : public OZWalkingBoss {
public:
    enum State : int { Idle = 0, Walk = 1, Fire = 2, Laser = 3, Zapped = 4, Stop = 5, Charge = 6 };

    /// The figure's model size (feet at the origin); the mesh is scaled to "Size".
    static constexpr float kModelWidth = 2.0f;
    static constexpr float kModelHeight = 6.0f;
    static constexpr int kHeadNode = 12;
    static constexpr int kTrackedNode = 49;
    /// Seconds the laser sweep takes over its 180 degrees.
    static constexpr float kSweepTime = 18.0f;

    OZFrank();
    /// A copy of the fight as it stands (state, platform, timers, flags) with
    /// a front area of its own and tracked references of its own to the same
    /// spawners and obstacles; no figure, head, eye points, head node, firing
    /// layer, beams, sounds or listeners of the source's.
    OZFrank(const OZFrank& source);
    OZFrank& operator=(const OZFrank&) = delete;
    ~OZFrank() override;

    // Actor.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    void Update() override;
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    void OnAnimationFinished(OZAnimMeshActor* actor) override;
    /// Switches and pickups that Frank walks over are pressed and taken; a
    /// zubble sitting on a circuit node dies at Frank's touch while he walks.
    void OnCollision(const OZCollisionInfo& info) override;
    /// A zubble touching Frank's bodies in Idle, Walk, Fire or Laser is hurt
    /// (damage 3); the contact always goes on (false).
    bool OnContact(OZActor* other, OZPhysicsObject* ownBody) override;

    // Messages.
    void OnSwitchTriggered(const OZCallbackData* data);
    void OnHeadNodeActive(const OZCallbackData* data);
    void OnHeadNodeDeactivated(const OZCallbackData* data);

    /// Nothing when the state is the current one and `force` is false.
    void SetState(int state, bool force = false);
    /// The world points of the two eyes of the current platform.
    OZVector2 GetFirstBeamPoint();
    OZVector2 GetSecondBeamPoint();
    /// From the aim point on Frank's body to the zubble of player 0.
    OZVector2 GetAimVector();

    int GetState() const { return mState; }
    int GetPlatform() const { return mPlatform; }
    float GetWakeTimer() const { return mWakeTimer; }
    float GetLaserTime() const { return mLaserTime; }
    bool IsLastZap() const { return mLastZap; }
    OZHeadNode* GetHeadNode() const { return mpHeadNode; }
    OZObstacleActor* GetBody() const { return mBody.Get(); }
    OZSpawnerActor* GetFirstSpawner() const { return mSpawner1.Get(); }
    OZSpawnerActor* GetSecondSpawner() const { return mSpawner2.Get(); }
    OZLaserActor* GetFirstBeam() const { return mBeam1.Get(); }
    OZLaserActor* GetSecondBeam() const { return mBeam2.Get(); }
    OZRectArea* GetFrontArea() const { return mpFrontArea.get(); }
    OZAnimation* GetFiringLayer() const { return mpFiringLayer; }

protected:
    /// The walk's step from the distance to the zubble, less Frank's reach.
    float StepFactor(float dx) const override;
    /// The walk of the platform from where Frank stands.
    void StartWalkCycle() override;
    /// In Walk, Stop and Charge, the speed factor.
    bool RootMotionFactor(float* factor) const override;
    OZVector2 FrontPosition(int facing) const override;
    /// The front area follows the facing.
    void OnFacingSet() override;

private:
    void TakeChildren();
    void BuildEyePoints();
    void GoToNode(const OZString& node, const char* variant);
    /// A cycle of the walk of the platform or, `run`, of the charge.
    void StartStride(bool run);
    void StartFiring();
    void StopFiring();
    void MakeBeams();
    void DestroyBeams();
    void UpdateLaser(float dt);
    void Explode();
    void UpdateFirstSpawner();
    void UpdateSecondSpawner();
    void PlaceSpawner(OZSpawnerActor* spawner, const OZVector2& point);
    /// Breaks the breakables in the area; kills the first zubble in it when asked.
    void BreakThrough(OZArea* area, bool killZubble);
    void SetMeshDepth(float depth);
    void SetCollisionsOn(bool on);
    void StopSoundId(uint32_t& id);
    OZVector2 HolderPoint(int index);

    int mState = Idle;
    uint8_t mPlatform = 1;
    float mWakeTimer = 0.0f;
    float mFireDelay = 0.0f;
    float mLaserSoundTimer = 0.0f;
    float mLaserTime = 0.0f;
    bool mZapAnimPending = false;
    bool mTurnOnNextSeat = false;
    bool mLastZap = false;
    uint32_t mChargeSound = 0;
    uint32_t mChargeOffSound = 0;
    uint32_t mExplosionSound = 0;
    uint32_t mLaserSound = 0;

    /// The eye points' plain actors: first eye of platforms 1 to 3, then the second.
    OZActor* mpEyePoints[6] = {};
    OZHeadNode* mpHeadNode = nullptr;
    OZAnimation* mpFiringLayer = nullptr;
    OZActorRef<OZLaserActor> mBeam1;
    OZActorRef<OZLaserActor> mBeam2;
    OZActorRef<OZSpawnerActor> mSpawner1;
    OZActorRef<OZSpawnerActor> mSpawner2;
    OZActorRef<OZObstacleActor> mBody;
    std::unique_ptr<OZRectArea> mpFrontArea;
};

template <> struct OZParentClassOf<OZFrank> {
    using Type = OZLevelActor;
};
