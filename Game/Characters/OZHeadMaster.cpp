/*
 * Configures the shared rolling head through a traits record and adds its reaction to the giant
 * power-up, which moves the state to Scared at the start and to Stunned at the end.
 */
#include "Game/Characters/OZHeadMaster.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZBossScheme.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kUprightTime = 1.0f;

OZRollingHead::Traits HeadmasterTraits()
{
    OZRollingHead::Traits traits{};
    traits.mName = "Headmaster";
    traits.mMeshScale = 1.2f;
    traits.mDensity = 1.0f;
    traits.mEyes[0] = {"EyeLook", OZHeadMaster::kEyeNode};
    traits.mEyes[1] = {"EyeLookFar", OZHeadMaster::kFarEyeNode};
    traits.mMoods = true;
    traits.mFinalFall = false;
    return traits;
}

} // namespace

OZHeadMaster::OZHeadMaster() : OZRollingHead(HeadmasterTraits())
{
    mClassKey = OZClassKeyOf<OZHeadMaster>();
}

OZHeadMaster::~OZHeadMaster() = default;

void OZHeadMaster::OnGiantZubbleStart(const OZCallbackData* data)
{
    (void)data;
    mState = Scared;
    const OZPhysicsObject* body = GetPhysicsObject();
    float angle = body != nullptr ? body->GetAngle() : 0.0f;
    // An infinite angle would never leave the loops below, since subtracting a turn leaves it
    // infinite.
    if (std::isfinite(angle)) {
        while (angle > kPi) {
            angle -= kTwoPi;
        }
        while (angle < -kPi) {
            angle += kTwoPi;
        }
    } else {
        angle = 0.0f;
    }
    // Takes a start value and a change: a body at 7.0 rad wraps to about 0.717 and turns back by
    // that much, not by a full turn more.
    mUprightEase.Start(angle, -angle, kUprightTime);
    PlayMood("Scared", "ScaredLoop");
}

void OZHeadMaster::OnGiantZubbleStopped(const OZCallbackData* data)
{
    (void)data;
    // Tests for Idle, not Scared, so a Chase entered meanwhile is also cut short.
    if (mState != Idle) {
        mCalmTimer = kCalmTime;
        mState = Stunned;
    }
}
