#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class OZFrank;
class OZZubbleActor;

/// A seat for the zubble on a boss's head: attached to a node of the boss's
/// mesh, it holds a zubble that touches it (the zubble's use behaviour) at its
/// own world position every frame. Attaching and leaving are told at once as
/// "HeadNodeActive" and "HeadNodeDeactivated" (payload object: the node). A
/// zubble that leaves may not sit on it again for 0.3 s. Made in code by its
/// boss, outside the level editor; lives as long as the boss's mesh. Main
/// thread.
class OZHeadNode : public OZLevelActor {
public:
    /// Seconds during which the zubble ignores touches after sitting down.
    static constexpr float kRetouchLock = 0.5f;
    /// Seconds during which the node refuses a zubble after one has left.
    static constexpr float kAttachCooldown = 0.3f;
    /// Radius of the node's circle area.
    static constexpr float kRadius = 0.66f;

    /// The node of the boss (not owned; may be null): class key "OZHeadNode",
    /// attachable on contact, a circle area of radius 0.66.
    explicit OZHeadNode(OZFrank* boss = nullptr);
    OZHeadNode(const OZHeadNode& source);
    ~OZHeadNode() override;

    /// The zubble sits: placed on the node, its touches locked for 0.5 s;
    /// "HeadNodeActive" is posted at once. Nothing for an actor that is not a
    /// zubble.
    void OnAttach(OZActor* other) override;
    /// Keeps the sitting zubble on the node.
    void UpdateAttached(OZActor* other) override;
    /// The zubble has left: the attach cooldown starts; "HeadNodeDeactivated"
    /// is posted at once.
    void OnDetach(OZActor* other) override;

    /// The zubble sitting on the node (not owned), or null.
    OZZubbleActor* GetZubble() const { return mpZubble; }
    /// The boss that made the node (not owned), or null.
    OZFrank* GetBoss() const { return mpBoss; }

private:
    OZZubbleActor* mpZubble = nullptr;
    OZFrank* mpBoss = nullptr;
};

template <> struct OZParentClassOf<OZHeadNode> {
    using Type = OZLevelActor;
};
