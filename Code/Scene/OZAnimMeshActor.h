#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZVector3.h"
#include "Code/Scene/OZAnimActor.h"

#include <memory>

class OZAnimChannel;
class OZAnimation;
class OZMesh;
class OZMeshActor;

/// One animation acting on the nodes of a mesh: its channels named after the
/// nodes ("-Translation", "-Rotation" and "-Scale", and a "-Pivot" read once)
/// found per node index.
struct OZMeshAnimLayer {
    OZMeshAnimLayer() = default;
    explicit OZMeshAnimLayer(OZAnimation* animation) : mpAnimation(animation) {}
    ~OZMeshAnimLayer() { mPivots.DeleteAll(); }
    OZMeshAnimLayer(const OZMeshAnimLayer&) = delete;
    OZMeshAnimLayer& operator=(const OZMeshAnimLayer&) = delete;

    /// Fills the tables from the mesh's channel keys; nothing when bound. Channels
    /// of another value type than their kind's are left out (logged once).
    void Bind(OZMesh& mesh);
    /// The tables are out of date (the animation changed).
    void Unbind() { mBound = false; }

    /// Not owned.
    OZAnimation* mpAnimation = nullptr;
    bool mBound = false;
    OZDictionary<unsigned int, const OZAnimChannel*> mTranslationChannels;
    OZDictionary<unsigned int, const OZAnimChannel*> mRotationChannels;
    OZDictionary<unsigned int, const OZAnimChannel*> mScaleChannels;
    /// Owned copies of the pivot channels' values when bound.
    OZDictionary<unsigned int, OZVector3*> mPivots;
};

/// A skeletal character: an animated actor owning a mesh actor as its child and
/// driving the mesh's nodes from the channels named after them. Several layers
/// act on one mesh, later layers overriding earlier ones node by node and kind
/// by kind; rotation and scale happen about a node's pivot; one node can be set
/// aside as the root, whose animated translation is reported to the delegate as
/// motion instead of moving the node. The mesh actor's attached actors follow
/// their nodes after every change. The mesh's node values replace the model's
/// (nodes no layer animates keep the model's).
class OZAnimMeshActor : public OZAnimActor {
public:
    /// Told of finished animations and of root motion.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void OnAnimationFinished(OZAnimMeshActor* actor) = 0;
        /// The root node's displacement since the last advance, in mesh space.
        virtual void OnRootMotion(const OZVector3& displacement) = 0;
    };

    /// Shows the animation (owned from now on; null: none) on a new mesh actor of
    /// the mesh name, added as the last child.
    explicit OZAnimMeshActor(OZAnimation* animation = nullptr, const OZString& meshName = OZString());
    /// The same, driven by a new animation manager of the tree from the start node.
    OZAnimMeshActor(const OZString& treeName, const OZString& meshName, uint32_t startNode);
    /// A copy for the class creator's Clone: the animated actor's copy, a mesh
    /// actor of its own copied from the source's, layer records of its own
    /// reading the same added animations (unbound), the tracked node, the
    /// hidden-animation flag and the delegate.
    OZAnimMeshActor(const OZAnimMeshActor& source);
    /// Deletes the added layers, then the animated actor (and the mesh actor with the children).
    ~OZAnimMeshActor() override;

    /// The mesh actor takes the actor's depth, the mesh's node values come to
    /// replace the model's, then the actor's steps and the animation applied.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// Records the root channel's key index and value, then advances and applies.
    void UpdateAnimation() override;
    /// Evaluates the layers onto the mesh's nodes, reports root motion and moves
    /// the attachments. Nothing without a mesh.
    void ApplyAnimation() override;
    /// The manager ran out of animations: the delegate is told (nothing is queued,
    /// so without a delegate the last animation plays again).
    void OnAnimMgrFinished(OZAnimMgr* manager) override;
    /// Tells the delegate.
    virtual void OnAnimationFinished();
    using OZAnimActor::OnAnimationFinished;

    /// Appends a layer reading the animation (not owned); whoever added it steps it.
    void AddAnimLayer(OZAnimation* animation);
    /// Removes every added layer reading the animation; the built-in layer stays.
    void RemoveAnimLayer(OZAnimation* animation);
    /// Not owned; may be null. Without a manager the animation's completion
    /// callback becomes one that tells it.
    void SetDelegate(Delegate* delegate);
    Delegate* GetDelegate() const { return mpDelegate; }
    /// The animation's completion callback: tells the delegate.
    void OnPlainAnimationFinished(const OZCallbackData* data);
    /// The node whose translation is reported as root motion (-1: none). Its
    /// channel is the built-in layer's, taken again whenever the animation shown
    /// changes.
    void SetTrackedNode(int node);
    int GetTrackedNode() const { return mTrackedNode; }
    /// Keep evaluating the tracked node while the mesh is not visible.
    void SetAnimateWhenHidden(bool animate) { mAnimateWhenHidden = animate; }

    /// The mesh actor (a child, owned through the children).
    OZMeshActor* GetMeshActor() const { return mpMeshActor; }
    /// The layers in evaluation order, the built-in one first.
    const OZArray<OZMeshAnimLayer*>& GetLayers() const { return mLayers; }
    const OZAnimChannel* GetRootMotionChannel() const { return mpRootMotionChannel; }

private:
    void Init(const OZString& meshName);
    /// The built-in layer's translation channel for the tracked node, or null.
    const OZAnimChannel* FindRootChannel() const;
    /// The displacement of the root since the last advance.
    OZVector3 RootDisplacement(const OZVector3& translation) const;

    OZMeshActor* mpMeshActor = nullptr;
    OZMeshAnimLayer mBaseLayer;
    OZArray<OZMeshAnimLayer*> mLayers;
    Delegate* mpDelegate = nullptr;
    const OZAnimChannel* mpRootMotionChannel = nullptr;
    int mTrackedNode = -1;
    int mLastRootKeyIndex = 0;
    /// Seconds: the root channel's time before the last advance.
    float mLastRootTime = 0.0f;
    OZVector3 mLastRootTranslation;
    bool mAnimateWhenHidden = false;
};

template <> struct OZParentClassOf<OZAnimMeshActor> {
    using Type = OZAnimActor;
};
