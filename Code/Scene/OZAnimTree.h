#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <cstdint>

namespace Json {
class Value;
}
class OZAnimation;

/// One state of an animation tree: the animations (variants) it can play and
/// the nodes it can go to directly, the first of them its default transition.
/// Node and variant ids are the 32-bit hashes of their names (OZHashKey's).
/// The node makes each variant's animation on first use and owns it.
class OZAnimTreeNode {
public:
    /// Told of each animation a node makes.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void OnNodeAnimationCreated(OZAnimTreeNode* node, OZAnimation* animation) = 0;
    };

    /// A node of that name (its id the name's hash) without animations or transitions.
    explicit OZAnimTreeNode(const OZString& name);
    /// Deletes the animations made for it.
    ~OZAnimTreeNode();
    OZAnimTreeNode(const OZAnimTreeNode&) = delete;
    OZAnimTreeNode& operator=(const OZAnimTreeNode&) = delete;

    /// Reads "Anims" (variant names) and "Transitions" (node names, the first the
    /// default). Entries that are not strings are left out; `treeName` names the
    /// tree in the log line.
    void ReadJson(const Json::Value& json, const OZString& treeName);
    /// The animation of the variant: the one made before, or, when the node lists
    /// the variant, a new one of the file tree name + node name + "_" + variant
    /// name, kept and announced to the delegate. Null when the node does not list it.
    OZAnimation* GetAnimation(const OZString& treeName, uint32_t variantId);
    /// Whether `nodeId` is among the node's transitions.
    bool HasTransition(uint32_t nodeId) const;
    /// The name of a listed variant; empty when the node does not list it.
    OZString GetAnimName(uint32_t variantId) const;

    uint32_t mId;
    OZString mName;
    /// The first transition's id; 0 without transitions.
    uint32_t mDefaultNext = 0;
    OZArray<uint32_t> mAnimIds;
    OZArray<OZString> mAnimNames;
    OZArray<uint32_t> mTransitions;
    /// The tree; not owned.
    Delegate* mpDelegate = nullptr;
    /// The animations made so far, by variant id; owned.
    OZDictionary<uint32_t, OZAnimation*> mAnimations;
};

/// The state machine of a character, read from "Anims/" + tree name +
/// "Tree.json": nodes by id, and the animations of their variants and of the
/// transitions between them. The tree name prefixes every animation name (it is
/// usually a folder ending in "/": the node Walk of the tree "Hero/" plays
/// "Hero/Walk_Idle" and goes to Jump through "Hero/Walk_ToJump"). Every
/// animation is made on first use, kept and reused; the tree owns them all.
/// A tree without a file has no nodes. Main thread only.
class OZAnimTree : public OZAnimTreeNode::Delegate {
public:
    /// Told of each new node animation (not of transition animations).
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void OnAnimationCreated(OZAnimation* animation) = 0;
    };

    /// The tree of the file "Anims/" + name + "Tree.json" (found through
    /// gpFileMgr); no file, or one that cannot be read, gives a tree without
    /// nodes (logged once).
    explicit OZAnimTree(const OZString& name);
    /// Deletes the nodes (with their animations) and the transition animations.
    ~OZAnimTree() override;
    OZAnimTree(const OZAnimTree&) = delete;
    OZAnimTree& operator=(const OZAnimTree&) = delete;

    /// Reads "Nodes": one node per member, added in byte order of the names.
    void ReadJson(const Json::Value& root);
    /// Files the node (owned from now on) by its id; a node filed under that id
    /// before is deleted.
    void AddNode(OZAnimTreeNode* node);
    /// The node of the id (owned by the tree), or null.
    OZAnimTreeNode* GetNode(uint32_t nodeId) const;
    /// The variant's animation of the node (owned by the tree), or null when the
    /// tree has no such node or the node no such variant.
    OZAnimation* GetNodeAnimation(uint32_t nodeId, uint32_t variantId);

    /// The nodes to pass through from `from` to `to`, ending with `to`: where a
    /// node cannot reach `to` directly its default transition is followed. Empty
    /// when `to` is unreachable: the walk meets a node twice, a node without
    /// transitions, or a node the tree does not hold. The start node itself is
    /// never in the path.
    void FindPath(uint32_t from, uint32_t to, OZArray<uint32_t>& path) const;
    /// The animation of the direct transition from `from` to `to` (owned by the
    /// tree; its node is `to`), or null when `to` is not among `from`'s transitions.
    OZAnimation* GetTransitionAnimation(uint32_t from, uint32_t to);
    /// The transition animations along FindPath, in order, appended to `out`.
    void GetTransitionAnimations(uint32_t from, uint32_t to, OZArray<OZAnimation*>& out);

    /// The node of a node animation, the target node of a transition animation;
    /// 0 for an animation the tree did not make.
    uint32_t GetNodeOfAnimation(const OZAnimation* animation) const;
    /// The name of a node; empty when the tree does not hold it.
    OZString GetNodeName(uint32_t nodeId) const;

    void OnNodeAnimationCreated(OZAnimTreeNode* node, OZAnimation* animation) override;

    const OZString& GetName() const { return mName; }
    const OZDictionary<uint32_t, OZAnimTreeNode*>& GetNodes() const { return mNodes; }
    /// Not owned; may be null.
    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }

private:
    OZString mName;
    OZDictionary<uint32_t, OZString> mNodeNames;
    OZDictionary<uint32_t, OZAnimTreeNode*> mNodes;
    OZDictionary<const OZAnimation*, uint32_t> mNodeOfAnimation;
    OZDictionary<OZString, OZAnimation*> mTransitionAnimations;
    Delegate* mpDelegate = nullptr;
};
