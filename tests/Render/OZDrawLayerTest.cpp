/*
 * Exercises the draw manager end to end: states are turned into batches, batches are filed as
 * opaque or transparent, layers draw them into a target, and the resulting pixels or render states
 * are checked. Each test builds its own manager and fills it through the fixture's helpers, which
 * make a state, add a quad to the state's batch, or build an off-screen target. Tests about
 * targets put Render between BeginFrame and EndFrame, because the copy to the screen comes at the
 * end of the frame. The main target, the post-process target and the screen's clear colour are
 * reached through statics, so they outlive a manager and have to be put back after use.
 */
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZBaseDrawBatch.h"
#include "Code/Render/OZCustomDrawObject.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZOffScreenDrawTarget.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"
#include "tests/Render/OZDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Batches, layers and draw targets on a real GL: frames drawn through the manager
// and read back.

namespace {

namespace RS = OZRenderState;
using oztest::Near;
using oztest::Rgba;

using Batch = OZTypedDrawBatch<OZVertex>;

// Works in pixel coordinates with y pointing up, so a quad at (0, 0) lies in the lower-left corner
// and PixelUp and TargetPixel take the same coordinates as AddQuad.
class OZDrawLayerTest : public oztest::PixelDrawGLTest {
protected:
    void TearDown() override
    {
        // The main and post-process targets are static state. They are reset before the base
        // tear-down so that the next test starts on the screen with no post-process target.
        OZDrawTarget::SetMainTarget(nullptr);
        OZDrawTarget::ResetPostProcessTarget();
        DrawGLTest::TearDown();
    }

    /// A state in "Default" on a material of its own over a solid texture, or on
    /// the given material; opaque or transparent as asked (set on the material).
    OZDrawState* MakeState(bool opaque, float depth, OZMaterial* shared = nullptr)
    {
        // With a shared material the opaque argument reaches the state alone; the material keeps
        // the flag it already has. Two states made on one material with the same flag therefore
        // differ only in depth.
        OZMaterial* material = shared;
        if (material == nullptr) {
            OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
            material = OZMaterial::Create();
            material->InitWithTexture(texture);
            texture->Release();
            material->SetOpaque(opaque);
        } else {
            // Takes an extra reference so that the Release after the state is created is balanced
            // on both paths: it gives up the creation reference of a new material, or this one for
            // a shared material.
            material->Retain();
        }
        OZDrawState* state = OZDrawState::CreateWithMaterial(material, nullptr, !opaque, depth);
        material->Release();
        // Without a key that matches a layer the state's batch would be drawn by no layer, so the
        // default layer is added here; tests that need another layer replace the key.
        state->AddLayerKey(OZDrawObject::DefaultLayer());
        return state;
    }

    // The cast is unchecked: the batch must hold OZVertex vertices, as the batches the manager
    // makes for these states do.
    static Batch& Typed(OZBaseDrawBatch* batch) { return *static_cast<Batch*>(batch); }

    /// A quad in pixels (y up) at depth z in the batch; returns its first vertex.
    static int AddQuad(OZBaseDrawBatch* batch, float x, float y, float w, float h, unsigned rgba, float z = 0.0f)
    {
        return oztest::AddQuad(Typed(batch).GetVertexBuffer(), Typed(batch).GetIndexBuffer(), x, y, w, h, rgba, z);
    }

    // Gives back what one AddQuad took: four corner vertices and the six indices of its two
    // triangles. The first quad of a fresh batch starts at 0 in both buffers, and a second one
    // would start at vertex 4 and index 6.
    static void FreeQuad(OZBaseDrawBatch* batch, int firstVertex, int firstIndex)
    {
        Typed(batch).GetVertexBuffer().Free(firstVertex, 4);
        Typed(batch).GetIndexBuffer().Free(firstIndex, 6);
    }

