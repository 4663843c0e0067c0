/*
 * Draws a mesh file as a tree of nodes, some of which carry a mesh part with a material. The scene
 * data belongs to a shared cache entry held for the mesh's life, while materials, node overrides,
 * matrices and boxes are its own. Setters write an override and flag the node's subtree; matrices
 * are then worked out on demand, parents first, when a node is drawn or asked for. Draw sets up
 * the shared state and buffers once, then draws opaque parts before transparent ones. Boxes are
 * taken from the pose at the time they are computed and don't follow later overrides.
 */
#include "Code/Render/OZMesh.h"

#include "Code/Render/OZBaseDrawMgr.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZTransform.h"
#include "Code/System/OZPODScene.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMeshCache.h"
#include "Code/Render/OZRenderer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

const OZPODScene& EmptyScene()
{
    // Stands in for a scene that could not be loaded, so that mPod can be a plain reference and
    // loops over nodes and materials run zero times. Being static, it outlives the meshes that
    // refer to it.
    static const OZPODScene scene;
    return scene;
}

// The texture a POD material names, as a texture-cache name: the file name
// without its folders (exporters write paths of the artist's machine), and
// "white" when that leaves nothing usable.
OZString TextureName(const OZString& podName)
{
    // Both kinds of slash are looked for: "C:\art\wood.pvr" gives "wood.pvr", and "art/" leaves an
    // empty name and so gives "white".
    const size_t slash = podName.find_last_of("/\\");
    OZString name = slash == OZString::npos ? podName : OZString(podName.substr(slash + 1));
    if (name.empty() || name == "." || name == "..") {
        return "white";
    }
    return name;
}

// A matrix that squeezes one of its axes to nothing draws nothing: a column of
// its 3 x 3 part has length 0 (a rotation alone never does).
bool ScalesToNothing(const OZMatrix4& m)
{
    for (int c = 0; c < 3; ++c) {
        const float x = m.m[4 * c];
        const float y = m.m[4 * c + 1];
        const float z = m.m[4 * c + 2];
        // The elements are stored column by column, so column c starts at 4 x c. The test is for
        // exactly 0: a scale of 0.001 still draws.
        if (x * x + y * y + z * z == 0.0f) {
            return true;
        }
    }
    return false;
}

} // namespace

// The entry returned carries one hold, which the destructor gives back. An entry without a scene
// is released here, so a null result leaves nothing to release.
OZMeshCacheInfo* OZMesh::AcquireEntry(OZMeshCache* cache, const OZString& fileName)
{
    OZMeshCacheInfo* entry = cache != nullptr ? cache->Acquire(fileName) : nullptr;
    if (entry != nullptr && entry->mpScene != nullptr) {
        return entry;
    }
    if (entry != nullptr) {
        cache->Release(entry);
    }
    // A file that exists but did not read has been named by the reader already.
    bool exists = false;
    if (cache != nullptr && gpFileMgr != nullptr) {
        const OZString bareName = fileName.RemoveExtension();
        // Tries the bare name with each folder and extension the cache searches; FindFile is no
        // longer called once one was found. Without a cache or file manager the file counts as
        // missing and the warning is logged.
        for (const auto* search : cache->GetSearchInfos()) {
            OZString path;
            exists = exists || gpFileMgr->FindFile(search->mFolder + bareName + "." + search->mExtension, path);
        }
    }
    if (!exists) {
        OZLogOnce(OZLogLevel::Warning, "Mesh:" + fileName, "Mesh %s: no file found, it draws nothing",
                  fileName.c_str());
    }
    return nullptr;
}

