/*
 * Checks how views become batched quads and how the batches are ordered and drawn. The first group
 * draws whole view trees, then reads back pixels, counts draw calls or inspects a render target's
 * texels. The second makes draw objects straight from the manager and looks at vertices, indices
 * and batches without drawing. Both use the fixture's manager in mpDrawMgr: a draw object belongs
 * to the test that asked for it, while its batch stays in the manager's list until it is found
 * empty and removed.
 */
#include "Code/UI/OZUIDrawMgr.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZUIDrawBatch.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIDrawState.h"
#include "Code/UI/OZUIVertex.h"
#include "Code/UI/OZView.h"
#include "tests/UI/OZUITestSupport.h"

#include <cstdlib>
#include <memory>

namespace {

using oztest::NearRGB;
using oztest::RGBA8;
using oztest::UIGLTest;
using oztest::UITest;

/// A view of a background colour.
OZView* Colored(const OZRect& frame, const OZColor& color, float alpha = 1.0f)
{
    OZView* view = new OZView(frame);
    // The translucency goes into the view's alpha, not the colour's, because a view's alpha also
    // multiplies into its children.
    view->SetProperty(OZViewKey::BackgroundColor(), color);
    view->SetAlpha(alpha);
    return view;
}

class OZUIDrawTest : public UIGLTest {};

TEST_F(OZUIDrawTest, AChildBlendsOverItsParentWithTheProductOfTheirAlphas)
{
    OZView* root = MakeRoot();
    OZView* parent = Colored(OZRect(10, 10, 100, 100), OZColor(255, 0, 0, 255), 0.5f);
    // Child frames are relative to the parent, so the green square covers 50 to 90 on both axes
    // and pixel (60, 60) lies in it. Blending gives red 127 x 0.75 = 95 and green 255 x 0.25 = 63.
    parent->AddChild(Colored(OZRect(40, 40, 40, 40), OZColor(0, 255, 0, 255), 0.5f));
    root->AddChild(parent);
    DrawUI(root);
    // The parent: red at 0.5 over black.
    EXPECT_TRUE(NearRGB(Pixel(20, 20), RGBA8{127, 0, 0, 255}, 2));
    // The child at 0.5 x 0.5 = 0.25 over that.
    EXPECT_TRUE(NearRGB(Pixel(60, 60), RGBA8{95, 63, 0, 255}, 2));
    // Just outside the parent, which spans 10 to 110, the black clear colour must be exact: no
    // blending takes place there, so no tolerance is given.
    EXPECT_TRUE(NearRGB(Pixel(5, 5), RGBA8{0, 0, 0, 255}, 0));
    EXPECT_TRUE(NearRGB(Pixel(115, 60), RGBA8{0, 0, 0, 255}, 0));
}

TEST_F(OZUIDrawTest, LaterSiblingsDrawOverEarlierOnesWithAllTheirDescendants)
{
    OZView* root = MakeRoot();
    OZView* first = Colored(OZRect(0, 0, 64, 64), OZColor(255, 0, 0, 255));
    // The second sibling spans x 32 to 96 and the child added below spans 16 to 64, so they
    // overlap from 32 to 64. Pixel (40, 20) lies in that overlap and decides the order.
    OZView* second = Colored(OZRect(32, 0, 64, 64), OZColor(0, 0, 255, 255));
    root->AddChild(first);
    root->AddChild(second);
    // Made last, the first sibling's child still draws under the second sibling.
    first->AddChild(Colored(OZRect(16, 16, 48, 16), OZColor(0, 255, 0, 255)));
    DrawUI(root);
    EXPECT_TRUE(NearRGB(Pixel(20, 20), RGBA8{0, 255, 0, 255}, 0));
    EXPECT_TRUE(NearRGB(Pixel(40, 20), RGBA8{0, 0, 255, 255}, 0));
    EXPECT_TRUE(NearRGB(Pixel(10, 40), RGBA8{255, 0, 0, 255}, 0));
    // Numbered depth-first from the root.
    EXPECT_EQ(root->GetDrawOrderIndex(), 1);
    EXPECT_EQ(first->GetDrawOrderIndex(), 2);
    EXPECT_EQ(first->GetChildren()[0]->GetDrawOrderIndex(), 3);
    EXPECT_EQ(second->GetDrawOrderIndex(), 4);
}

TEST_F(OZUIDrawTest, EachBatchIsOneDrawCallAndDetachedQuadsDrawNothing)
{
    OZView* root = MakeRoot();
    OZView* view = Colored(OZRect(0, 0, 50, 50), OZColor(255, 255, 255, 255));
    root->AddChild(view);
    // Two more quads of the same view, texture and depth join its batch.
    std::unique_ptr<OZUIDrawObject> extra(
        mpDrawMgr->CreateQuadDrawObject(view, OZView::kBackgroundDepth, nullptr, nullptr, 4, 6));
    // This rectangle lies outside the view's 50 x 50 frame and is still drawn, so pixel (65, 65)
    // can show only this quad.
    extra->SetQuadRect(OZRect(60, 60, 10, 10));
    extra->SetColor(OZColor(255, 255, 0, 255));
    EXPECT_EQ(extra->GetBatch(), view->GetBackgroundDrawObject()->GetBatch());
    // It has the same depth and no texture either, but another view owns it, which is enough for a
    // separate batch.
    OZView* other = Colored(OZRect(80, 0, 20, 20), OZColor(0, 0, 255, 255));
    root->AddChild(other);
    EXPECT_NE(other->GetBackgroundDrawObject()->GetBatch(), extra->GetBatch());
    // Reset directly before drawing, so that only this frame's calls are counted: one for the
    // shared batch and one for the other view's.
    OZGLCallCounter::Reset();
    DrawUI(root);
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 2u);
    EXPECT_TRUE(NearRGB(Pixel(65, 65), RGBA8{255, 255, 0, 255}, 0));

