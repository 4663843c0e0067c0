#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

/// A marker of a mover's path: the moved actors reach it at its move time
/// (seconds from the start of the path) turned by its move rotation (degrees
/// added to their own). A node's first child continues the path. Main thread.
class OZMoveNode : public OZActor {
public:
    OZMoveNode();
    OZMoveNode(const OZMoveNode& source) = default;
    ~OZMoveNode() override;

    /// The actor's keys, then "MoveRotation", "MoveTime" and "SlowdownAllowed":
    /// a node that allows slowing down is reached twice as late on Casual.
    void LoadFromInfo(OZActorInfo* info) override;

    float GetMoveTime() const { return mMoveTime; }
    float GetMoveRotation() const { return mMoveRotation; }

private:
    float mMoveTime = 0.0f;
    float mMoveRotation = 0.0f;
};

template <> struct OZParentClassOf<OZMoveNode> {
    using Type = OZActor;
};
