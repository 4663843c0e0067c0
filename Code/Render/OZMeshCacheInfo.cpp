/*
 * Reads a POD file into a scene and, when the platform asks for mesh buffers, packs its meshes one
 * after another into one vertex and one index buffer. The scene has to be in place before the
 * buffers are made, because sizes, offsets and contents come from it. After a lost context,
 * Invalidate must run before CreateBuffers. Unloading drops the scene, the buffers and the
 * renderer registration, and the destructor relies on it.
 */
#include "Code/Render/OZMeshCacheInfo.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZPODReader.h"
#include "Code/System/OZPODScene.h"
#include "Code/Render/OZRenderer.h"

#include <limits>

OZMeshCacheInfo::OZMeshCacheInfo() = default;

// Defined here, where OZPODScene is a complete type, because the header only declares it and the
// unique_ptr has to delete it. A second Unload does no harm: the names are 0 and mRegistered is
// false by then.
OZMeshCacheInfo::~OZMeshCacheInfo()
{
    Unload();
}

void OZMeshCacheInfo::Load()
{
    mVertexBuffer = 0;
    mIndexBuffer = 0;
    if (gpFileMgr == nullptr) {
        OZLogError("Mesh %s: no file manager to read %s", mName.c_str(), mPath.c_str());
        return;
    }
    OZArray<unsigned char> bytes;
    gpFileMgr->ReadFile(bytes, mPath);
    std::unique_ptr<OZPODScene> scene(new OZPODScene());
    // Parsing goes into a local scene, so a failed read never leaves a half-filled one in mpScene.
    if (!OZPODReader::Read(bytes.Data(), bytes.Size(), mName, *scene)) {
        return;
    }
    mpScene = std::move(scene);
    if (gPlatformSettings.mMeshVertexBuffers && gpRenderer != nullptr) {
        CreateBuffers();
        gpRenderer->AddRenderAsset(this);
        mRegistered = true;
    }
}

void OZMeshCacheInfo::Unload()
{
    mpScene.reset();
    DeleteBuffers();
    mBufferInfos.DeleteAll();
    if (mRegistered && gpRenderer != nullptr) {
        gpRenderer->RemoveRenderAsset(this);
    }
    mRegistered = false;
}

void OZMeshCacheInfo::Invalidate()
{
    // CreateBuffers starts by deleting the names still held. Zeroing them here keeps it from
    // deleting stale names in the new context, where they could belong to other objects.
    mVertexBuffer = 0;
    mIndexBuffer = 0;
}

void OZMeshCacheInfo::DeleteBuffers()
{
    if (gpRenderer != nullptr) {
        if (mVertexBuffer != 0) {
            gpRenderer->DeleteBuffer(mVertexBuffer);
        }
        if (mIndexBuffer != 0) {
            gpRenderer->DeleteBuffer(mIndexBuffer);
        }
    }
    mVertexBuffer = 0;
    mIndexBuffer = 0;
}

void OZMeshCacheInfo::CreateBuffers()
{
    mBufferInfos.DeleteAll();
    if (mpScene == nullptr || gpRenderer == nullptr) {
        return;
    }
    DeleteBuffers();
    // Summed in 64 bits so that totals beyond 32 bits are noticed before the 32-bit offsets below
    // could wrap. In that case no buffer is made, the infos stay empty and HasBuffers is false.
    uint64_t vertexBytes = 0;
    uint64_t indexBytes = 0;
    for (const OZPODMesh& mesh : mpScene->mMeshes) {
        vertexBytes += static_cast<uint64_t>(mesh.mVertexCount) * mesh.mStride;
        indexBytes += static_cast<uint64_t>(mesh.mIndices.Size()) * sizeof(uint16_t);
    }
    if (vertexBytes > std::numeric_limits<unsigned>::max() || indexBytes > std::numeric_limits<unsigned>::max()) {
        OZLogError("Mesh %s: too large for GL buffers, drawn from memory", mName.c_str());
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    if (vertexBytes > 0) {
        // Allocated at full size without data; the loop below uploads each mesh into its own
        // range.
        mVertexBuffer = renderer.CreateVertexBuffer(static_cast<unsigned>(vertexBytes), nullptr);
    }
    if (indexBytes > 0) {
        mIndexBuffer = renderer.CreateIndexBuffer(static_cast<unsigned>(indexBytes), nullptr);
    }
    uint32_t vertexBase = 0;
    uint32_t indexBase = 0;
    for (const OZPODMesh& mesh : mpScene->mMeshes) {
        BufferInfo* info = new BufferInfo();
        info->mVertexStride = mesh.mStride;
        // If the first mesh has 100 vertices of 32 bytes and 300 indices, the second starts at
        // vertex byte 3200 and index byte 600; an element 12 bytes into its vertex then gets
        // offset 3212.
        info->mPositionOffset = vertexBase + mesh.mPositions.mOffset;
        info->mHasUVs = mesh.HasUVs();
        info->mUVOffset = info->mHasUVs ? vertexBase + mesh.mUVs.mOffset : 0;
        info->mBoneWeightOffset = vertexBase + mesh.mBoneWeights.mOffset;
        info->mBoneIndexOffset = vertexBase + mesh.mBoneIndices.mOffset;
        info->mBoneWeightCount = mesh.mBoneWeights.mCount;
        info->mBoneIndexCount = mesh.mBoneIndices.mCount;
        info->mIndexOffset = indexBase;
        info->mIndexCount = static_cast<uint32_t>(mesh.mIndices.Size());
        // Appended even for a mesh without vertices or indices, so that an info's position equals
        // its POD mesh index.
        mBufferInfos.Append(info);

        const uint32_t vertexSize = mesh.mVertexCount * mesh.mStride;
        const uint32_t indexSize = info->mIndexCount * info->mIndexStride;
        if (vertexSize > 0) {
            renderer.SetArrayBuffer(mVertexBuffer);
            renderer.UpdateVertexBuffer(vertexBase, vertexSize, mesh.mInterleaved.Data());
        }
        if (indexSize > 0) {
            renderer.SetElementBuffer(mIndexBuffer);
            renderer.UpdateIndexBuffer(indexBase, indexSize, mesh.mIndices.Data());
        }
        vertexBase += vertexSize;
        indexBase += indexSize;
    }
    renderer.SetElementBuffer(0);
    renderer.SetArrayBuffer(0);
}

const OZArray<OZMeshCacheInfo::ChannelKeys>& OZMeshCacheInfo::GetChannelKeys()
{
    // The flag is set only once a scene exists, so a call before loading returns the empty list
    // and a later one can still build it.
    if (!mChannelKeysBuilt && mpScene != nullptr) {
        mChannelKeysBuilt = true;
        mChannelKeys.Clear();
        for (const OZPODNode& node : mpScene->mNodes) {
            ChannelKeys keys;
            keys.mTranslation = OZHashKey(node.mName + "-Translation");
            keys.mRotation = OZHashKey(node.mName + "-Rotation");
            keys.mScale = OZHashKey(node.mName + "-Scale");
            keys.mPivot = OZHashKey(node.mName + "-Pivot");
            mChannelKeys.Append(keys);
        }
    }
    return mChannelKeys;
}
