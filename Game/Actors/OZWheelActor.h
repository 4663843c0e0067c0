#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class b2Joint;

/// A physics body pinned by a revolute joint to its parent's body or to the
/// world, optionally turned by a motor: rotating platforms, wheels and drums.
/// Its break code ("SwitchTriggered") breaks the joint and lets it fall free;
/// jump pads on it break or roll it. A wheel that rests tilted can nudge
/// itself. Main thread.
class OZWheelActor : public OZLevelActor {
public:
    /// Beyond this many degrees of tilt a resting wheel is nudged.
    static constexpr float kRestTolerance = 5.0f;
    /// The nudge's speed (units a second), in the direction of the tilt.
    static constexpr float kNudgeSpeed = 0.5f;

    OZWheelActor();
    /// A copy for the class creator's Clone: the values; no joint, not listening.
    OZWheelActor(const OZWheelActor& source);
    ~OZWheelActor() override;

    /// The level actor's keys and body, then "JointOffset", "MaxTorque",
    /// "Speed", "BreakCode", "JointToParent", "EnsureRestsAtZeroDegrees";
    /// "HasZone" gives an overlap circle of radius width x 0.5.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update, then the rest nudge.
    void Update() override;
    /// The level actor's; listens for its break code (unless "None") and makes
    /// the joint at the next timed-callback pass.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// Box2D destroyed the joint with a body: it is forgotten.
    void OnJointDestroyed(OZPhysicsObject* other) override;

    /// The revolute joint at the world position + the joint offset, to the
    /// parent's body or the ground object, with the motor when the torque is
    /// not 0. Nothing when a joint exists already.
    void CreateJoint(const OZCallbackData* data);
    /// The break code breaks the joint (once).
    void OnSwitchTriggered(const OZCallbackData* data);
    /// Destroys the joint, if any, and forgets it.
    void BreakJoint();

    /// Null when there is none or it was broken.
    b2Joint* GetJoint() const { return mpJoint; }
    bool GetCreateJoint() const { return mCreateJoint; }
    void SetCreateJoint(bool create) { mCreateJoint = create; }
    bool GetJointToParent() const { return mJointToParent; }
    bool GetRestAtZero() const { return mRestAtZero; }
    float GetMaxTorque() const { return mMaxTorque; }
    float GetSpeed() const { return mSpeed; }
    const OZVector2& GetJointOffset() const { return mJointOffset; }
    const OZString& GetBreakCode() const { return mBreakCode; }
    bool IsListening() const { return mListening; }

private:
    bool mCreateJoint = true;
    bool mJointToParent = false;
    bool mRestAtZero = false;
    float mMaxTorque = 0.0f;
    float mSpeed = 0.0f;
    OZVector2 mJointOffset;
    b2Joint* mpJoint = nullptr;
    /// The joint's second body (the parent's or the ground object).
    OZPhysicsObject* mpJointOther = nullptr;
    OZString mBreakCode;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZWheelActor> {
    using Type = OZLevelActor;
};
