/*
 * Checks meshes loaded from POD files by drawing them on a real GL and reading pixels back, along
 * with queries of node matrices, bounds, materials and the cache. A test first puts a file or a
 * built scene into the meshes folder under a name, then makes a mesh of that name, which finds its
 * data through gpMeshCache. DrawAndRead has to run after a change and before At, since At looks
 * only at the last picture read back. Overrides and hidden nodes belong to one mesh, while buffers
 * and channel keys belong to the cache entry that meshes of the same name share.
 */
#include "Code/Render/OZMesh.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZTransform.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZTexture.h"
#include "tests/Render/OZMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Meshes drawn on GL and read back. The fixtures (tests/fixtures/meshes/, written
// by tools/make_pod_fixtures) are described where the tool makes them.

namespace {

using oztest::kBlack;
using oztest::kGreen;
using oztest::kRed;
using oztest::kWhite;
using oztest::Near;
using oztest::Rgba;

class OZMeshTest : public oztest::MeshGLTest {};

TEST_F(OZMeshTest, AParentChainPlacesEachPartUnderItsAncestorsFromBuffersOrMemory)
{
    // The setting is changed before the cache and the mesh are made, so that the new entry is
    // built under it. NewMeshCache also drops the mesh of the previous round, which would
    // otherwise keep the old entry in use.
    for (bool buffers : {true, false}) {
        SCOPED_TRACE(buffers ? "GL buffers" : "client memory");
        gPlatformSettings.mMeshVertexBuffers = buffers;
        NewMeshCache();
        PutFixture("Chain", "parent_chain.pod");
        OZMesh& mesh = *Make("Chain");
        ASSERT_TRUE(mesh.HasScene());
        EXPECT_EQ(mpMeshCache->Find("Chain")->HasBuffers(), buffers);
        EXPECT_EQ(mesh.GetNodeCount(), 4);
        EXPECT_EQ(mesh.GetMeshNodeCount(), 3);
        OZMatrix4 tip;
        mesh.GetNodeMatrix(3, tip);
        EXPECT_EQ(tip.GetTranslation(), OZVector3(55, 10, 0));
        EXPECT_TRUE(mesh.IsOpaque());

        DrawAndRead(mesh);
        // The parts are 8 pixels wide and start at x = 10, 30 and 50, so 14, 34 and 54 are their
        // centres, while 24 and 44 lie in the gaps between them.
        EXPECT_EQ(At(14, 14), kRed);
        EXPECT_EQ(At(34, 14), kRed);
        EXPECT_EQ(At(54, 14), kRed);
        EXPECT_EQ(At(24, 14), kBlack);
        EXPECT_EQ(At(44, 14), kBlack);

        // Moving the arm moves the hand with it; the root stays.
        EXPECT_TRUE(mesh.SetNodeTranslation(1, OZVector3(0, 20, 0)));
        DrawAndRead(mesh);
        EXPECT_EQ(At(14, 14), kRed);
        EXPECT_EQ(At(34, 14), kBlack);
        EXPECT_EQ(At(54, 14), kBlack);
        // The override adds 20 to the arm's y, so the centres of the arm and the hand move from y
        // = 14 to 34. The tip, which has no part of its own, follows from y = 10 to 30.
        EXPECT_EQ(At(34, 34), kRed);
        EXPECT_EQ(At(54, 34), kRed);
        mesh.GetNodeMatrix(3, tip);
        EXPECT_EQ(tip.GetTranslation(), OZVector3(55, 30, 0));
    }
}

TEST_F(OZMeshTest, HidingANodeSkipsItsPartAndLeavesItsChildrenDrawn)
{
    PutFixture("Chain", "parent_chain.pod");
    OZMesh& mesh = *Make("Chain");
    // A set bit means hidden. The hand at x = 54 is a child of this node and must still be drawn:
    // hiding drops the node's own part, not its place in the matrix chain.
    mesh.SetNodeBit(1, true);
    EXPECT_TRUE(mesh.IsNodeHidden(1));
    DrawAndRead(mesh);
    EXPECT_EQ(At(14, 14), kRed);
    EXPECT_EQ(At(34, 14), kBlack);
    EXPECT_EQ(At(54, 14), kRed);

    mesh.SetAllNodeBits(true);
    DrawAndRead(mesh);
    for (int x : {14, 34, 54}) {
        EXPECT_EQ(At(x, 14), kBlack) << x;
    }
    mesh.SetAllNodeBits(false);
    // Clearing beyond the set does nothing; setting grows it.
    mesh.SetNodeBit(200, false);
    // Bit 40 lies far beyond the chain's four nodes. Growing the set must leave the bits of the
    // real nodes clear, which the draw below checks.
    mesh.SetNodeBit(40, true);
    EXPECT_TRUE(mesh.IsNodeHidden(40));
    DrawAndRead(mesh);
    for (int x : {14, 34, 54}) {
        EXPECT_EQ(At(x, 14), kRed) << x;
    }
}

TEST_F(OZMeshTest, AMaterialWithoutADiffuseTextureShiftsNoMaterialIndex)
{
    PutFixture("Materials", "material_without_texture.pod");
    OZMesh& mesh = *Make("Materials");
    // Material 0 has no texture in the file but keeps its index and gets one named "white". Were
    // it left out, green would slide to index 0 and the part that uses material 1 would find
    // nothing. These two are asserted because they are dereferenced below.
    ASSERT_NE(mesh.GetMaterial(0), nullptr);
    ASSERT_NE(mesh.GetMaterial(1), nullptr);
    EXPECT_EQ(mesh.GetMaterial(2), nullptr);
    // The texture name loses the exporter's folder.
    EXPECT_EQ(mesh.GetMaterial(1)->GetTexture(0)->GetName(), "green");
    EXPECT_EQ(mesh.GetMaterial(0)->GetTexture(0)->GetName(), "white");
    DrawAndRead(mesh);
    EXPECT_EQ(At(18, 18), kWhite);
    EXPECT_EQ(At(48, 18), kGreen);

    // Colour and texture reach every material.
    mesh.SetColor(OZColor(0, 0, 255));
    DrawAndRead(mesh);
    // The mesh colour multiplies the texture: white times blue stays blue, and green times blue
    // leaves no channel lit, hence black.
    EXPECT_EQ(At(18, 18), Rgba(0, 0, 255));
    EXPECT_EQ(At(48, 18), kBlack);
    // This texture is plain white despite the variable's name; the red comes from the mesh colour
    // set next. Had the second part kept its green texture, it would read black, so red at both
    // places shows that the new texture reached both materials.
    OZTexture* red = MakeSolidTexture(Rgba(255, 255, 255));
    mesh.SetColor(OZColor(255, 0, 0));
    mesh.AddTexture(red);
    // Gives up the test's own reference. The draw that follows relies on the materials holding
    // theirs.
    red->Release();
    DrawAndRead(mesh);
    EXPECT_EQ(At(18, 18), kRed);
    EXPECT_EQ(At(48, 18), kRed);
}

TEST_F(OZMeshTest, AMeshWithoutTextureCoordinatesIsDrawnUntexturedWithoutItsMaterial)
{
    PutFixture("Bare", "mesh_without_uvs.pod");
    OZMesh& mesh = *Make("Bare");
    // The second draw starts from the state the first one left behind, so a texture or material
    // still in effect from the green part would tint the white one.
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "second draw" : "first draw");
        DrawAndRead(mesh);
        EXPECT_EQ(At(18, 18), kWhite);
        EXPECT_EQ(At(48, 18), kGreen);
    }
}

