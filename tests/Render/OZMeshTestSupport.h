#pragma once

// Meshes on a real GL: the draw fixture's data folder with a few one-colour
// images, a mesh cache in gpMeshCache, POD files put into "Meshes/" (from the
// fixtures the POD tool wrote, or written from a scene record), and a projection
// of pixels (y up) that keeps z from -10 to 10 in view, larger z nearer.

#include "Code/Core/OZObject.h"
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODWriter.h"
#include "Code/Render/OZMeshCache.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "tests/Render/OZDrawTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace oztest {

class MeshGLTest : public DrawGLTest {
protected:
    void SetUp() override
    {
        DrawGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        PutPng("Images/red.png", 4, 4, {255, 0, 0}, LCT_RGB);
        PutPng("Images/green.png", 4, 4, {0, 255, 0}, LCT_RGB);
        PutPng("Images/red_half.png", 4, 4, {255, 0, 0, 128}, LCT_RGBA);
        PutPng("Images/green_half.png", 4, 4, {0, 255, 0, 128}, LCT_RGBA);
        PutPng("Images/blue_half.png", 4, 4, {0, 0, 255, 128}, LCT_RGBA);
        mpOldMeshCache = gpMeshCache;
        NewMeshCache();
        UseProjection();
    }

    void TearDown() override
    {
        mMeshes.clear();
        mpMeshCache.reset();
        gpMeshCache = mpOldMeshCache;
        DrawGLTest::TearDown();
    }

    /// A fresh mesh cache (after the meshes of the old one are gone).
    void NewMeshCache()
    {
        mMeshes.clear();
        mpMeshCache.reset(new OZMeshCache());
        gpMeshCache = mpMeshCache.get();
    }

    /// Pixels from the bottom left, y up; z from -10 (far) to 10 (near).
    void UseProjection()
    {
        OZMatrix4 projection;
        projection.m[0] = 2.0f / kScreen;
        projection.m[5] = 2.0f / kScreen;
        projection.m[10] = -0.1f;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        OZRenderer& renderer = mpHarness->Renderer();
        renderer.SetMatrixMode(0);
        renderer.LoadMatrix(projection);
        renderer.SetMatrixMode(1);
        renderer.LoadMatrix(OZMatrix4());
    }

    /// Copies a fixture of tests/fixtures/meshes/ to "Meshes/" + name + ".pod".
    void PutFixture(const std::string& name, const std::string& fixture)
    {
        ASSERT_TRUE(WriteFile(mTemp / ("Data/Meshes/" + name + ".pod"),
                              ReadFile(std::string(OZ_TEST_FIXTURES) + "meshes/" + fixture)));
    }

    void PutScene(const std::string& name, const OZPODScene& scene)
    {
        const OZArray<uint8_t> bytes = OZPODWriter::Write(scene);
        ASSERT_TRUE(WriteFile(mTemp / ("Data/Meshes/" + name + ".pod"),
                              std::vector<unsigned char>(bytes.begin(), bytes.end())));
    }

    /// A skinned mesh of "Meshes/" + name + ".pod", deleted with the test.
    OZSkinnedMesh* Make(const std::string& name)
    {
        mMeshes.emplace_back(new OZSkinnedMesh(name));
        return mMeshes.back().get();
    }

    /// Clears to black, draws the mesh in the transparent pass (blending on, so
    /// that both kinds of part draw as they would) and reads the screen back.
    void DrawAndRead(OZMesh& mesh)
    {
        mpHarness->ClearScreen(Rgba(0, 0, 0));
        mpHarness->Renderer().SetBlendPass(1);
        mesh.Draw();
        mpHarness->ReadScreen();
    }

    unsigned At(int x, int yUp) const { return mpHarness->PixelUp(x, yUp); }

    std::unique_ptr<OZMeshCache> mpMeshCache;
    OZMeshCache* mpOldMeshCache = nullptr;
    std::vector<std::unique_ptr<OZSkinnedMesh>> mMeshes;
};

constexpr unsigned kBlack = Rgba(0, 0, 0);
constexpr unsigned kWhite = Rgba(255, 255, 255);
constexpr unsigned kRed = Rgba(255, 0, 0);
constexpr unsigned kGreen = Rgba(0, 255, 0);

} // namespace oztest
