/*
 * Turns the bytes of a POD file into a checked OZPODScene, or logs the reason and leaves the scene
 * empty. The bytes are first split into a tree of blocks whose data stays in the caller's buffer;
 * the scene block is then read in two passes, the counts before the nodes, meshes, materials and
 * textures. A mesh gathers its raw blocks first and is then assembled into one interleaved vertex
 * array with 16-bit indices. References between the lists are checked last, when the lists are
 * complete. A step that fails records a message and returns false, which ends the read.
 */
#include "Code/System/OZPODReader.h"

#include "Code/Core/OZLog.h"
#include "Code/System/OZPODFormat.h"
#include "Code/System/OZPODScene.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace Tag = OZPODFormat::Tag;
namespace AnimFlag = OZPODFormat::AnimFlag;

// One block of the file: where its data lies and which blocks it holds.
struct Block {
    uint32_t mId = 0;
    // Byte offset of the start tag (for messages) and of the data.
    size_t mTagAt = 0;
    // The data starts 8 bytes after the start tag and nested blocks start after the data, so a
    // block can have both. ParseBlocks has checked that mData + mLength lies inside the file,
    // which lets the readers below go without bounds checks of their own.
    size_t mData = 0;
    uint32_t mLength = 0;
    // Positions in Reader::mBlocks, -1 for none. They are numbers and not pointers because the
    // vector still grows while the links are made, and growing may move its blocks.
    int mFirstChild = -1;
    int mNextSibling = -1;
};

// A block of vertex or index data: the type, the components, the stride and
// either the data itself or, in an interleaved mesh, an offset into a vertex.
struct DataBlock {
    // Tells a block the file left out from one that is there with 0 components. For vertex
    // elements BuildMesh takes both as "not used".
    bool mPresent = false;
    size_t mTagAt = 0;
    uint32_t mType = OZPODDataType::None;
    uint32_t mCount = 0;
    uint32_t mStride = 0;
    // Points into Reader::mBlocks, so it holds only while that vector is left unchanged. It stays
    // null when the block has no Data child, which must be checked before use.
    const Block* mpData = nullptr;
};

// The raw blocks of one mesh, checked and copied into the record at the end.
struct MeshBlocks {
    // The counts stay 0 when the file leaves their blocks out.
    uint32_t mVertexCount = 0;
    uint32_t mFaceCount = 0;
    uint32_t mUVChannelCount = 0;
    uint32_t mStripCount = 0;
    DataBlock mFaces;
    DataBlock mPositions;
    // One entry per texture-coordinate channel, in file order. All of them are counted against
    // mUVChannelCount, but only the first is kept in the mesh.
    OZArray<DataBlock> mUVs;
    DataBlock mBoneIndices;
    DataBlock mBoneWeights;
    // Non-null decides the layout of the whole mesh: the elements' data blocks then hold a 4-byte
    // offset into a vertex instead of the values themselves.
    const Block* mpInterleaved = nullptr;
    // A count of 0 in the file differs from a missing count, for which CheckBoneBatches falls back
    // to the length of the bone-count list.
    bool mHasBoneBatchCount = false;
    uint32_t mBoneBatchCount = 0;
};

// Built byte by byte, so it works at any address and on a host of either byte order. A text of odd
// length can leave the following tags off a 4-byte boundary. The bytes E8 03 00 00 give 1000.
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

const float kDefaultPosition[3] = {0.0f, 0.0f, 0.0f};
// The identity quaternion, with w as the last value.
const float kDefaultRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Three factors of 1, then the stretch rotation as an identity quaternion. CheckChannel also takes
// the last four alone to complete a scale of three values.
const float kDefaultScale[7] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Reads one file and is then done: the counts, mCounted and mError are not reset, so a second Run
// on the same object would mix two files.
class Reader {
public:
    // Keeps the pointer without copying, so the bytes must stay in place until Run has returned.
    Reader(const uint8_t* data, size_t size) : mpBytes(data), mSize(size) {}

    // The blocks must be split before anything is looked up, and CheckScene needs the filled lists
    // of ReadScene. On failure the scene may be partly filled; Read clears it.
    bool Run(OZPODScene& scene)
    {
        if (!ParseBlocks()) {
            return false;
        }
        const Block* version = nullptr;
        const Block* sceneBlock = nullptr;
        for (int c = mBlocks[0].mFirstChild; c != -1; c = mBlocks[static_cast<size_t>(c)].mNextSibling) {
            const Block& block = mBlocks[static_cast<size_t>(c)];
            // The first version block counts and later ones are passed over, while a second scene
            // block is an error, since its nodes and meshes would have to be merged with the
            // first.
            if (block.mId == Tag::Version && version == nullptr) {
                version = &block;
            } else if (block.mId == Tag::Scene) {
                if (sceneBlock != nullptr) {
                    return Fail("a second scene block at byte %zu", block.mTagAt);
                }
                sceneBlock = &block;
            }
        }
        if (version == nullptr) {
            return Fail("no version block");
        }
        const OZString text = ReadString(*version);
        // The version is compared before the missing scene is reported, so a file of another
        // version gets the message about its version.
        if (text != OZPODFormat::kVersion) {
            return Fail("version \"%.32s\", not \"%s\"", text.c_str(), OZPODFormat::kVersion);
        }
        if (sceneBlock == nullptr) {
            return Fail("no scene block");
        }
        return ReadScene(*sceneBlock, scene) && CheckScene(scene);
    }

