/*
 * Checks in which pass of a draw manager a skinned mesh ends up, and that it is drawn there. The
 * manager lists meshes without owning them: the test holds each in a unique_ptr, and deleting one
 * takes it off its list. Every manager is declared before its meshes, so the meshes go first and
 * can still sign off. List contents are compared first, then pixels read back after Render.
 */
#include "Code/Render/OZBaseDrawMgr.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZTexture.h"
#include "tests/Render/OZMeshTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Skinned meshes made and drawn by a draw manager.

namespace {

using oztest::Near;

class OZMeshDrawMgrTest : public oztest::MeshGLTest {};

TEST_F(OZMeshDrawMgrTest, CreateSkinnedMeshRegistersTheMeshInThePassOfItsPartsAndRenderDrawsIt)
{
    PutFixture("Chain", "parent_chain.pod");
    PutFixture("Glass", "three_transparent_parts.pod");
    OZDrawMgr mgr;
    std::unique_ptr<OZSkinnedMesh> chain(mgr.CreateSkinnedMesh("Chain", false, 0.0f));
    std::unique_ptr<OZSkinnedMesh> glass(mgr.CreateSkinnedMesh("Glass", false, 1.5f));
    // The same opaque model as chain, but the true argument puts it in the transparent list
    // whatever its parts are.
    std::unique_ptr<OZSkinnedMesh> forced(mgr.CreateSkinnedMesh("Chain", true, 0.0f));
    oztest::LogCapture log;
    // A missing file still yields a mesh: it has no scene, is listed as opaque and must do no harm
    // in Render.
    std::unique_ptr<OZSkinnedMesh> missing(mgr.CreateSkinnedMesh("Missing", false, 0.0f));
    EXPECT_TRUE(log.Contains("Mesh Missing: no file found"));
    EXPECT_EQ(mgr.GetOpaqueObjects(), (OZArray<OZDrawObject*>{chain.get(), missing.get()}));
    EXPECT_EQ(mgr.GetTransparentObjects(), (OZArray<OZDrawObject*>{glass.get(), forced.get()}));
    EXPECT_EQ(glass->GetDepth(), 1.5f);
    EXPECT_EQ(chain->GetOwner(), &mgr);
    EXPECT_FALSE(missing->HasScene());
    // Hidden because it shows the same model as chain and would otherwise be drawn over it.
    forced->SetVisible(false);

    mgr.Render(OZRenderer::ClearColorDepth);
    mpHarness->ReadScreen();
    EXPECT_EQ(At(14, 14), oztest::kRed);
    EXPECT_EQ(At(54, 14), oztest::kRed);
    EXPECT_TRUE(Near(At(40, 40), {32, 128, 64, 143}, 3));
    EXPECT_EQ(At(100, 100), oztest::kBlack);

    // A mesh deleted by its owner leaves the manager.
    glass.reset();
    EXPECT_EQ(mgr.GetTransparentObjects(), (OZArray<OZDrawObject*>{forced.get()}));
    // Render clears the screen first, so black at the glass's place means it was not drawn again,
    // not that an old picture was wiped elsewhere.
    mgr.Render(OZRenderer::ClearColorDepth);
    mpHarness->ReadScreen();
    EXPECT_EQ(At(40, 40), oztest::kBlack);
}

TEST_F(OZMeshDrawMgrTest, ATextureWithAlphaGivenLaterMovesTheMeshToTheTransparentPassAndBlendsIt)
{
    // The file's parts are red and opaque; the texture given afterwards is
    // half-clear green, as a figure's own texture replaces the one its file names.
    PutFixture("Chain", "parent_chain.pod");
    OZDrawMgr mgr;
    std::unique_ptr<OZSkinnedMesh> chain(mgr.CreateSkinnedMesh("Chain", false, 0.0f));
    ASSERT_EQ(mgr.GetOpaqueObjects(), (OZArray<OZDrawObject*>{chain.get()}));
    const size_t parts = chain->GetOpaqueParts().Size();
    // With no parts at all, the later comparisons of part counts would pass without proving
    // anything.
    ASSERT_GT(parts, 0u);

    OZTexture* half = OZTexture::CreateWithName("green_half");
    // The test's own reference, given back at the end after the mesh is gone.
    half->Retain();
    chain->AddTexture(half);
    EXPECT_FALSE(chain->IsOpaque());
    EXPECT_TRUE(mgr.GetOpaqueObjects().IsEmpty());
    EXPECT_EQ(mgr.GetTransparentObjects(), (OZArray<OZDrawObject*>{chain.get()}));
    EXPECT_TRUE(chain->GetOpaqueParts().IsEmpty());
    EXPECT_EQ(chain->GetTransparentParts().Size(), parts);

    mgr.Render(OZRenderer::ClearColorDepth);
    mpHarness->ReadScreen();
    // Half-clear green over opaque black: green comes to about 255 * 128 / 255 = 128, and alpha to
    // about 64 + 127 = 191, as the blend applies to alpha too. Drawn solid, green would be far
    // brighter.
    EXPECT_TRUE(Near(At(14, 14), {0, 128, 0, 191}, 3)) << "blended over the black clear, not drawn solid";

    // An opaque texture again keeps the mesh where it is drawn now; its parts
    // are opaque again.
    OZTexture* green = OZTexture::CreateWithName("green");
    green->Retain();
    chain->AddTexture(green);
    // The move between passes goes one way here: the parts return to the opaque list, but the
    // manager still draws the mesh in its transparent pass.
    EXPECT_EQ(mgr.GetTransparentObjects(), (OZArray<OZDrawObject*>{chain.get()}));
    EXPECT_EQ(chain->GetOpaqueParts().Size(), parts);
    chain.reset();
    EXPECT_TRUE(mgr.GetTransparentObjects().IsEmpty());
    half->Release();
    green->Release();
}

} // namespace