TEST_F(OZMeshTest, PartsWithBoneWeightsAreDrawnOnlyWhenDrawingStatic)
{
    PutFixture("Skin", "skinned.pod");
    OZSkinnedMesh& skinned = *Make("Skin");
    DrawAndRead(skinned);
    // By default the skinned mesh leaves out the part with bone weights, at x = 18, and still
    // draws the one without, at x = 48.
    EXPECT_EQ(At(18, 18), kBlack);
    EXPECT_EQ(At(48, 18), kRed);
    skinned.SetDrawStatic(true);
    DrawAndRead(skinned);
    EXPECT_EQ(At(18, 18), kRed);
    EXPECT_EQ(At(48, 18), kRed);

    // A plain mesh of the same file draws both.
    OZMesh plain("Skin");
    // The plain mesh is a local outside mMeshes, so it is gone when the test body ends, before
    // TearDown drops the cache.
    DrawAndRead(plain);
    EXPECT_EQ(At(18, 18), kRed);
    EXPECT_EQ(At(48, 18), kRed);
}

TEST_F(OZMeshTest, ThreeTransparentPartsAreDrawnBackToFrontInTheOrderOfTheirFirstPose)
{
    PutFixture("Glass", "three_transparent_parts.pod");
    OZMesh& mesh = *Make("Glass");
    EXPECT_FALSE(mesh.IsOpaque());
    EXPECT_TRUE(mesh.GetOpaqueParts().IsEmpty());
    // Until the first draw the list stands in node order; drawing sorts it.
    EXPECT_EQ(mesh.GetTransparentParts(), (OZArray<int>{0, 1, 2}));
    DrawAndRead(mesh);
    // Node centres at z -1, 3 and 0: red, then blue, then green.
    EXPECT_EQ(mesh.GetTransparentParts(), (OZArray<int>{0, 2, 1}));
    // Each layer keeps (255 - 128) / 255 of what lies under it:
    // red 128; blue over it: red 64, blue 128; green over that: red 32, green 128, blue 64.
    // The screen's alpha blends alike: 255, 191, 159, 143.
    EXPECT_TRUE(Near(At(40, 40), {32, 128, 64, 143}, 3));
    // Outside the quads: nothing.
    EXPECT_EQ(At(10, 10), kBlack);

    // The order was taken once: moving green to the back changes nothing.
    EXPECT_TRUE(mesh.SetNodeTranslation(1, OZVector3(0, 0, -9)));
    // Green's centre goes from z = 3 to 3 - 9 = -6, behind red at -1. A new sort would give {1, 0,
    // 2} and a pixel near (64, 32, 128), so the unchanged colour below proves that the first order
    // is kept.
    DrawAndRead(mesh);
    EXPECT_EQ(mesh.GetTransparentParts(), (OZArray<int>{0, 2, 1}));
    EXPECT_TRUE(Near(At(40, 40), {32, 128, 64, 143}, 3));
}

