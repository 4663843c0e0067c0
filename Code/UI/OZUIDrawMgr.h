#pragma once

#include "Code/Core/OZRect.h"
#include "Code/Render/OZBaseDrawMgr.h"

#include <memory>

class OZCamera2D;
class OZRenderTarget;
class OZTexture;
class OZTransform;
class OZUIDrawBatch;
class OZUIDrawObject;
class OZUIDrawState;
class OZView;

/// The draw manager of the UI: every view's quads live in its shared batches
/// (one per UI draw state key), drawn after the scenes through an orthographic
/// camera over the screen. Each frame the view tree is numbered depth-first from
/// the numbering root (the game's root view when none is set) and the batches are
/// drawn in the order of their owner views' numbers, then of their local depths:
/// a child over its parent, a later sibling over an earlier one. Geometry is
/// written once by the views; freed ranges are zeroed so they draw nothing.
///
/// One manager is installed at a time (gpUIDrawMgr). Main thread only.
class OZUIDrawMgr : public OZBaseDrawMgr {
public:
    /// A manager over `rect` (pixels) whose camera views `cameraRect`; with a
    /// render target (retained), its default layer draws into that target,
    /// cleared to transparent black.
    OZUIDrawMgr(const OZRect& rect, const OZRect& cameraRect, OZRenderTarget* renderTarget);
    /// Deletes the camera, then the base (batches, layers).
    ~OZUIDrawMgr() override;

    /// Applies the camera, renders the batches (the target's depth cleared first,
    /// empty batches removed, the view tree numbered and the batches sorted), then
    /// draws and empties the font manager's text batches, which lie over the UI.
    void Draw() override;
    /// Draws a view tree once into a render target: the view takes the target's
    /// size, a temporary manager over the target numbers it from the view, it is
    /// attached, drawn on transparent black, then removed from its parent (and so
    /// detached); the installed manager and the view's frame come back.
    static void RenderViewToTexture(OZView* view, OZRenderTarget* target);

    /// Numbers and sorts the batches by their UI draw states (Algorithms 4 and 5):
    /// a stable sort, so equal keys keep the order their batches were made in.
    void SortTransparent(OZArray<OZDrawObject*>& list) override;
    /// Gives the view the next number, then numbers its children in order.
    void NumberViews(OZView* view);

    /// The batch of the state's key, made (retaining the state) and registered on
    /// first use. Null for a null state.
    OZUIDrawBatch* GetOrCreateBatch(OZUIDrawState* state);
    /// A new draw object (owned by the caller) of `vertexCount` vertices and
    /// `indexCount` indices in the state's batch, at the local depth, with the
    /// unit texture rectangle.
    OZUIDrawObject* CreateDrawObject(int localDepth, OZUIDrawState* state, int vertexCount, int indexCount);
    /// A new UI draw state for the view (its texture, or "white" when null, and its
    /// transform), released at the end of the update unless a batch keeps it, then
    /// a draw object in its batch. Owned by the caller.
    OZUIDrawObject* CreateQuadDrawObject(OZView* view, int localDepth, OZTexture* texture, OZTransform* transform,
                                         int vertexCount, int indexCount);

    /// Where numbering starts; null means the game's root view. Not owned.
    void SetNumberingRoot(OZView* view) { mpNumberingRoot = view; }
    OZView* GetNumberingRoot() const { return mpNumberingRoot; }
    const OZRect& GetRect() const { return mRect; }
    OZCamera2D* GetCamera() const { return mpCamera.get(); }

protected:
    OZBaseDrawBatch* CreateBatch(OZDrawState* state) override;

private:
    std::unique_ptr<OZCamera2D> mpCamera;
    OZRect mRect;
    OZRect mCameraRect;
    OZView* mpNumberingRoot = nullptr;
    int mNextDrawOrderIndex = 1;
};

/// The installed UI draw manager, set by the game object (and by tests); every
/// view draws through it. Null when none.
extern OZUIDrawMgr* gpUIDrawMgr;
