#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZIRenderAsset.h"

#include <cstdint>
#include <memory>

struct OZPODScene;

/// The entry of a POD file in the mesh cache: the scene read by our POD reader and,
/// when the platform's mesh-buffer flag is set, one GL vertex buffer and one GL
/// index buffer holding every mesh of the file one after another. Shared by every
/// OZMesh of the file; main thread (it makes GL objects).
class OZMeshCacheInfo : public OZCacheInfo, public OZIRenderAsset {
public:
    /// Where one POD mesh lies in the shared buffers.
    struct BufferInfo {
        uint32_t mVertexStride = 0;
        /// Byte offsets in the vertex buffer: the mesh's base plus the element's
        /// offset inside a vertex. A mesh without texture coordinates has no UV offset.
        uint32_t mPositionOffset = 0;
        bool mHasUVs = false;
        uint32_t mUVOffset = 0;
        uint32_t mBoneWeightOffset = 0;
        uint32_t mBoneIndexOffset = 0;
        /// Per vertex.
        uint32_t mBoneWeightCount = 0;
        uint32_t mBoneIndexCount = 0;
        /// Bytes per index (16-bit indices).
        uint32_t mIndexStride = 2;
        /// Byte offset of the mesh's first index in the index buffer.
        uint32_t mIndexOffset = 0;
        /// Faces x 3.
        uint32_t mIndexCount = 0;
    };

    /// The keys by which animation channels address a node: the hashes of the node
    /// name followed by "-Translation", "-Rotation", "-Scale" and "-Pivot".
    struct ChannelKeys {
        OZHashKey mTranslation;
        OZHashKey mRotation;
        OZHashKey mScale;
        OZHashKey mPivot;
    };

    OZMeshCacheInfo();
    ~OZMeshCacheInfo() override;

    /// Reads the file at mPath into a new scene; with the mesh-buffer flag set and
    /// a renderer, makes the buffers and registers as a render asset. A file that
    /// cannot be read leaves the entry unloaded (the reader logs why).
    void Load() override;
    /// Deletes the scene, the buffers and their infos, and leaves the asset list.
    void Unload() override;
    /// True once a scene was read.
    bool IsLoaded() const override { return mpScene != nullptr; }
    /// Makes the buffers again in the current context.
    void Recreate() override { CreateBuffers(); }
    /// Forgets the buffer names without deleting them: they belong to a dead context.
    void Invalidate() override;
    void DebugReport() override {}

    /// Fills one vertex buffer and one index buffer with every mesh of the scene,
    /// in order, and the buffer infos that say where each lies. Buffers still held
    /// are deleted first. Nothing without a scene or a renderer.
    void CreateBuffers();
    /// Whether draws read the GL buffers (else client memory).
    bool HasBuffers() const { return mVertexBuffer != 0; }

    /// One entry per node, built on the first call and then kept.
    const OZArray<ChannelKeys>& GetChannelKeys();

    std::unique_ptr<OZPODScene> mpScene;
    /// GL names; 0 when none.
    unsigned mVertexBuffer = 0;
    unsigned mIndexBuffer = 0;
    /// One per POD mesh, owned; empty without buffers.
    OZArray<BufferInfo*> mBufferInfos;
    OZArray<ChannelKeys> mChannelKeys;

private:
    void DeleteBuffers();

    bool mChannelKeysBuilt = false;
    bool mRegistered = false;
};
