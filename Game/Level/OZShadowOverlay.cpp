#include "Game/Level/OZShadowOverlay.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZDrawBuffer.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZDrawnArea.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// Texels beside the drawn ones that linear filtering reads for a pixel.
constexpr float kFilterTexels = 1.0f;

/// The overlay quad's state: as the sprite actor's, with the scissor box about
/// the cast area while it draws.
class OverlayState : public OZDrawState {
public:
    explicit OverlayState(std::shared_ptr<const OZShadowOverlayActor::View> view) : mpView(std::move(view)) {}

    void Begin() override
    {
        OZDrawState::Begin();
        mScissored = false;
        OZRenderer* renderer = gpRenderer;
        // Another scissor box is someone else's: the quad then draws as it would.
        if (renderer == nullptr || !mpView || renderer->mpStates->GetState(OZRenderState::ScissorTest) == 1) {
            return;
        }
        const OZMatrix4* projection = renderer->GetTopMatrix(OZMatrixStack::Projection);
        const OZMatrix4* modelView = renderer->GetTopMatrix(OZMatrixStack::ModelView);
        OZVector2 minCorner;
        OZVector2 maxCorner;
        if (projection == nullptr || modelView == nullptr ||
            !OZShadowOverlayActor::ComputeScissor(*mpView, *projection, *modelView, renderer->GetViewport(),
                                                  gPlatformSettings.mScreenHeight, minCorner, maxCorner)) {
            return;
        }
        renderer->SetScissorTest(true);
        renderer->SetScissor(minCorner, maxCorner);
        mScissored = true;
    }

    void End() override
    {
        if (mScissored && gpRenderer != nullptr) {
            gpRenderer->SetScissorTest(false);
        }
        mScissored = false;
        OZDrawState::End();
    }

private:
    std::shared_ptr<const OZShadowOverlayActor::View> mpView;
    bool mScissored = false;
};

} // namespace

OZShadowOverlayActor::OZShadowOverlayActor(OZRenderTarget* target, const OZVector2& size,
                                           std::shared_ptr<const OZDrawnArea> castArea)
    : OZSpriteActor(target, size), mpView(std::make_shared<View>())
{
    mpView->mpCastArea = std::move(castArea);
    if (target != nullptr) {
        mpView->mTargetWidth = static_cast<float>(target->GetWidth());
        mpView->mTargetHeight = static_cast<float>(target->GetHeight());
    }
}

void OZShadowOverlayActor::TakeCorners()
{
    // Read through the batch's const copy: the writing accessors would mark the
    // batch changed and upload it again.
    const OZSprite* sprite = GetSprite();
    const OZSprite::Batch* batch = sprite != nullptr ? sprite->GetBatch() : nullptr;
    const OZDrawBuffer* data = batch != nullptr ? &batch->GetVertexData() : nullptr;
    mpView->mHasCorners = data != nullptr && data->GetData() != nullptr && sprite->GetVertexCount() >= 4 &&
                          sprite->GetFirstVertex() + 4 <= data->GetUsed();
    if (mpView->mHasCorners) {
        const OZVertex* vertices = reinterpret_cast<const OZVertex*>(data->GetData()) + sprite->GetFirstVertex();
        std::copy(vertices, vertices + 4, mpView->mCorners);
    }
}

OZDrawState* OZShadowOverlayActor::CreateDrawState()
{
    OverlayState* state = new OverlayState(mpView);
    InitDrawState(*state);
    state->ReleaseLater();
    return state;
}

