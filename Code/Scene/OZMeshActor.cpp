/*
 * Ties a skinned mesh to an actor's life in a scene. Entry makes the mesh, hands it the actor's
 * transform, depth, visibility and texture, and then places the node holders; removal destroys it
 * again. Transform changes rebuild a world box, which the visibility test compares with the
 * camera. Attachments may be made before the mesh exists: their records wait in the dictionary,
 * and entry reads the missing offsets before it places the holders.
 */
#include "Code/Scene/OZMeshActor.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/System/OZPODScene.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZScene.h"

#include <limits>

namespace {

/// The centre of the box around a mesh node's own vertices, in the node's frame
/// (where the node's matrix applies to it); zero for a node without vertices.
OZVector3 NodeVolumeCentre(const OZMesh& mesh, int node)
{
    OZVector3 centre;
    if (node < 0 || node >= mesh.GetMeshNodeCount()) {
        return centre;
    }
    const OZPODMesh* part = mesh.GetScene().GetNodeMesh(node);
    if (part == nullptr || part->mVertexCount == 0) {
        return centre;
    }
    // Inverted extremes let the first vertex set both corners, whatever its sign.
    const float big = std::numeric_limits<float>::max();
    OZVector3 low(big, big, big);
    OZVector3 high(-big, -big, -big);
    for (uint32_t i = 0; i < part->mVertexCount; ++i) {
        float p[3];
        part->GetPosition(i, p);
        const OZVector3 point(p[0], p[1], p[2]);
        low.SetMin(point);
        high.SetMax(point);
    }
    // This is the middle of the box, not the mean of the vertices: x values 0, 0 and 10 give 5.
    return (low + high) * 0.5f;
}

OZMatrix4 Translation(const OZVector3& offset)
{
    OZMatrix4 matrix;
    matrix.SetTranslation(offset.x, offset.y, offset.z);
    return matrix;
}

} // namespace

OZMeshActor::OZMeshActor(const OZString& meshName)
{
    mClassKey = OZClassKeyOf<OZMeshActor>();
    if (!meshName.empty()) {
        mpMeshName.reset(new OZString(meshName));
    }
}

OZMeshActor::OZMeshActor(const OZMeshActor& source)
    : OZActor(source), mpMeshName(source.mpMeshName ? new OZString(*source.mpMeshName) : nullptr),
      mpTexture(source.mpTexture), mModelBounds(source.mModelBounds), mWorldBounds(source.mWorldBounds),
      mExtraBoundsSize(source.mExtraBoundsSize)
{
    // The initialiser copied a plain pointer. The copy needs a reference of its own because each
    // destructor releases one.
    if (mpTexture != nullptr) {
        mpTexture->Retain();
    }
}

OZMeshActor::~OZMeshActor()
{
    // The base destructor leaves the scene with the actor's own steps only:
    // the mesh goes here (deleting it unregisters it from its draw manager).
    mpMesh.reset();
    mNodeAttachInfos.Clear();
    mpMeshName.reset();
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
    }
}

void OZMeshActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    if (!mpMeshName || scene == nullptr) {
        return;
    }
    OZDrawMgr* drawMgr = scene->GetDrawMgr(mDrawGroup);
    if (drawMgr == nullptr) {
        return;
    }
    mpMesh.reset(drawMgr->CreateSkinnedMesh(*mpMeshName, false, mDepth));
    mpMesh->SetTransform(mpTransform);
    mModelBounds = mpMesh->GetBounds();
    // A mirror on one axis turns the triangles' winding over; on both it does not.
    const OZMatrix4& local = mpTransform->GetLocalMatrix();
    // The determinant of the x and y axes tells a mirror from a turn. Scale (-1, 1) gives -1 and
    // selects face 1; scale (-1, -1) gives 1, and so does a quarter turn, 0 * 0 - 1 * (-1), so
    // both keep face 0.
    const bool mirrored = local[0] * local[5] - local[1] * local[4] < 0.0f;
    mpMesh->SetFrontFace(mirrored ? 1 : 0);
    mpMesh->SetVisible(mVisible);
    if (mpTexture != nullptr) {
        mpMesh->AddTexture(mpTexture);
    }
    // Records made without a mesh still lack an offset. One resolved earlier is kept through
    // removal and re-entry.
    for (auto& entry : mNodeAttachInfos) {
        if (!entry.second->mResolved) {
            ResolveAttachment(entry.first, *entry.second);
        }
    }
    UpdateAttachments();
}

void OZMeshActor::OnRemovedFromScene(OZScene* scene)
{
    OZActor::OnRemovedFromScene(scene);
    // Only the mesh goes. The name, texture and attach records stay, so the next entry can build
    // the mesh again and place the same holders.
    mpMesh.reset();
}

void OZMeshActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZActor::OnWorldTransformChanged(world);
    UpdateWorldBounds();
}

void OZMeshActor::OnDepthChanged()
{
    if (mpMesh) {
        mpMesh->SetDepth(mDepth);
    }
}