    /// A render target of the screen's size with its draw target (cleared to the colour).
    static OZOffScreenDrawTarget* MakeOffScreen(const OZColor& clear, bool ring = false)
    {
        // The draw target holds its own references to the images, so the creation references are
        // released once it is built. The returned pointer belongs to the caller, who hands it to a
        // layer or keeps it in a unique_ptr. With ring set there are two images, and successive
        // frames alternate between them.
        OZRenderTarget* first = new OZRenderTarget();
        first->Init(kScreen, kScreen, OZTextureFormat::RGBA8888, true);
        OZRenderTarget* second = nullptr;
        if (ring) {
            second = new OZRenderTarget();
            second->Init(kScreen, kScreen, OZTextureFormat::RGBA8888, true);
        }
        OZOffScreenDrawTarget* target = new OZOffScreenDrawTarget(first, second, clear, 1.0f);
        first->Release();
        if (second != nullptr) {
            second->Release();
        }
        return target;
    }

    /// A pixel of a render target (RGBA8, red lowest), y from the bottom.
    static unsigned TargetPixel(OZRenderTarget& target, int x, int y)
    {
        // ReadBack hands over a buffer that has to be released with free. Rows run from the bottom
        // with four bytes a texel, so in a target 128 wide pixel (10, 2) starts at byte (2 * 128 +
        // 10) * 4 = 1064.
        unsigned char* texels = target.ReadBack();
        const unsigned char* p = texels + (static_cast<size_t>(y) * target.GetWidth() + x) * 4;
        // The alpha byte is made unsigned before the shift, since 255 << 24 does not fit a signed
        // int. Opaque red packs to 0xFF0000FF.
        const unsigned rgba = p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24;
        std::free(texels);
        return rgba;
    }
};

TEST_F(OZDrawLayerTest, StatesOfOneKeyShareABatchWhichIsRegisteredByItsOpaqueFlagAndRemovedOnceEmpty)
{
    OZDrawMgr mgr;
    OZDrawState* opaque = MakeState(true, 1.0f);
    OZDrawState* transparent = MakeState(false, 2.0f);
    OZBaseDrawBatch* a = mgr.GetBatchForState(opaque);
    EXPECT_EQ(mgr.GetBatchForState(opaque), a);
    OZBaseDrawBatch* b = mgr.GetBatchForState(transparent);
    EXPECT_NE(a, b);
    // A null state is answered with a null batch and registers nothing, which the batch count of 2
    // below confirms.
    EXPECT_EQ(mgr.GetBatchForState(nullptr), nullptr);
    EXPECT_EQ(mgr.GetBatches().Size(), 2u);
    EXPECT_EQ(mgr.GetOpaqueObjects().Size(), 1u);
    EXPECT_EQ(mgr.GetOpaqueObjects()[0], a);
    EXPECT_EQ(mgr.GetTransparentObjects()[0], b);
    EXPECT_EQ(a->GetOwner(), &mgr);
    // The batch map is keyed by the state's hash cast to int, so lookups from outside need the
    // same cast.
    EXPECT_EQ(mgr.GetBatches().Get(static_cast<int>(opaque->GetHash()), nullptr), a);

    // The empty one goes at the next render; the other keeps drawing.
    AddQuad(a, 0, 0, 8, 8, Rgba(255, 0, 0));
    // Empty batches are swept as part of rendering. The transparent batch never received a quad
    // and goes here, while the red quad keeps the opaque one.
    mgr.Render(3);
    EXPECT_EQ(mgr.GetBatches().Size(), 1u);
    EXPECT_TRUE(mgr.GetTransparentObjects().IsEmpty());
    FreeQuad(a, 0, 0);
    mgr.Render(3);
    EXPECT_TRUE(mgr.GetBatches().IsEmpty());
    EXPECT_TRUE(mgr.GetOpaqueObjects().IsEmpty());
    // A new batch is made for the key again.
    EXPECT_NE(mgr.GetBatchForState(opaque), nullptr);
}

TEST_F(OZDrawLayerTest, AHiddenChildsEmptyBatchesStayDuringRenderAndGoWhenAllChildrenAreSwept)
{
    OZDrawMgr mgr;
    OZDrawMgr* child = mgr.CreateChildDrawMgr(0.0f);
    // Rendering passes over a hidden child, and the sweep that comes with it does too, so the
    // child's empty batch survives the render below.
    child->SetVisible(false);
    child->GetBatchForState(MakeState(false, 1.0f));
    mgr.Render(3);
    EXPECT_EQ(child->GetBatches().Size(), 1u);
    // Passing false makes the sweep reach hidden children as well as visible ones.
    mgr.RemoveEmptyBatches(false);
    EXPECT_TRUE(child->GetBatches().IsEmpty());
    EXPECT_TRUE(child->GetTransparentObjects().IsEmpty());
}

TEST_F(OZDrawLayerTest, ANewContextReKeysTheBatchesAndABatchLosingItsKeyIsStillDeleted)
{
    OZDrawMgr mgr;
    OZDrawState* first = MakeState(false, 1.0f);
    // Sharing the first state's material leaves depth as the only difference between the two, so
    // equal depths later give equal hashes.
    OZDrawState* second = MakeState(false, 2.0f, first->GetMaterial());
    OZBaseDrawBatch* a = mgr.GetBatchForState(first);
    OZBaseDrawBatch* b = mgr.GetBatchForState(second);
    const uint32_t oldKey = first->GetHash();
    // A state's hash does not follow its setters; it stays at the old value until the context
    // message makes it be computed again. The map therefore stays consistent while a state is
    // being edited.
    first->SetDepth(7.0f);
    EXPECT_EQ(first->GetHash(), oldKey);
    // Immediate delivery runs the handlers before PostMessage returns, so the new keys can be
    // checked on the next line.
    gpMessageMgr->PostMessage(OZMsg::ContextCreationComplete(), nullptr, OZMessageMgr::Immediate);
    EXPECT_NE(first->GetHash(), oldKey);
    EXPECT_EQ(mgr.GetBatches().Get(static_cast<int>(first->GetHash()), nullptr), a);
    EXPECT_EQ(mgr.GetBatches().Get(static_cast<int>(second->GetHash()), nullptr), b);
    EXPECT_FALSE(mgr.GetBatches().Contains(static_cast<int>(oldKey)));

    // Two states made equal: the later batch keeps the key, the earlier is still
    // drawn and, once empty, deleted (the leak checker sees any left behind).
    AddQuad(a, 0, 0, 4, 4, Rgba(255, 255, 255));
    // Depth 2 is the second state's depth, so both states hash alike after the next message and
    // their two batches compete for a single map entry.
    first->SetDepth(2.0f);
    gpMessageMgr->PostMessage(OZMsg::ContextCreationComplete(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 2u);
    mgr.Render(3);
    // The second batch holds the key but has no quads, so the render removes it. The first has
    // lost its key yet still has a quad, so it stays in the draw list.
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 1u);
    EXPECT_EQ(mgr.GetTransparentObjects()[0], a);
}

TEST_F(OZDrawLayerTest, AFrameDrawsOpaqueQuadsThenBlendsTransparentOnesOverThem)
{
    OZDrawMgr mgr;
    OZBaseDrawBatch* transparent = mgr.GetBatchForState(MakeState(false, 0.0f));
    OZBaseDrawBatch* opaque = mgr.GetBatchForState(MakeState(true, 5.0f));
    // The transparent quad is registered first and nearer, but draws second.
    AddQuad(transparent, 32, 32, 64, 64, Rgba(0, 0, 255, 128), -0.5f);
    AddQuad(opaque, 0, 0, 64, 64, Rgba(255, 0, 0));
    // The screen target is shared by all tests, so its clear colour is changed just for this frame
    // and set back to black afterwards.
    OZDrawTarget::GetScreenTarget()->mClearColor = OZColor(0, 255, 0);
    OZDrawTarget::BeginFrame();
    mgr.Render(OZRenderer::ClearColorDepth);
    OZDrawTarget::EndFrame();
    OZDrawTarget::GetScreenTarget()->mClearColor = OZColor(0, 0, 0);
    mpHarness->ReadScreen();
    // The red quad covers 0..64 and the blue one 32..96 in both axes. The four samples fall in red
    // alone, in the overlap, in blue over the background, and in the bare background.
    EXPECT_TRUE(Near(mpHarness->PixelUp(10, 10), {255, 0, 0, 255}, 2));
    // Source alpha is 128/255, about 0.502. Red becomes 255 * 0.498 = 127, blue 255 * 0.502 = 128,
    // and alpha is blended the same way: 128 * 0.502 + 255 * 0.498 = 191.
    EXPECT_TRUE(Near(mpHarness->PixelUp(48, 48), {127, 0, 128, 191}, 3));
    EXPECT_TRUE(Near(mpHarness->PixelUp(80, 80), {0, 127, 128, 191}, 3));
    EXPECT_TRUE(Near(mpHarness->PixelUp(120, 10), {0, 255, 0, 255}, 2));
    // The transparent pass leaves blending on and depth writes off.
    EXPECT_EQ(mpHarness->States().GetState(RS::Blend), 1u);
    EXPECT_EQ(mpHarness->States().GetState(RS::DepthWrite), 0u);
}

TEST_F(OZDrawLayerTest, TheOpaquePassStartsWheneverTheManagerHasOpaqueObjectsButTheTransparentOneOnlyToDraw)
{
    OZDrawMgr mgr;
    OZDrawLayer* hud = new OZDrawLayer("Hud", nullptr);
    mgr.AddDrawLayer(hud);
    OZDrawState* state = MakeState(true, 0.0f);
    // Replaces the default key with one that no layer of this manager has, so the manager owns an
    // opaque object that nothing draws.
    state->SetLayerKey("Elsewhere");
    AddQuad(mgr.GetBatchForState(state), 0, 0, 4, 4, Rgba(255, 255, 255));
    OZDrawState* hidden = MakeState(false, 0.0f);
    OZBaseDrawBatch* batch = mgr.GetBatchForState(hidden);
    AddQuad(batch, 0, 0, 4, 4, Rgba(255, 255, 255));
    batch->SetVisible(false);
    // Blending and depth writes start out opposite to what the opaque pass sets. Finding them
    // flipped proves that the opaque pass began, and that no transparent pass followed to flip
    // them back.
    mpHarness->States().SetBlend(true);
    mpHarness->States().SetDepthWrite(false);
    mgr.Render(-1);
    EXPECT_EQ(mpHarness->States().GetState(RS::Blend), 0u);
    EXPECT_EQ(mpHarness->States().GetState(RS::DepthWrite), 1u);
    // Layers end with no buffers bound.
    EXPECT_EQ(mpHarness->States().GetState(RS::ArrayBuffer), 0u);
    EXPECT_EQ(mpHarness->States().GetState(RS::ElementBuffer), 0u);
}

TEST_F(OZDrawLayerTest, ClearModesOfTheLayerWinAndOnesOutsideTheRangeKeepTheContent)
{
    struct Case {
        int renderMode;
        bool layerMode;
        int mode;
        oztest::RGBA8 expected;
    };
    // Blue is the target's clear colour and yellow the content painted beforehand, so blue means
    // cleared and yellow means kept. In the third row the layer's -1 overrides a clearing render
    // mode; in the fourth its ClearAll overrides the out-of-range 7. The second and fifth rows
    // show -1 and 5 leaving the content alone when the layer has no mode.
    const Case cases[] = {
        {OZRenderer::ClearColorBuffer, false, 0, {0, 0, 255, 255}},
        {-1, false, 0, {255, 255, 0, 255}},
        {OZRenderer::ClearColorDepth, true, -1, {255, 255, 0, 255}},
        {7, true, OZRenderer::ClearAll, {0, 0, 255, 255}},
        {5, false, 0, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderMode);
        // A new manager for each case ensures that no clear mode is left on the default layer from
        // the previous one.
        OZDrawMgr mgr;
        mgr.GetDefaultLayer()->SetTarget(MakeOffScreen(OZColor(0, 0, 255)));
        if (c.layerMode) {
            mgr.GetDefaultLayer()->SetClearMode(c.mode);
            ASSERT_NE(mgr.GetDefaultLayer()->GetClearMode(), nullptr);
        }
        OZRenderTarget* image = mgr.GetDefaultLayer()->GetTarget()->GetRenderTarget();
        // Makes the off-screen image current first, so that the yellow clear lands in it and not
        // on the screen.
        image->BeginRender();
        mpHarness->ClearScreen(Rgba(255, 255, 0));
        mgr.Render(c.renderMode);
        EXPECT_TRUE(Near(TargetPixel(*image, 5, 5), c.expected, 1));
    }
}

TEST_F(OZDrawLayerTest, ALayerDrawsIntoItsOffscreenTargetThroughItsMaterialAndCameraAndPutsThemBack)
{
    OZDrawMgr mgr;
    OZDrawLayer* layer = new OZDrawLayer("Offscreen", MakeOffScreen(OZColor(0, 0, 0)));
    mgr.AddDrawLayer(layer);
    OZMaterial* override = OZMaterial::Create();
    layer->SetMaterial(override);
    override->Release();

    // The camera maps (0..2, 0..2) onto the target.
    struct Camera : OZDrawLayer::TransformDelegate {
        OZMatrix4 projection;
        OZMatrix4 view;
        const OZMatrix4* GetProjectionMatrix() override { return &projection; }
        const OZMatrix4* GetViewMatrix() override { return &view; }
    } camera;
    camera.projection.m[12] = -1.0f;
    camera.projection.m[13] = -1.0f;
    layer->SetTransformDelegate(&camera);

    OZMaterial* seen = nullptr;
    OZCustomDrawObject* object =
        mgr.CreateCustomDrawObject(new oztest::DrawCallback([&] {
                                       seen = gpLayerMaterial;
                                       mpHarness->States().SetGlobalColor(Rgba(255, 0, 255));
                                       const float positions[8] = {0, 0, 1, 0, 0, 1, 1, 1};
                                       gpRenderer->DisableVertexArray(OZRenderer::Colors);
                                       gpRenderer->DisableVertexArray(OZRenderer::TexCoords);
                                       gpRenderer->SetVertexArray(OZRenderer::Position2, 0, positions);
                                       gpRenderer->DrawArrays(OZRenderer::TriangleStrip, 0, 4);
                                   }),
                                   true, nullptr, 0.0f);
    // Moves the object from the default layer to the off-screen one. The manager's list still
    // holds it once, because layers select from that list by key.
    object->SetDrawLayer("Offscreen");
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 1u);

