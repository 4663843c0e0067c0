#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <cstdint>

/// Data types of POD vertex and index data, as the files number them.
namespace OZPODDataType {
enum : uint32_t {
    None = 0,
    Float = 1,
    Int = 2,
    UnsignedShort = 3,
    RGBA = 4,
    ARGB = 5,
    D3DColour = 6,
    UByte4 = 7,
    Dec3N = 8,
    Fixed16_16 = 9,
    UnsignedByte = 10,
    Short = 11,
    ShortNorm = 12,
    Byte = 13,
    ByteNorm = 14,
    UnsignedByteNorm = 15,
    UnsignedShortNorm = 16,
    UnsignedInt = 17,
    ABGR = 18,
};
/// Bytes of one component of the type; 0 for a type the engine does not know.
uint32_t ComponentSize(uint32_t type);
} // namespace OZPODDataType

/// One kind of per-vertex data inside a mesh's interleaved vertices.
struct OZPODVertexElement {
    /// An OZPODDataType value.
    uint32_t mType = OZPODDataType::None;
    /// Components per vertex; 0 when the mesh has no such data.
    uint32_t mCount = 0;
    /// Byte offset of the element inside each vertex.
    uint32_t mOffset = 0;

    bool IsPresent() const { return mCount != 0; }
    /// mCount x the component size.
    uint32_t GetSize() const { return mCount * OZPODDataType::ComponentSize(mType); }
};

/// A triangle mesh. The reader guarantees that every present element lies inside
/// the stride, that mInterleaved holds mVertexCount x mStride bytes and that every
/// index is below mVertexCount.
struct OZPODMesh {
    uint32_t mVertexCount = 0;
    uint32_t mFaceCount = 0;
    /// Texture-coordinate channels of the file; only the first is kept (mUVs).
    uint32_t mUVChannelCount = 0;
    /// Bytes from one vertex to the next.
    uint32_t mStride = 0;
    /// mVertexCount vertices of mStride bytes.
    OZArray<uint8_t> mInterleaved;
    /// Three floats.
    OZPODVertexElement mPositions;
    /// The first texture-coordinate channel: two floats (more are ignored).
    OZPODVertexElement mUVs;
    /// Indices into the current bone batch (or into the nodes without batches).
    OZPODVertexElement mBoneIndices;
    OZPODVertexElement mBoneWeights;
    /// mFaceCount x 3 triangle indices.
    OZArray<uint16_t> mIndices;
    /// Bone batches: mBoneBatchCount runs of mBoneBatchBoneMax node indices, of
    /// which the first mBoneBatchBoneCounts[b] are used; batch b starts at the
    /// face mBoneBatchOffsets[b]. Empty for a mesh without bones.
    OZArray<int32_t> mBoneBatches;
    OZArray<uint32_t> mBoneBatchBoneCounts;
    OZArray<uint32_t> mBoneBatchOffsets;
    uint32_t mBoneBatchBoneMax = 0;

    bool HasUVs() const { return mUVChannelCount > 0 && mUVs.IsPresent(); }
    /// Whether the vertices carry bone weights (a skinned part).
    bool HasBoneWeights() const { return mBoneWeights.mCount != 0; }
    /// The first byte of vertex i (i below mVertexCount).
    const uint8_t* GetVertex(uint32_t i) const { return mInterleaved.Data() + static_cast<size_t>(i) * mStride; }
    /// Copies the position of vertex i (i below mVertexCount) into out.
    void GetPosition(uint32_t i, float out[3]) const;
};

/// A node of the scene: its place in the hierarchy and its animated transform.
struct OZPODNode {
    /// The mesh drawn at a mesh node; -1 for none and for every node that is not a mesh node.
    int32_t mMeshIndex = -1;
    OZString mName;
    /// -1 for none.
    int32_t mMaterialIndex = -1;
    /// -1 for a root node; never the node itself or a descendant.
    int32_t mParentIndex = -1;
    /// OZPODFormat::AnimFlag bits: the values that hold one entry per frame.
    uint32_t mAnimFlags = 0;
    /// Per frame 3 floats (x, y, z), 4 floats (x, y, z, w) and 7 floats (the scale
    /// x, y, z and a stretch rotation the engine does not use). A value that is not
    /// animated holds one frame; the reader supplies (0, 0, 0), (0, 0, 0, 1) and
    /// (1, 1, 1, 0, 0, 0, 1) where the file has none.
    OZArray<float> mPositions;
    OZArray<float> mRotations;
    OZArray<float> mScales;
    /// Per frame, where that frame's value starts in the array above; empty when
    /// frame f starts at f x the value's size.
    OZArray<uint32_t> mPositionIndices;
    OZArray<uint32_t> mRotationIndices;
    OZArray<uint32_t> mScaleIndices;

    /// The values of a frame (the last frame for a later one; the only one of a
    /// value that is not animated).
    const float* GetPosition(uint32_t frame = 0) const { return FrameValue(mPositions, mPositionIndices, frame, 3); }
    const float* GetRotation(uint32_t frame = 0) const { return FrameValue(mRotations, mRotationIndices, frame, 4); }
    const float* GetScale(uint32_t frame = 0) const { return FrameValue(mScales, mScaleIndices, frame, 7); }

private:
    static const float* FrameValue(const OZArray<float>& values, const OZArray<uint32_t>& indices, uint32_t frame,
                                   uint32_t size);
};

struct OZPODMaterial {
    OZString mName;
    /// Index of the diffuse texture; -1 for none.
    int32_t mDiffuseTexture = -1;
};

struct OZPODTexture {
    /// The file name as the exporter wrote it ("Hero.png").
    OZString mName;
};

/// A POD scene as the engine draws it: nodes (the first mMeshNodeCount of them
/// mesh nodes), meshes, materials and textures. Filled by OZPODReader, which
/// checks every index against the lists; written by OZPODWriter.
struct OZPODScene {
    /// Frames of node animation; 0 when nothing is animated.
    uint32_t mFrameCount = 0;
    uint32_t mMeshNodeCount = 0;
    OZArray<OZPODNode> mNodes;
    OZArray<OZPODMesh> mMeshes;
    OZArray<OZPODMaterial> mMaterials;
    OZArray<OZPODTexture> mTextures;

    /// The mesh of a node, or null (no such node, or no mesh).
    const OZPODMesh* GetNodeMesh(int node) const;
    void Clear();
};
