#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZPathActor.h"

#include <memory>
#include <vector>

class OZCollectionArea;
class OZIZubble;

/// One zubble on a rail: how far it has come and how fast it goes.
struct OZRailData {
    enum State : int {
        Waiting = 1,  ///< at the entry until every player's zubble is on the rail
        Entering = 2, ///< sliding from the grab point to the entry point
        Riding = 3,   ///< carried along the path
    };
    int mState = Entering;
    /// Seconds spent entering.
    float mEnterTime = 0.0f;
    /// The zubble body's position when the ride began.
    OZVector2 mEnterStart;
    /// The world point at the entry distance.
    OZVector2 mEnterTarget;
    /// Entering: the approach speed (positive); riding: the signed ride speed.
    float mSpeed = 0.0f;
    /// +1 towards the rail's end, -1 towards its start.
    int mDirection = 1;
    /// Distance along the path.
    float mDistance = 0.0f;
};

/// A path that the zubble grabs: grab circles laid along it make its area; a
/// flying zubble that touches one attaches (its use behaviour), slides to the
/// entry point, rides the path at a speed that grows by 100 a second up to the
/// rail's top speed and is launched out of the end it reaches with its ride
/// velocity. A one-way rail is entered only at its start half; touching its
/// exit half pushes the zubble out. On entry and exit the rail selects camera
/// behaviours and may freeze the level timer; a rail whose exit behaviour is
/// ExitLevel completes the level for the player who leaves it. Main thread.
class OZRailActor : public OZPathActor {
public:
    /// Values of "RailExitBhv" and "RailFreezeBhv".
    enum ExitBhv : int { ExitDefault = 0, ExitLevel = 1 };
    enum FreezeBhv : int { FreezeNone = 0, Freeze = 1, UnFreeze = 2 };
    /// The fastest ride (units a second), the slowest start of a ride, the
    /// speed gain a second, the push out of a one-way rail's exit half.
    static constexpr float kSpeedLimit = 18.0f;
    static constexpr float kMinEnterSpeed = 6.0f;
    static constexpr float kAcceleration = 100.0f;
    static constexpr float kExitPush = 7.0f;
    /// Seconds before the zubble that left may grab the rail again.
    static constexpr float kReattachDelay = 0.3f;
    /// The grab circle of a checkpoint child: its radius and how far before
    /// the rail's end it lies.
    static constexpr float kCheckpointRadius = 0.1f;
    static constexpr float kCheckpointBackoff = 1.7f;

    /// Attachable on contact, can attach, can interact.
    OZRailActor();
    /// The values read from the info; no circles and no riders.
    OZRailActor(const OZRailActor& source);
    /// Deletes the rider records.
    ~OZRailActor() override;

    /// The level actor's keys, a new collection area, the rail keys in order,
    /// the speed cap; ExitLevel clears the exit camera behaviour.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The path's, then the grab circles.
    void OnAddedToScene(OZScene* scene) override;
    /// The path's; the circles removed. Riders are not touched.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The path measured again, then the grab circles.
    void Rebuild() override;

    /// Only a one-way rail whose exit half is touched.
    bool CanInteract(OZActor* other) override;
    /// Pushes the zubble out along the last segment (constant force 7).
    void OnInteract(OZActor* other) override;
    /// Not the exit half of a one-way rail; the zubble flying; the engine's
    /// answer; room for one more rider.
    bool CanAttach(OZActor* other) override;
    /// The ride starts: concealed zubble, camera, timer, a new rider record,
    /// the entering pose, "BeginRail".
    void OnAttach(OZActor* other) override;
    /// Waiting, entering or riding, one frame of the zubble's record.
    void UpdateAttached(OZActor* other) override;
    /// The ride ends: "EndRail", the pose undone, camera, touch delay, the level
    /// exit or the zubble shown again; the record deleted.
    void OnDetach(OZActor* other) override;
    float GetReattachDelay() override { return kReattachDelay; }

    /// Lays the grab circles along the path (nothing for a fake rail).
    void BuildCollisionCircles();
    /// The index of the first circle the actor's area touches; -1 for none.
    int FindTouchedCircle(OZActor* other) const;
    /// Whether circle `index` lies in the exit half (never the uncounted
    /// checkpoint circle, never -1).
    bool IsInExitHalf(int index) const;

    /// The record of a zubble riding this rail, or null.
    const OZRailData* GetRider(const OZIZubble* zubble) const;
    /// The records held, those of deleted riders included until they are
    /// forgotten (the next grab, or a waiting rider's update).
    size_t GetRiderCount() const { return mRiders.size(); }
    int GetCircleCount() const { return mCircleCount; }
    const OZArray<float>& GetCircleDistances() const { return mCircleDistances; }
    OZCollectionArea* GetCollisionArea() const { return mpCollisionArea; }
    float GetMaxSpeed() const { return mMaxSpeed; }
    int GetExitCamBhv() const { return mExitCamBhv; }
    int GetRailExitBhv() const { return mRailExitBhv; }
    bool IsOneWay() const { return mOneWay; }
    bool IsFake() const { return mFake; }
    const OZVector2& GetLastDirection() const { return mLastDirection; }

protected:
    float mMaxSpeed = 0.0f;
    int mCollisionCircles = 0;
    bool mOneWay = true;
    bool mGrabAnywhere = false;
    float mCollisionRadius = 0.0f;
    float mInterpDistance = 0.0f;
    int mEnterCamBhv = 0;
    int mExitCamBhv = 0;
    bool mMultiZubbleWait = false;
    bool mMultiZubbleSummon = false;
    int mMaxAllowedUsers = 0;
    int mRailExitBhv = 0;
    int mRailFreezeBhv = 0;
    float mRailExitTouchDelay = 0.0f;
    bool mFake = false;
    bool mDampElectricity = false;

private:
    /// A zubble on the rail and its record. The zubble is held by a tracked
    /// reference: it becomes null when the zubble is deleted during its ride (a
    /// respawn), so that a new zubble made at the same address is never taken
    /// for it.
    struct Rider {
        explicit Rider(OZIZubble* zubble);
        OZActorRef<OZIZubble> mZubble;
        OZRailData mData;
    };

    /// The record of a live zubble, or null.
    OZRailData* FindRider(const OZIZubble* zubble) const;
    /// Deletes the record of a live zubble, if any.
    void DropRider(const OZIZubble* zubble);
    /// The zubble turned along the last direction; entering also squeezes it.
    void PoseZubble(OZIZubble* zubble, bool turnOnly);
    /// Drops the records of zubbles no longer in the level scene.
    void ForgetLostRiders();
    /// The exit camera behaviour, with the MultiAxis values of the camera nodes.
    void SetExitCamera(OZIZubble* zubble);

    /// The actor's area (owned by the actor).
    OZCollectionArea* mpCollisionArea = nullptr;
    int mCircleCount = 0;
    OZArray<float> mCircleDistances;
    OZVector2 mLastDirection;
    /// In the order of their grabs; each record heap-held, so that its
    /// reference's listener never moves.
    std::vector<std::unique_ptr<Rider>> mRiders;
};

template <> struct OZParentClassOf<OZRailActor> {
    using Type = OZPathActor;
};
