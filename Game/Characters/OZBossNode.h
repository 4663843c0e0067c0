#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

/// A point of a boss's path, placed in the level data. Its first child marks
/// where the path leads: a boss sent to the node ("MoveBoss", "MoveConman")
/// stands on it and, for the rolling heads, moves from it toward that child at
/// the node's speed. Main thread.
class OZBossNode : public OZActor {
public:
    OZBossNode();
    OZBossNode(const OZBossNode& source) = default;
    ~OZBossNode() override;

    /// The actor's keys, then "Velocity" (the schema gives its default).
    void LoadFromInfo(OZActorInfo* info) override;

    /// The path speed (world units a second) along the direction from the node
    /// to its first child, both taken in three dimensions; the result is the
    /// (x, y) part of that direction's unit vector times the speed. (0, 0) when
    /// the node has no child or the child lies where the node lies.
    OZVector2 GetVelocity();

    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }

private:
    float mSpeed = 0.0f;
};

template <> struct OZParentClassOf<OZBossNode> {
    using Type = OZActor;
};
