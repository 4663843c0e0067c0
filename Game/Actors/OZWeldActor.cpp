/*
 * Pins a body to the world's ground object with a soft weld and releases it on a switch code.
 * Entering a scene starts the listener and creates the joint; a matching code only sets
 * mBreakPending, and the following Update destroys the joint. The joint, its second body and the
 * pending mark describe one weld, so they are cleared together whichever way it ends.
 */
#include "Game/Actors/OZWeldActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZSwitchCode.h"

OZWeldActor::OZWeldActor()
{
    mClassKey = OZClassKeyOf<OZWeldActor>();
}

OZWeldActor::OZWeldActor(const OZWeldActor& source) : OZLevelActor(source), mBreakCode(source.mBreakCode) {}

// The registered callback points at this object, so it must be gone before the memory is.
OZWeldActor::~OZWeldActor()
{
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
}

void OZWeldActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    CreatePhysicsBody();
    if (OZInfoValues::IsPresent(info, "BreakCode")) {
        info->GetValue(mBreakCode, "BreakCode");
    }
}

void OZWeldActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // The listener lives while the weld is in a scene, so that a weld deleted
    // or cloned outside one leaves none behind.
    if (!mListening) {
        mListening = OZSwitchCode::Listen(mBreakCode, OZMakeCallback(this, &OZWeldActor::OnSwitchTriggered));
    }
    OZPhysicsObject* body = GetPhysicsObject();
    OZPhysicsWorld* world = body != nullptr ? body->GetWorld() : nullptr;
    // Needs a body that is in a world; the null test keeps a second call from adding another weld
    // over the first.
    if (mpJoint == nullptr && world != nullptr) {
        mpJointOther = world->GetGroundObject();
        mpJoint = world->CreateWeldJoint(body, mpJointOther, GetWorldPosition(), kFrequency, kDampingRatio);
    }
}

void OZWeldActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
}

bool OZWeldActor::OnPreSolve(const OZPreSolveInfo& /*info*/)
{
    return false;
}

void OZWeldActor::OnJointDestroyed(OZPhysicsObject* other)
{
    // Only the weld's own partner counts. Dropping the pending mark as well keeps a later Update
    // from acting on a joint that Box2D has already freed.
    if (mpJoint != nullptr && other == mpJointOther) {
        mpJoint = nullptr;
        mpJointOther = nullptr;
        mBreakPending = 0;
    }
}

void OZWeldActor::OnSwitchTriggered(const OZCallbackData* data)
{
    if (mpJoint != nullptr && mBreakPending == 0 && OZSwitchCode::Matches(data, mBreakCode)) {
        mBreakPending = 1;
    }
}

void OZWeldActor::Update()
{
    OZLevelActor::Update();
    if (mBreakPending == 0) {
        return;
    }
    // The members are cleared before DestroyJoint, so the weld already counts as gone while the
    // joint is being destroyed.
    b2Joint* joint = mpJoint;
    mpJoint = nullptr;
    mpJointOther = nullptr;
    mBreakPending = 0;
    OZPhysicsObject* body = GetPhysicsObject();
    if (joint != nullptr && body != nullptr && body->GetWorld() != nullptr) {
        body->GetWorld()->DestroyJoint(joint);
    }
}