// A node of a 16 x 16 quad centred on (40, 40) and, in the plane x = 0, a second
// quad that a rotation turns to face the viewer (at (80, 40)).
OZPODScene ScaleScene()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(-8, -8, 16, 16, 0);
    // A vertex is x, y, z, u, v. With x = 0 throughout, the quad is edge-on to the viewer and
    // covers no pixels until it is turned. The turn below takes (0, y, z) to (y, z, 0), for
    // example (0, 8, -8) to (8, -8, 0), so the corners run counter-clockwise on screen and survive
    // culling.
    const int side = build.AddMesh({{0, -8, -8, 0, 0}, {0, 8, -8, 1, 0}, {0, 8, 8, 1, 1}, {0, -8, 8, 0, 1}},
                                   {0, 1, 2, 0, 2, 3}, true, false);
    const int red = build.AddMaterial("Red", build.AddTexture("red.png"));
    const float left[3] = {40, 40, 0};
    const float right[3] = {80, 40, 0};
    // The rotation of 120 degrees about (1, 1, 1): x to z, y to x, z to y. Its
    // matrix has a zero diagonal, yet it squeezes nothing.
    const float turn[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // Parent -1 makes both nodes roots, so that scaling one leaves the other alone.
    build.AddNode("Quad", quad, red, -1, left);
    build.AddNode("Side", side, red, -1, right, turn);
    return scene;
}

TEST_F(OZMeshTest, ANodeScaledToNothingIsNotDrawnButARotationWithAZeroDiagonalIs)
{
    PutScene("Scale", ScaleScene());
    OZMesh& mesh = *Make("Scale");
    OZMatrix4 side;
    mesh.GetNodeMatrix(1, side);
    // Makes sure the scene really presents the awkward case: a test of the diagonal alone would
    // take this node for one scaled to nothing.
    EXPECT_EQ(side.m[0], 0.0f);
    EXPECT_EQ(side.m[5], 0.0f);
    EXPECT_EQ(side.m[10], 0.0f);
    DrawAndRead(mesh);
    EXPECT_EQ(At(40, 40), kRed);
    EXPECT_EQ(At(80, 40), kRed);

    const struct {
        OZVector3 scale;
        bool drawn;
    } cases[] = {
        {{0, 1, 1}, false}, {{1, 0, 1}, false}, {{1, 1, 0}, false}, {{0.5f, 1, 1}, true}, {{1, 1, 1}, true},
    };
    // Each scale replaces the one before instead of multiplying onto it, or the zeros of the first
    // cases would keep the last two from being drawn. Scaling z to 0 would not change the pixels
    // the flat, unrotated quad covers, yet it must vanish, so the zero scale decides and not the
    // area left.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale.x) + " " + std::to_string(c.scale.y) + " " + std::to_string(c.scale.z));
        mesh.SetNodeScale(0, c.scale);
        mesh.SetNodeScale(1, c.scale);
        DrawAndRead(mesh);
        EXPECT_EQ(At(40, 40), c.drawn ? kRed : kBlack);
        EXPECT_EQ(At(80, 40), c.drawn ? kRed : kBlack);
    }
}