    OZDrawTarget::BeginFrame();
    mgr.Render(OZRenderer::ClearColorDepth);
    OZDrawTarget::EndFrame();
    EXPECT_EQ(seen, override);
    // The layer's material is in force only while the layer draws; left set, it would affect
    // whatever is drawn next.
    EXPECT_EQ(gpLayerMaterial, nullptr);
    OZRenderTarget* image = layer->GetTarget()->GetRenderTarget();
    // Lower-left half of the target (0..1 of 0..2) drawn; the rest cleared.
    EXPECT_TRUE(Near(TargetPixel(*image, 10, 10), {255, 0, 255, 255}, 2));
    EXPECT_TRUE(Near(TargetPixel(*image, 100, 100), {0, 0, 0, 255}, 1));
    // The screen stays the main target and was not drawn into by this layer.
    EXPECT_EQ(OZDrawTarget::GetMainTarget(), OZDrawTarget::GetScreenTarget());
    // Deleting the object also takes it out of the manager's list, so no explicit removal is
    // needed before the next render.
    delete object;
    EXPECT_TRUE(mgr.GetTransparentObjects().IsEmpty());
}

TEST_F(OZDrawLayerTest, AFrameDrawnIntoAnOffscreenMainTargetIsCopiedToTheScreenAtItsEnd)
{
    std::unique_ptr<OZOffScreenDrawTarget> main(MakeOffScreen(OZColor(0, 0, 255), true));
    // The unique_ptr stays the owner; making the target the main one does not hand it over.
    OZDrawTarget::SetMainTarget(main.get());
    OZDrawMgr mgr;
    OZBaseDrawBatch* batch = mgr.GetBatchForState(MakeState(true, 0.0f));
    // A quad in the lower-left quarter.
    AddQuad(batch, 0, 0, 64, 64, Rgba(255, 0, 0));

    // The image is fetched before the frame because the ring advances by the end of it, after
    // which GetRenderTarget returns the other image.
    OZRenderTarget* first = main->GetRenderTarget();
    OZDrawTarget::BeginFrame();
    EXPECT_TRUE(OZDrawTarget::IsFrameActive());
    // Mode -1 asks the layers for no clear, yet the area outside the quad must still come out in
    // the main target's own blue.
    mgr.Render(-1);
    OZDrawTarget::EndFrame();
    EXPECT_FALSE(OZDrawTarget::IsFrameActive());
    EXPECT_TRUE(Near(TargetPixel(*first, 10, 10), {255, 0, 0, 255}, 2));
    // The ring moved on, as the frame drew into it.
    EXPECT_EQ(main->GetCurrentIndex(), 1);
    EXPECT_NE(main->GetRenderTarget(), first);

    // ReadScreen is meant to see the window, so framebuffer 0 is bound explicitly after the
    // off-screen image has been read.
    gpRenderer->BindFramebuffer(0);
    mpHarness->ReadScreen();
    EXPECT_TRUE(Near(mpHarness->PixelUp(10, 10), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->PixelUp(100, 100), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->PixelUp(100, 10), {0, 0, 255, 255}, 2));

    // A second frame draws into the other image and wraps the ring.
    OZDrawTarget::BeginFrame();
    // With two images the index goes 0, 1, 0, so the second frame brings it back to the start.
    mgr.Render(-1);
    OZDrawTarget::EndFrame();
    EXPECT_EQ(main->GetCurrentIndex(), 0);

    // A main target deleted puts the screen back.
    main.reset();
    EXPECT_EQ(OZDrawTarget::GetMainTarget(), OZDrawTarget::GetScreenTarget());
}