// Members are initialised in the order of their declaration, and mPod reads mpCacheInfo, so
// mpCacheInfo has to be declared before it. The cache is remembered so that the entry goes back to
// the cache it came from, even if gpMeshCache changes.
OZMesh::OZMesh(const OZString& fileName)
    : OZDrawObject(nullptr, 0.0f), mpCache(gpMeshCache), mpCacheInfo(AcquireEntry(gpMeshCache, fileName)),
      mPod(mpCacheInfo != nullptr ? *mpCacheInfo->mpScene : EmptyScene())
{
    // One material per POD material, so that node material indices stay those of the file.
    for (const OZPODMaterial& podMaterial : mPod.mMaterials) {
        OZMaterial* material = OZMaterial::Create();
        const int texture = podMaterial.mDiffuseTexture;
        // A texture index of -1, or one past the file's texture list, falls back to "white", so
        // the material still has a texture.
        material->InitWithTextureName(texture >= 0 && static_cast<size_t>(texture) < mPod.mTextures.Size()
                                          ? TextureName(mPod.mTextures[static_cast<size_t>(texture)].mName)
                                          : OZString("white"));
        mMaterials.Append(material);
    }

    const int nodeCount = GetNodeCount();
    const int meshNodes = GetMeshNodeCount();
    // Needs the materials made above, since it asks each one whether it is opaque. A single
    // transparent part is enough to make the whole mesh count as transparent.
    SplitPartsByOpacity();
    SetOpaque(mTransparentParts.IsEmpty());
    mNodeVolumes.Resize(static_cast<size_t>(meshNodes));

    mBaseTransforms.Resize(static_cast<size_t>(nodeCount));
    mOverrides.resize(static_cast<size_t>(nodeCount));
    mNodeMaterial.Resize(static_cast<size_t>(nodeCount));
    // Every node starts dirty, so the first update computes its matrix even when clean nodes are
    // being skipped.
    mNodeDirty.assign(static_cast<size_t>(nodeCount), 1);
    mNodeMatrices.Resize(static_cast<size_t>(nodeCount));
    for (int n = 0; n < nodeCount; ++n) {
        const OZPODNode& node = mPod.mNodes[static_cast<size_t>(n)];
        OZMeshNodeBaseTransform& base = mBaseTransforms[static_cast<size_t>(n)];
        // These are pointers obtained from the scene's node and not copies, one more reason to
        // hold the cache entry as long as the mesh lives.
        base.mpPosition = node.GetPosition(0);
        base.mpScale = node.GetScale(0);
        base.mpRotation = node.GetRotation(0);
        mNodeMaterial[static_cast<size_t>(n)] = node.mMaterialIndex;
        // The file names parents only; this turned-round list is what MarkNodeDirty walks to reach
        // a node's descendants. A root has parent -1.
        if (node.mParentIndex != -1) {
            mChildren[node.mParentIndex].Append(n);
        }
    }
    for (int n = 0; n < nodeCount; ++n) {
        UpdateNodeMatrix(n);
    }
    ComputeNodeVolumes();
    // The highest node index is nodeCount - 1; without the check, an empty scene would turn -1
    // into 4294967295.
    if (nodeCount > 0) {
        mHiddenNodes.Reserve(static_cast<uint32_t>(nodeCount - 1));
    }
}

OZMesh::~OZMesh()
{
    for (OZMaterial* material : mMaterials) {
        material->Release();
    }
    mMaterials.Clear();
    if (mpTransform != nullptr) {
        mpTransform->Release();
        mpTransform = nullptr;
    }
    // Released last, because mPod and the base transforms refer to the scene this entry holds.
    if (mpCacheInfo != nullptr && mpCache != nullptr) {
        mpCache->Release(mpCacheInfo);
    }
    mpCacheInfo = nullptr;
}

int OZMesh::GetNodeCount() const
{
    return static_cast<int>(mPod.mNodes.Size());
}

// Nodes that carry meshes come first in the node list, so an index below this count serves both
// mNodes and mNodeVolumes.
int OZMesh::GetMeshNodeCount() const
{
    return static_cast<int>(mPod.mMeshNodeCount);
}

OZMaterial* OZMesh::GetMaterial(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mMaterials.Size() ? mMaterials[static_cast<size_t>(index)]
                                                                        : nullptr;
}

void OZMesh::AddTexture(OZTexture* texture)
{
    for (OZMaterial* material : mMaterials) {
        material->AddTexture(texture);
    }
    // The parts follow their materials' new opacity. A texture with alpha
    // given to a mesh whose file named an opaque one (or one that is not
    // found) moves the mesh to the transparent pass, so that its clear texels
    // are blended; a mesh already drawn there stays (it may have been made
    // transparent on purpose).
    SplitPartsByOpacity();
    if (IsOpaque() && !mTransparentParts.IsEmpty()) {
        // Null when the mesh has no owner or the owner is of another kind; then only the flag
        // changes.
        OZBaseDrawMgr* mgr = dynamic_cast<OZBaseDrawMgr*>(GetOwner());
        if (mgr != nullptr) {
            // Taken out while the flag still has its old value and added again after the change,
            // so that the manager files the mesh by its new opacity.
            mgr->RemoveDrawObject(this);
        }
        SetOpaque(false);
        if (mgr != nullptr) {
            mgr->AddDrawObject(this);
        }
    }
}

