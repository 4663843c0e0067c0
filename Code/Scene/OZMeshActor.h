#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"
#include "Code/Core/OZVolume.h"
#include "Code/Scene/OZActor.h"

#include <memory>

class OZSkinnedMesh;
class OZTexture;

/// Draws a POD mesh ("Meshes/" + name + ".pod") under its own transform while
/// it is in a scene: the mesh is made by the draw group's manager on entry and
/// destroyed on removal. It keeps a world bounds box for the scene's visibility
/// pass, can override the mesh's texture, and lets other actors ride on mesh
/// nodes: each node so used gets a plain holder actor, a child of the mesh actor
/// placed at the node, under which the riders are added. Without a mesh (no
/// name, or not in a scene) every mesh operation does nothing.
class OZMeshActor : public OZActor {
public:
    /// The holder of the actors riding on one node.
    struct OZMeshNodeAttachInfo {
        /// A child of the mesh actor (owned through the children).
        OZActor* mpHolder = nullptr;
        /// The node's bounding-volume position in mesh space.
        OZVector3 mOffset;
        /// The offset has been read from the mesh.
        bool mResolved = false;
    };

    /// An actor of the mesh of the name; the empty name never makes a mesh.
    explicit OZMeshActor(const OZString& meshName = OZString());
    /// A copy for the class creator's Clone: the actor's copy, the mesh name,
    /// the bounds and the extra size, and its own reference to the override
    /// texture; no mesh until it is in a scene, and no node holders (they are
    /// children, which a copy goes without).
    OZMeshActor(const OZMeshActor& source);
    /// Deletes the attach records (the holders go with the children) and releases
    /// the texture.
    ~OZMeshActor() override;

    /// Makes the mesh (see the class comment), draws it under the transform
    /// (clockwise front faces when flipped on exactly one of x and y), adds the
    /// override texture and places the holders.
    void OnAddedToScene(OZScene* scene) override;
    /// The actor's, then the mesh is destroyed.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The actor's, then the world bounds.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// The mesh takes the actor's depth.
    void OnDepthChanged() override;
    bool HasBounds() override { return true; }
    /// Visible while the scene sees the world bounds; the mesh is drawn only
    /// then. Without a mesh the actor's flag stays as it is.
    void UpdateVisibility() override;

    /// Adds the actor (taken out of any tree first) under the node's holder, made
    /// on first use; placed at once when there is a mesh, else when it is made.
    void AttachToNode(OZActor* actor, int node);
    /// Takes the actor out of the node's holder (not deleted); the holder stays.
    void DetachFromNode(OZActor* actor, int node);
    /// The node's position relative to the mesh actor: its matrix in mesh space
    /// moved by its bounding-volume position; (0, 0) without a mesh.
    OZVector2 GetNodeWorldPosition(int node);
    /// The texture of the name overrides the mesh's: every part material draws it.
    void SetTexture(const OZString& textureName);
    /// Hides (or shows) every node of the mesh.
    void SetAllNodeBits(bool hidden);
    /// The world box: the model box grown by the extra size (x and y), its four
    /// corners at z 0 taken through the transform.
    void UpdateWorldBounds();
    /// The node's holder goes to the node's matrix times its offset.
    void UpdateNodeHolder(int node);
    /// UpdateNodeHolder for every holder, in node order.
    void UpdateAttachments();

    /// The mesh (owned by the actor) while it is in a scene, else null.
    OZSkinnedMesh* GetMesh() const { return mpMesh.get(); }
    OZString GetMeshName() const { return mpMeshName ? *mpMeshName : OZString(); }
    OZTexture* GetTexture() const { return mpTexture; }
    const OZBoxVolume& GetModelBounds() const { return mModelBounds; }
    const OZBoxVolume& GetWorldBounds() const { return mWorldBounds; }
    /// Added to the model box's width and height (x and y) for the world box.
    void SetExtraBoundsSize(const OZVector3& size) { mExtraBoundsSize = size; }
    const OZVector3& GetExtraBoundsSize() const { return mExtraBoundsSize; }
    /// The holder of a node (owned through the children), or null.
    OZActor* GetNodeHolder(int node) const;

protected:
    /// Reads a record's offset from the mesh (zero when the node has no volume).
    void ResolveAttachment(int node, OZMeshNodeAttachInfo& info);

    std::unique_ptr<OZString> mpMeshName;
    std::unique_ptr<OZSkinnedMesh> mpMesh;
    /// One reference held.
    OZTexture* mpTexture = nullptr;
    OZBoxVolume mModelBounds;
    OZBoxVolume mWorldBounds;
    OZVector3 mExtraBoundsSize;
    OZDictionary<int, std::unique_ptr<OZMeshNodeAttachInfo>> mNodeAttachInfos;
};

template <> struct OZParentClassOf<OZMeshActor> {
    using Type = OZActor;
};
