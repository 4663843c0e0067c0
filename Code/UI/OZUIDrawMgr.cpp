/*
 * Turns views' requests for quads into shared batches and draws those batches in view tree order.
 * A request fills a draw state, the state selects or creates a batch, and a draw object takes its
 * ranges there. When the batches are sorted, the tree is numbered afresh and the draw states are
 * compared by the result. Rendering to a texture runs the same path through a temporary manager,
 * swapped in through the global gpUIDrawMgr, so it must be put back afterwards.
 */
#include "Code/UI/OZUIDrawMgr.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Core/OZColor.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZOffScreenDrawTarget.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/UI/OZUIDrawBatch.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIDrawState.h"
#include "Code/UI/OZView.h"

#include <algorithm>

OZUIDrawMgr* gpUIDrawMgr = nullptr;

namespace {

const OZUIDrawState* UIStateOf(const OZDrawObject* object)
{
    return dynamic_cast<const OZUIDrawState*>(object->GetDrawState());
}

} // namespace

OZUIDrawMgr::OZUIDrawMgr(const OZRect& rect, const OZRect& cameraRect, OZRenderTarget* renderTarget)
    : OZBaseDrawMgr(0.0f), mpCamera(new OZCamera2D(cameraRect, rect)), mRect(rect), mCameraRect(cameraRect)
{
    if (renderTarget != nullptr) {
        GetDefaultLayer()->SetTarget(new OZOffScreenDrawTarget(renderTarget, nullptr, OZColor::Clear, 1.0f));
    }
}

OZUIDrawMgr::~OZUIDrawMgr()
{
    mpCamera.reset();
}

void OZUIDrawMgr::Draw()
{
    mpCamera->Apply();
    Render(OZRenderer::ClearDepthBuffer);
    // Comes after Render so that the text lies over the quads. During RenderViewToTexture this
    // still falls before EndRender, so the text goes into the target.
    if (gpFontMgr != nullptr) {
        gpFontMgr->FlushTextBatches();
    }
}

void OZUIDrawMgr::RenderViewToTexture(OZView* view, OZRenderTarget* target)
{
    if (view == nullptr || target == nullptr) {
        return;
    }
    const OZRect oldFrame = view->GetStoredFrame();
    const OZSize size = target->GetContentSize();
    const OZRect rect(0.0f, 0.0f, size.width, size.height);
    // Set before Attach, so geometry made while attaching already has the target's size: a 256 x
    // 128 target gives the frame (0, 0, 256, 128).
    view->SetFrame(rect);
    OZUIDrawMgr* installed = gpUIDrawMgr;
    OZUIDrawMgr* temporary = new OZUIDrawMgr(rect, rect, target);
    temporary->SetNumberingRoot(view);
    gpUIDrawMgr = temporary;
    view->Attach();
    if (gpFontMgr != nullptr) {
        // After Attach, so that glyphs the attached labels need are uploaded before anything is
        // drawn.
        gpFontMgr->UploadPendingGlyphs();
    }
    target->BeginRender();
    if (gpRenderer != nullptr) {
        gpRenderer->mpStates->SetClearColor(0u);
        gpRenderer->Clear(OZRenderer::ClearColorBuffer);
    }
    temporary->Draw();
    target->EndRender();
    // The view leaves while the temporary manager is still installed and its batches exist. Only
    // then is the manager deleted and the earlier one, possibly null, put back.
    view->RemoveFromParent();
    delete temporary;
    gpUIDrawMgr = installed;
    view->SetFrame(oldFrame);
}

OZBaseDrawBatch* OZUIDrawMgr::CreateBatch(OZDrawState* state)
{
    return new OZUIDrawBatch(state);
}

OZUIDrawBatch* OZUIDrawMgr::GetOrCreateBatch(OZUIDrawState* state)
{
    // Every batch this manager makes is a UI batch (CreateBatch).
    return static_cast<OZUIDrawBatch*>(GetBatchForState(state));
}

OZUIDrawObject* OZUIDrawMgr::CreateDrawObject(int localDepth, OZUIDrawState* state, int vertexCount, int indexCount)
{
    // A null state gives a null batch, and the object then holds no ranges and ignores its
    // setters.
    return new OZUIDrawObject(GetOrCreateBatch(state), vertexCount, indexCount, static_cast<float>(localDepth),
                              OZRect::Unit);
}

OZUIDrawObject* OZUIDrawMgr::CreateQuadDrawObject(OZView* view, int localDepth, OZTexture* texture,
                                                  OZTransform* transform, int vertexCount, int indexCount)
{
    OZUIDrawState* state = new OZUIDrawState();
    // The state must be filled before the batch is looked up, because its key decides which batch
    // is shared.
    state->InitForView(view, localDepth, texture, transform);
    // The batch keeps the first state of each key; the others go at the end of the update.
    state->ReleaseLater();
    return CreateDrawObject(localDepth, state, vertexCount, indexCount);
}

void OZUIDrawMgr::NumberViews(OZView* view)
{
    // Parent first, then each child's whole subtree: a root with children A and B, where A has one
    // child, gives root 1, A 2, A's child 3, B 4.
    view->SetDrawOrderIndex(mNextDrawOrderIndex++);
    const OZArray<OZView*>& children = view->GetChildren();
    for (size_t i = 0; i < children.Size(); ++i) {
        NumberViews(children[i]);
    }
}

void OZUIDrawMgr::SortTransparent(OZArray<OZDrawObject*>& list)
{
    // Restarting on each sort lets added, removed or reordered views take effect. A view outside
    // the numbered tree keeps its previous number.
    mNextDrawOrderIndex = 1;
    OZView* root = mpNumberingRoot;
    if (root == nullptr && gpUIHost != nullptr) {
        root = gpUIHost->GetRootView();
    }
    if (root != nullptr) {
        NumberViews(root);
    }
    std::stable_sort(list.begin(), list.end(), [](const OZDrawObject* a, const OZDrawObject* b) {
        const OZUIDrawState* first = UIStateOf(a);
        const OZUIDrawState* second = UIStateOf(b);
        // The view order needs a UI state on both sides; otherwise the draw objects' general order
        // decides.
        if (first == nullptr || second == nullptr) {
            return a->SortsBefore(*b);
        }
        return first->SortsBefore(*second);
    });
}
