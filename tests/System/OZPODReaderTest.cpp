/*
 * Checks the POD reader from two sides: against bytes assembled by hand, and against scenes that
 * OZPODWriter wrote in both of its vertex layouts. FullScene builds the record that the writer
 * tests share, and ExpectSameScene compares two scenes by meaning rather than by layout. The
 * failure tests damage either that record or the raw bytes, then expect a false result and one log
 * line naming the file and the broken rule. Fixture files, every possible truncation and a very
 * deep node chain complete the set.
 */
#include "Code/System/OZPODReader.h"

#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// POD bytes assembled by hand, with the block numbers of the public format
// description written out here (not taken from the engine's tables).
class PodBytes {
public:
    // Appends the value low byte first, whatever the machine's own order: 0x01020304 becomes 04 03
    // 02 01. Returning the object lets the blocks below be chained.
    PodBytes& Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    // Opens a block that holds other blocks. Its length is 0 because the children follow as blocks
    // of their own until the matching end tag.
    PodBytes& Begin(uint32_t id) { return Word(id).Word(0); }
    // An end tag is the id with the top bit set, again followed by a zero length: 1001 is 0x3E9,
    // so its end is 0x800003E9.
    PodBytes& End(uint32_t id) { return Word(id | 0x80000000u).Word(0); }
    // The length counts the data alone, not the end tag. No padding is added, so an odd length
    // leaves all later blocks unaligned.
    PodBytes& Raw(uint32_t id, const std::vector<uint8_t>& data)
    {
        Word(id).Word(static_cast<uint32_t>(data.size()));
        mBytes.insert(mBytes.end(), data.begin(), data.end());
        return End(id);
    }
    // Always 20 bytes: tag, length 4, the value, and the end tag with its zero length.
    PodBytes& U32(uint32_t id, uint32_t value) { return Word(id).Word(4).Word(value).End(id); }
    // The closing zero byte belongs to the data and is counted, so "Skin" has the length 5.
    PodBytes& Text(uint32_t id, const std::string& text)
    {
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        return Raw(id, data);
    }
    PodBytes& Floats(uint32_t id, const std::vector<float>& values)
    {
        std::vector<uint8_t> data(values.size() * 4);
        // An empty vector may return null from data(), which memcpy must not be given even for
        // zero bytes.
        if (!values.empty()) {
            memcpy(data.data(), values.data(), data.size());
        }
        return Raw(id, data);
    }
    // A data block of an interleaved mesh: type, components, stride, offset.
    PodBytes& Element(uint32_t id, uint32_t type, uint32_t count, uint32_t stride, uint32_t offset)
    {
        Begin(id).U32(9000, type).U32(9001, count).U32(9002, stride);
        // In an interleaved mesh block 9003 carries the element's offset within a vertex, while
        // elsewhere the same block carries the data itself.
        Word(9003).Word(4).Word(offset).End(9003);
        return End(id);
    }
    const std::vector<uint8_t>& Get() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

std::vector<uint8_t> FloatBytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// One triangle with texture coordinates (20-byte vertices), one material on one
// texture, a mesh node and a child node; a camera block and the export options
// that the reader skips.
PodBytes HandMadeScene()
{
    PodBytes pod;
    pod.Text(1000, "AB.POD.2.0").Text(1002, "exported by hand");
    pod.Begin(1001);
    // The counts have to agree with the blocks that follow: 2005 announces two nodes, and 2006
    // says that one of them is a mesh node.
    pod.U32(2002, 1).U32(2003, 0).U32(2004, 1).U32(2005, 2).U32(2006, 1).U32(2007, 1).U32(2008, 1).U32(2009, 0);
    pod.Begin(2010).U32(8000, 1).Floats(8001, {0.7f}).End(2010);
    pod.Begin(2014).Text(4000, "skin.png").End(2014);
    pod.Begin(2015).Text(3000, "Skin").U32(3001, 0).Floats(3004, {1, 1, 1}).End(2015);
    pod.Begin(2012).U32(6000, 3).U32(6001, 1).U32(6002, 1);
    // Three vertices of five floats, x y z u v, which gives 3 * 20 = 60 bytes.
    pod.Raw(6014, FloatBytes({0, 0, 0, 0, 0, /**/ 4, 0, 0, 1, 0, /**/ 0, 2, -1, 0, 1}));
    // The indices are not interleaved, so their data stands here: six bytes, low byte first, for
    // the 16-bit values 0, 1 and 2.
    pod.Begin(6003).U32(9000, 3).U32(9001, 1).U32(9002, 2).Raw(9003, {0, 0, 1, 0, 2, 0}).End(6003);
    pod.Element(6006, 1, 3, 20, 0);
    // Two floats starting at byte 12, right behind the position, end at 12 + 8 = 20, exactly the
    // stride.
    pod.Element(6010, 1, 2, 20, 12);
    pod.End(2012);
    // 0xffffffff is -1 as a signed number, meaning no parent.
    pod.Begin(2013).U32(5000, 0).Text(5001, "Body").U32(5002, 0).U32(5003, 0xffffffffu);
    pod.Floats(5007, {1, 2, 3}).Floats(5008, {0, 0, 0.6f, 0.8f}).Floats(5009, {2, 2, 2, 0, 0, 0, 1});
    pod.End(2013);
    // Carries no position, rotation or scale, so the reader has to fill in the defaults. Its
    // object index 0 equals that of "Body", but the node lies past the mesh node count of 1.
    pod.Begin(2013).U32(5000, 0).Text(5001, "Child").U32(5002, 0xffffffffu).U32(5003, 0).End(2013);
    pod.End(1001);
    return pod;
}

// The name serves the log alone: the reader puts it in front of its messages, which the failure
// tests look for.
bool Read(const std::vector<uint8_t>& bytes, OZPODScene& scene, const char* name = "test")
{
    return OZPODReader::Read(bytes.data(), bytes.size(), name, scene);
}

std::vector<uint8_t> Bytes(const OZArray<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(OZPODReaderTest, ReadsAFileAssembledByHand)
{
    oztest::LogCapture log;
    OZPODScene scene;
    ASSERT_TRUE(Read(HandMadeScene().Get(), scene));
    // Blocks that the reader skips, such as the camera, are no reason for a log line.
    EXPECT_TRUE(log.Lines().empty());

    ASSERT_EQ(scene.mTextures.Size(), 1u);
    EXPECT_EQ(scene.mTextures[0].mName, "skin.png");
    ASSERT_EQ(scene.mMaterials.Size(), 1u);
    EXPECT_EQ(scene.mMaterials[0].mName, "Skin");
    EXPECT_EQ(scene.mMaterials[0].mDiffuseTexture, 0);

    ASSERT_EQ(scene.mMeshes.Size(), 1u);
    const OZPODMesh& mesh = scene.mMeshes[0];
    EXPECT_EQ(mesh.mVertexCount, 3u);
    EXPECT_EQ(mesh.mFaceCount, 1u);
    EXPECT_EQ(mesh.mStride, 20u);
    EXPECT_EQ(mesh.mPositions.mOffset, 0u);
    EXPECT_EQ(mesh.mUVs.mOffset, 12u);
    EXPECT_TRUE(mesh.HasUVs());
    EXPECT_FALSE(mesh.HasBoneWeights());
    float p[3];
    // Vertex 2 starts at byte 2 * 20 = 40, so this needs both the stride and the offset to be
    // right.
    mesh.GetPosition(2, p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 2.0f);
    EXPECT_EQ(p[2], -1.0f);
    EXPECT_EQ(std::vector<uint16_t>(mesh.mIndices.begin(), mesh.mIndices.end()), (std::vector<uint16_t>{0, 1, 2}));

    ASSERT_EQ(scene.mNodes.Size(), 2u);
    EXPECT_EQ(scene.mMeshNodeCount, 1u);
    const OZPODNode& body = scene.mNodes[0];
    EXPECT_EQ(body.mName, "Body");
    EXPECT_EQ(body.mMeshIndex, 0);
    EXPECT_EQ(body.mMaterialIndex, 0);
    EXPECT_EQ(body.mParentIndex, -1);
    EXPECT_EQ(body.GetPosition()[2], 3.0f);
    // Compared exactly, as the float has to arrive with the same bits that were written.
    EXPECT_EQ(body.GetRotation()[3], 0.8f);
    EXPECT_EQ(body.GetScale()[1], 2.0f);
    // Not a mesh node: its object index names no mesh. Missing values get defaults.
    const OZPODNode& child = scene.mNodes[1];
    EXPECT_EQ(child.mName, "Child");
    EXPECT_EQ(child.mMeshIndex, -1);
    EXPECT_EQ(child.mMaterialIndex, -1);
    EXPECT_EQ(child.mParentIndex, 0);
    EXPECT_EQ(std::vector<float>(child.GetPosition(), child.GetPosition() + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(std::vector<float>(child.GetRotation(), child.GetRotation() + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(child.GetScale(), child.GetScale() + 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(scene.GetNodeMesh(0), &scene.mMeshes[0]);
    EXPECT_EQ(scene.GetNodeMesh(1), nullptr);
    // Index 2 is past the last node and must give null instead of reading beyond the array.
    EXPECT_EQ(scene.GetNodeMesh(2), nullptr);
}

// A scene of every kind the engine uses: a chain of parents, a material without
// a diffuse texture, a mesh without texture coordinates, a skinned mesh, a node
// animated over three frames through frame indices.
OZPODScene FullScene()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // The meshes get the indices 0, 1 and 2 in this order. The table of damaged scenes below
    // addresses them by number, so a new mesh belongs at the end.
    const int quad = build.AddQuad(0, 0, 8, 8, 1);
    const int bare = build.AddQuad(1, 2, 3, 4, 5, false);
    const int skin = build.AddQuad(0, 0, 2, 2, 0, true, true);
    const int texture = build.AddTexture("a.png");
    const int plain = build.AddMaterial("Plain", -1);
    const int textured = build.AddMaterial("Textured", texture);
    const float position[3] = {1, 2, 3};
    // A unit quaternion: 0.36 + 0.64 = 1.
    const float rotation[4] = {0, 0, 0.6f, 0.8f};
    const float scale[3] = {2, 3, 4};
    build.AddNode("Root", quad, textured, -1, position, rotation, scale);
    build.AddNode("Bare", bare, plain, 0);
    build.AddNode("Skin", skin, textured, 1);
    // The bone has no mesh and comes after the three mesh nodes, because mesh nodes are told apart
    // by lying below mMeshNodeCount.
    build.AddNode("Bone", -1, -1, 2);
    scene.mFrameCount = 3;
    OZPODNode& bone = scene.mNodes[3];
    bone.mAnimFlags = 0x1u;
    bone.mPositions = {0, 0, 0, 9, 9, 9, 1, 1, 1};
    // The entries are offsets into the float array, not frame numbers: frame 0 starts at float 6
    // and is (1, 1, 1), frame 1 at 3 is (9, 9, 9) and frame 2 at 0 is (0, 0, 0).
    bone.mPositionIndices = {6, 3, 0};
    return scene;
}

// Sizes are checked with ASSERT before each loop, so a shorter b is never indexed past its end. A
// failed ASSERT leaves this function only; the calling test goes on.
void ExpectSameScene(const OZPODScene& a, const OZPODScene& b)
{
    EXPECT_EQ(a.mFrameCount, b.mFrameCount);
    EXPECT_EQ(a.mMeshNodeCount, b.mMeshNodeCount);
    ASSERT_EQ(a.mTextures.Size(), b.mTextures.Size());
    for (size_t i = 0; i < a.mTextures.Size(); ++i) {
        EXPECT_EQ(a.mTextures[i].mName, b.mTextures[i].mName);
    }
    ASSERT_EQ(a.mMaterials.Size(), b.mMaterials.Size());
    for (size_t i = 0; i < a.mMaterials.Size(); ++i) {
        EXPECT_EQ(a.mMaterials[i].mName, b.mMaterials[i].mName);
        EXPECT_EQ(a.mMaterials[i].mDiffuseTexture, b.mMaterials[i].mDiffuseTexture);
    }
    ASSERT_EQ(a.mNodes.Size(), b.mNodes.Size());
    for (size_t i = 0; i < a.mNodes.Size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        const OZPODNode& x = a.mNodes[i];
        const OZPODNode& y = b.mNodes[i];
        EXPECT_EQ(x.mName, y.mName);
        EXPECT_EQ(x.mMeshIndex, y.mMeshIndex);
        EXPECT_EQ(x.mMaterialIndex, y.mMaterialIndex);
        EXPECT_EQ(x.mParentIndex, y.mParentIndex);
        EXPECT_EQ(x.mAnimFlags, y.mAnimFlags);
        // FullScene has frames 0 to 2, so frame 3 also compares what both scenes give past the end
        // of the animation.
        for (uint32_t frame = 0; frame < 4; ++frame) {
            EXPECT_EQ(std::vector<float>(x.GetPosition(frame), x.GetPosition(frame) + 3),
                      std::vector<float>(y.GetPosition(frame), y.GetPosition(frame) + 3));
            EXPECT_EQ(std::vector<float>(x.GetRotation(frame), x.GetRotation(frame) + 4),
                      std::vector<float>(y.GetRotation(frame), y.GetRotation(frame) + 4));
            // Scales are stored as seven floats, and all of them are compared, not just the three
            // axis factors.
            EXPECT_EQ(std::vector<float>(x.GetScale(frame), x.GetScale(frame) + 7),
                      std::vector<float>(y.GetScale(frame), y.GetScale(frame) + 7));
        }
    }
    ASSERT_EQ(a.mMeshes.Size(), b.mMeshes.Size());
    for (size_t m = 0; m < a.mMeshes.Size(); ++m) {
        SCOPED_TRACE("mesh " + std::to_string(m));
        const OZPODMesh& x = a.mMeshes[m];
        const OZPODMesh& y = b.mMeshes[m];
        EXPECT_EQ(x.mVertexCount, y.mVertexCount);
        EXPECT_EQ(x.mFaceCount, y.mFaceCount);
        EXPECT_EQ(x.mUVChannelCount, y.mUVChannelCount);
        EXPECT_EQ(x.mIndices, y.mIndices);
        EXPECT_EQ(x.mBoneBatches, y.mBoneBatches);
        EXPECT_EQ(x.mBoneBatchBoneCounts, y.mBoneBatchBoneCounts);
        EXPECT_EQ(x.mBoneBatchOffsets, y.mBoneBatchOffsets);
        EXPECT_EQ(x.mBoneBatchBoneMax, y.mBoneBatchBoneMax);
        // Element by element: the layouts may place them differently.
        const OZPODVertexElement OZPODMesh::*elements[] = {&OZPODMesh::mPositions, &OZPODMesh::mUVs,
                                                           &OZPODMesh::mBoneIndices, &OZPODMesh::mBoneWeights};
        for (auto element : elements) {
            const OZPODVertexElement& ex = x.*element;
            const OZPODVertexElement& ey = y.*element;
            EXPECT_EQ(ex.mType, ey.mType);
            // The counts must match before the comparison below, which takes the byte size from x
            // alone and reads that much from both vertices.
            ASSERT_EQ(ex.mCount, ey.mCount);
            for (uint32_t v = 0; v < x.mVertexCount; ++v) {
                // Each mesh finds the vertex with its own stride and offset. Comparing bytes suits
                // floats and bone indices alike.
                EXPECT_EQ(0, memcmp(x.GetVertex(v) + ex.mOffset, y.GetVertex(v) + ey.mOffset, ex.GetSize()))
                    << "vertex " << v;
            }
        }
    }
}

TEST(OZPODReaderTest, ReadsBackWhatTheWriterWroteInBothLayouts)
{
    oztest::LogCapture log;
    const OZPODScene written = FullScene();
    for (OZPODWriter::Layout layout : {OZPODWriter::Layout::Interleaved, OZPODWriter::Layout::SeparateArrays}) {
        SCOPED_TRACE(layout == OZPODWriter::Layout::Interleaved ? "interleaved" : "separate arrays");
        OZPODScene read;
        ASSERT_TRUE(Read(Bytes(OZPODWriter::Write(written, layout)), read));
        ExpectSameScene(written, read);
        // The animated node: frames through the index array, the last one for later frames.
        EXPECT_EQ(read.mNodes[3].GetPosition(0)[0], 1.0f);
        EXPECT_EQ(read.mNodes[3].GetPosition(1)[0], 9.0f);
        EXPECT_EQ(read.mNodes[3].GetPosition(2)[0], 0.0f);
        EXPECT_EQ(read.mNodes[3].GetPosition(7)[0], 0.0f);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OZPODReaderTest, ReadsTheFixturesTheToolWrote)
{
    // Reads a fixture from the test folder and passes the file name on for log messages.
    auto load = [](const std::string& name, OZPODScene& scene) {
        const std::string bytes = oztest::ReadFile(std::string(OZ_TEST_FIXTURES) + "meshes/" + name);
        return OZPODReader::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, scene);
    };
    OZPODScene chain;
    ASSERT_TRUE(load("parent_chain.pod", chain));
    ASSERT_EQ(chain.mNodes.Size(), 4u);
    EXPECT_EQ(chain.mMeshNodeCount, 3u);
    const char* names[] = {"Root", "Arm", "Hand", "Tip"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chain.mNodes[static_cast<size_t>(i)].mName, names[i]);
        // Each node hangs on the one before it; for "Root" i - 1 gives -1, no parent.
        EXPECT_EQ(chain.mNodes[static_cast<size_t>(i)].mParentIndex, i - 1);
    }
    EXPECT_EQ(chain.mNodes[3].mMeshIndex, -1);
    EXPECT_EQ(chain.mNodes[1].GetPosition()[0], 20.0f);

    OZPODScene separate;
    ASSERT_TRUE(load("parent_chain_separate.pod", separate));
    // The same chain stored with separate arrays must give an equal scene, this time from files
    // rather than from bytes written in the test.
    ExpectSameScene(chain, separate);

    OZPODScene materials;
    ASSERT_TRUE(load("material_without_texture.pod", materials));
    ASSERT_EQ(materials.mMaterials.Size(), 2u);
    EXPECT_EQ(materials.mMaterials[0].mDiffuseTexture, -1);
    EXPECT_EQ(materials.mMaterials[1].mDiffuseTexture, 0);
    EXPECT_EQ(materials.mNodes[1].mMaterialIndex, 1);

    OZPODScene bare;
    ASSERT_TRUE(load("mesh_without_uvs.pod", bare));
    EXPECT_FALSE(bare.mMeshes[0].HasUVs());
    // Three floats for the position and nothing else: 12 bytes.
    EXPECT_EQ(bare.mMeshes[0].mStride, 12u);
    EXPECT_TRUE(bare.mMeshes[1].HasUVs());

    OZPODScene skinned;
    ASSERT_TRUE(load("skinned.pod", skinned));
    EXPECT_TRUE(skinned.mMeshes[0].HasBoneWeights());
    EXPECT_EQ(skinned.mMeshes[0].mBoneWeights.mCount, 4u);
    // The batch entry is a node index, here that of the node acting as the bone.
    EXPECT_EQ(skinned.mMeshes[0].mBoneBatches[0], 2);
    EXPECT_FALSE(skinned.mMeshes[1].HasBoneWeights());

    OZPODScene transparent;
    ASSERT_TRUE(load("three_transparent_parts.pod", transparent));
    ASSERT_EQ(transparent.mNodes.Size(), 3u);
    // The depths come back as -1, 3, 0: the reader keeps the order of the file and does not sort.
    EXPECT_EQ(transparent.mNodes[0].GetPosition()[2], -1.0f);
    EXPECT_EQ(transparent.mNodes[1].GetPosition()[2], 3.0f);
    EXPECT_EQ(transparent.mNodes[2].GetPosition()[2], 0.0f);

    OZPODScene cube;
    const std::string bytes = oztest::ReadFile(std::string(OZ_TEST_DATA) + "Meshes/SampleCube.pod");
    ASSERT_TRUE(OZPODReader::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "SampleCube", cube));
    // Six sides with four corners each make 24 vertices, and two triangles per side make 12 faces.
    EXPECT_EQ(cube.mMeshes[0].mVertexCount, 24u);
    EXPECT_EQ(cube.mMeshes[0].mFaceCount, 12u);
}

// Damaged scenes: each breaks one rule in the record and is written as it stands.
TEST(OZPODReaderTest, ABrokenIndexOrOffsetFailsTheReadWithOneLogLine)
{
    // Node 0 under node 2 closes the ring 0, 2, 1, 0. The position offset 0xfffffff8 plus 12 bytes
    // wraps to 4 in 32 bits and would seem to fit the stride. Four vertices of 20 bytes need 80
    // bytes, so 79 is one short. The expected text is just a part of the log line.
    const struct {
        const char* name;
        std::function<void(OZPODScene&)> damage;
        const char* expected;
    } cases[] = {
        {"parent cycle", [](OZPODScene& s) { s.mNodes[0].mParentIndex = 2; }, "node 0 is its own ancestor"},
        {"own parent", [](OZPODScene& s) { s.mNodes[3].mParentIndex = 3; }, "node 3 is its own ancestor"},
        {"parent out of range", [](OZPODScene& s) { s.mNodes[1].mParentIndex = 4; }, "node 1 names parent 4"},
        {"parent below -1", [](OZPODScene& s) { s.mNodes[1].mParentIndex = -2; }, "node 1 names parent -2"},
        {"material out of range", [](OZPODScene& s) { s.mNodes[2].mMaterialIndex = 2; }, "names material 2"},
        {"mesh out of range", [](OZPODScene& s) { s.mNodes[0].mMeshIndex = 3; }, "node 0 names mesh 3"},
        {"texture out of range", [](OZPODScene& s) { s.mMaterials[1].mDiffuseTexture = 1; }, "names texture 1"},
        {"mesh nodes beyond the nodes", [](OZPODScene& s) { s.mMeshNodeCount = 5; }, "5 mesh nodes among 4"},
        {"UVs beyond the stride", [](OZPODScene& s) { s.mMeshes[0].mUVs.mOffset = 16; }, "beyond the stride"},
        {"positions far beyond the stride", [](OZPODScene& s) { s.mMeshes[0].mPositions.mOffset = 0xfffffff8u; },
         "beyond the stride"},
        {"positions of two floats", [](OZPODScene& s) { s.mMeshes[0].mPositions.mCount = 2; }, "not three floats"},
        {"index beyond the vertices", [](OZPODScene& s) { s.mMeshes[1].mIndices[4] = 4; },
         "index 4 is 4, beyond its 4 vertices"},
        {"vertex data too short", [](OZPODScene& s) { s.mMeshes[0].mInterleaved.Resize(79); },
         "the vertex data holds 79"},
        {"more faces than indices", [](OZPODScene& s) { s.mMeshes[0].mFaceCount = 3; }, "index bytes"},
        {"more vertices than 16 bits reach", [](OZPODScene& s) { s.mMeshes[1].mVertexCount = 70000; },
         "more than 16-bit indices reach"},
        {"bone batch naming a missing node", [](OZPODScene& s) { s.mMeshes[2].mBoneBatches[0] = 9; },
         "bone batch 0 names node 9"},
        {"bone index beyond the batch", [](OZPODScene& s) { s.mMeshes[2].mInterleaved[20] = 3; },
         "vertex 0 names bone 3 of 1"},
        {"animated frames missing",
         [](OZPODScene& s) {
             // Without the index array the positions are read frame after frame, so three frames
             // need 3 * 3 = 9 values and six are too few.
             s.mNodes[3].mPositionIndices.Clear();
             s.mNodes[3].mPositions.Resize(6);
         },
         "node 3 has 6 position values for 3 frames"},
        {"frame index beyond the values", [](OZPODScene& s) { s.mNodes[3].mPositionIndices[1] = 7; },
         "frame 1 starts at 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one damage cannot hide behind another.
        OZPODScene damaged = FullScene();
        // The mesh of the skin: stride 40, bone indices at byte 20.
        ASSERT_EQ(damaged.mMeshes[2].mBoneIndices.mOffset, 20u);
        c.damage(damaged);
        oztest::LogCapture log;
        OZPODScene read;
        // A leftover node makes sure that a failed read empties the scene it was given.
        read.mNodes.Append(OZPODNode());
        EXPECT_FALSE(Read(Bytes(OZPODWriter::Write(damaged)), read, c.name));
        EXPECT_TRUE(read.mNodes.IsEmpty());
        EXPECT_TRUE(read.mMeshes.IsEmpty());
        // Exactly one line: the first broken rule is reported, with no further messages following
        // from it.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(std::string("POD ") + c.name + ": "), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.expected), std::string::npos) << log.Lines()[0];
    }
}

// Damaged bytes: tags, lengths, counts and flags.
TEST(OZPODReaderTest, DamagedBlocksFailTheReadWithOneLogLine)
{
    const std::vector<uint8_t> good = HandMadeScene().Get();
    // Steps byte by byte, since texts and index data leave later tags unaligned, and returns the
    // first match. If there is none, the test is marked as failed and 0 is returned so that the
    // case can still run to its end.
    auto find = [&](uint32_t word, size_t from = 0) {
        for (size_t i = from; i + 4 <= good.size(); ++i) {
            uint32_t value = 0;
            memcpy(&value, &good[i], 4);
            if (value == word) {
                return i;
            }
        }
        ADD_FAILURE() << "no word " << word;
        return size_t(0);
    };
    // Overwrites four bytes in place, so the file keeps its size and all other blocks stay where
    // they are. memcpy is used because the position may be unaligned.
    auto put = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value) { memcpy(&bytes[at], &value, 4); };
    // Opens and closes the same number of blocks with an id the scene does not otherwise use, so
    // the depth is the one thing wrong with the file.
    auto nested = [](int depth) {
        PodBytes pod;
        pod.Text(1000, "AB.POD.2.0").Begin(1001);
        for (int i = 0; i < depth; ++i) {
            pod.Begin(7777);
        }
        for (int i = 0; i < depth; ++i) {
            pod.End(7777);
        }
        return pod.End(1001).Get();
    };
    // Wraps the given blocks in an otherwise empty mesh, so each case shows just the blocks that
    // matter for its rule.
    auto mesh = [](const std::function<void(PodBytes&)>& blocks) {
        PodBytes pod;
        pod.Text(1000, "AB.POD.2.0").Begin(1001).Begin(2012);
        blocks(pod);
        return pod.End(2012).End(1001).Get();
    };
    const struct {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        const char* expected;
    } cases[] = {
        {"empty", [] { return std::vector<uint8_t>(); }, "no version block"},
        {"end tag of another block",
         [&] {
             std::vector<uint8_t> bytes = good;
             // The first match is the end tag of the name "Body"; with the changed id it no longer
             // fits the block that is open.
             put(bytes, find(5001u | 0x80000000u), 5002u | 0x80000000u);
             return bytes;
         },
         "ends with the tag of block 5002"},
        {"stray end tag",
         [&] {
             std::vector<uint8_t> bytes = good;
             PodBytes tail;
             // The file is complete before this tag, so no block is left for it to close.
             tail.End(1001);
             bytes.insert(bytes.end(), tail.Get().begin(), tail.Get().end());
             return bytes;
         },
         "closes no block"},
        {"length beyond the file",
         [&] {
             std::vector<uint8_t> bytes = good;
             // Four bytes past the tag lies the length. 0xfffffff0 is 4294967280, large enough to
             // wrap a 32-bit sum of position and length.
             put(bytes, find(6014) + 4, 0xfffffff0u);
             return bytes;
         },
         "claims 4294967280 bytes"},
        {"trailing bytes",
         [&] {
             std::vector<uint8_t> bytes = good;
             // Three bytes are too few for another tag and length, which take eight.
             bytes.insert(bytes.end(), {1, 2, 3});
             return bytes;
         },
         "3 stray bytes"},
        {"other byte order",
         [&] {
             std::vector<uint8_t> bytes = good;
             // Reversing the first word turns E8 03 00 00, the number 1000, into 00 00 03 E8. That
             // word alone has to be enough to recognise the other byte order.
             std::swap(bytes[0], bytes[3]);
             std::swap(bytes[1], bytes[2]);
             return bytes;
         },
         "other byte order"},
        {"other version", [] { return PodBytes().Text(1000, "AB.POD.1.0").Begin(1001).End(1001).Get(); },
         "version \"AB.POD.1.0\""},
        {"no scene", [] { return PodBytes().Text(1000, "AB.POD.2.0").Get(); }, "no scene block"},
        {"node count",
         [&] {
             std::vector<uint8_t> bytes = good;
             // Eight bytes on, past the tag and the length, lies the count itself; it now says 3
             // while two node blocks follow.
             put(bytes, find(2005) + 8, 3);
             return bytes;
         },
         "names 3 nodes and holds 2"},
        {"fixed point", [] { return PodBytes().Text(1000, "AB.POD.2.0").Begin(1001).U32(2016, 1).End(1001).Get(); },
         "fixed-point"},
        {"count of 3 bytes",
         [] {
             // The version block takes 8 + 11 + 8 = 27 bytes and the opening scene tag 8 more,
             // hence byte 35 in the message.
             return PodBytes().Text(1000, "AB.POD.2.0").Begin(1001).Raw(2005, {1, 0, 0}).End(1001).Get();
         },
         "block 2005 at byte 35 holds 3 bytes, not 4"},
        {"deep nesting", [&] { return nested(40); }, "nest deeper than 16"},
        {"triangle strips", [&] { return mesh([](PodBytes& pod) { pod.U32(6005, 2); }); }, "triangle strips"},
        {"UV channels missing", [&] { return mesh([](PodBytes& pod) { pod.U32(6002, 2); }); },
         "names 2 texture-coordinate channels and holds 0"},
        {"vertices without positions", [&] { return mesh([](PodBytes& pod) { pod.U32(6000, 3); }); },
         "3 vertices and no positions"},
        {"faces without indices", [&] { return mesh([](PodBytes& pod) { pod.U32(6001, 1); }); },
         "1 faces and no indices"},
        {"separate positions too short",
         [&] {
             return mesh([](PodBytes& pod) {
                 pod.U32(6000, 2);
                 // With no interleaved data the block holds the floats themselves. Two vertices
                 // with a stride of 12 need 24 bytes, and four floats are 16.
                 pod.Begin(6006).U32(9000, 1).U32(9001, 3).U32(9002, 12).Raw(9003, FloatBytes({1, 2, 3, 4}));
                 pod.End(6006);
             });
         },
         "positions needs 24 bytes, its data holds 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oztest::LogCapture log;
        OZPODScene read;
        // The bytes are made here, when the case runs, so each one starts from an unchanged copy
        // of the good file.
        EXPECT_FALSE(Read(c.make(), read, c.name));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(std::string("POD ") + c.name + ": "), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.expected), std::string::npos) << log.Lines()[0];
    }
}

TEST(OZPODReaderTest, EveryTruncationOfAFileFailsCleanly)
{
    const std::vector<uint8_t> whole = Bytes(OZPODWriter::Write(FullScene()));
    oztest::LogCapture log;
    for (size_t size = 0; size < whole.size(); ++size) {
        // A copy of exactly that size, so that the sanitizers see any read past it.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        OZPODScene scene;
        // ASSERT stops at the first prefix that is accepted and names its size, instead of failing
        // for thousands of them.
        ASSERT_FALSE(Read(cut, scene)) << size;
    }
    // The capture spans the whole loop, so this means one line for each prefix on average, the
    // empty one included.
    EXPECT_EQ(log.Lines().size(), whole.size());
}

// A recursive walk 20000 levels deep could exhaust the stack. Climbing from every node to the root
// without remembering visited nodes would take about 200 million steps.
TEST(OZPODReaderTest, ALongChainOfParentsReadsWithoutRecursion)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(0, 0, 1, 1, 0);
    const float step[3] = {1, 0, 0};
    for (int i = 0; i < 20000; ++i) {
        // Each node names the one before it as its parent, and the first gets -1, so the chain is
        // as deep as it is long.
        build.AddNode("N" + std::to_string(i), quad, -1, i - 1, step);
    }
    OZPODScene read;
    ASSERT_TRUE(Read(Bytes(OZPODWriter::Write(scene)), read));
    EXPECT_EQ(read.mNodes.Size(), 20000u);
    EXPECT_EQ(read.mNodes[19999].mParentIndex, 19998);
    // A cycle closing at the far end is still found.
    scene.mNodes[0].mParentIndex = 19999;
    // Node 0 now hangs on the last node, which makes one ring of all 20000 nodes without a root,
    // so a search starting from root nodes alone would miss it.
    oztest::LogCapture log;
    EXPECT_FALSE(Read(Bytes(OZPODWriter::Write(scene)), read));
    EXPECT_TRUE(log.Contains("is its own ancestor"));
}

} // namespace
