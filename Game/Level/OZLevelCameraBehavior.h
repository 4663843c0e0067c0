#pragma once

#include "Code/Scene/OZCameraBehavior.h"

class OZActor;

/// What the level scene asks of its camera behaviours (rail, chase, multi and
/// multi-axis): a followed actor, a locked offset to it, a list of framed
/// targets, the rail's camera nodes and a shake. Every operation does nothing here; each behaviour
/// answers those that it has. Main thread.
class OZLevelCameraBehavior : public OZCameraBehavior {
public:
    using OZCameraBehavior::OZCameraBehavior;

    /// The actor the camera follows (rail and chase); null for none.
    virtual void SetFollowedActor(OZActor* /*actor*/) {}
    /// Keeps the current offset between the camera and the followed actor while
    /// locked; false drops the lock.
    virtual void LockTargetOffset(bool /*lock*/) {}
    /// Appends an actor to the list of framed targets (multi and multi-axis).
    virtual void AddTarget(OZActor* /*actor*/) {}
    /// Appends a camera node to the rail's node list (the level's root children
    /// that are camera nodes, in child order, when the scene is activated).
    virtual void AddNode(OZActor* /*node*/) {}
    /// Restarts the shake (its timer back to 0).
    virtual void RestartShake() {}
};
