#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class b2Joint;
struct OZPreSolveInfo;

/// A body held in place by a soft weld to the world until its break code
/// ("SwitchTriggered") arrives; the weld is then destroyed in the next update,
/// never during the message's delivery, and the body falls free. Main thread.
class OZWeldActor : public OZLevelActor {
public:
    /// The weld's softness: frequency (Hz) and damping ratio.
    static constexpr float kFrequency = 25.0f;
    static constexpr float kDampingRatio = 1.0f;

    OZWeldActor();
    /// A copy for the class creator's Clone: the values; no joint, not listening.
    OZWeldActor(const OZWeldActor& source);
    ~OZWeldActor() override;

    /// The level actor's keys, the body, "BreakCode".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update; a pending break destroys the weld.
    void Update() override;
    /// The level actor's; the weld at the world position; listens for the
    /// break code unless it is "None".
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// Every contact stays enabled.
    bool OnPreSolve(const OZPreSolveInfo& info) override;
    /// Box2D destroyed the weld with a body: it is forgotten.
    void OnJointDestroyed(OZPhysicsObject* other) override;

    /// The break code marks the weld for breaking (once).
    void OnSwitchTriggered(const OZCallbackData* data);

    b2Joint* GetJoint() const { return mpJoint; }
    bool IsBreakPending() const { return mBreakPending != 0; }
    const OZString& GetBreakCode() const { return mBreakCode; }
    bool IsListening() const { return mListening; }

private:
    OZString mBreakCode;
    b2Joint* mpJoint = nullptr;
    /// The weld's second body (the ground object).
    OZPhysicsObject* mpJointOther = nullptr;
    int mBreakPending = 0;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZWeldActor> {
    using Type = OZLevelActor;
};