void OZMesh::SplitPartsByOpacity()
{
    mOpaqueParts.Clear();
    mTransparentParts.Clear();
    for (int n = 0; n < GetMeshNodeCount(); ++n) {
        const OZPODNode& node = mPod.mNodes[static_cast<size_t>(n)];
        // Nodes without a mesh or with a material index outside the list go into neither list, so
        // Draw passes them by.
        if (node.mMeshIndex == -1 || node.mMaterialIndex < 0 ||
            static_cast<size_t>(node.mMaterialIndex) >= mMaterials.Size()) {
            continue;
        }
        if (mMaterials[static_cast<size_t>(node.mMaterialIndex)]->IsOpaque()) {
            mOpaqueParts.Append(n);
        } else {
            mTransparentParts.Append(n);
        }
    }
    // The list has just been rebuilt in node order, so the depth order of an earlier sort is gone.
    mSortTransparent = true;
}

void OZMesh::SetColor(const OZColor& color)
{
    for (OZMaterial* material : mMaterials) {
        material->SetColor(color);
    }
}

void OZMesh::SetTransform(OZTransform* transform)
{
    // The new transform is retained first: if it is the one already set and held only here,
    // releasing first would destroy it.
    if (transform != nullptr) {
        transform->Retain();
    }
    if (mpTransform != nullptr) {
        mpTransform->Release();
    }
    mpTransform = transform;
}

// Makes the override on the first write, filled so that it changes nothing yet. In Absolute mode
// it starts from the base values: with a base position of (1, 2, 3), setting just the scale leaves
// the node at (1, 2, 3). Otherwise it starts from zero translation, scale 1 and no rotation. The
// index must have been checked by the caller.
OZMeshNodeTransform& OZMesh::GetOverride(int node)
{
    std::unique_ptr<OZMeshNodeTransform>& slot = mOverrides[static_cast<size_t>(node)];
    if (!slot) {
        slot.reset(new OZMeshNodeTransform());
        if (mOverrideMode == Absolute) {
            const OZMeshNodeBaseTransform& base = mBaseTransforms[static_cast<size_t>(node)];
            slot->mpTranslation.reset(new OZVector3(base.mpPosition[0], base.mpPosition[1], base.mpPosition[2]));
            slot->mpScale.reset(new OZVector3(base.mpScale[0], base.mpScale[1], base.mpScale[2]));
            slot->mpRotation.reset(
                new OZQuaternion(base.mpRotation[0], base.mpRotation[1], base.mpRotation[2], base.mpRotation[3]));
        } else {
            slot->mpTranslation.reset(new OZVector3(0.0f, 0.0f, 0.0f));
            slot->mpScale.reset(new OZVector3(1.0f, 1.0f, 1.0f));
            slot->mpRotation.reset(new OZQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
        }
    }
    return *slot;
}

// True means the value really changed; a bad index or an equal value gives false and leaves the
// matrices alone. The other two setters work the same way.
bool OZMesh::SetNodeTranslation(int node, const OZVector3& translation)
{
    if (!IsNode(node)) {
        return false;
    }
    OZVector3& value = *GetOverride(node).mpTranslation;
    if (value == translation) {
        return false;
    }
    value = translation;
    // While marking is deferred, the matrices stay stale until the caller marks the node itself,
    // which lets several writes share one walk of the subtree.
    if (!mDeferDirty) {
        MarkNodeDirty(node);
    }
    return true;
}

bool OZMesh::SetNodeScale(int node, const OZVector3& scale)
{
    if (!IsNode(node)) {
        return false;
    }
    // A scale of 0 on an axis is accepted; DrawNode then skips the node.
    OZVector3& value = *GetOverride(node).mpScale;
    if (value == scale) {
        return false;
    }
    value = scale;
    if (!mDeferDirty) {
        MarkNodeDirty(node);
    }
    return true;
}

bool OZMesh::SetNodeRotation(int node, const OZQuaternion& rotation)
{
    if (!IsNode(node)) {
        return false;
    }
    OZQuaternion& value = *GetOverride(node).mpRotation;
    if (value == rotation) {
        return false;
    }
    // Stored as given; it is not normalised here.
    value = rotation;
    if (!mDeferDirty) {
        MarkNodeDirty(node);
    }
    return true;
}

// Flags the whole subtree, because each node's matrix contains its parent's. UpdateNodeMatrix
// stops climbing at the first clean node, so a clean child below a dirty parent would keep its old
// matrix.
void OZMesh::MarkNodeDirty(int node)
{
    if (!IsNode(node)) {
        return;
    }
    // The subtree through an explicit stack: hierarchies may be deep.
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        mNodeDirty[static_cast<size_t>(n)] = 1;
        if (const OZArray<int>* children = mChildren.FindValue(n)) {
            for (int child : *children) {
                pending.push_back(child);
            }
        }
    }
}