bool OZShadowOverlayActor::ComputeScissor(const View& view, const OZMatrix4& projection, const OZMatrix4& modelView,
                                          const OZRect& viewport, float screenHeight, OZVector2& minCorner,
                                          OZVector2& maxCorner)
{
    const OZDrawnArea* area = view.mpCastArea.get();
    if (!view.mLimited || area == nullptr || area->mKind == OZDrawnArea::Unbounded || !view.mHasCorners ||
        !(view.mTargetWidth > 0.0f) || !(view.mTargetHeight > 0.0f)) {
        return false;
    }
    if (area->mKind == OZDrawnArea::Nothing) {
        // The target is black throughout: the quad changes no pixel.
        minCorner = OZVector2(0.0f, 0.0f);
        maxCorner = OZVector2(0.0f, 0.0f);
        return true;
    }
    // The texels that may differ from black, and those that filtering mixes
    // into a pixel beside them. Near an edge of the texture a repeating wrap
    // would mix in the texels of the opposite edge, so that axis is taken whole.
    float low[2] = {area->mMinX - kFilterTexels, area->mMinY - kFilterTexels};
    float high[2] = {area->mMaxX + kFilterTexels, area->mMaxY + kFilterTexels};
    const float size[2] = {view.mTargetWidth, view.mTargetHeight};
    float uvLow[2];
    float uvHigh[2];
    for (int axis = 0; axis < 2; ++axis) {
        if (low[axis] <= kFilterTexels || high[axis] >= size[axis] - kFilterTexels) {
            low[axis] = -size[axis];
            high[axis] = 2.0f * size[axis];
        }
        uvLow[axis] = low[axis] / size[axis];
        uvHigh[axis] = high[axis] / size[axis];
    }

    // The quad as an affine map of its texture coordinates: corner 0, plus
    // a x (corner 1 - corner 0) + b x (corner 2 - corner 0).
    const OZVertex* c = view.mCorners;
    const float du1 = c[1].u - c[0].u;
    const float dv1 = c[1].v - c[0].v;
    const float du2 = c[2].u - c[0].u;
    const float dv2 = c[2].v - c[0].v;
    const float det = du1 * dv2 - du2 * dv1;
    if (!(std::fabs(det) > 1e-12f)) {
        return false;
    }
    OZVector3 worldLow;
    OZVector3 worldHigh;
    for (int corner = 0; corner < 4; ++corner) {
        const float du = ((corner & 1) != 0 ? uvHigh[0] : uvLow[0]) - c[0].u;
        const float dv = ((corner & 2) != 0 ? uvHigh[1] : uvLow[1]) - c[0].v;
        const float a = (du * dv2 - du2 * dv) / det;
        const float b = (du1 * dv - du * dv1) / det;
        const OZVector3 p(c[0].x + a * (c[1].x - c[0].x) + b * (c[2].x - c[0].x),
                          c[0].y + a * (c[1].y - c[0].y) + b * (c[2].y - c[0].y),
                          c[0].z + a * (c[1].z - c[0].z) + b * (c[2].z - c[0].z));
        if (corner == 0) {
            worldLow = p;
            worldHigh = p;
        } else {
            worldLow = OZVector3(std::min(worldLow.x, p.x), std::min(worldLow.y, p.y), std::min(worldLow.z, p.z));
            worldHigh = OZVector3(std::max(worldHigh.x, p.x), std::max(worldHigh.y, p.y), std::max(worldHigh.z, p.z));
        }
    }
    OZDrawnArea screen;
    screen.AddBox(worldLow, worldHigh, projection, modelView, viewport);
    if (screen.mKind != OZDrawnArea::Bounded) {
        return false;
    }
    // Window coordinates (origin at the bottom left), inside the viewport, to
    // the renderer's top-left corners.
    const float x0 = std::clamp(screen.mMinX, viewport.x, viewport.x + viewport.width);
    const float x1 = std::clamp(screen.mMaxX, x0, viewport.x + viewport.width);
    const float y0 = std::clamp(screen.mMinY, viewport.y, viewport.y + viewport.height);
    const float y1 = std::clamp(screen.mMaxY, y0, viewport.y + viewport.height);
    minCorner = OZVector2(x0, screenHeight - y1);
    maxCorner = OZVector2(x1, screenHeight - y0);
    return true;
}