    view->RemoveFromParent();
    // Once removed, the view is no longer deleted with the tree, so the fixture is given it to
    // look after.
    Keep(view);
    // The extra quad must go too: a draw object that still holds vertices keeps its batch from
    // counting as empty.
    extra.reset();
    DrawUI(root);
    EXPECT_TRUE(NearRGB(Pixel(10, 10), RGBA8{0, 0, 0, 255}, 0));
    EXPECT_TRUE(NearRGB(Pixel(65, 65), RGBA8{0, 0, 0, 255}, 0));
    EXPECT_TRUE(NearRGB(Pixel(85, 5), RGBA8{0, 0, 255, 255}, 0));
    // The emptied batch went before the draw; only the other view's is left.
    EXPECT_EQ(mpDrawMgr->GetBatches().Size(), 1u);
}

TEST_F(OZUIDrawTest, RenderViewToTextureDrawsATreeIntoARenderTarget)
{
    // The tree's size of 1 x 1 is stretched over the whole target, and its offset of 5 does not
    // shift the picture. A child 0.5 wide therefore fills 16 of the 32 columns.
    OZView* tree = Keep(new OZView(OZRect(5, 5, 1, 1)));
    tree->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 0, 255, 255));
    tree->AddChild(Colored(OZRect(0, 0, 0.5f, 1.0f), OZColor(255, 0, 0, 255)));
    OZRenderTarget* target = new OZRenderTarget();
    target->Init(32, 16, OZTextureFormat::RGBA8888, false);
    OZUIDrawMgr* installed = gpUIDrawMgr;
    OZUIDrawMgr::RenderViewToTexture(tree, target);
    // Rendering to a texture must leave the global manager, the tree's attachment and its frame as
    // they were.
    EXPECT_EQ(gpUIDrawMgr, installed);
    EXPECT_FALSE(tree->IsAttached());
    EXPECT_EQ(tree->GetStoredFrame(), OZRect(5, 5, 1, 1));
    unsigned char* texels = target->ReadBack();
    ASSERT_NE(texels, nullptr);
    // The left half is the red child, the right half the blue root.
    const unsigned char* left = texels + (8 * 32 + 4) * 4;
    // Four bytes per texel, row 8, column 28: (8 x 32 + 28) x 4 = 1136. The colours do not vary by
    // row, so the result does not depend on which row is read first.
    const unsigned char* right = texels + (8 * 32 + 28) * 4;
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 255);
    free(texels);
    target->Release();
}

class OZUIDrawObjectTest : public UITest {};

