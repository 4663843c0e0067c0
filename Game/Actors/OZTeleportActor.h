#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

/// A teleporter: it moves an actor that touches it (in play, the zubble) to a
/// linked teleporter, keeping the actor's speed but sending it along the entry
/// teleporter's rotation. A teleporter placed as the child of another is its
/// partner: the parent sends to its teleporter children, a child sends back to
/// its parent. The entry's interaction cooldown keeps the actor from bouncing
/// straight back. Main thread.
class OZTeleportActor : public OZLevelActor {
public:
    /// Radius of the touch area, and seconds of the entry's cooldown.
    static constexpr float kTouchRadius = 0.2f;
    static constexpr float kCooldown = 0.5f;

    /// Can interact.
    OZTeleportActor();
    OZTeleportActor(const OZTeleportActor& source) = default;
    ~OZTeleportActor() override = default;

    /// The level actor's keys, then a touch circle of radius 0.2 about the actor.
    void LoadFromInfo(OZActorInfo* info) override;
    /// To the parent when it is a teleporter; else to every teleporter child
    /// in order (the last that accepts wins).
    void OnInteract(OZActor* other) override;
    /// Starts the cooldown; when the destination can take the actor now, its
    /// body goes to the destination with its speed along this teleporter's
    /// world rotation.
    void TeleportTo(OZActor* actor, OZActor* destination);
};

template <> struct OZParentClassOf<OZTeleportActor> {
    using Type = OZLevelActor;
};