TEST_F(OZDrawLayerTest, ACustomDrawObjectRunsItsCallbackInsideItsStateAndOwnsIt)
{
    OZDrawMgr mgr;
    int calls = 0;
    OZCustomDrawObject* object =
        mgr.CreateCustomDrawObject(new oztest::DrawCallback([&] { ++calls; }), false, nullptr, 3.0f);
    ASSERT_NE(object->GetDrawState(), nullptr);
    EXPECT_TRUE(object->IsInLayer(OZDrawObject::DefaultLayer()));
    EXPECT_EQ(object->GetDepth(), 3.0f);
    EXPECT_EQ(object->GetOwner(), &mgr);
    EXPECT_EQ(object->GetDrawState()->GetMaterial()->GetTexture(0)->GetName(), "white");
    mgr.Render(-1);
    EXPECT_EQ(calls, 1);
    delete object;
    mgr.Render(-1);
    EXPECT_EQ(calls, 1);
    // An object with neither callback nor state must survive Draw by doing nothing.
    OZCustomDrawObject empty(nullptr, nullptr);
    empty.Draw();
}

} // namespace

namespace {

TEST_F(OZDrawLayerTest, SpritesOfOneLookShareABatchWhichGoesAtTheRenderAfterTheLastSpriteIsDeleted)
{
    OZDrawMgr mgr;
    std::unique_ptr<OZSprite> a(mgr.CreateSprite(nullptr, nullptr, true, "Hud", 2.7f));
    std::unique_ptr<OZSprite> b(mgr.CreateSprite(nullptr, nullptr, true, "Hud", 2.7f));
    ASSERT_NE(a->GetBatch(), nullptr);
    EXPECT_EQ(a->GetBatch(), b->GetBatch());
    // The depth loses its fraction towards zero: 2.7 gives 2, and further down -3.5 gives -3,
    // where rounding down would give -4. Depths that differ only in the fraction can therefore end
    // up equal.
    EXPECT_EQ(a->GetZ(), 2.0f);
    EXPECT_TRUE(a->GetBatch()->IsInLayer("Hud"));
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 1u);

