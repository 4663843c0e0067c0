#pragma once

#include "Code/Core/OZVector2.h"
#include "Game/Characters/OZZubbleBhv.h"

/// Free flight under physics. A launch asked for while the zubble was in
/// another behaviour waits here and is applied when flight begins.
class OZZubbleBhvFly : public OZZubbleBhv {
public:
    explicit OZZubbleBhvFly(OZZubbleActor* zubble);

    /// Applies a waiting launch (OZZubbleActor::Launch, now that the zubble flies).
    void Begin() override;
    /// Drops a waiting launch; the aim dots vanish unless the player is aiming.
    void End() override;

    /// Stores a launch for the next Begin.
    void SetPendingLaunch(const OZVector2& impulse, const OZVector2& velocity);
    const OZVector2& GetPendingImpulse() const { return mPendingImpulse; }
    const OZVector2& GetPendingVelocity() const { return mPendingVelocity; }

private:
    OZVector2 mPendingImpulse;
    OZVector2 mPendingVelocity;
};
