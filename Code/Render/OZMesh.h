#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"
#include "Code/Core/OZVolume.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZMeshCacheInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class OZColor;
class OZMaterial;
class OZMeshCache;
class OZTexture;
class OZTransform;
struct OZPODScene;

/// A node's values as the file gives them: pointers into the POD node's first frame.
struct OZMeshNodeBaseTransform {
    /// x, y, z.
    const float* mpPosition = nullptr;
    /// x, y, z (the first three of the node's seven scale values).
    const float* mpScale = nullptr;
    /// x, y, z, w.
    const float* mpRotation = nullptr;
};

/// Values set on a node by animation or game code, added to the file's values
/// (relative mode) or in their place (absolute mode).
struct OZMeshNodeTransform {
    std::unique_ptr<OZVector3> mpTranslation;
    std::unique_ptr<OZVector3> mpScale;
    std::unique_ptr<OZQuaternion> mpRotation;
};

/// One drawn instance of a POD file: a hierarchy of nodes over the file's shared
/// data (OZMeshCacheInfo), with its own materials (one per POD material, in file
/// order), node matrices, per-node overrides, hidden nodes, per-mesh-node bounding
/// boxes and an optional transform it is drawn under.
///
/// Opaque parts (mesh nodes with a mesh and a material) draw first in file order,
/// then the transparent ones, smallest volume centre z first (the order is taken
/// once, from the pose at construction). A node is not drawn when hidden, or when
/// its matrix scales one of its axes to nothing. A part of a mesh without texture
/// coordinates is drawn untextured, without its material.
///
/// A file that cannot be loaded gives an empty mesh that draws nothing. Node
/// indices out of range are ignored (false, or nothing). Main thread only.
class OZMesh : public OZDrawObject {
public:
    struct NodeVolume {
        OZBoxVolume mBox;
        OZMatrix4 mInverseMatrix;
    };

    /// Override modes.
    enum OverrideMode { Relative = 0, Absolute = 1 };

    /// Acquires the file ("Meshes/" + name + ".pod") from gpMeshCache, makes the
    /// materials (a POD material without a diffuse texture gets "white"), sorts the
    /// parts and computes every node matrix and volume.
    explicit OZMesh(const OZString& fileName);
    /// Releases the materials, the transform and the cache entry.
    ~OZMesh() override;

    /// Nodes of the file (N); 0 for an empty mesh.
    int GetNodeCount() const;
    /// Mesh nodes: the first of the nodes, each with a volume.
    int GetMeshNodeCount() const;
    /// The material of a POD material index (owned by the mesh); null out of range.
    OZMaterial* GetMaterial(int index) const;
    /// Makes the texture (retained by each) the only texture of every material;
    /// the parts follow the materials' opacity, and a texture with alpha moves
    /// an opaque mesh to its draw manager's transparent pass.
    void AddTexture(OZTexture* texture);
    /// Every material's colour list becomes that one colour.
    void SetColor(const OZColor& color);
    /// Retains the new transform (null allowed), releases the old one.
    void SetTransform(OZTransform* transform);
    OZTransform* GetTransform() const { return mpTransform; }

    /// Override a node's value; true when it changed. Unless dirty marking is
    /// deferred, the node and its descendants recompute their matrices.
    bool SetNodeTranslation(int node, const OZVector3& translation);
    bool SetNodeScale(int node, const OZVector3& scale);
    bool SetNodeRotation(int node, const OZQuaternion& rotation);
    /// The node and all its descendants recompute their matrices when next used.
    void MarkNodeDirty(int node);

    /// Hides or shows one node (its part only; children are not affected).
    void SetNodeBit(int node, bool hidden);
    /// Hides or shows every node of the current set.
    void SetAllNodeBits(bool hidden);
    bool IsNodeHidden(int node) const;

    /// The node's matrix in mesh space, brought up to date; identity out of range.
    void GetNodeMatrix(int node, OZMatrix4& out);
    /// The node matrix, or with `world` and a transform set, the transform's world
    /// matrix times it.
    void GetNodeTransform(OZMatrix4& out, int node, bool world);
    /// The centre of a mesh node's volume; false and the zero vector when `volume`
    /// is not a mesh node. With `world` and a transform set, the centre goes
    /// through the 3 x 3 part of the transform's world matrix (no translation).
    bool GetNodeVolumePosition(int volume, OZVector3& out, bool world);
    /// Per node, the keys of its animation channels (kept by the file's entry;
    /// empty for an empty mesh).
    const OZArray<OZMeshCacheInfo::ChannelKeys>& GetAnimChannelKeys();