TEST_F(OZUIDrawObjectTest, QuadsGetTheirTextureCoordinatesAndIndices)
{
    OZView view(OZRect(0, 0, 10, 10));
    OZUIDrawState* state = new OZUIDrawState();
    state->InitForView(&view, 3, nullptr, nullptr);
    // The release is deferred, so the state is still valid for the draw objects created from it
    // below.
    state->ReleaseLater();
    std::unique_ptr<OZUIDrawObject> quad(mpDrawMgr->CreateDrawObject(3, state, 4, 6));
    OZUIVertex* v = quad->GetVertices();
    ASSERT_NE(v, nullptr);
    // Vertices 0 and 1 form the left edge and 2 and 3 the right one, each starting at v = 1.
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].u, uvs[i][0]);
        EXPECT_EQ(v[i].v, uvs[i][1]);
        EXPECT_EQ(v[i].z, 3.0f);
    }
    // Twelve indices: two quads over the following eight vertices.
    std::unique_ptr<OZUIDrawObject> pair(mpDrawMgr->CreateDrawObject(3, state, 8, 12));
    const uint16_t* indices = pair->GetIndices();
    // Indices count from the start of the batch's vertices, not the object's, so the object's
    // first vertex is added to each. The second quad repeats the pattern 0, 1, 2, 2, 1, 3 four
    // vertices further on.
    const uint16_t b = static_cast<uint16_t>(pair->GetFirstVertex());
    const uint16_t expected[12] = {b,
                                   static_cast<uint16_t>(b + 1),
                                   static_cast<uint16_t>(b + 2),
                                   static_cast<uint16_t>(b + 2),
                                   static_cast<uint16_t>(b + 1),
                                   static_cast<uint16_t>(b + 3),
                                   static_cast<uint16_t>(b + 4),
                                   static_cast<uint16_t>(b + 5),
                                   static_cast<uint16_t>(b + 6),
                                   static_cast<uint16_t>(b + 6),
                                   static_cast<uint16_t>(b + 5),
                                   static_cast<uint16_t>(b + 7)};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(indices[i], expected[i]) << i;
    }
    EXPECT_EQ(quad->GetBatch(), pair->GetBatch());
    // Another vertex count leaves the texture coordinates as allocated (zero).
    std::unique_ptr<OZUIDrawObject> odd(mpDrawMgr->CreateDrawObject(3, state, 5, 0));
    // The v of vertex 0 tells the cases apart: a four-vertex quad has 1 there, whereas its u is 0
    // either way.
    EXPECT_EQ(odd->GetVertices()[0].v, 0.0f);
}

TEST_F(OZUIDrawObjectTest, ABatchHoldingOnlyIndexlessObjectsIsKept)
{
    OZView view(OZRect(0, 0, 10, 10));
    OZUIDrawState* state = new OZUIDrawState();
    state->InitForView(&view, 0, nullptr, nullptr);
    state->ReleaseLater();
    std::unique_ptr<OZUIDrawObject> indexed(mpDrawMgr->CreateDrawObject(0, state, 4, 6));
    std::unique_ptr<OZUIDrawObject> bare(mpDrawMgr->CreateDrawObject(0, state, 4, 0));
    OZUIDrawBatch* batch = bare->GetBatch();
    indexed.reset();
    // Every index is freed, but a draw object still holds vertices in it.
    EXPECT_FALSE(batch->IsEmpty());
    mpDrawMgr->RemoveEmptyBatches(true);
    ASSERT_EQ(mpDrawMgr->GetBatches().Size(), 1u);
    bare->SetColor(OZColor(1, 2, 3, 4));
    // The last vertex is checked to show that the colour reaches all four, and that their storage
    // outlived the removal pass.
    EXPECT_EQ(bare->GetVertices()[3].alpha, 4);
    bare.reset();
    mpDrawMgr->RemoveEmptyBatches(true);
    EXPECT_TRUE(mpDrawMgr->GetBatches().IsEmpty());
}

