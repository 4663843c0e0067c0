/*
 * Holds at most one launch as an impulse and velocity pair: SetPendingLaunch writes it, the next
 * Begin hands it to the actor, and End discards what is left.
 */
#include "Game/Characters/OZZubbleBhvFly.h"

#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

namespace {

constexpr float kDotVanishTime = 0.001f;

} // namespace

OZZubbleBhvFly::OZZubbleBhvFly(OZZubbleActor* zubble) : OZZubbleBhv(zubble, OZZubbleBhvName::Fly()) {}

void OZZubbleBhvFly::Begin()
{
    OZEventBehavior::Begin();
    // A pair of zeros means that nothing is waiting.
    if (mPendingImpulse != OZVector2() || mPendingVelocity != OZVector2()) {
        // Flying now, so the launch is applied at once.
        const OZVector2 impulse = mPendingImpulse;
        const OZVector2 velocity = mPendingVelocity;
        // Cleared before the call, so a launch stored while Launch runs is not wiped afterwards.
        mPendingImpulse = OZVector2();
        mPendingVelocity = OZVector2();
        mpZubble->Launch(impulse, velocity);
    }
}

void OZZubbleBhvFly::End()
{
    mPendingImpulse = OZVector2();
    mPendingVelocity = OZVector2();
    if (!mpZubble->IsAiming()) {
        mpZubble->FadeAimDots(0.0f, kDotVanishTime);
    }
    OZEventBehavior::End();
}

void OZZubbleBhvFly::SetPendingLaunch(const OZVector2& impulse, const OZVector2& velocity)
{
    mPendingImpulse = impulse;
    mPendingVelocity = velocity;
}