// A root at (30, 30), its child 10 further along x.
OZPODScene OverrideScene()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(0, 0, 8, 8, 0);
    const int red = build.AddMaterial("Red", build.AddTexture("red.png"));
    const float root[3] = {30, 30, 0};
    const float child[3] = {10, 0, 0};
    build.AddNode("Root", quad, red, -1, root);
    // Parent 0 is the index of the root added just before. The child's own offset is 10, which
    // puts it at (40, 30) in the scene.
    build.AddNode("Child", quad, red, 0, child);
    return scene;
}

TEST_F(OZMeshTest, RelativeOverridesAddToTheFileAndAbsoluteOnesReplaceIt)
{
    PutScene("Override", OverrideScene());
    OZMesh& relative = *Make("Override");
    EXPECT_EQ(relative.GetOverrideMode(), OZMesh::Relative);
    EXPECT_TRUE(relative.SetNodeTranslation(0, OZVector3(1, 0, 0)));
    // The result tells whether the stored value changed. Setting the same offset again neither
    // counts as a change nor adds up, so x is 30 + 1 = 31 and not 32.
    EXPECT_FALSE(relative.SetNodeTranslation(0, OZVector3(1, 0, 0)));
    OZMatrix4 matrix;
    relative.GetNodeMatrix(0, matrix);
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(31, 30, 0));
    relative.GetNodeMatrix(1, matrix);
    // The child has no override of its own; its x is the root's 31 plus its offset of 10.
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(41, 30, 0));
    // Scales multiply the file's per axis.
    EXPECT_TRUE(relative.SetNodeScale(0, OZVector3(2, 3, 1)));
    relative.GetNodeMatrix(0, matrix);
    EXPECT_EQ(matrix.m[0], 2.0f);
    EXPECT_EQ(matrix.m[5], 3.0f);
    // Ignoring the overrides draws the file's values.
    relative.SetIgnoreOverrides(true);
    // The matrices were already worked out with the overrides in, so the root is marked to have
    // them made again. The mark reaches the child, which returns to 30 + 10 = 40, with the root's
    // doubled x scale gone as well.
    relative.MarkNodeDirty(0);
    relative.GetNodeMatrix(1, matrix);
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(40, 30, 0));

    // A second mesh of the same file starts without the first one's overrides. The reference to
    // the first stays valid while mMeshes grows, because the vector holds pointers to the meshes.
    OZMesh& absolute = *Make("Override");
    absolute.SetOverrideMode(OZMesh::Absolute);
    EXPECT_TRUE(absolute.SetNodeTranslation(0, OZVector3(1, 0, 0)));
    absolute.GetNodeMatrix(0, matrix);
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(1, 0, 0));
    // The other values of an absolute override start as the file's.
    EXPECT_EQ(matrix.m[0], 1.0f);
    // These equal the scale and rotation the override already took from the file, so nothing
    // changes and the calls report false.
    EXPECT_FALSE(absolute.SetNodeScale(0, OZVector3(1, 1, 1)));
    EXPECT_FALSE(absolute.SetNodeRotation(0, OZQuaternion()));

    // Out of range: nothing.
    EXPECT_FALSE(absolute.SetNodeTranslation(2, OZVector3(1, 0, 0)));
    // Only 0 and 1 are nodes here, so the checks cover the first index past the end and the first
    // one below zero.
    EXPECT_FALSE(absolute.SetNodeTranslation(-1, OZVector3(1, 0, 0)));
}