// Affects this node alone: DrawNode looks at the node's own bit, so children of a hidden node are
// still drawn.
void OZMesh::SetNodeBit(int node, bool hidden)
{
    if (node < 0) {
        return;
    }
    if (hidden) {
        mHiddenNodes.SetBit(static_cast<uint32_t>(node));
    } else {
        mHiddenNodes.ClearBit(static_cast<uint32_t>(node));
    }
}

void OZMesh::SetAllNodeBits(bool hidden)
{
    if (hidden) {
        mHiddenNodes.SetAll();
    } else {
        mHiddenNodes.ClearAll();
    }
}

bool OZMesh::IsNodeHidden(int node) const
{
    // The sign is checked before the cast, which would turn -1 into a huge bit index.
    return node >= 0 && mHiddenNodes.TestBit(static_cast<uint32_t>(node));
}

void OZMesh::GetNodeTRS(int node, OZVector3& translation, OZQuaternion& rotation, OZVector3& scale) const
{
    const OZMeshNodeBaseTransform& base = mBaseTransforms[static_cast<size_t>(node)];
    const OZVector3 baseTranslation(base.mpPosition[0], base.mpPosition[1], base.mpPosition[2]);
    const OZQuaternion baseRotation(base.mpRotation[0], base.mpRotation[1], base.mpRotation[2], base.mpRotation[3]);
    const OZVector3 baseScale(base.mpScale[0], base.mpScale[1], base.mpScale[2]);
    const OZMeshNodeTransform* override = mOverrides[static_cast<size_t>(node)].get();
    // Ignoring overrides shows the base pose without losing them; they count again once the flag
    // is cleared.
    if (override == nullptr || mIgnoreOverrides) {
        translation = baseTranslation;
        rotation = baseRotation;
        scale = baseScale;
    } else if (mOverrideMode == Absolute) {
        translation = *override->mpTranslation;
        rotation = *override->mpRotation;
        scale = *override->mpScale;
    } else {
        // Relative mode builds on the base: position (1, 0, 0) with override (0, 2, 0) gives (1,
        // 2, 0), and scale 2 with override 0.5 gives 1.
        translation = baseTranslation + *override->mpTranslation;
        rotation = OZQuaternion::Multiply(baseRotation, *override->mpRotation);
        scale = OZVector3(baseScale.x * override->mpScale->x, baseScale.y * override->mpScale->y,
                          baseScale.z * override->mpScale->z);
    }
}

void OZMesh::ComputeNodeLocalMatrix(int node, OZMatrix4& out) const
{
    OZVector3 translation;
    OZQuaternion rotation;
    OZVector3 scale;
    GetNodeTRS(node, translation, rotation, scale);
    OZMatrix4 scaling;
    scaling.SetScale(scale.x, scale.y, scale.z);
    OZMatrix4 rotating;
    rotating.SetRotation(rotation);
    OZMatrix4 translating;
    translating.SetTranslation(translation.x, translation.y, translation.z);
    // Scale acts first, then rotation, then translation. With scale 2, no rotation and a
    // translation of 5, x = 1 goes to 2 and then to 7; another order would scale or turn the
    // translation too.
    out = translating * (rotating * scaling);
}