void OZMeshActor::UpdateVisibility()
{
    if (!mpMesh || mpScene == nullptr) {
        return;
    }
    const bool visible = mpScene->IsBoundsVisible(&mWorldBounds);
    // The mesh and the visibility hook hear of changes only, not of each test.
    if (visible != mVisible) {
        mVisible = visible;
        mpMesh->SetVisible(visible);
        OnVisibilityChanged();
    }
}

void OZMeshActor::AttachToNode(OZActor* actor, int node)
{
    // Placing the actor under one of its own holders would make a cycle in the tree.
    if (actor == nullptr || actor == this) {
        return;
    }
    // Indexing makes an empty entry for a new node, which is how first use is recognised. Later
    // riders on that node share its holder.
    std::unique_ptr<OZMeshNodeAttachInfo>& info = mNodeAttachInfos[node];
    if (!info) {
        info.reset(new OZMeshNodeAttachInfo());
        info->mpHolder = new OZActor();
        AddChild(info->mpHolder);
    }
    // The rider joins the tree before the mesh test, so without a mesh it already sits under the
    // holder and is placed when the actor enters a scene.
    info->mpHolder->AddChild(actor);
    if (!mpMesh) {
        return;
    }
    ResolveAttachment(node, *info);
    UpdateNodeHolder(node);
}

void OZMeshActor::DetachFromNode(OZActor* actor, int node)
{
    const std::unique_ptr<OZMeshNodeAttachInfo>* info = mNodeAttachInfos.FindValue(node);
    if (actor == nullptr || actor->GetParent() == nullptr || info == nullptr) {
        return;
    }
    (*info)->mpHolder->RemoveChild(actor);
}

OZVector2 OZMeshActor::GetNodeWorldPosition(int node)
{
    if (!mpMesh) {
        return OZVector2();
    }
    OZMatrix4 matrix;
    mpMesh->GetNodeTransform(matrix, node, false);
    // The centre is on the right, so the node's matrix applies to it. A node at x 10 with scale 2
    // and a centre at x 3 gives 10 + 2 * 3 = 16. The actor's own transform takes no part.
    const OZMatrix4 moved = matrix * Translation(NodeVolumeCentre(*mpMesh, node));
    return OZVector2(moved[12], moved[13]);
}

void OZMeshActor::SetTexture(const OZString& textureName)
{
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
    }
    mpTexture = OZTexture::CreateWithName(textureName);
    mpTexture->Retain();
    if (mpMesh) {
        // An existing mesh gets the texture at once; otherwise it is kept for the mesh made on
        // entry.
        mpMesh->AddTexture(mpTexture);
    }
}

void OZMeshActor::SetAllNodeBits(bool hidden)
{
    if (mpMesh) {
        mpMesh->SetAllNodeBits(hidden);
    }
}

void OZMeshActor::UpdateWorldBounds()
{
    const OZVector3 size = mModelBounds.GetSize();
    // The extra size is split between both sides: width 10 with extra 4 gives a half width of 7,
    // so the centre does not move.
    const float halfWidth = (size.x + mExtraBoundsSize.x) / 2.0f;
    const float halfHeight = (size.y + mExtraBoundsSize.y) / 2.0f;
    const OZVector3& centre = mModelBounds.mCenter;
    const float big = std::numeric_limits<float>::max();
    OZVector3 low(big, big, big);
    OZVector3 high(-big, -big, -big);
    // The two low bits of i choose the signs, giving each corner once. All four are needed because
    // a turn can make any of them an extreme: a 4 by 2 box turned by 90 degrees becomes 2 by 4.
    for (int i = 0; i < 4; ++i) {
        const OZVector3 corner(centre.x + (i & 1 ? halfWidth : -halfWidth),
                               centre.y + (i & 2 ? halfHeight : -halfHeight), 0.0f);
        const OZVector3 world = mpTransform->LocalToWorld(corner);
        low.SetMin(world);
        high.SetMax(world);
    }
    mWorldBounds = OZBoxVolume(low, high);
}

void OZMeshActor::UpdateNodeHolder(int node)
{
    const std::unique_ptr<OZMeshNodeAttachInfo>* info = mNodeAttachInfos.FindValue(node);
    if (!mpMesh || info == nullptr) {
        return;
    }
    OZMatrix4 matrix;
    mpMesh->GetNodeTransform(matrix, node, false);
    (*info)->mpHolder->GetTransform()->SetMatrix(matrix * Translation((*info)->mOffset));
}

void OZMeshActor::UpdateAttachments()
{
    for (const auto& entry : mNodeAttachInfos) {
        UpdateNodeHolder(entry.first);
    }
}

OZActor* OZMeshActor::GetNodeHolder(int node) const
{
    const std::unique_ptr<OZMeshNodeAttachInfo>* info = mNodeAttachInfos.FindValue(node);
    return info != nullptr ? (*info)->mpHolder : nullptr;
}

void OZMeshActor::ResolveAttachment(int node, OZMeshNodeAttachInfo& info)
{
    if (!mpMesh) {
        return;
    }
    // The offset is taken in the node's own frame, where the node's matrix
    // applies to it: the holder then sits on the volume's centre and follows
    // the node as it moves, turns and scales.
    info.mOffset = NodeVolumeCentre(*mpMesh, node);
    info.mResolved = true;
}