    OZDrawState* state = MakeState(true, -3.5f);
    std::unique_ptr<OZSprite> c(mgr.CreateSpriteForState(state));
    EXPECT_EQ(c->GetZ(), -3.0f);
    EXPECT_EQ(mgr.GetOpaqueObjects().Size(), 1u);
    EXPECT_EQ(mgr.CreateSpriteForState(nullptr), nullptr);

    // A third batch appears although the material was already used for the sprite above. The true
    // flag asks for a transparent state while that sprite's state is opaque, and this is why the
    // opaque list ends up empty with the strip still alive.
    std::unique_ptr<OZSprite> strip(mgr.CreateQuadSprite(state->GetMaterial(), 3, true, 1.0f));
    EXPECT_EQ(strip->GetQuadCount(), 3);
    EXPECT_TRUE(strip->GetBatch()->IsInLayer(OZDrawObject::DefaultLayer()));
    EXPECT_EQ(mgr.GetBatches().Size(), 3u);

    // Removes one of two sprites that share a batch; the other's quad keeps the batch alive
    // through the render.
    a.reset();
    mgr.Render(-1);
    EXPECT_EQ(mgr.GetBatches().Size(), 3u);
    b.reset();
    c.reset();
    // Deleting the last sprite empties a batch but does not remove it; that waits for the next
    // render. The count drops from 3 to 1 there, leaving just the strip's batch.
    EXPECT_EQ(mgr.GetBatches().Size(), 3u);
    mgr.Render(-1);
    EXPECT_EQ(mgr.GetBatches().Size(), 1u);
    EXPECT_TRUE(mgr.GetOpaqueObjects().IsEmpty());
}

} // namespace