// Brings the node's matrix up to date along with the ancestors it depends on. With mOnlyDirtyNodes
// off, the whole chain up to the root is worked out again on each call.
void OZMesh::UpdateNodeMatrix(int node)
{
    if (!IsNode(node)) {
        return;
    }
    if (mOnlyDirtyNodes && mNodeDirty[static_cast<size_t>(node)] == 0) {
        return;
    }
    // The node and the ancestors that need it, topmost last; computed from the
    // top down, without recursion (the reader has refused parent cycles).
    std::vector<int>& chain = mChainScratch;
    chain.clear();
    for (int n = node; n != -1; n = mPod.mNodes[static_cast<size_t>(n)].mParentIndex) {
        if (mOnlyDirtyNodes && mNodeDirty[static_cast<size_t>(n)] == 0) {
            // A clean ancestor's stored matrix is still right, so it serves as the starting point
            // and nothing above it is needed.
            break;
        }
        chain.push_back(n);
    }
    // For node 7 under 3 under 0 the chain is 7, 3, 0 and is worked through as 0, 3, 7, so each
    // parent's matrix is ready before its child multiplies by it.
    for (size_t i = chain.size(); i-- > 0;) {
        const int n = chain[i];
        mNodeDirty[static_cast<size_t>(n)] = 0;
        OZMatrix4 local;
        ComputeNodeLocalMatrix(n, local);
        const int parent = mPod.mNodes[static_cast<size_t>(n)].mParentIndex;
        OZMatrix4& matrix = mNodeMatrices[static_cast<size_t>(n)];
        matrix = parent != -1 ? mNodeMatrices[static_cast<size_t>(parent)] * local : local;
        if (n < GetMeshNodeCount()) {
            OZMatrix4& inverse = mNodeVolumes[static_cast<size_t>(n)].mInverseMatrix;
            // A matrix with a zero scale has no inverse; identity then takes its place so that no
            // half-made values are kept.
            if (!inverse.SetAffineInverse(matrix)) {
                inverse.SetIdentity();
            }
        }
    }
}

void OZMesh::GetNodeMatrix(int node, OZMatrix4& out)
{
    if (!IsNode(node)) {
        out.SetIdentity();
        return;
    }
    // Updated before the copy, so a change made by a setter shows here without a draw in between,
    // provided the node was marked dirty.
    UpdateNodeMatrix(node);
    out = mNodeMatrices[static_cast<size_t>(node)];
}

void OZMesh::GetNodeTransform(OZMatrix4& out, int node, bool world)
{
    GetNodeMatrix(node, out);
    if (world && mpTransform != nullptr) {
        // The mesh's world matrix goes on the left because it acts after the node's own. For a bad
        // index the node matrix is identity, so the result is the world matrix alone.
        out = mpTransform->GetWorldMatrix() * out;
    }
}

bool OZMesh::GetNodeVolumePosition(int volume, OZVector3& out, bool world)
{
    if (volume < 0 || volume >= GetMeshNodeCount()) {
        out = OZVector3();
        return false;
    }
    // The centre dates from the last ComputeNodeVolumes; moving the node since then doesn't change
    // it.
    out = mNodeVolumes[static_cast<size_t>(volume)].mBox.mCenter;
    if (world && mpTransform != nullptr) {
        out.TransformNormal(mpTransform->GetWorldMatrix());
    }
    return true;
}

const OZArray<OZMeshCacheInfo::ChannelKeys>& OZMesh::GetAnimChannelKeys()
{
    // The result is a reference, so the empty case needs an array that outlives the call.
    static const OZArray<OZMeshCacheInfo::ChannelKeys> kNone;
    return mpCacheInfo != nullptr ? mpCacheInfo->GetChannelKeys() : kNone;
}

// Transforms each vertex by its node's matrix, which gives a tighter box than transforming a
// finished box would, at a cost that grows with the vertex count. The boxes are in the mesh's own
// space, without mpTransform.
void OZMesh::ComputeNodeVolumes()
{
    for (int n = 0; n < GetMeshNodeCount(); ++n) {
        UpdateNodeMatrix(n);
        const OZPODMesh* mesh = mPod.GetNodeMesh(n);
        if (mesh == nullptr || mesh->mVertexCount == 0) {
            continue;
        }
        const OZMatrix4& matrix = mNodeMatrices[static_cast<size_t>(n)];
        const float big = std::numeric_limits<float>::max();
        // The limits start the wrong way round so that the first point sets both: x values of 2
        // and 5 end as low 2 and high 5.
        OZVector3 low(big, big, big);
        OZVector3 high(-big, -big, -big);
        for (uint32_t k = 0; k < mesh->mVertexCount; ++k) {
            float p[3];
            mesh->GetPosition(k, p);
            OZVector3 point(p[0], p[1], p[2]);
            point.TransformPoint(matrix);
            low.SetMin(point);
            high.SetMax(point);
        }
        mNodeVolumes[static_cast<size_t>(n)].mBox = OZBoxVolume(low, high);
    }
    ComputeBounds();
}

