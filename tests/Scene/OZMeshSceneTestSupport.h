#pragma once

// Mesh actors in a scene without a GL: the animation fixture's data folder with
// a mesh cache over it, the POD fixtures copied into "Meshes/", and the scene
// services. Without a texture cache each material's texture logs a line, which
// the fixture keeps.

#include "Code/Core/OZMatrix4.h"
#include "Code/Render/OZMeshCache.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZScene.h"
#include "tests/Anim/OZAnimTestSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace oztest {

class MeshSceneTest : public AnimFileTest {
protected:
    MeshSceneTest()
    {
        // Root (10, 10), Body 20 to its right, Arm 20 further: 8 x 8 quads at
        // their origins (tools/make_pod_fixtures).
        PutFixture("Rig", "three_node_rig.pod");
    }

    /// Copies a fixture of tests/fixtures/meshes/ to "Meshes/" + name + ".pod".
    void PutFixture(const std::string& name, const std::string& fixture)
    {
        ASSERT_TRUE(WriteFile(mDir / ("Meshes/" + name + ".pod"),
                              ReadFile(std::string(OZ_TEST_FIXTURES) + "meshes/" + fixture)));
    }

    void Frame(double seconds = 0.0625) { mEnv.Frame(mScene, seconds); }

    /// The translation of a node's matrix in mesh space.
    static OZVector3 NodePosition(OZMesh& mesh, int node)
    {
        OZMatrix4 matrix;
        mesh.GetNodeTransform(matrix, node, false);
        return matrix.GetTranslation();
    }

    LogCapture mLog;
    OZMeshCache mMeshes;
    ScopedGlobal<OZMeshCache> mSetMeshes{gpMeshCache, &mMeshes};
    SceneEnv mEnv;
    OZScene mScene;
};

} // namespace oztest
