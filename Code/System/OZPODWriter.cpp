/*
 * Turns a scene into the bytes of a POD file. The version block comes first, then one scene block
 * holding the counts, followed by textures, materials, meshes and nodes in list order, so indices
 * between records stay valid. All output passes through one small appending class, which frames
 * each block with a start and an end tag. The layout decides whether a mesh's vertices are written
 * once as a shared buffer or split into one packed array per element. The scene is written as it
 * stands, without checking its indices.
 */
#include "Code/System/OZPODWriter.h"

#include "Code/System/OZPODFormat.h"
#include "Code/System/OZPODScene.h"

#include <cstring>

namespace {

namespace Tag = OZPODFormat::Tag;

// Appends tagged blocks to an array it refers to but does not own, so that array must outlive it.
// A container is opened with Begin and closed with End by the caller, while the other block
// methods do both themselves.
class Output {
public:
    explicit Output(OZArray<uint8_t>& bytes) : mBytes(bytes) {}

    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            // The low byte goes first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
            mBytes.Append(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
    // Length counts only the payload that directly follows the header. Containers leave it at 0,
    // since their content is nested blocks with headers of their own.
    void Begin(uint32_t tag, uint32_t length = 0)
    {
        Word(tag);
        Word(length);
    }
    // End tags carry no length, as the exporters write them.
    void End(uint32_t tag)
    {
        Word(tag | OZPODFormat::kEndTag);
        Word(0);
    }
    void Bytes(uint32_t tag, const void* data, size_t size)
    {
        Begin(tag, static_cast<uint32_t>(size));
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            mBytes.Append(p[i]);
        }
        End(tag);
    }
    void U32(uint32_t tag, uint32_t value)
    {
        Begin(tag, 4);
        Word(value);
        End(tag);
    }
    void I32(uint32_t tag, int32_t value)
    {
        uint32_t word = 0;
        // Copying the bits keeps negative values intact: -1 is written as FF FF FF FF.
        std::memcpy(&word, &value, sizeof(word));
        U32(tag, word);
    }
    void Words(uint32_t tag, const uint32_t* values, size_t count)
    {
        // The length is in bytes, so 3 words give 12.
        Begin(tag, static_cast<uint32_t>(count * 4));
        for (size_t i = 0; i < count; ++i) {
            Word(values[i]);
        }
        End(tag);
    }
    void Floats(uint32_t tag, const OZArray<float>& values)
    {
        // The floats are carried over as bit patterns, so Word can write them in file byte order
        // without converting their values.
        OZArray<uint32_t> words(static_cast<unsigned>(values.Size()));
        words.Resize(values.Size());
        if (!values.IsEmpty()) {
            std::memcpy(words.Data(), values.Data(), values.Size() * sizeof(float));
        }
        Words(tag, words.Data(), words.Size());
    }
    // The extra byte is the terminating zero, so an empty string still has a payload of 1 byte.
    void Text(uint32_t tag, const OZString& text) { Bytes(tag, text.c_str(), text.size() + 1); }

