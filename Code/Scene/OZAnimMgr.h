#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Scene/OZAnimLayer.h"
#include "Code/Scene/OZAnimTree.h"

#include <cstdint>
#include <memory>

class OZAnimation;

/// Runs one animation tree on one animation layer: plays the node animations
/// and transitions that callers ask for by node and variant id, tracks the node
/// it is in (the node of the animation playing; a transition's node is its
/// target), and when the layer runs out of animations asks its delegate, or
/// without one falls back to the current node's "Idle". Main thread only.
class OZAnimMgr : public OZAnimLayer::Delegate, public OZAnimTree::Delegate {
public:
    /// The owner of a manager (an animated actor).
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// The layer's current animation changed to `animation` (not owned).
        virtual void OnAnimationChanged(OZAnimation* animation) = 0;
        /// The layer ran out of animations; the delegate may play or queue one.
        virtual void OnAnimationFinished(OZAnimMgr* manager) = 0;
    };

    /// The variant every node falls back to, and the variant that asks for none.
    static constexpr uint32_t kIdle = OZHashName("Idle");
    static constexpr uint32_t kNone = OZHashName("None");

    /// A layer and the tree of the name (OZAnimTree), playing the start node's
    /// "Idle" at once (the current node is then the start node; 0 when the
    /// start node has no "Idle").
    OZAnimMgr(const OZString& treeName, uint32_t startNode);
    /// Deletes the layer and the tree with every animation it made.
    ~OZAnimMgr() override;
    OZAnimMgr(const OZAnimMgr&) = delete;
    OZAnimMgr& operator=(const OZAnimMgr&) = delete;

    /// Steps the layer by the frame clock's gameplay step.
    void Update();
    /// Steps the layer by `seconds`.
    void Update(float seconds);
    /// The layer's current animation (owned by the tree), or null.
    OZAnimation* GetCurrentAnimation() const;

    /// Goes to the node playing at once: the transitions along the path first
    /// (the first played at once, the others queued), then the target's variant;
    /// with variant kNone no variant follows. An unreachable target plays its
    /// variant at once.
    void GoToNode(uint32_t targetNode, uint32_t variant);
    /// GoToNode with the mode of OZAnimLayer::Add for the first animation added
    /// (PlayNow or Queue); every later one is queued.
    void MoveToNode(uint32_t targetNode, int mode, uint32_t variant);
    /// Plays the current node's animation of the variant at once.
    void PlayVariant(uint32_t variant);
    /// Queues the current node's animation of the variant.
    void QueueVariant(uint32_t variant);
    /// Queues the current node's "Idle".
    void QueueCurrentNode();

    void OnLayerFinished(OZAnimLayer* layer) override;
    void OnLayerAnimationChanged(OZAnimation* animation) override;
    void OnAnimationCreated(OZAnimation* animation) override { (void)animation; }

    OZAnimLayer* GetLayer() const { return mpLayer.get(); }
    OZAnimTree* GetTree() const { return mpTree.get(); }
    /// The node of the layer's current animation; 0 when it belongs to no node.
    uint32_t GetCurrentNode() const { return mCurrentNode; }
    /// The variant asked for last.
    uint32_t GetVariant() const { return mVariant; }
    const OZString& GetTreeName() const { return mTreeName; }
    /// Not owned; may be null.
    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }

private:
    /// Adds the animation to the layer; a missing one is left out with a log line
    /// naming the node and variant (or the transition) asked for.
    void AddToLayer(OZAnimation* animation, int mode, uint32_t node, uint32_t variant);
    /// The current node from the layer's current animation.
    void TakeCurrentNode();

    std::unique_ptr<OZAnimLayer> mpLayer;
    std::unique_ptr<OZAnimTree> mpTree;
    uint32_t mCurrentNode = 0;
    uint32_t mVariant = kIdle;
    Delegate* mpDelegate = nullptr;
    OZString mTreeName;
};