TEST_F(OZUIDrawObjectTest, ObjectsOutlivingTheirManagerHoldNothing)
{
    OZView view(OZRect(0, 0, 10, 10));
    std::unique_ptr<OZUIDrawMgr> temporary(new OZUIDrawMgr(OZRect(0, 0, 8, 8), OZRect(0, 0, 8, 8), nullptr));
    std::unique_ptr<OZUIDrawObject> quad(temporary->CreateQuadDrawObject(&view, 0, nullptr, nullptr, 4, 6));
    ASSERT_NE(quad->GetBatch(), nullptr);
    // The manager is destroyed first on purpose; by declaration order alone the quad would go
    // before it.
    temporary.reset();
    EXPECT_EQ(quad->GetBatch(), nullptr);
    EXPECT_EQ(quad->GetVertices(), nullptr);
    // With no batch left, setting the rectangle must do nothing rather than write to freed
    // vertices.
    quad->SetQuadRect(OZRect(1, 1, 1, 1));
}

TEST_F(OZUIDrawObjectTest, BatchKeysSeparateOwnerViewsAndSortByNumberThenDepth)
{
    OZView a(OZRect::Unit);
    OZView b(OZRect::Unit);
    OZTexture* white = OZTexture::CreateWithName("white");
    // Texture and depth are the same for both quads, leaving the view as the only difference
    // between their keys.
    std::unique_ptr<OZUIDrawObject> qa(mpDrawMgr->CreateQuadDrawObject(&a, 0, white, nullptr, 4, 6));
    std::unique_ptr<OZUIDrawObject> qb(mpDrawMgr->CreateQuadDrawObject(&b, 0, white, nullptr, 4, 6));
    EXPECT_NE(qa->GetBatch(), qb->GetBatch());
    std::unique_ptr<OZUIDrawObject> deeper(mpDrawMgr->CreateQuadDrawObject(&a, 2, white, nullptr, 4, 6));
    std::unique_ptr<OZUIDrawObject> shallow(mpDrawMgr->CreateQuadDrawObject(&a, -1, white, nullptr, 4, 6));
    OZView root(OZRect::Unit);
    // A draw owner owns the states of its descendants.
    a.SetDrawOrderIndex(5);
    b.SetDrawOrderIndex(2);
    OZArray<OZDrawObject*> list;
    // Appended out of order. View b's number 2 puts its batch first; the three of view a share
    // number 5 and follow by depth: -1, 0, 2.
    list.Append(deeper->GetBatch());
    list.Append(qa->GetBatch());
    list.Append(qb->GetBatch());
    list.Append(shallow->GetBatch());
    // Numbering from a root that holds neither leaves their numbers.
    mpDrawMgr->SetNumberingRoot(&root);
    mpDrawMgr->SortTransparent(list);
    EXPECT_EQ(list[0], qb->GetBatch());
    EXPECT_EQ(list[1], shallow->GetBatch());
    EXPECT_EQ(list[2], qa->GetBatch());
    EXPECT_EQ(list[3], deeper->GetBatch());
    EXPECT_EQ(a.GetDrawOrderIndex(), 5);
    // The root is a local of this test, so the manager must not keep pointing to it afterwards.
    mpDrawMgr->SetNumberingRoot(nullptr);
    EXPECT_NE(static_cast<OZUIDrawState*>(qa->GetBatch()->GetDrawState())->Describe().find("LocalDepth:(0)"),
              std::string::npos);
}

TEST_F(OZUIDrawObjectTest, ADrawOwnerOwnsItsDescendantsStates)
{
    OZView owner(OZRect::Unit);
    owner.SetDrawOwner(true);
    OZView* middle = new OZView(OZRect::Unit);
    OZView* leaf = new OZView(OZRect::Unit);
    middle->AddChild(leaf);
    owner.AddChild(middle);
    // The search climbs past the parent to the marked ancestor; a view without one is its own
    // owner.
    EXPECT_EQ(OZUIDrawState::FindOwnerView(leaf), &owner);
    EXPECT_EQ(OZUIDrawState::FindOwnerView(middle), &owner);
    OZView loose(OZRect::Unit);
    EXPECT_EQ(OZUIDrawState::FindOwnerView(&loose), &loose);
    std::unique_ptr<OZUIDrawObject> a(mpDrawMgr->CreateQuadDrawObject(leaf, 0, nullptr, nullptr, 4, 6));
    std::unique_ptr<OZUIDrawObject> b(mpDrawMgr->CreateQuadDrawObject(middle, 0, nullptr, nullptr, 4, 6));
    // Two different views share a batch here because the key holds their common owner, unlike the
    // unrelated views of the previous test.
    EXPECT_EQ(a->GetBatch(), b->GetBatch());
}

} // namespace
