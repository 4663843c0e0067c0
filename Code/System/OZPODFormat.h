#pragma once

// The POD scene format as publicly described: a file is a run of blocks, each a
// start tag (a 32-bit block identifier and a 32-bit data length, little-endian),
// that many bytes of data, any nested blocks, and an end tag carrying the same
// identifier with the top bit set. Blocks that only hold other blocks have length
// 0. For the reader and the writer of the POD files only.

#include <cstdint>

namespace OZPODFormat {

/// The top bit of an end tag.
constexpr uint32_t kEndTag = 0x80000000u;
/// The version block's identifier as a file of the other byte order shows it.
constexpr uint32_t kSwappedVersionTag = 0xE8030000u;
/// The text of the version block, terminated by a zero byte.
constexpr const char* kVersion = "AB.POD.2.0";
/// Scene flag: positions and other values are 16.16 fixed point.
constexpr uint32_t kFixedPointFlag = 0x1u;

/// Block identifiers of the subset the engine reads and writes.
namespace Tag {
enum : uint32_t {
    Version = 1000,
    Scene = 1001,
    ExportOptions = 1002,
    History = 1003,

    ClearColour = 2000,
    AmbientColour = 2001,
    CameraCount = 2002,
    LightCount = 2003,
    MeshCount = 2004,
    NodeCount = 2005,
    MeshNodeCount = 2006,
    TextureCount = 2007,
    MaterialCount = 2008,
    FrameCount = 2009,
    Camera = 2010,
    Light = 2011,
    Mesh = 2012,
    Node = 2013,
    Texture = 2014,
    Material = 2015,
    Flags = 2016,

    MaterialName = 3000,
    MaterialDiffuseTexture = 3001,

    TextureName = 4000,

    NodeObject = 5000,
    NodeName = 5001,
    NodeMaterial = 5002,
    NodeParent = 5003,
    NodePosition = 5004,
    NodeRotation = 5005,
    NodeScale = 5006,
    NodeAnimPositions = 5007,
    NodeAnimRotations = 5008,
    NodeAnimScales = 5009,
    NodeAnimFlags = 5012,
    NodeAnimPositionIndices = 5013,
    NodeAnimRotationIndices = 5014,
    NodeAnimScaleIndices = 5015,

    MeshVertexCount = 6000,
    MeshFaceCount = 6001,
    MeshUVChannelCount = 6002,
    MeshFaces = 6003,
    MeshStripLengths = 6004,
    MeshStripCount = 6005,
    MeshPositions = 6006,
    MeshNormals = 6007,
    MeshTangents = 6008,
    MeshBinormals = 6009,
    MeshUVs = 6010,
    MeshColours = 6011,
    MeshBoneIndices = 6012,
    MeshBoneWeights = 6013,
    MeshInterleaved = 6014,
    MeshBoneBatches = 6015,
    MeshBoneBatchBoneCounts = 6016,
    MeshBoneBatchOffsets = 6017,
    MeshBoneBatchBoneMax = 6018,
    MeshBoneBatchCount = 6019,

    DataType = 9000,
    DataComponents = 9001,
    DataStride = 9002,
    Data = 9003,
};
} // namespace Tag

/// Node animation flags: which values hold one entry per frame.
namespace AnimFlag {
enum : uint32_t { Position = 0x1u, Rotation = 0x2u, Scale = 0x4u, Matrix = 0x8u };
} // namespace AnimFlag

} // namespace OZPODFormat
