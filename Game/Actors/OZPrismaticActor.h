#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class b2PrismaticJoint;

/// A body that slides along an axis, held to the world by a prismatic joint,
/// optionally between limits and driven by a motor. Its sequences map switch
/// codes ("SwitchTriggered") to motor speeds, so that switches move the body
/// back and forth (lifts, sliding walls). Main thread.
class OZPrismaticActor : public OZLevelActor {
public:
    /// The sequence speed that turns the motor off.
    static constexpr float kStopSpeed = -999.0f;

    OZPrismaticActor();
    /// A copy for the class creator's Clone: the values and sequences; no
    /// joint, not listening.
    OZPrismaticActor(const OZPrismaticActor& source);
    ~OZPrismaticActor() override;

    /// The level actor's keys, the body, "MaxForce", "Axis",
    /// "TranslationLower", "TranslationUpper" and "Sequences" (strings "code,
    /// speed"; a code given twice keeps the later speed; an entry without a
    /// comma or a number is skipped with a log line).
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the joint at the world position along the axis
    /// (limits only when both are non-zero, the motor when the force is above
    /// 0, at speed 0); listens for codes when there are sequences.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// Box2D destroyed the joint with a body: it is forgotten.
    void OnJointDestroyed(OZPhysicsObject* other) override;

    /// A sequence code sets the motor's speed (enabling it), or disables the
    /// motor for kStopSpeed; other codes do nothing.
    void OnSwitchTriggered(const OZCallbackData* data);

    b2PrismaticJoint* GetJoint() const { return mpJoint; }
    float GetMaxForce() const { return mMaxForce; }
    float GetLowerTranslation() const { return mLower; }
    float GetUpperTranslation() const { return mUpper; }
    const OZVector2& GetAxis() const { return mAxis; }
    const OZDictionary<OZString, float>& GetSequences() const { return mSequences; }
    bool IsListening() const { return mListening; }

private:
    void ReadSequences(const OZActorInfo& info);

    float mMaxForce = 0.0f;
    float mLower = 0.0f;
    float mUpper = 0.0f;
    b2PrismaticJoint* mpJoint = nullptr;
    /// The joint's other body (the ground object).
    OZPhysicsObject* mpJointOther = nullptr;
    OZVector2 mAxis{1.0f, 0.0f};
    OZDictionary<OZString, float> mSequences;
    bool mHasSequences = false;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZPrismaticActor> {
    using Type = OZLevelActor;
};