void OZMesh::ComputeBounds()
{
    if (mNodeVolumes.IsEmpty()) {
        mBounds = OZBoxVolume();
        return;
    }
    OZVector3 low;
    OZVector3 high;
    // Starts from the first box, which the check above guarantees to exist. Boxes spanning 0 to 2
    // and 5 to 6 in x join to 0 to 6.
    mNodeVolumes[0].mBox.GetMinMax(low, high);
    for (const NodeVolume& volume : mNodeVolumes) {
        OZVector3 volumeLow;
        OZVector3 volumeHigh;
        volume.mBox.GetMinMax(volumeLow, volumeHigh);
        low.SetMin(volumeLow);
        high.SetMax(volumeHigh);
    }
    mBounds = OZBoxVolume(low, high);
}

void OZMesh::Draw()
{
    if (!IsVisible() || gpRenderer == nullptr) {
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    OZRenderStateMgr& states = *renderer.mpStates;
    if (mNoCull) {
        states.SetState(OZRenderState::CullFace, 0);
    }
    states.SetState(OZRenderState::FrontFace, static_cast<unsigned>(mFrontFace));
    // Transform and depth share one push; the flag makes sure that the pop at the end happens
    // exactly when there was one.
    bool pushed = false;
    if (mpTransform != nullptr) {
        renderer.SetMatrixMode(OZMatrixStack::ModelView);
        renderer.PushMatrix();
        pushed = true;
        renderer.MultMatrix(mpTransform->GetWorldMatrix());
    }
    if (GetDepth() != 0.0f) {
        if (!pushed) {
            renderer.SetMatrixMode(OZMatrixStack::ModelView);
            renderer.PushMatrix();
            pushed = true;
        }
        OZMatrix4 depth;
        depth.SetTranslation(0.0f, 0.0f, GetDepth());
        // Multiplied in after the world matrix, so the shift runs along the mesh's own z axis and
        // is turned and scaled with it.
        renderer.MultMatrix(depth);
    }
    // Bound once for all parts; the offsets SetPartArrays and DrawPartElements pass mean something
    // only while these buffers are bound.
    BindBuffers();
    // Opaque parts go first, so that the transparent ones blend over what is already there.
    for (size_t i = 0; i < mOpaqueParts.Size(); ++i) {
        DrawNode(mOpaqueParts[i]);
    }
    if (mTransparentParts.Size() >= 2 && mSortTransparent) {
        // Back to front by the volumes of the construction pose, once.
        std::stable_sort(mTransparentParts.begin(), mTransparentParts.end(), [this](int a, int b) {
            // Comparing negated values puts the smaller z first: for centres at -5 and 2, 5 > -2
            // holds, so the part at -5 is drawn first. Parts with equal z keep their node order.
            return -mNodeVolumes[static_cast<size_t>(a)].mBox.mCenter.z >
                   -mNodeVolumes[static_cast<size_t>(b)].mBox.mCenter.z;
        });
        mSortTransparent = false;
    }
    for (size_t i = 0; i < mTransparentParts.Size(); ++i) {
        DrawNode(mTransparentParts[i]);
    }
    UnbindBuffers();
    if (mDrawDebug) {
        DrawSkeleton();
        DrawVolumes();
    }
    if (pushed) {
        // The mode is set again because the pop must hit the same stack as the push, whatever was
        // drawn in between.
        renderer.SetMatrixMode(OZMatrixStack::ModelView);
        renderer.PopMatrix();
    }
    // Front face and culling go to fixed values, not to those found on entry, so code around a
    // mesh draw has to expect counter-clockwise faces and culling on.
    states.SetState(OZRenderState::FrontFace, 0);
    if (mNoCull) {
        states.SetState(OZRenderState::CullFace, 1);
    }
}

// Draws one part under its node's matrix. The checks that can skip the node all come before
// PushMatrix, so leaving early keeps the matrix stack balanced.
void OZMesh::DrawNode(int node)
{
    if (IsNodeHidden(node)) {
        return;
    }
    UpdateNodeMatrix(node);
    const OZMatrix4& matrix = mNodeMatrices[static_cast<size_t>(node)];
    if (ScalesToNothing(matrix)) {
        return;
    }
    const OZPODMesh* mesh = mPod.GetNodeMesh(node);
    if (mesh == nullptr) {
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    renderer.SetMatrixMode(OZMatrixStack::ModelView);
    renderer.PushMatrix();
    renderer.MultMatrix(matrix);
    const int meshIndex = mPod.mNodes[static_cast<size_t>(node)].mMeshIndex;
    OZMaterial* material = GetMaterial(mNodeMaterial[static_cast<size_t>(node)]);
    // Without texture coordinates the material is not begun at all, so its colour, states and
    // shaders don't apply to the part either.
    if (mesh->HasUVs() && material != nullptr) {
        material->Begin();
        DrawPart(meshIndex, 1);
        material->End();
    } else {
        DrawPart(meshIndex, 0);
    }
    renderer.PopMatrix();
    renderer.SetMatrixMode(OZMatrixStack::ModelView);
}

void OZMesh::BindBuffers()
{
    const bool buffers = mpCacheInfo != nullptr && mpCacheInfo->HasBuffers();
    // Buffer 0 means that GL reads vertices and indices from plain memory, which is the case
    // SetPartArrays covers with real addresses.
    gpRenderer->SetArrayBuffer(buffers ? mpCacheInfo->mVertexBuffer : 0);
    gpRenderer->SetElementBuffer(buffers ? mpCacheInfo->mIndexBuffer : 0);
}

void OZMesh::UnbindBuffers()
{
    gpRenderer->SetElementBuffer(0);
    gpRenderer->SetArrayBuffer(0);
}

// Takes an index into the scene's meshes, not a node index; several nodes may share one mesh.
void OZMesh::DrawPart(int mesh, int uvSets)
{
    SetPartArrays(mesh, uvSets);
    DrawPartElements(mesh);
    DisablePartArrays(uvSets);
}

// mpCacheInfo is used unchecked: parts exist only when the scene came from an entry, as the empty
// scene has no nodes to draw.
void OZMesh::SetPartArrays(int mesh, int uvSets)
{
    const OZPODMesh& pod = mPod.mMeshes[static_cast<size_t>(mesh)];
    OZRenderer& renderer = *gpRenderer;
    const bool buffers = mpCacheInfo->HasBuffers() && static_cast<size_t>(mesh) < mpCacheInfo->mBufferInfos.Size();
    auto at = [&](uint32_t bufferOffset, uint32_t vertexOffset) -> const void* {
        if (buffers) {
            // With a buffer bound, GL reads the pointer argument as a byte offset into it, so
            // offset 96 is passed as the pointer value 96.
            return reinterpret_cast<const void*>(static_cast<uintptr_t>(bufferOffset));
        }
        return pod.mInterleaved.Data() + vertexOffset;
    };
    const OZMeshCacheInfo::BufferInfo* info = buffers ? mpCacheInfo->mBufferInfos[static_cast<size_t>(mesh)] : nullptr;
    const int stride = static_cast<int>(pod.mStride);
    renderer.SetVertexArray(OZRenderer::Position3, stride,
                            at(info != nullptr ? info->mPositionOffset : 0, pod.mPositions.mOffset));
    if (uvSets == 0) {
        // No coordinates of an earlier draw may stay switched on: they would be
        // read past this mesh's vertices.
        renderer.DisableVertexArray(OZRenderer::TexCoords);
    }
    // Each set reads the same coordinates; only the texture unit they are given to differs.
    for (int i = 0; i < uvSets; ++i) {
        if (i > 0) {
            renderer.mpStates->SetState(OZRenderState::ClientTexture, static_cast<unsigned>(i));
        }
        renderer.SetVertexArray(OZRenderer::TexCoords, stride,
                                at(info != nullptr ? info->mUVOffset : 0, pod.mUVs.mOffset));
    }
    // With the colour array off, the global colour applies to the whole part.
    renderer.DisableVertexArray(OZRenderer::Colors);
}

void OZMesh::DrawPartElements(int mesh)
{
    const OZPODMesh& pod = mPod.mMeshes[static_cast<size_t>(mesh)];
    // A mesh without an index list draws nothing, since there is no path here for plain vertex
    // order.
    if (pod.mIndices.IsEmpty()) {
        return;
    }
    const bool buffers = mpCacheInfo->HasBuffers() && static_cast<size_t>(mesh) < mpCacheInfo->mBufferInfos.Size();
    const void* indices = buffers ? reinterpret_cast<const void*>(static_cast<uintptr_t>(
                                        mpCacheInfo->mBufferInfos[static_cast<size_t>(mesh)]->mIndexOffset))
                                  : static_cast<const void*>(pod.mIndices.Data());
    // Given right before the draw call, because the box applies to the next draw.
    if (gpRenderer->IsCollectingDrawnArea()) {
        GivePartBox(mesh);
    }
    gpRenderer->DrawElements(OZRenderer::Triangles, static_cast<int>(pod.mIndices.Size()), indices);
}

void OZMesh::GivePartBox(int mesh)
{
    // Built for all meshes on the first call and kept, as the boxes are in mesh coordinates and
    // don't depend on node matrices.
    if (mPartBoxes.empty()) {
        // Once per mesh: the box of the positions each part's triangles use.
        mPartBoxes.resize(mPod.mMeshes.Size());
        for (size_t m = 0; m < mPod.mMeshes.Size(); ++m) {
            const OZPODMesh& pod = mPod.mMeshes[m];
            PartBox& box = mPartBoxes[m];
            // Positions must be floats with at least three components to be read as points; other
            // meshes are passed over.
            if (!pod.mPositions.IsPresent() || pod.mPositions.mType != OZPODDataType::Float ||
                pod.mPositions.mCount < 3) {
                continue;
            }
            box.mKnown = OZDrawnArea::BoxOfTriangles(pod.mInterleaved.Data() + pod.mPositions.mOffset,
                                                     static_cast<int>(pod.mStride), static_cast<int>(pod.mVertexCount),
                                                     pod.mIndices.Data(), static_cast<int>(pod.mIndices.Size()),
                                                     box.mLow, box.mHigh, box.mAnyTriangle);
        }
    }
    const PartBox& box = mPartBoxes[static_cast<size_t>(mesh)];
    if (box.mKnown) {
        gpRenderer->SetNextDrawTriangles(box.mAnyTriangle, box.mLow, box.mHigh);
    }
}

// The coordinates of unit 0 are left on, as the loop starts at 1. That is why SetPartArrays turns
// them off itself for a part without any.
void OZMesh::DisablePartArrays(int uvSets)
{
    OZRenderer& renderer = *gpRenderer;
    for (int i = 1; i < uvSets; ++i) {
        renderer.mpStates->SetState(OZRenderState::ClientTexture, static_cast<unsigned>(i));
        renderer.DisableVertexArray(OZRenderer::TexCoords);
    }
    if (uvSets >= 2) {
        renderer.mpStates->SetState(OZRenderState::ClientTexture, 0);
    }
}

void OZMesh::DrawSkeleton()
{
    OZRenderer& renderer = *gpRenderer;
    const OZColor blue(0, 0, 255, 255);
    const OZColor yellow(255, 255, 0, 255);
    for (int n = 0; n < GetNodeCount(); ++n) {
        UpdateNodeMatrix(n);
        const OZMatrix4& matrix = mNodeMatrices[static_cast<size_t>(n)];
        renderer.SetMatrixMode(OZMatrixStack::ModelView);
        renderer.PushMatrix();
        renderer.MultMatrix(matrix);
        // Drawn at the origin under the node's matrix, so the cube also shows the node's rotation
        // and scale.
        OZDebugDraw::DrawCube(OZVector3(), blue, 0.05f);
        renderer.PopMatrix();
        const int parent = mPod.mNodes[static_cast<size_t>(n)].mParentIndex;
        if (parent != -1) {
            UpdateNodeMatrix(parent);
            // Drawn after the pop, since both translations are already in the mesh's space. The
            // reference to this node's matrix stays good through the parent's update, which writes
            // into the array without resizing it.
            OZDebugDraw::DrawLine(matrix.GetTranslation(), mNodeMatrices[static_cast<size_t>(parent)].GetTranslation(),
                                  yellow);
        }
    }
}

// The boxes are in the mesh's space and rely on the matrix Draw still has pushed.
void OZMesh::DrawVolumes()
{
    const OZColor red(255, 0, 0, 255);
    for (const NodeVolume& volume : mNodeVolumes) {
        volume.mBox.DebugDraw(red);
    }
    mBounds.DebugDraw(red);
}
