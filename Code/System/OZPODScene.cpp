/*
 * Looks up values in a filled scene: component sizes, vertex positions, a node's values at a frame
 * and its mesh. A frame past the end gets the last one, and a bad node or mesh index gets null.
 */
#include "Code/System/OZPODScene.h"

#include <cstring>

uint32_t OZPODDataType::ComponentSize(uint32_t type)
{
    switch (type) {
    case Float:
    case Int:
    case Dec3N:
    case Fixed16_16:
    case UnsignedInt:
        return 4;
    case UnsignedShort:
    case Short:
    case ShortNorm:
    case UnsignedShortNorm:
        return 2;
    // These count single channels, so a colour of 4 components takes 4 bytes.
    case RGBA:
    case ARGB:
    case D3DColour:
    case UByte4:
    case ABGR:
    case UnsignedByte:
    case Byte:
    case ByteNorm:
    case UnsignedByteNorm:
        return 1;
    default:
        return 0;
    }
}

void OZPODMesh::GetPosition(uint32_t i, float out[3]) const
{
    // A byte copy works whatever alignment the stride and offset leave.
    std::memcpy(out, GetVertex(i) + mPositions.mOffset, 3 * sizeof(float));
}

const float* OZPODNode::FrameValue(const OZArray<float>& values, const OZArray<uint32_t>& indices, uint32_t frame,
                                   uint32_t size)
{
    if (!indices.IsEmpty()) {
        const size_t at = frame < indices.Size() ? frame : indices.Size() - 1;
        // Each entry is already an offset in floats, so it is not multiplied by size.
        return values.Data() + indices[at];
    }
    const size_t frames = values.Size() / size;
    if (frames == 0) {
        return nullptr;
    }
    // Six floats of size 3 make 2 frames: frame 5 becomes frame 1, at float 3.
    const size_t at = frame < frames ? frame : frames - 1;
    return values.Data() + at * size;
}

const OZPODMesh* OZPODScene::GetNodeMesh(int node) const
{
    if (node < 0 || static_cast<size_t>(node) >= mNodes.Size()) {
        return nullptr;
    }
    const int32_t mesh = mNodes[static_cast<size_t>(node)].mMeshIndex;
    return mesh >= 0 && static_cast<size_t>(mesh) < mMeshes.Size() ? &mMeshes[static_cast<size_t>(mesh)] : nullptr;
}

void OZPODScene::Clear()
{
    mFrameCount = 0;
    mMeshNodeCount = 0;
    mNodes.Clear();
    mMeshes.Clear();
    mMaterials.Clear();
    mTextures.Clear();
}