namespace {

TEST_F(OZDrawLayerTest, PostProcessPassesReadTheFramesImageAndTheirResultBecomesTheMainTarget)
{
    std::unique_ptr<OZOffScreenDrawTarget> main(MakeOffScreen(OZColor(0, 0, 255)));
    OZDrawTarget::SetMainTarget(main.get());
    OZDrawMgr mgr;
    AddQuad(mgr.GetBatchForState(MakeState(true, 0.0f)), 0, 0, 64, 64, Rgba(255, 0, 0));
    OZMaterial* pass = OZMaterial::Create();
    mgr.AddPostProcessMaterial(pass);
    pass->Release();
    // A null material is ignored, which keeps the list at one entry.
    mgr.AddPostProcessMaterial(nullptr);
    EXPECT_EQ(mgr.GetPostProcessMaterials().Size(), 1u);

    OZDrawTarget::BeginFrame();
    mgr.Render(-1);
    // The swap has already happened when Render returns: the pass read the main target's image,
    // wrote into a second target, and that one is now the main target. EndFrame then copies the
    // processed image to the screen, so the order of the two calls matters.
    OZDrawTarget* processed = OZDrawTarget::GetMainTarget();
    ASSERT_NE(processed, main.get());
    ASSERT_NE(processed, OZDrawTarget::GetScreenTarget());
    EXPECT_EQ(OZDrawTarget::GetPostProcessTarget(), main.get());
    // The material holds no borrowed image after the pass.
    EXPECT_EQ(pass->GetTextureCount(), 0u);
    OZDrawTarget::EndFrame();
    OZRenderTarget* image = processed->GetRenderTarget();
    EXPECT_TRUE(Near(TargetPixel(*image, 10, 10), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(TargetPixel(*image, 100, 100), {0, 0, 255, 255}, 8));
    gpRenderer->BindFramebuffer(0);
    mpHarness->ReadScreen();
    EXPECT_TRUE(Near(mpHarness->PixelUp(10, 10), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(mpHarness->PixelUp(100, 100), {0, 0, 255, 255}, 8));

    // The next frame draws into the processed image's target and the two swap back.
    mpHarness->UsePixelProjection();
    OZDrawTarget::BeginFrame();
    mgr.Render(-1);
    OZDrawTarget::EndFrame();
    // The roles alternate with each processed frame. The scene was drawn into the processed target
    // this time and the pass wrote back into the original, so both images must show the red quad.
    EXPECT_EQ(OZDrawTarget::GetMainTarget(), main.get());
    EXPECT_EQ(OZDrawTarget::GetPostProcessTarget(), processed);
    EXPECT_TRUE(Near(TargetPixel(*processed->GetRenderTarget(), 10, 10), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(TargetPixel(*main->GetRenderTarget(), 10, 10), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(Near(TargetPixel(*main->GetRenderTarget(), 100, 100), {0, 0, 255, 255}, 8));
}

TEST_F(OZDrawLayerTest, PostProcessingTheScreenHasNoImageToReadAndRunsNoPass)
{
    oztest::LogCapture log;
    OZDrawMgr mgr;
    OZMaterial* pass = OZMaterial::Create();
    mgr.AddPostProcessMaterial(pass);
    pass->Release();
    // The pass needs an image to sample and the screen target offers none, so Render must leave
    // the main target as it is, create no post-process target and bind nothing to the material.
    mgr.Render(-1);
    EXPECT_EQ(OZDrawTarget::GetMainTarget(), OZDrawTarget::GetScreenTarget());
    EXPECT_EQ(OZDrawTarget::GetPostProcessTarget(), nullptr);
    EXPECT_EQ(pass->GetTextureCount(), 0u);
}

} // namespace

namespace {

// A frame sprite is cut from a mesh or from one node of a model scene and drawn in
// a batch of its own material's state in "Default"; a node without a usable mesh
// gives no sprite.
TEST_F(OZDrawLayerTest, FrameSpritesFromAMeshOrASceneNodeShareTheStateOfTheirMaterial)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // Node 0 carries the quad mesh; node 1 has mesh index -1 and serves as the failing input at
    // the end.
    build.AddNode("Frame", build.AddQuad(10, 20, 40, 40, 0), -1, -1);
    build.AddNode("Empty", -1, -1, -1);

    OZDrawMgr mgr;
    OZDrawState* state = MakeState(true, 1.0f);
    OZMaterial* material = state->GetMaterial();
    std::unique_ptr<OZSprite> fromNode(mgr.CreateFrameSprite(material, scene, 0, nullptr, 1.0f));
    ASSERT_NE(fromNode, nullptr);
    EXPECT_EQ(fromNode->GetVertexCount(), 4);
    EXPECT_EQ(fromNode->GetIndexCount(), 6);
    EXPECT_TRUE(fromNode->GetBatch()->IsInLayer(OZDrawObject::DefaultLayer()));

    // Cuts the same quad by passing the mesh itself. Material, flag and depth match the first
    // sprite, so both land in one batch, where the first sprite holds vertices 0 to 3 and this one
    // starts at 4.
    std::unique_ptr<OZSprite> fromMesh(mgr.CreateFrameSprite(material, OZSprite::MeshOfNode(scene, 0), nullptr, 1.0f));
    ASSERT_NE(fromMesh, nullptr);
    EXPECT_EQ(fromMesh->GetBatch(), fromNode->GetBatch());
    EXPECT_EQ(fromMesh->GetFirstVertex(), 4);

    // Capturing starts only now, so the single expected line can come from nothing but the node
    // without a mesh.
    oztest::LogCapture log;
    EXPECT_EQ(mgr.CreateFrameSprite(material, scene, 1, nullptr, 1.0f), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