    /// The box around every node volume, in mesh space.
    const OZBoxVolume& GetBounds() const { return mBounds; }
    const OZArray<NodeVolume>& GetNodeVolumes() const { return mNodeVolumes; }
    /// Mesh-node indices of the parts, in draw order once the mesh has drawn.
    const OZArray<int>& GetOpaqueParts() const { return mOpaqueParts; }
    const OZArray<int>& GetTransparentParts() const { return mTransparentParts; }
    /// The scene drawn (an empty one when the file did not load).
    const OZPODScene& GetScene() const { return mPod; }
    bool HasScene() const { return mpCacheInfo != nullptr; }

    void SetOverrideMode(OverrideMode mode) { mOverrideMode = mode; }
    OverrideMode GetOverrideMode() const { return mOverrideMode; }
    /// Draws the file's values, whatever the overrides.
    void SetIgnoreOverrides(bool ignore) { mIgnoreOverrides = ignore; }
    /// When set (the default), only dirty nodes recompute their matrices.
    void SetOnlyDirtyNodes(bool only) { mOnlyDirtyNodes = only; }
    /// When set, the override setters leave the dirty marking to the caller.
    void SetDeferDirty(bool defer) { mDeferDirty = defer; }
    /// Back-face culling off while drawing.
    void SetNoCull(bool noCull) { mNoCull = noCull; }
    /// The front-face winding while drawing: 0 counter-clockwise, 1 clockwise.
    void SetFrontFace(int frontFace) { mFrontFace = frontFace; }
    int GetFrontFace() const { return mFrontFace; }
    /// Draws the skeleton and the volumes after the parts (debug drawing).
    void SetDrawDebug(bool draw) { mDrawDebug = draw; }

    void Draw() override;
    void PrepareDraw() override {}

protected:
    /// Draws the triangles of POD mesh `mesh` with `uvSets` texture-coordinate
    /// arrays (0 or 1), under the current matrices and material.
    virtual void DrawPart(int mesh, int uvSets);

    /// The node's translation, rotation and scale after its override.
    void GetNodeTRS(int node, OZVector3& translation, OZQuaternion& rotation, OZVector3& scale) const;
    /// Brings the node's matrix up to date (and its dirty ancestors' first).
    void UpdateNodeMatrix(int node);
    void ComputeNodeLocalMatrix(int node, OZMatrix4& out) const;
    void ComputeNodeVolumes();
    void ComputeBounds();
    /// Files each mesh node with a material under the opaque or the
    /// transparent parts, by its material's opacity.
    void SplitPartsByOpacity();
    void DrawNode(int node);
    void BindBuffers();
    void UnbindBuffers();
    void SetPartArrays(int mesh, int uvSets);
    void DrawPartElements(int mesh);
    void DisablePartArrays(int uvSets);
    /// Gives the renderer, which collects the drawn area, the box of a part's triangles.
    void GivePartBox(int mesh);
    void DrawSkeleton();
    void DrawVolumes();
    /// The node's override, made on first use from the mode's neutral values.
    OZMeshNodeTransform& GetOverride(int node);
    bool IsNode(int node) const { return node >= 0 && node < GetNodeCount(); }

    OZMeshCache* mpCache = nullptr;
    OZMeshCacheInfo* mpCacheInfo = nullptr;
    const OZPODScene& mPod;
    OZArray<OZMaterial*> mMaterials;
    OZArray<int> mNodeMaterial;
    OZArray<int> mOpaqueParts;
    OZArray<int> mTransparentParts;
    bool mSortTransparent = true;
    OZBitArray mHiddenNodes;
    OZArray<OZMeshNodeBaseTransform> mBaseTransforms;
    std::vector<std::unique_ptr<OZMeshNodeTransform>> mOverrides;
    OverrideMode mOverrideMode = Relative;
    bool mIgnoreOverrides = false;
    bool mOnlyDirtyNodes = true;
    bool mDeferDirty = false;
    std::vector<uint8_t> mNodeDirty;
    OZArray<OZMatrix4> mNodeMatrices;
    /// Node -> its children, in increasing index order (nodes without children absent).
    OZDictionary<int, OZArray<int>> mChildren;
    OZArray<NodeVolume> mNodeVolumes;
    OZBoxVolume mBounds;
    OZTransform* mpTransform = nullptr;
    bool mNoCull = false;
    int mFrontFace = 0;
    bool mDrawDebug = false;

private:
    /// Per POD mesh, the box of the positions its triangles use (made on the
    /// first draw that collects the drawn area).
    struct PartBox {
        bool mKnown = false;
        bool mAnyTriangle = false;
        OZVector3 mLow;
        OZVector3 mHigh;
    };
    std::vector<PartBox> mPartBoxes;
    /// The chain of nodes UpdateNodeMatrix works through (kept to spare allocations).
    std::vector<int> mChainScratch;

    static OZMeshCacheInfo* AcquireEntry(OZMeshCache* cache, const OZString& fileName);
};