    // A data block: type, components, stride, then the data (or the offset).
    void DataBlock(uint32_t tag, uint32_t type, uint32_t count, uint32_t stride, const void* data, size_t size)
    {
        Begin(tag);
        U32(Tag::DataType, type);
        U32(Tag::DataComponents, count);
        U32(Tag::DataStride, stride);
        Bytes(Tag::Data, data, size);
        End(tag);
    }

private:
    OZArray<uint8_t>& mBytes;
};

// Writes one element of a mesh in either layout. Interleaved blocks keep the mesh's stride and
// refer to the shared buffer, while separate ones carry their own data.
void WriteElement(Output& out, uint32_t tag, const OZPODMesh& mesh, const OZPODVertexElement& element,
                  OZPODWriter::Layout layout)
{
    if (layout == OZPODWriter::Layout::Interleaved) {
        // The payload is just these 4 bytes, the element's offset inside a vertex, low byte first.
        uint8_t offset[4];
        for (int i = 0; i < 4; ++i) {
            offset[i] = static_cast<uint8_t>(element.mOffset >> (8 * i));
        }
        out.DataBlock(tag, element.mType, element.mCount, mesh.mStride, offset, sizeof(offset));
        return;
    }
    const uint32_t size = element.GetSize();
    OZArray<uint8_t> packed;
    for (uint32_t v = 0; v < mesh.mVertexCount; ++v) {
        // With a stride of 40, texture coordinates at offset 12 start at byte 52 for vertex 1 and
        // land at byte 8 of the packed array.
        const size_t at = static_cast<size_t>(v) * mesh.mStride + element.mOffset;
        for (uint32_t i = 0; i < size; ++i) {
            // Bytes past the end of the buffer become 0, so the packed array always holds
            // mVertexCount x size bytes.
            packed.Append(at + i < mesh.mInterleaved.Size() ? mesh.mInterleaved[at + i] : 0);
        }
    }
    // Packed values follow each other without gaps, so the element's own size is the stride.
    out.DataBlock(tag, element.mType, element.mCount, size, packed.Data(), packed.Size());
}

void WriteMesh(Output& out, const OZPODMesh& mesh, OZPODWriter::Layout layout)
{
    out.Begin(Tag::Mesh);
    out.U32(Tag::MeshVertexCount, mesh.mVertexCount);
    out.U32(Tag::MeshFaceCount, mesh.mFaceCount);
    out.U32(Tag::MeshUVChannelCount, mesh.mUVChannelCount);
    if (layout == OZPODWriter::Layout::Interleaved) {
        // Written ahead of the element blocks, whose offsets point into this data.
        out.Bytes(Tag::MeshInterleaved, mesh.mInterleaved.Data(), mesh.mInterleaved.Size());
    }
    OZArray<uint8_t> faces;
    for (uint16_t index : mesh.mIndices) {
        // Splitting each index by hand fixes the byte order: 258 becomes 02 01.
        faces.Append(static_cast<uint8_t>(index));
        faces.Append(static_cast<uint8_t>(index >> 8));
    }
    out.DataBlock(Tag::MeshFaces, OZPODDataType::UnsignedShort, 1, 2, faces.Data(), faces.Size());
    if (mesh.mPositions.IsPresent()) {
        WriteElement(out, Tag::MeshPositions, mesh, mesh.mPositions, layout);
    }
    // Every channel repeats the first: the engine keeps only that one.
    for (uint32_t i = 0; i < mesh.mUVChannelCount; ++i) {
        // A channel count of 3 gives three equal blocks, which keeps the blocks in step with the
        // count written above.
        WriteElement(out, Tag::MeshUVs, mesh, mesh.mUVs, layout);
    }
    if (mesh.mBoneIndices.IsPresent()) {
        WriteElement(out, Tag::MeshBoneIndices, mesh, mesh.mBoneIndices, layout);
    }
    if (mesh.mBoneWeights.IsPresent()) {
        WriteElement(out, Tag::MeshBoneWeights, mesh, mesh.mBoneWeights, layout);
    }
    if (!mesh.mBoneBatchBoneCounts.IsEmpty() || !mesh.mBoneBatches.IsEmpty()) {
        OZArray<uint32_t> batches;
        for (int32_t bone : mesh.mBoneBatches) {
            // The conversion keeps the 32 bits of each node index unchanged.
            batches.Append(static_cast<uint32_t>(bone));
        }
        out.Words(Tag::MeshBoneBatches, batches.Data(), batches.Size());
        out.Words(Tag::MeshBoneBatchBoneCounts, mesh.mBoneBatchBoneCounts.Data(), mesh.mBoneBatchBoneCounts.Size());
        out.Words(Tag::MeshBoneBatchOffsets, mesh.mBoneBatchOffsets.Data(), mesh.mBoneBatchOffsets.Size());
        out.U32(Tag::MeshBoneBatchBoneMax, mesh.mBoneBatchBoneMax);
        // The number of batches is taken from the counts array, which has one entry per batch.
        out.U32(Tag::MeshBoneBatchCount, static_cast<uint32_t>(mesh.mBoneBatchBoneCounts.Size()));
    }
    out.End(Tag::Mesh);
}

void WriteNode(Output& out, const OZPODNode& node)
{
    out.Begin(Tag::Node);
    // Mesh, material and parent use -1 for none, hence the signed writes.
    out.I32(Tag::NodeObject, node.mMeshIndex);
    out.Text(Tag::NodeName, node.mName);
    out.I32(Tag::NodeMaterial, node.mMaterialIndex);
    out.I32(Tag::NodeParent, node.mParentIndex);
    out.U32(Tag::NodeAnimFlags, node.mAnimFlags);
    out.Floats(Tag::NodeAnimPositions, node.mPositions);
    out.Floats(Tag::NodeAnimRotations, node.mRotations);
    out.Floats(Tag::NodeAnimScales, node.mScales);
    // Index blocks are left out when empty, which tells that frames lie one after another in the
    // values.
    if (!node.mPositionIndices.IsEmpty()) {
        out.Words(Tag::NodeAnimPositionIndices, node.mPositionIndices.Data(), node.mPositionIndices.Size());
    }
    if (!node.mRotationIndices.IsEmpty()) {
        out.Words(Tag::NodeAnimRotationIndices, node.mRotationIndices.Data(), node.mRotationIndices.Size());
    }
    if (!node.mScaleIndices.IsEmpty()) {
        out.Words(Tag::NodeAnimScaleIndices, node.mScaleIndices.Data(), node.mScaleIndices.Size());
    }
    out.End(Tag::Node);
}

} // namespace

OZArray<uint8_t> OZPODWriter::Write(const OZPODScene& scene, Layout layout)
{
    OZArray<uint8_t> bytes;
    Output out(bytes);
    // The version stands before the scene block, not inside it.
    out.Text(Tag::Version, OZPODFormat::kVersion);
    out.Begin(Tag::Scene);
    // Cameras and lights are not part of the scene records, so their counts are 0 and no such
    // blocks follow.
    out.U32(Tag::CameraCount, 0);
    out.U32(Tag::LightCount, 0);
    out.U32(Tag::MeshCount, static_cast<uint32_t>(scene.mMeshes.Size()));
    out.U32(Tag::NodeCount, static_cast<uint32_t>(scene.mNodes.Size()));
    out.U32(Tag::MeshNodeCount, scene.mMeshNodeCount);
    out.U32(Tag::TextureCount, static_cast<uint32_t>(scene.mTextures.Size()));
    out.U32(Tag::MaterialCount, static_cast<uint32_t>(scene.mMaterials.Size()));
    out.U32(Tag::FrameCount, scene.mFrameCount);
    out.U32(Tag::Flags, 0);
    for (const OZPODTexture& texture : scene.mTextures) {
        out.Begin(Tag::Texture);
        out.Text(Tag::TextureName, texture.mName);
        out.End(Tag::Texture);
    }
    for (const OZPODMaterial& material : scene.mMaterials) {
        out.Begin(Tag::Material);
        out.Text(Tag::MaterialName, material.mName);
        out.I32(Tag::MaterialDiffuseTexture, material.mDiffuseTexture);
        out.End(Tag::Material);
    }
    for (const OZPODMesh& mesh : scene.mMeshes) {
        WriteMesh(out, mesh, layout);
    }
    for (const OZPODNode& node : scene.mNodes) {
        WriteNode(out, node);
    }
    out.End(Tag::Scene);
    return bytes;
}
