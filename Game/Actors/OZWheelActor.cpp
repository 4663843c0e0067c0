/*
 * Pins a body with a revolute joint, optionally motor-driven, and frees it when a switch code
 * arrives. Loading creates the body and reads the settings; entering a scene starts the listener
 * and schedules CreateJoint, which needs the body to be in a world by then. mpJoint and
 * mpJointOther are set and cleared as a pair, by CreateJoint, BreakJoint and OnJointDestroyed.
 * Update works apart from the joint and nudges a sleeping body that lies tilted.
 */
#include "Game/Actors/OZWheelActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZCallback.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZSwitchCode.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

// Leaves the output untouched when the key is absent, so the member defaults or cloned values
// stand.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

constexpr float kZoneRadiusFactor = 0.5f;

} // namespace

OZWheelActor::OZWheelActor()
{
    mClassKey = OZClassKeyOf<OZWheelActor>();
}

OZWheelActor::OZWheelActor(const OZWheelActor& source)
    : OZLevelActor(source), mCreateJoint(source.mCreateJoint), mJointToParent(source.mJointToParent),
      mRestAtZero(source.mRestAtZero), mMaxTorque(source.mMaxTorque), mSpeed(source.mSpeed),
      mJointOffset(source.mJointOffset), mBreakCode(source.mBreakCode)
{
}

OZWheelActor::~OZWheelActor()
{
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
}

void OZWheelActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    CreatePhysicsBody();
    OZInfoValues::ReadVector2(info, "JointOffset", mJointOffset);
    ReadIfPresent(*info, "MaxTorque", mMaxTorque);
    ReadIfPresent(*info, "Speed", mSpeed);
    ReadIfPresent(*info, "BreakCode", mBreakCode);
    ReadIfPresent(*info, "JointToParent", mJointToParent);
    ReadIfPresent(*info, "EnsureRestsAtZeroDegrees", mRestAtZero);
    bool hasZone = false;
    ReadIfPresent(*info, "HasZone", hasZone);
    if (hasZone) {
        // The circle is centred on the actor and spans its width: a wheel 3 wide gets a radius of
        // 1.5. Height plays no part.
        SetOverlapArea(new OZCircleArea(OZVector2(), mSize.x * kZoneRadiusFactor));
    }
}

void OZWheelActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (!mListening) {
        mListening = OZSwitchCode::Listen(mBreakCode, OZMakeCallback(this, &OZWheelActor::OnSwitchTriggered));
    }
    // An ending scene gets no callback, so no joint is made during teardown.
    if (mCreateJoint && scene != nullptr && !scene->IsEnding()) {
        scene->ScheduleCallback(this, OZMakeCallback(this, &OZWheelActor::CreateJoint), nullptr, 0.0f);
    }
}

void OZWheelActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
}

void OZWheelActor::OnJointDestroyed(OZPhysicsObject* other)
{
    // Compares the partner so that the loss of some other joint on this body does not make the
    // wheel forget its own.
    if (mpJoint != nullptr && other == mpJointOther) {
        mpJoint = nullptr;
        mpJointOther = nullptr;
    }
}

void OZWheelActor::CreateJoint(const OZCallbackData* /*data*/)
{
    OZPhysicsObject* body = GetPhysicsObject();
    OZPhysicsWorld* world = body != nullptr ? body->GetWorld() : nullptr;
    if (mpJoint != nullptr || world == nullptr) {
        return;
    }
    OZPhysicsObject* other = world->GetGroundObject();
    // The parent replaces the ground object completely: without a parent body the wheel stays
    // unpinned and is not tied to the world instead. The warning is logged once per key path.
    if (mJointToParent) {
        other = mpParent != nullptr ? mpParent->GetPhysicsObject() : nullptr;
        if (other == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "WheelActor:no parent body:" + GetKeyPath(),
                      "Wheel %s: \"JointToParent\" is set but its parent has no physics body; the wheel is not pinned",
                      GetKeyPath().c_str());
            return;
        }
    }
    b2RevoluteJointDef def;
    def.enableLimit = false;
    def.collideConnected = false;
    // Torque, not speed, switches the motor on. With Speed 2 and MaxTorque 0 the wheel turns
    // freely and the speed is ignored.
    if (mMaxTorque != 0.0f) {
        def.enableMotor = true;
        def.motorSpeed = mSpeed;
        def.maxMotorTorque = mMaxTorque;
    }
    mpJoint = world->CreateRevoluteJoint(body, other, GetWorldPosition() + mJointOffset, &def);
    // A failed creation leaves both members null, so a later call may try again.
    mpJointOther = mpJoint != nullptr ? other : nullptr;
}

void OZWheelActor::OnSwitchTriggered(const OZCallbackData* data)
{
    if (mpJoint != nullptr && OZSwitchCode::Matches(data, mBreakCode)) {
        BreakJoint();
    }
}

void OZWheelActor::BreakJoint()
{
    if (mpJoint == nullptr) {
        return;
    }
    b2Joint* joint = mpJoint;
    // Forgotten before it is destroyed, so nothing reached from DestroyJoint can find the old
    // pointer through this wheel.
    mpJoint = nullptr;
    mpJointOther = nullptr;
    OZPhysicsObject* body = GetPhysicsObject();
    if (body != nullptr && body->GetWorld() != nullptr) {
        body->GetWorld()->DestroyJoint(joint);
    }
}

void OZWheelActor::Update()
{
    OZLevelActor::Update();
    OZPhysicsObject* body = GetPhysicsObject();
    // A body still awake is left to settle by itself; the nudge waits until the simulation has put
    // it to sleep.
    if (!mRestAtZero || body == nullptr || body->GetWorld() == nullptr || body->IsAwake()) {
        return;
    }
    const float degrees = GetWorldRotation().GetDegrees();
    // At 12 degrees the body is pushed at +0.5 along x, at -12 degrees at -0.5, and at 4 degrees
    // it is left at rest.
    if (std::fabs(degrees) > kRestTolerance) {
        body->SetLinearVelocity(OZVector2(degrees > 0.0f ? kNudgeSpeed : -kNudgeSpeed, 0.0f));
    }
}