    const std::string& GetError() const { return mError; }

private:
    // Returns false so that a caller can write "return Fail(...)". The format attribute counts the
    // hidden this pointer as argument 1, hence 2 and 3. Messages are cut at 255 characters.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // The first message is kept, as it names the actual cause; a later failure can't replace
        // it.
        if (mError.empty()) {
            char line[256];
            va_list args;
            va_start(args, format);
            vsnprintf(line, sizeof(line), format, args);
            va_end(args);
            mError = line;
        }
        return false;
    }

    // Splits the bytes into blocks without recursion: block 0 stands for the file
    // and holds the top-level blocks.
    bool ParseBlocks()
    {
        mBlocks.clear();
        mBlocks.push_back(Block());
        // Two stacks of equal height, pushed and popped together: the blocks now open, and for
        // each the last child linked so far. The bottom entry is the file itself and is never
        // popped, so a height of 1 means no block is open.
        std::vector<size_t> open{0};
        std::vector<int> lastChild{-1};
        size_t pos = 0;
        while (pos < mSize) {
            // Every tag takes 8 bytes. This check also keeps the subtraction of 8 in the length
            // check below from wrapping round.
            if (mSize - pos < 8) {
                return Fail("%zu stray bytes at byte %zu", mSize - pos, pos);
            }
            const uint32_t word = Read32(mpBytes + pos);
            const uint32_t length = Read32(mpBytes + pos + 4);
            // Must come before the end-tag test: the swapped identifier has its top bit set and
            // would otherwise be reported as an end tag that closes no block.
            if (pos == 0 && word == OZPODFormat::kSwappedVersionTag) {
                return Fail("the file is in the other byte order");
            }
            if ((word & OZPODFormat::kEndTag) != 0) {
                const uint32_t id = word & ~OZPODFormat::kEndTag;
                if (open.size() == 1) {
                    return Fail("end tag %u at byte %zu closes no block", id, pos);
                }
                // An end tag must match the innermost open block, so blocks nest properly and
                // can't overlap.
                const Block& current = mBlocks[open.back()];
                if (current.mId != id) {
                    return Fail("block %u at byte %zu ends with the tag of block %u", current.mId, current.mTagAt, id);
                }
                open.pop_back();
                lastChild.pop_back();
                // An end tag carries no data; its length field is skipped unread.
                pos += 8;
                continue;
            }
            // Compared against what remains rather than as pos + 8 + length, which could overflow
            // where size_t has 32 bits. With 100 bytes, a tag at byte 80 may claim at most 12.
            if (length > mSize - pos - 8) {
                return Fail("block %u at byte %zu claims %u bytes, %zu remain", word, pos, length, mSize - pos - 8);
            }
            // The height includes the file's own entry, so exactly kMaxDepth blocks may be open at
            // once and the next start tag fails.
            if (static_cast<int>(open.size()) > OZPODReader::kMaxDepth) {
                return Fail("blocks nest deeper than %d at byte %zu", OZPODReader::kMaxDepth, pos);
            }
            Block block;
            block.mId = word;
            block.mTagAt = pos;
            block.mData = pos + 8;
            block.mLength = length;
            const int index = static_cast<int>(mBlocks.size());
            mBlocks.push_back(block);
            // The first child hangs on its parent, later ones on the child before them. This keeps
            // the file's order, which matters because nodes, meshes, materials and textures are
            // referred to by their place in it.
            if (lastChild.back() == -1) {
                mBlocks[open.back()].mFirstChild = index;
            } else {
                mBlocks[static_cast<size_t>(lastChild.back())].mNextSibling = index;
            }
            lastChild.back() = index;
            open.push_back(static_cast<size_t>(index));
            lastChild.push_back(-1);
            // Steps over the data only, not to the end of the block: what follows is either a
            // nested block's start tag or this block's end tag. A block at byte 0 with 11 bytes of
            // data puts the next tag at byte 19.
            pos += 8 + static_cast<size_t>(length);
        }
        // The bytes ran out with blocks still open. The innermost one is named, which is where a
        // truncated file broke off.
        if (open.size() > 1) {
            const Block& current = mBlocks[open.back()];
            return Fail("block %u at byte %zu has no end tag", current.mId, current.mTagAt);
        }
        return true;
    }

    // Visits the direct children in file order and can't be stopped early. Visitors that may fail
    // therefore keep an ok flag outside and do nothing once it is false. Nothing may be added to
    // mBlocks during a visit, since the visitor holds a reference into it.
    template <typename F> void ForEachChild(const Block& block, F visit) const
    {
        for (int c = block.mFirstChild; c != -1; c = mBlocks[static_cast<size_t>(c)].mNextSibling) {
            visit(mBlocks[static_cast<size_t>(c)]);
        }
    }

    // The length must be exactly 4. On failure the output keeps its former value.
    bool ReadU32(const Block& block, uint32_t& out)
    {
        if (block.mLength != 4) {
            return Fail("block %u at byte %zu holds %u bytes, not 4", block.mId, block.mTagAt, block.mLength);
        }
        out = Read32(mpBytes + block.mData);
        return true;
    }

    bool ReadI32(const Block& block, int32_t& out)
    {
        uint32_t value = 0;
        if (!ReadU32(block, value)) {
            return false;
        }
        // Copies the bits, so 0xFFFFFFFF becomes -1, the value by which nodes and materials say
        // "none".
        std::memcpy(&out, &value, sizeof(out));
        return true;
    }

    // Text up to the first zero byte, or the whole block.
    OZString ReadString(const Block& block) const
    {
        const char* text = reinterpret_cast<const char*>(mpBytes + block.mData);
        const void* zero = std::memchr(text, 0, block.mLength);
        const size_t length =
            zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text) : block.mLength;
        return OZString(text, length);
    }

    // An empty block is accepted and gives an empty array. The array can't grow beyond the block's
    // length, which is already known to lie inside the file.
    bool ReadWords(const Block& block, OZArray<uint32_t>& out)
    {
        if (block.mLength % 4 != 0) {
            return Fail("block %u at byte %zu holds %u bytes, not whole 32-bit values", block.mId, block.mTagAt,
                        block.mLength);
        }
        out.Resize(block.mLength / 4);
        for (size_t i = 0; i < out.Size(); ++i) {
            out[i] = Read32(mpBytes + block.mData + 4 * i);
        }
        return true;
    }

    bool ReadFloats(const Block& block, OZArray<float>& out)
    {
        // Goes through 32-bit words so that the byte order is settled first; the bits are then
        // copied unchanged into the floats.
        OZArray<uint32_t> words;
        if (!ReadWords(block, words)) {
            return false;
        }
        out.Resize(words.Size());
        // An empty array may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (!words.IsEmpty()) {
            std::memcpy(out.Data(), words.Data(), words.Size() * sizeof(float));
        }
        return true;
    }

    bool ReadData(const Block& block, DataBlock& out)
    {
        // Starts from a fresh record, so when a mesh repeats a block, nothing of the earlier one
        // is left in the later.
        out = DataBlock();
        out.mPresent = true;
        out.mTagAt = block.mTagAt;
        bool ok = true;
        ForEachChild(block, [&](const Block& child) {
            switch (child.mId) {
            case Tag::DataType:
                ok = ok && ReadU32(child, out.mType);
                break;
            case Tag::DataComponents:
                ok = ok && ReadU32(child, out.mCount);
                break;
            case Tag::DataStride:
                ok = ok && ReadU32(child, out.mStride);
                break;
            case Tag::Data:
                // Keeps the block and not a copy of its bytes. What they mean, values or an
                // offset, is known only once the whole mesh has been seen, because the interleaved
                // block may come later.
                out.mpData = &child;
                break;
            default:
                break;
            }
        });
        return ok;
    }

    bool ReadScene(const Block& block, OZPODScene& scene)
    {
        // Counts first: the frame count shapes the nodes' animation, wherever it stands.
        bool ok = true;
        ForEachChild(block, [&](const Block& child) {
            uint32_t* count = nullptr;
            switch (child.mId) {
            case Tag::MeshCount:
                count = &mMeshCount;
                break;
            case Tag::NodeCount:
                count = &mNodeCount;
                break;
            case Tag::MeshNodeCount:
                count = &mMeshNodeCount;
                break;
            case Tag::TextureCount:
                count = &mTextureCount;
                break;
            case Tag::MaterialCount:
                count = &mMaterialCount;
                break;
            case Tag::FrameCount:
                count = &scene.mFrameCount;
                break;
            case Tag::Flags:
                count = &mFlags;
                break;
            default:
                return;
            }
            // Notes that the file states this count, so that CheckScene can tell a stated 0 from a
            // missing one. Tags without a count have already left through the default case.
            mCounted.push_back(child.mId);
            ok = ok && ReadU32(child, *count);
        });
        if (!ok) {
            return false;
        }
        // Refused before any node or mesh is read, since ReadFloats would take 16.16 numbers for
        // float bits and give nonsense values.
        if ((mFlags & OZPODFormat::kFixedPointFlag) != 0) {
            return Fail("fixed-point data is not read");
        }
        ForEachChild(block, [&](const Block& child) {
            if (!ok) {
                return;
            }
            switch (child.mId) {
            case Tag::Node:
                scene.mNodes.Append(OZPODNode());
                // The record is appended first and filled in place. Its number is passed along for
                // the messages only; it is the same number by which other nodes and bone batches
                // refer to it.
                ok = ReadNode(child, scene.mNodes.Size() - 1, scene.mFrameCount, scene.mNodes.Back());
                break;
            case Tag::Mesh:
                scene.mMeshes.Append(OZPODMesh());
                ok = ReadMesh(child, scene.mMeshes.Size() - 1, scene.mMeshes.Back());
                break;
            case Tag::Material:
                scene.mMaterials.Append(OZPODMaterial());
                ok = ReadMaterial(child, scene.mMaterials.Back());
                break;
            case Tag::Texture:
                scene.mTextures.Append(OZPODTexture());
                ForEachChild(child, [&](const Block& item) {
                    if (item.mId == Tag::TextureName) {
                        scene.mTextures.Back().mName = ReadString(item);
                    }
                });
                break;
            default:
                break;
            }
        });
        return ok;
    }

    // A short linear search is enough, as the list holds just the count tags met in the scene
    // block.
    bool HasCount(uint32_t tag) const
    {
        for (uint32_t counted : mCounted) {
            if (counted == tag) {
                return true;
            }
        }
        return false;
    }

    // One animated value of a node: checks that every frame lies inside the values.
    bool CheckChannel(const char* what, size_t node, bool animated, uint32_t frameCount, uint32_t size,
                      const float* defaults, OZArray<float>& values, OZArray<uint32_t>& indices)
    {
        // A value the file leaves out becomes one default entry: 3 numbers for a position, 4 for a
        // rotation, 7 for a scale. Indices without values have nothing to point at and are
        // dropped.
        if (values.IsEmpty()) {
            values.Resize(size);
            std::memcpy(values.Data(), defaults, size * sizeof(float));
            indices.Clear();
            return true;
        }
        if (!animated) {
            indices.Clear();
            // Old exporters wrote the scale without its stretch rotation.
            if (size == 7 && values.Size() == 3) {
                for (size_t i = 3; i < 7; ++i) {
                    values.Append(defaults[i]);
                }
            }
            if (values.Size() < size) {
                return Fail("node %zu has %zu %s values, not %u", node, values.Size(), what, size);
            }
            // Keeps the first entry only: a position that is not animated but holds 30 numbers is
            // cut to its first 3.
            values.Resize(size);
            return true;
        }
        // A scene without a frame count still has one pose, so at least one entry is asked for.
        const uint64_t frames = frameCount == 0 ? 1 : frameCount;
        if (!indices.IsEmpty()) {
            if (indices.Size() < frames) {
                return Fail("node %zu has %zu %s frame indices for %llu frames", node, indices.Size(), what,
                            static_cast<unsigned long long>(frames));
            }
            for (size_t i = 0; i < indices.Size(); ++i) {
                // An index counts single floats, not entries. With 6 position values, index 3 is
                // the second entry (3 + 3 = 6 fits), while 4 would run past the end. The sum is
                // made in 64 bits so that a huge index can't wrap round and pass. Indices beyond
                // the frame count are checked as well.
                if (static_cast<uint64_t>(indices[i]) + size > values.Size()) {
                    return Fail("node %zu: %s frame %zu starts at %u, beyond its %zu values", node, what, i, indices[i],
                                values.Size());
                }
            }
            return true;
        }
        // Without indices the entries lie one after another, one per frame: 10 frames of rotation
        // need 40 values. Surplus values are kept.
        if (values.Size() < frames * size) {
            return Fail("node %zu has %zu %s values for %llu frames", node, values.Size(), what,
                        static_cast<unsigned long long>(frames));
        }
        return true;
    }

    bool ReadNode(const Block& block, size_t index, uint32_t frameCount, OZPODNode& node)
    {
        bool ok = true;
        // The single-frame values wait here because the blocks may come in any order; whether they
        // are needed is known only after all children have been seen.
        OZArray<float> position;
        OZArray<float> rotation;
        OZArray<float> scale;
        ForEachChild(block, [&](const Block& child) {
            if (!ok) {
                return;
            }
            switch (child.mId) {
            case Tag::NodeObject:
                ok = ReadI32(child, node.mMeshIndex);
                break;
            case Tag::NodeName:
                node.mName = ReadString(child);
                break;
            case Tag::NodeMaterial:
                ok = ReadI32(child, node.mMaterialIndex);
                break;
            case Tag::NodeParent:
                ok = ReadI32(child, node.mParentIndex);
                break;
            case Tag::NodePosition:
                ok = ReadFloats(child, position);
                break;
            case Tag::NodeRotation:
                ok = ReadFloats(child, rotation);
                break;
            case Tag::NodeScale:
                ok = ReadFloats(child, scale);
                break;
            case Tag::NodeAnimPositions:
                ok = ReadFloats(child, node.mPositions);
                break;
            case Tag::NodeAnimRotations:
                ok = ReadFloats(child, node.mRotations);
                break;
            case Tag::NodeAnimScales:
                ok = ReadFloats(child, node.mScales);
                break;
            case Tag::NodeAnimFlags:
                ok = ReadU32(child, node.mAnimFlags);
                break;
            case Tag::NodeAnimPositionIndices:
                ok = ReadWords(child, node.mPositionIndices);
                break;
            case Tag::NodeAnimRotationIndices:
                ok = ReadWords(child, node.mRotationIndices);
                break;
            case Tag::NodeAnimScaleIndices:
                ok = ReadWords(child, node.mScaleIndices);
                break;
            default:
                break;
            }
        });
        if (!ok) {
            return false;
        }
        // Files of older exporters carry the single-frame blocks instead.
        if (node.mPositions.IsEmpty()) {
            node.mPositions = position;
        }
        if (node.mRotations.IsEmpty()) {
            node.mRotations = rotation;
        }
        if (node.mScales.IsEmpty()) {
            node.mScales = scale;
        }
        const uint32_t flags = node.mAnimFlags;
        // Runs after the fallback above, so single-frame values pass the same checks and get the
        // same defaults as the others.
        return CheckChannel("position", index, (flags & AnimFlag::Position) != 0, frameCount, 3, kDefaultPosition,
                            node.mPositions, node.mPositionIndices) &&
               CheckChannel("rotation", index, (flags & AnimFlag::Rotation) != 0, frameCount, 4, kDefaultRotation,
                            node.mRotations, node.mRotationIndices) &&
               CheckChannel("scale", index, (flags & AnimFlag::Scale) != 0, frameCount, 7, kDefaultScale, node.mScales,
                            node.mScaleIndices);
    }

    bool ReadMaterial(const Block& block, OZPODMaterial& material)
    {
        bool ok = true;
        ForEachChild(block, [&](const Block& child) {
            if (child.mId == Tag::MaterialName) {
                material.mName = ReadString(child);
            } else if (child.mId == Tag::MaterialDiffuseTexture) {
                // The index is taken as it stands: textures may follow the material in the file,
                // so only CheckScene can compare it with their number.
                ok = ok && ReadI32(child, material.mDiffuseTexture);
            }
        });
        return ok;
    }

    bool ReadMesh(const Block& block, size_t index, OZPODMesh& mesh)
    {
        // Collects first and builds afterwards, because the vertex count, the interleaved block
        // and the elements may stand in any order and depend on each other.
        MeshBlocks raw;
        OZArray<uint32_t> batches;
        bool ok = true;
        ForEachChild(block, [&](const Block& child) {
            if (!ok) {
                return;
            }
            switch (child.mId) {
            case Tag::MeshVertexCount:
                ok = ReadU32(child, raw.mVertexCount);
                break;
            case Tag::MeshFaceCount:
                ok = ReadU32(child, raw.mFaceCount);
                break;
            case Tag::MeshUVChannelCount:
                ok = ReadU32(child, raw.mUVChannelCount);
                break;
            case Tag::MeshStripCount:
                ok = ReadU32(child, raw.mStripCount);
                break;
            case Tag::MeshFaces:
                ok = ReadData(child, raw.mFaces);
                break;
            case Tag::MeshPositions:
                ok = ReadData(child, raw.mPositions);
                break;
            case Tag::MeshUVs:
                // Each texture-coordinate block opens a new channel, whereas a repeat of another
                // element replaces the earlier one.
                raw.mUVs.Append(DataBlock());
                ok = ReadData(child, raw.mUVs.Back());
                break;
            case Tag::MeshBoneIndices:
                ok = ReadData(child, raw.mBoneIndices);
                break;
            case Tag::MeshBoneWeights:
                ok = ReadData(child, raw.mBoneWeights);
                break;
            case Tag::MeshInterleaved:
                raw.mpInterleaved = &child;
                break;
            case Tag::MeshBoneBatches:
                ok = ReadWords(child, batches);
                break;
            case Tag::MeshBoneBatchBoneCounts:
                ok = ReadWords(child, mesh.mBoneBatchBoneCounts);
                break;
            case Tag::MeshBoneBatchOffsets:
                ok = ReadWords(child, mesh.mBoneBatchOffsets);
                break;
            case Tag::MeshBoneBatchBoneMax:
                ok = ReadU32(child, mesh.mBoneBatchBoneMax);
                break;
            case Tag::MeshBoneBatchCount:
                raw.mHasBoneBatchCount = true;
                ok = ReadU32(child, raw.mBoneBatchCount);
                break;
            default:
                break;
            }
        });
        if (!ok) {
            return false;
        }
        // Bone numbers are signed in the record but read as plain words, so their bits are copied
        // over one by one. A negative one is refused in CheckScene if a batch uses it.
        mesh.mBoneBatches.Resize(batches.Size());
        for (size_t i = 0; i < batches.Size(); ++i) {
            std::memcpy(&mesh.mBoneBatches[i], &batches[i], sizeof(int32_t));
        }
        return BuildMesh(index, raw, mesh);
    }

    // Checks one element's description and returns where it lies in a vertex of
    // the given stride (interleaved) or in its own array (not interleaved).
    bool CheckElement(size_t mesh, const char* what, const DataBlock& data, bool interleaved, uint32_t stride,
                      uint32_t vertexCount, uint32_t& offset)
    {
        const uint32_t component = OZPODDataType::ComponentSize(data.mType);
        // A size of 0 marks a type that has no known size; nothing after this line could be
        // measured with it.
        if (component == 0) {
            return Fail("mesh %zu: %s of unknown type %u", mesh, what, data.mType);
        }
        // The cap keeps an element small, so the 32-bit sums that lay out the vertices in
        // BuildMesh can't overflow.
        if (data.mCount > 16) {
            return Fail("mesh %zu: %s of %u components", mesh, what, data.mCount);
        }
        if (data.mpData == nullptr) {
            return Fail("mesh %zu: %s without data", mesh, what);
        }
        const uint64_t size = static_cast<uint64_t>(data.mCount) * component;
        if (interleaved) {
            if (data.mpData->mLength != 4) {
                return Fail("mesh %zu: the %s offset holds %u bytes, not 4", mesh, what, data.mpData->mLength);
            }
            offset = Read32(mpBytes + data.mpData->mData);
            // All elements of an interleaved mesh must agree on one stride, since one vertex array
            // with one stride is stored for the mesh.
            if (data.mStride != stride) {
                return Fail("mesh %zu: %s stride %u differs from the vertex stride %u", mesh, what, data.mStride,
                            stride);
            }
            // Two floats at offset 24 just fit a stride of 32 (24 + 8). The 64-bit size makes the
            // sum 64 bits wide, so a huge offset can't wrap round.
            if (offset + size > stride) {
                return Fail("mesh %zu: %s at offset %u (%llu bytes) lies beyond the stride %u", mesh, what, offset,
                            static_cast<unsigned long long>(size), stride);
            }
            return true;
        }
        offset = 0;
        // A stride shorter than the element would make neighbouring vertices overlap. A stride of
        // 0 is refused here too, for any element with components.
        if (data.mStride < size) {
            return Fail("mesh %zu: %s stride %u is shorter than its %llu bytes", mesh, what, data.mStride,
                        static_cast<unsigned long long>(size));
        }
        if (vertexCount > 0) {
            // The last vertex needs only its own bytes and not a full stride: 3 vertices of 12
            // bytes at stride 16 need 2 * 16 + 12 = 44. The test for 0 vertices above keeps
            // vertexCount - 1 from wrapping round.
            const uint64_t needed = static_cast<uint64_t>(vertexCount - 1) * data.mStride + size;
            if (needed > data.mpData->mLength) {
                return Fail("mesh %zu: %s needs %llu bytes, its data holds %u", mesh, what,
                            static_cast<unsigned long long>(needed), data.mpData->mLength);
            }
        }
        return true;
    }

    bool BuildMesh(size_t index, const MeshBlocks& raw, OZPODMesh& mesh)
    {
        mesh.mVertexCount = raw.mVertexCount;
        mesh.mFaceCount = raw.mFaceCount;
        mesh.mUVChannelCount = raw.mUVChannelCount;
        // ReadFaces relies on this limit when it narrows the indices to 16 bits.
        if (raw.mVertexCount > OZPODReader::kMaxVertices) {
            return Fail("mesh %zu has %u vertices, more than 16-bit indices reach", index, raw.mVertexCount);
        }
        // The indices are read as separate triangles, three per face, so strips would come out as
        // wrong faces.
        if (raw.mStripCount != 0) {
            return Fail("mesh %zu is made of triangle strips, which are not read", index);
        }
        if (raw.mUVs.Size() != raw.mUVChannelCount) {
            return Fail("mesh %zu names %u texture-coordinate channels and holds %zu", index, raw.mUVChannelCount,
                        raw.mUVs.Size());
        }

        // The elements the engine keeps, each with its block, its record and its kind.
        struct Element {
            const char* what;
            const DataBlock* data;
            OZPODVertexElement* record;
        };
        // Gathers the elements in use, so that the checks and both layouts below are written once.
        // The order here is also their order inside a vertex when separate arrays are merged.
        std::vector<Element> elements;
        // A block with 0 components counts as left out. Only a mesh without vertices may do
        // without positions.
        if (raw.mPositions.mPresent && raw.mPositions.mCount != 0) {
            if (raw.mPositions.mType != OZPODDataType::Float || raw.mPositions.mCount != 3) {
                return Fail("mesh %zu: positions of type %u with %u components, not three floats", index,
                            raw.mPositions.mType, raw.mPositions.mCount);
            }
            elements.push_back({"positions", &raw.mPositions, &mesh.mPositions});
        } else if (raw.mVertexCount > 0) {
            return Fail("mesh %zu has %u vertices and no positions", index, raw.mVertexCount);
        }
        if (!raw.mUVs.IsEmpty() && raw.mUVs[0].mCount != 0) {
            // A third component is allowed and kept in the record's count.
            if (raw.mUVs[0].mType != OZPODDataType::Float || raw.mUVs[0].mCount < 2) {
                return Fail("mesh %zu: texture coordinates of type %u with %u components, not two floats", index,
                            raw.mUVs[0].mType, raw.mUVs[0].mCount);
            }
            elements.push_back({"texture coordinates", &raw.mUVs[0], &mesh.mUVs});
        }
        if (raw.mBoneIndices.mPresent && raw.mBoneIndices.mCount != 0) {
            const uint32_t type = raw.mBoneIndices.mType;
            // CheckBoneIndices reads whole unsigned numbers of 1, 2 or 4 bytes, so other types,
            // such as floats, must not get through.
            if (type != OZPODDataType::UnsignedByte && type != OZPODDataType::UByte4 &&
                type != OZPODDataType::UnsignedShort && type != OZPODDataType::UnsignedInt) {
                return Fail("mesh %zu: bone indices of type %u", index, type);
            }
            elements.push_back({"bone indices", &raw.mBoneIndices, &mesh.mBoneIndices});
        }
        if (raw.mBoneWeights.mPresent && raw.mBoneWeights.mCount != 0) {
            elements.push_back({"bone weights", &raw.mBoneWeights, &mesh.mBoneWeights});
        }

        const bool interleaved = raw.mpInterleaved != nullptr;
        // The positions set the vertex stride that the other elements are compared with. It has no
        // say when the arrays are separate, where each has its own.
        const uint32_t stride = raw.mPositions.mStride;
        for (const Element& element : elements) {
            uint32_t offset = 0;
            // This must pass for every element before any vertex is copied: the copies below do no
            // bounds checks and rely on it.
            if (!CheckElement(index, element.what, *element.data, interleaved, stride, raw.mVertexCount, offset)) {
                return false;
            }
            element.record->mType = element.data->mType;
            element.record->mCount = element.data->mCount;
            element.record->mOffset = offset;
        }

        if (interleaved) {
            const uint64_t bytes = static_cast<uint64_t>(raw.mVertexCount) * stride;
            // Checked before the array is sized, so a false vertex count can't ask for more memory
            // than the file has bytes.
            if (bytes > raw.mpInterleaved->mLength) {
                return Fail("mesh %zu: %u vertices of %u bytes need %llu bytes, the vertex data holds %u", index,
                            raw.mVertexCount, stride, static_cast<unsigned long long>(bytes),
                            raw.mpInterleaved->mLength);
            }
            // The vertices are copied whole, with whatever other elements lie in them, so the
            // offsets from the file stay valid. Bytes after the last vertex are dropped.
            mesh.mStride = raw.mVertexCount > 0 ? stride : 0;
            mesh.mInterleaved.Resize(static_cast<size_t>(bytes));
            if (bytes > 0) {
                std::memcpy(mesh.mInterleaved.Data(), mpBytes + raw.mpInterleaved->mData, static_cast<size_t>(bytes));
            }
        } else {
            // Separate arrays: laid out one after another in each vertex, 4-byte aligned.
            uint32_t next = 0;
            for (const Element& element : elements) {
                element.record->mOffset = next;
                // Rounds up to the next multiple of 4: 12 stays 12, and 6 becomes 8.
                next += (element.record->GetSize() + 3u) & ~3u;
            }
            mesh.mStride = raw.mVertexCount > 0 ? next : 0;
            mesh.mInterleaved.Resize(static_cast<size_t>(raw.mVertexCount) * next);
            // A second loop is needed because the full vertex size is known only after all offsets
            // are set. With positions of 12 bytes and texture coordinates of 8, the vertex has 20
            // bytes, and the texture coordinates of vertex 2 go to byte 2 * 20 + 12 = 52.
            for (const Element& element : elements) {
                const uint8_t* source = mpBytes + element.data->mpData->mData;
                const uint32_t size = element.record->GetSize();
                for (uint32_t v = 0; v < raw.mVertexCount; ++v) {
                    std::memcpy(mesh.mInterleaved.Data() + static_cast<size_t>(v) * next + element.record->mOffset,
                                source + static_cast<size_t>(v) * element.data->mStride, size);
                }
            }
        }
        return ReadFaces(index, raw, mesh) && CheckBoneBatches(index, raw, mesh);
    }

    bool ReadFaces(size_t index, const MeshBlocks& raw, OZPODMesh& mesh)
    {
        // A mesh without faces is valid; its index list is left as it is, and an index block
        // without a face count is ignored.
        if (raw.mFaceCount == 0) {
            return true;
        }
        const DataBlock& faces = raw.mFaces;
        if (!faces.mPresent || faces.mpData == nullptr) {
            return Fail("mesh %zu has %u faces and no indices", index, raw.mFaceCount);
        }
        uint32_t size = 0;
        if (faces.mType == OZPODDataType::UnsignedShort) {
            size = 2;
        } else if (faces.mType == OZPODDataType::UnsignedInt) {
            size = 4;
        } else {
            return Fail("mesh %zu: indices of type %u", index, faces.mType);
        }
        const uint64_t count = static_cast<uint64_t>(raw.mFaceCount) * 3;
        // Counted in 64 bits and checked before the resize: 2 faces with 16-bit indices need 2 * 3
        // * 2 = 12 bytes.
        if (count * size > faces.mpData->mLength) {
            return Fail("mesh %zu: %u faces need %llu index bytes, the data holds %u", index, raw.mFaceCount,
                        static_cast<unsigned long long>(count * size), faces.mpData->mLength);
        }
        mesh.mIndices.Resize(static_cast<size_t>(count));
        const uint8_t* p = mpBytes + faces.mpData->mData;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t value = size == 2 ? static_cast<uint32_t>(p[2 * i] | p[2 * i + 1] << 8) : Read32(p + 4 * i);
            // Every index must name an existing vertex. As the vertex count is limited in
            // BuildMesh, this also means that the cast to 16 bits below loses nothing, even for
            // 32-bit indices.
            if (value >= raw.mVertexCount) {
                return Fail("mesh %zu: index %zu is %u, beyond its %u vertices", index, i, value, raw.mVertexCount);
            }
            mesh.mIndices[i] = static_cast<uint16_t>(value);
        }
        return true;
    }

    bool CheckBoneBatches(size_t index, const MeshBlocks& raw, OZPODMesh& mesh)
    {
        // Either the stated number or, when there is none, one batch per entry of the bone counts.
        const uint32_t batchCount =
            raw.mHasBoneBatchCount ? raw.mBoneBatchCount : static_cast<uint32_t>(mesh.mBoneBatchBoneCounts.Size());
        // The mesh has no batches. Stray lists are emptied, because CheckScene takes an empty
        // bone-count list as the sign that vertices name nodes directly.
        if (batchCount == 0 && mesh.mBoneBatches.IsEmpty()) {
            mesh.mBoneBatchBoneCounts.Clear();
            mesh.mBoneBatchOffsets.Clear();
            return true;
        }
        // Each batch owns mBoneBatchBoneMax slots of the bone list, even if it uses fewer. With 2
        // batches of at most 8 bones, batch 1 starts at slot 8 and the list needs 16 entries.
        const uint64_t slots = static_cast<uint64_t>(batchCount) * mesh.mBoneBatchBoneMax;
        if (mesh.mBoneBatches.Size() < slots || mesh.mBoneBatchBoneCounts.Size() != batchCount ||
            mesh.mBoneBatchOffsets.Size() != batchCount) {
            return Fail("mesh %zu: the bone batches do not fit %u batches of %u bones", index, batchCount,
                        mesh.mBoneBatchBoneMax);
        }
        for (uint32_t b = 0; b < batchCount; ++b) {
            // Keeps a batch inside its own slots; CheckScene walks them by this count without
            // looking at the bounds again.
            if (mesh.mBoneBatchBoneCounts[b] > mesh.mBoneBatchBoneMax) {
                return Fail("mesh %zu: bone batch %u uses %u bones of %u", index, b, mesh.mBoneBatchBoneCounts[b],
                            mesh.mBoneBatchBoneMax);
            }
            // Offsets are face numbers and may not go down. In a mesh of 100 faces, 0, 40, 40
            // passes, with an empty batch in the middle, and 0, 40, 30 fails. An offset equal to
            // the face count is allowed.
            if (mesh.mBoneBatchOffsets[b] > raw.mFaceCount ||
                (b > 0 && mesh.mBoneBatchOffsets[b] < mesh.mBoneBatchOffsets[b - 1])) {
                return Fail("mesh %zu: bone batch %u starts at face %u", index, b, mesh.mBoneBatchOffsets[b]);
            }
        }
        return true;
    }

    // The vertex's bone indices, checked against the bones they can name.
    bool CheckBoneIndices(size_t index, const OZPODMesh& mesh, uint32_t limit)
    {
        const OZPODVertexElement& element = mesh.mBoneIndices;
        const uint32_t component = OZPODDataType::ComponentSize(element.mType);
        for (uint32_t v = 0; v < mesh.mVertexCount; ++v) {
            const uint8_t* p = mesh.GetVertex(v) + element.mOffset;
            for (uint32_t c = 0; c < element.mCount; ++c, p += component) {
                // BuildMesh has let in unsigned types only, so anything that is not 1 or 2 bytes
                // wide is a 32-bit number.
                const uint32_t bone = component == 1   ? p[0]
                                      : component == 2 ? static_cast<uint32_t>(p[0] | p[1] << 8)
                                                       : Read32(p);
                if (bone >= limit) {
                    return Fail("mesh %zu: vertex %u names bone %u of %u", index, v, bone, limit);
                }
            }
        }
        return true;
    }

    // Cross-checks of the lists once everything is read.
    bool CheckScene(OZPODScene& scene)
    {
        // Pairs each stated count with the number of blocks really found, so that one loop can
        // compare them.
        const struct {
            uint32_t tag;
            uint32_t count;
            size_t found;
            const char* what;
        } counts[] = {
            {Tag::NodeCount, mNodeCount, scene.mNodes.Size(), "nodes"},
            {Tag::MeshCount, mMeshCount, scene.mMeshes.Size(), "meshes"},
            {Tag::MaterialCount, mMaterialCount, scene.mMaterials.Size(), "materials"},
            {Tag::TextureCount, mTextureCount, scene.mTextures.Size(), "textures"},
        };
        for (const auto& c : counts) {
            // A count the file doesn't state is not held against it.
            if (HasCount(c.tag) && c.count != c.found) {
                return Fail("the scene names %u %s and holds %zu", c.count, c.what, c.found);
            }
        }
        const size_t nodeCount = scene.mNodes.Size();
        // The mesh nodes are the first ones in the list, so their count can't exceed the list. A
        // missing count is 0, and then no node keeps a mesh index.
        if (mMeshNodeCount > nodeCount) {
            return Fail("%u mesh nodes among %zu nodes", mMeshNodeCount, nodeCount);
        }
        scene.mMeshNodeCount = mMeshNodeCount;

        for (size_t i = 0; i < scene.mMaterials.Size(); ++i) {
            const int32_t texture = scene.mMaterials[i].mDiffuseTexture;
            // -1 means no texture. The size is cast to a signed type because comparing -1 with an
            // unsigned size would turn it into a huge number and refuse it.
            if (texture < -1 || texture >= static_cast<int64_t>(scene.mTextures.Size())) {
                return Fail("material %zu names texture %d of %zu", i, texture, scene.mTextures.Size());
            }
        }
        for (size_t i = 0; i < nodeCount; ++i) {
            OZPODNode& node = scene.mNodes[i];
            // Cleared without a range check, since the number counts in some other list and may
            // well be larger than the number of meshes.
            if (i >= mMeshNodeCount) {
                // The index of a light, camera or plain node names no mesh.
                node.mMeshIndex = -1;
            } else if (node.mMeshIndex < -1 || node.mMeshIndex >= static_cast<int64_t>(scene.mMeshes.Size())) {
                return Fail("node %zu names mesh %d of %zu", i, node.mMeshIndex, scene.mMeshes.Size());
            }
            if (node.mMaterialIndex < -1 || node.mMaterialIndex >= static_cast<int64_t>(scene.mMaterials.Size())) {
                return Fail("node %zu names material %d of %zu", i, node.mMaterialIndex, scene.mMaterials.Size());
            }
            // Must come before the cycle search, which uses the parent numbers as positions
            // without checking them.
            if (node.mParentIndex < -1 || node.mParentIndex >= static_cast<int64_t>(nodeCount)) {
                return Fail("node %zu names parent %d of %zu nodes", i, node.mParentIndex, nodeCount);
            }
        }
        // Parent cycles, without recursion: each chain is walked up to a node known
        // to end at a root; meeting a node of the walk in progress closes a cycle.
        enum : uint8_t { Unseen, Walking, Rooted };
        // Each node is walked once over all the chains, so the search stays linear however deep
        // they are. With parents 0 to 1, 1 to 2 and 2 to none, the walk from 0 marks all three as
        // rooted and the later walks stop at once. If 2 had 0 as its parent, the walk would meet 0
        // still marked Walking and fail.
        std::vector<uint8_t> state(nodeCount, Unseen);
        std::vector<size_t> walk;
        for (size_t i = 0; i < nodeCount; ++i) {
            walk.clear();
            int32_t at = static_cast<int32_t>(i);
            while (at != -1 && state[static_cast<size_t>(at)] == Unseen) {
                state[static_cast<size_t>(at)] = Walking;
                walk.push_back(static_cast<size_t>(at));
                at = scene.mNodes[static_cast<size_t>(at)].mParentIndex;
            }
            if (at != -1 && state[static_cast<size_t>(at)] == Walking) {
                return Fail("node %d is its own ancestor", at);
            }
            // The walk ended at a root or at a node known to reach one, so the same holds for
            // every node on it. None may stay Walking, or a later walk that meets it would be
            // taken for a cycle.
            for (size_t node : walk) {
                state[node] = Rooted;
            }
        }
        for (size_t m = 0; m < scene.mMeshes.Size(); ++m) {
            const OZPODMesh& mesh = scene.mMeshes[m];
            for (uint32_t b = 0; b < mesh.mBoneBatchBoneCounts.Size(); ++b) {
                for (uint32_t j = 0; j < mesh.mBoneBatchBoneCounts[b]; ++j) {
                    // The bones of a batch are node numbers. Only the slots in use are checked;
                    // the unused ones at the end of a batch may hold anything.
                    const int32_t bone = mesh.mBoneBatches[static_cast<size_t>(b) * mesh.mBoneBatchBoneMax + j];
                    if (bone < 0 || bone >= static_cast<int64_t>(nodeCount)) {
                        return Fail("mesh %zu: bone batch %u names node %d of %zu", m, b, bone, nodeCount);
                    }
                }
            }
            if (mesh.mBoneIndices.IsPresent()) {
                // With batches, a vertex names a slot within its batch, so the limit is the number
                // of slots. Without them it names a node of the scene directly.
                const uint32_t limit =
                    mesh.mBoneBatchBoneCounts.IsEmpty() ? static_cast<uint32_t>(nodeCount) : mesh.mBoneBatchBoneMax;
                if (!CheckBoneIndices(m, mesh, limit)) {
                    return false;
                }
            }
        }
        return true;
    }

    const uint8_t* mpBytes;
    size_t mSize;
    // Filled by ParseBlocks and left alone from then on. DataBlock and MeshBlocks keep pointers
    // into it, and a later push_back could leave those dangling.
    std::vector<Block> mBlocks;
    // The count and flag tags met in the scene block, repeats included.
    std::vector<uint32_t> mCounted;
    uint32_t mMeshCount = 0;
    uint32_t mNodeCount = 0;
    uint32_t mMeshNodeCount = 0;
    uint32_t mTextureCount = 0;
    uint32_t mMaterialCount = 0;
    uint32_t mFlags = 0;
    std::string mError;
};

} // namespace

// Returns true with a complete, checked scene, or false with an empty one; what the scene held
// before is gone in both cases. A failure is logged once, here, with the caller's name for the
// data.
bool OZPODReader::Read(const uint8_t* data, size_t size, const OZString& name, OZPODScene& scene)
{
    scene.Clear();
    // A null pointer with size 0 goes on as an empty file, which is never dereferenced and fails
    // for want of a version block.
    if (data == nullptr && size > 0) {
        OZLogError("POD %s: no data, not loaded", name.c_str());
        return false;
    }
    Reader reader(data, size);
    if (!reader.Run(scene)) {
        // Nodes or meshes read before the failure are thrown away, so a caller can't meet lists
        // whose references were never checked.
        scene.Clear();
        OZLogError("POD %s: %s; not loaded", name.c_str(), reader.GetError().c_str());
        return false;
    }
    return true;
}