TEST_F(OZMeshTest, DeferredDirtyMarkingWaitsForMarkNodeDirty)
{
    PutScene("Override", OverrideScene());
    OZMesh& mesh = *Make("Override");
    mesh.SetDeferDirty(true);
    EXPECT_TRUE(mesh.SetNodeTranslation(0, OZVector3(0, 10, 0)));
    OZMatrix4 matrix;
    mesh.GetNodeMatrix(1, matrix);
    // The setter reported a change, but the child keeps its old matrix until its parent is marked.
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(40, 30, 0));
    mesh.MarkNodeDirty(0);
    mesh.GetNodeMatrix(1, matrix);
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(40, 40, 0));
    // Without the dirty rule every use recomputes.
    EXPECT_TRUE(mesh.SetNodeTranslation(0, OZVector3(0, 20, 0)));
    // No mark follows the last change, so only this switch can bring it in. The child's y becomes
    // 30 + 20 = 50: the new offset replaces the earlier 10.
    mesh.SetOnlyDirtyNodes(false);
    mesh.GetNodeMatrix(1, matrix);
    EXPECT_EQ(matrix.GetTranslation(), OZVector3(40, 50, 0));
}

TEST_F(OZMeshTest, ChannelKeysAreTheHashesOfTheNodeNamesAndTheChannel)
{
    PutFixture("Chain", "parent_chain.pod");
    OZMesh& mesh = *Make("Chain");
    const OZArray<OZMeshCacheInfo::ChannelKeys>& keys = mesh.GetAnimChannelKeys();
    // There is an entry for each node, including node 3, which has no part to draw. Asserted
    // because the lines below index into the array.
    ASSERT_EQ(keys.Size(), 4u);
    EXPECT_EQ(keys[1].mTranslation.GetHash(), OZHashName("Arm-Translation"));
    EXPECT_EQ(keys[1].mRotation.GetHash(), OZHashName("Arm-Rotation"));
    EXPECT_EQ(keys[1].mScale.GetHash(), OZHashName("Arm-Scale"));
    EXPECT_EQ(keys[1].mPivot.GetHash(), OZHashName("Arm-Pivot"));
    EXPECT_EQ(keys[3].mTranslation.GetHash(), OZHashName("Tip-Translation"));
    // Kept by the file's entry, shared by its meshes.
    EXPECT_EQ(&Make("Chain")->GetAnimChannelKeys(), &keys);
}

TEST_F(OZMeshTest, VolumesBoundsAndTheTransformTheMeshIsDrawnUnder)
{
    PutFixture("Chain", "parent_chain.pod");
    OZMesh& mesh = *Make("Chain");
    OZVector3 centre;
    EXPECT_TRUE(mesh.GetNodeVolumePosition(1, centre, false));
    // The node sits at (30, 10) and its part is 8 by 8, so the centre lies 4 further along both
    // axes.
    EXPECT_EQ(centre, OZVector3(34, 14, 0));
    EXPECT_FALSE(mesh.GetNodeVolumePosition(3, centre, false));
    // A node without a mesh has no volume: the call fails and also clears the centre, so the value
    // of the call before does not linger.
    EXPECT_EQ(centre, OZVector3());
    EXPECT_FALSE(mesh.GetNodeVolumePosition(-1, centre, false));
    OZVector3 low;
    OZVector3 high;
    mesh.GetBounds().GetMinMax(low, high);
    EXPECT_EQ(low, OZVector3(10, 10, 0));
    EXPECT_EQ(high, OZVector3(58, 18, 0));

    OZTransform* transform = new OZTransform();
    transform->SetPosition(OZVector3(20, 40, 0));
    mesh.SetTransform(transform);
    // One reference is the test's and one the mesh's. After the Release below, the pointer stays
    // usable only because the mesh still holds the transform, that is until SetTransform(nullptr).
    EXPECT_EQ(transform->GetRefCount(), 2);
    transform->Release();
    // World positions of volumes go through the 3 x 3 part only.
    transform->SetScale(2.0f);
    EXPECT_TRUE(mesh.GetNodeVolumePosition(1, centre, true));
    // The centre (34, 14) doubled. With the position (20, 40) added it would have been (88, 68).
    EXPECT_EQ(centre, OZVector3(68, 28, 0));
    transform->SetScale(1.0f);
    OZMatrix4 world;
    mesh.GetNodeTransform(world, 1, true);
    // Unlike the volume position, the node transform takes in the mesh's position: (30 + 20, 10 +
    // 40).
    EXPECT_EQ(world.GetTranslation(), OZVector3(50, 50, 0));
    mesh.GetNodeTransform(world, 1, false);
    EXPECT_EQ(world.GetTranslation(), OZVector3(30, 10, 0));

    DrawAndRead(mesh);
    EXPECT_EQ(At(14, 14), kBlack);
    // The root's centre (14, 14) moves by (20, 40) to (34, 54).
    EXPECT_EQ(At(34, 54), kRed);
    mesh.SetTransform(nullptr);
    DrawAndRead(mesh);
    EXPECT_EQ(At(14, 14), kRed);
}

