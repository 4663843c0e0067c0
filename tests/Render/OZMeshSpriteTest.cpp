/*
 * Checks that a sprite can take its vertices and faces from the mesh of a scene node and put them
 * in a shared batch. FrameScene builds one usable node and two unusable ones; the tests then read
 * back what the sprite reserved and wrote. Refused nodes must leave the batch untouched and log
 * exactly one line.
 */
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <vector>

// Sprites cut from a node of a model scene (the frame sprites of the draw manager).

namespace {

using Batch = OZTypedDrawBatch<OZVertex>;

// Node 0: a 40 x 40 quad from (10, 20) at z 2 with texture coordinates, placed
// far away; node 1's mesh has no texture coordinates; node 2 has no mesh.
OZPODScene FrameScene()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(10, 20, 40, 40, 2);
    const int bare = build.AddQuad(0, 0, 1, 1, 0, false);
    // Large enough that a vertex moved by the node's position could not be mistaken for a
    // recentred one.
    const float far[3] = {100, 100, 100};
    // Nodes are numbered in the order they are added, and the tests refer to them by that number.
    build.AddNode("Frame", quad, -1, -1, far);
    build.AddNode("Bare", bare, -1, -1);
    build.AddNode("Empty", -1, -1, -1);
    return scene;
}

TEST(OZMeshSpriteTest, ANodesMeshIsCopiedRecentredWithItsCoordinatesAndFaces)
{
    const OZPODScene scene = FrameScene();
    Batch batch(nullptr);
    // Takes the first four vertices of the batch, so the sprite under test starts at vertex 4.
    // Indices written without that offset would then show up as wrong.
    OZSprite lead(0, &batch);
    // The node's own position plays no part: the mesh's vertices are copied.
    OZSprite sprite(5, &batch, scene, 0);
    ASSERT_EQ(sprite.GetVertexCount(), 4);
    ASSERT_EQ(sprite.GetIndexCount(), 6);
    // The mesh is stored as plain vertices and indices, so it does not count as a quad even though
    // it has a quad's shape.
    EXPECT_EQ(sprite.GetQuadCount(), 0);
    EXPECT_EQ(sprite.GetFirstVertex(), 4);
    // The mesh spans 10 to 50 across and 20 to 60 up, so its centre is (30, 40). The first corner
    // becomes 10 - 30 = -20 and 20 - 40 = -20, while z keeps its 2.
    const float expected[4][5] = {{-20, -20, 2, 0, 0}, {20, -20, 2, 1, 0}, {20, 20, 2, 1, 1}, {-20, 20, 2, 0, 1}};
    const OZVertex* vertices = sprite.GetVertices();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].z, expected[i][2]) << i;
        EXPECT_EQ(vertices[i].u, expected[i][3]) << i;
        EXPECT_EQ(vertices[i].v, expected[i][4]) << i;
        // The four bytes combined with AND give 255 only if each of them is 255, so this checks
        // for opaque white.
        EXPECT_EQ(vertices[i].red & vertices[i].green & vertices[i].blue & vertices[i].alpha, 255) << i;
    }
    const uint16_t* indices = batch.GetIndexBuffer().GetIndices() + sprite.GetFirstIndex();
    // The faces 0 1 2 and 0 2 3 of the mesh, each index raised by the sprite's first vertex, 4.
    EXPECT_EQ(std::vector<int>(indices, indices + 6), (std::vector<int>{4, 5, 6, 4, 6, 7}));
}

TEST(OZMeshSpriteTest, ANodeWithoutAMeshWithCoordinatesIsRefusedWithOneLogLine)
{
    const OZPODScene scene = FrameScene();
    const struct {
        int node;
        const char* line;
    } cases[] = {
        {1, "scene node 1: its mesh has no texture coordinates"},
        {2, "scene node 2: it has no mesh"},
        {3, "scene node 3: it has no mesh"},
        {-1, "scene node -1: it has no mesh"},
    };
    // Nodes 3 and -1 lie outside the scene's three nodes and are reported just like a node without
    // a mesh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        Batch batch(nullptr);
        oztest::LogCapture log;
        OZSprite sprite(0, &batch, scene, c.node);
        EXPECT_EQ(sprite.GetVertexCount(), 0);
        EXPECT_EQ(sprite.GetVertices(), nullptr);
        // The batch is new for each case, so zero used vertices shows that nothing was reserved
        // before the refusal.
        EXPECT_EQ(batch.GetVertexBuffer().GetUsed(), 0);
        // An ASSERT, because the next line reads the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    }
}

} // namespace