TEST_F(OZMeshTest, CullingAndTheFrontFaceFollowTheMeshFlags)
{
    PutFixture("Chain", "parent_chain.pod");
    OZMesh& mesh = *Make("Chain");
    // Clockwise front faces: the counter-clockwise quads are culled...
    mesh.SetFrontFace(1);
    DrawAndRead(mesh);
    EXPECT_EQ(At(14, 14), kBlack);
    // ...unless culling is off while the mesh draws.
    mesh.SetNoCull(true);
    DrawAndRead(mesh);
    EXPECT_EQ(At(14, 14), kRed);
    // Both are put back afterwards.
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::FrontFace), 0u);
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::CullFace), 1u);
    // A buffer left bound would make GL read the client memory pointers of a later draw as offsets
    // into that buffer.
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::ArrayBuffer), 0u);
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::ElementBuffer), 0u);
}

TEST_F(OZMeshTest, BuffersAreMadeAgainAfterAContextReset)
{
    PutFixture("Chain", "parent_chain.pod");
    OZMesh& mesh = *Make("Chain");
    OZMeshCacheInfo* entry = mpMeshCache->Find("Chain");
    ASSERT_NE(entry, nullptr);
    // The renderer's asset list is how the entry takes part in a context reset, so it has to be in
    // there before the reset below.
    EXPECT_TRUE(mpHarness->Renderer().GetRenderAssets().Contains(entry));
    mpHarness->Renderer().ResetContext();
    EXPECT_TRUE(entry->HasBuffers());
    // Loads the pixel projection again, as the sample positions mean nothing without it and the
    // test does not count on the reset keeping matrices.
    UseProjection();
    DrawAndRead(mesh);
    EXPECT_EQ(At(54, 14), kRed);
    // The last mesh of the file gone, the entry leaves the asset list.
    mMeshes.clear();
    EXPECT_EQ(mpMeshCache->Find("Chain"), nullptr);
    // From here on the entry serves only as an address to look for; the cache has let go of it, so
    // it must not be dereferenced.
    EXPECT_FALSE(mpHarness->Renderer().GetRenderAssets().Contains(entry));
}

TEST_F(OZMeshTest, AMissingOrDamagedFileGivesOneLogLineAndAnEmptyMeshThatDrawsNothing)
{
    const std::string chain = oztest::ReadFile(std::string(OZ_TEST_FIXTURES) + "meshes/parent_chain.pod");
    // The first half of a good file: it begins like a real one and ends too soon, whereas the
    // empty file fails at the very first block.
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Meshes/Cut.pod", chain.substr(0, chain.size() / 2)));
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Meshes/Empty.pod", std::string()));
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"Nowhere", "Mesh Nowhere: no file found"},
        {"Cut", "POD Cut: "},
        {"Empty", "POD Empty: no version block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets a message that is logged only once appear again, so the count of one below belongs
        // to this case. The capture starts before Make because loading is what logs.
        OZResetLogOnce();
        oztest::LogCapture log;
        OZMesh& mesh = *Make(c.name);
        EXPECT_FALSE(mesh.HasScene());
        EXPECT_EQ(mesh.GetNodeCount(), 0);
        EXPECT_EQ(mesh.GetMaterial(0), nullptr);
        EXPECT_TRUE(mesh.GetAnimChannelKeys().IsEmpty());
        OZMatrix4 matrix;
        mesh.GetNodeMatrix(0, matrix);
        // The matrix of a node that does not exist is the default one.
        EXPECT_EQ(matrix, OZMatrix4());
        EXPECT_FALSE(mesh.SetNodeTranslation(0, OZVector3(1, 1, 1)));
        DrawAndRead(mesh);
        EXPECT_EQ(At(14, 14), kBlack);
        // Counted after the queries and the draw, so using the empty mesh must add no further
        // lines. The assert also guards the access to the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    }
    // The three failed meshes are still alive in mMeshes at this point, so a failed load must
    // leave no entry behind even while its mesh exists.
    EXPECT_EQ(mpMeshCache->GetEntryCount(), 0u);
}

} // namespace
