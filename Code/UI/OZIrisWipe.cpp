/*
 * Paints a wipe into a square off-screen target and lets the inherited image view blend that
 * picture over the screen. The constructor loads the textures, gives the target to the view and
 * fixes the largest opening from the focus point it finds then. DrawProgress scrolls and draws the
 * fill, asks GetIrisSize for the current opening and draws the mask over the fill, so the order of
 * the two quads matters. The target and the camera exist together or not at all, and without them
 * DrawProgress returns before it touches any state.
 */
#include "Code/UI/OZIrisWipe.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/UI/OZImageView.h"

#include <cmath>

namespace {

/// Texels of the render target's side at resolution scale 1.
constexpr int kTargetSide = 512;
/// Blend presets: the normal alpha blend, and (zero, one minus source colour).
constexpr unsigned kNormalBlend = OZBlendPreset::Multiply;
constexpr unsigned kBlackOutBlend = OZBlendPreset::InverseColorMask;

} // namespace

OZIrisWipe::OZIrisWipe(const OZString& maskName, const OZString& fillName, const OZColor& /*color*/, int fillRepeat,
                       float scrollSpeed)
    : mFillRepeat(fillRepeat), mFillScrollSpeed(scrollSpeed)
{
    mDuration = 0.6f;
    mShowLoadingLabel = true;
    mpMaskTexture = new OZTexture();
    mpMaskTexture->InitWithName(maskName);
    mpFillTexture = new OZTexture();
    mpFillTexture->InitWithName(fillName);
    if (mFillRepeat > 1) {
        mpFillTexture->SetClamp(false, false);
    }
    // The cast drops the fraction, so a scale of 1.5 gives 768; the floor of 1 keeps the target
    // from having no texels.
    mTargetSize = static_cast<int>(static_cast<float>(kTargetSide) * GetResolutionScale());
    if (mTargetSize < 1) {
        mTargetSize = 1;
    }
    const float side = static_cast<float>(mTargetSize);
    if (gpRenderer != nullptr) {
        mpRenderTarget = new OZRenderTarget();
        mpRenderTarget->Init(static_cast<unsigned>(mTargetSize), static_cast<unsigned>(mTargetSize),
                             OZTextureFormat::RGBA8888, false);
        // The image has to be set first, since AcquireDrawState makes the material from the view's
        // texture and the blend below is set on that material.
        mpImageView->SetImage(mpRenderTarget);
        mpImageView->AcquireDrawState();
        OZMaterial* material = mpImageView->GetMaterial();
        material->SetOpaque(false);
        material->GetRenderStates().SetBlend(true);
        material->GetRenderStates().SetBlendMode(kBlackOutBlend);
        mpCamera = std::make_unique<OZCamera2D>(OZRect(0.0f, 0.0f, side, side), OZRect(0.0f, 0.0f, side, side));
    }
    const OZSize screen = GetScreenSize();
    const OZVector2 centre(screen.width / 2.0f, screen.height / 2.0f);
    const OZVector2 offset = GetFocusPoint() - centre;
    const float halfDiagonal = std::sqrt(centre.x * centre.x + centre.y * centre.y);
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // With a 512 texel target, a focus at the centre gives 512 x 2 = 1024 and one in a corner,
    // where both distances are equal, gives 512 x 3 = 1536. A screen of zero size skips the
    // division and keeps the factor 2.
    mMaxIrisSize = side * (2.0f + (halfDiagonal > 0.0f ? distance / halfDiagonal : 0.0f));
}

OZIrisWipe::~OZIrisWipe()
{
    // The image view drops its own reference with the view tree.
    for (OZTexture** texture : {&mpMaskTexture, &mpFillTexture}) {
        if (*texture != nullptr) {
            (*texture)->Release();
            *texture = nullptr;
        }
    }
    if (mpRenderTarget != nullptr) {
        mpRenderTarget->Release();
        mpRenderTarget = nullptr;
    }
}

float OZIrisWipe::GetIrisSize(float progress) const
{
    // For a largest size of 1024, progress 0.5 gives 512 and progress 1 gives 0. At 0.9995 the
    // 0.512 left counts as closed, and DrawProgress then leaves out the mask quad.
    const float size = (1.0f - progress) * mMaxIrisSize;
    return size < 1.0f ? 0.0f : size;
}

void OZIrisWipe::DrawProgress(float progress)
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr || mpRenderTarget == nullptr) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled) : 0.0f;
    // Unscaled time keeps the fill moving at its own pace whatever the time scale is. The offset
    // falls in u and rises in v by the same amount, so the fill slides diagonally.
    mFillOffset = mFillOffset + OZVector2(-dt * mFillScrollSpeed, dt * mFillScrollSpeed);
    const float side = static_cast<float>(mTargetSize);

    mpRenderTarget->BeginRender();
    renderer->SetBlendPass(1);
    mpCamera->Apply();
    OZRenderStateMgr& states = *renderer->mpStates;
    // The target's quads are drawn whichever way they face; the culling the
    // frame had (on since the reset) comes back with the pass's end, so that
    // the meshes drawn after the wipe still leave out their back faces.
    const unsigned culling = states.GetState(OZRenderState::CullFace);
    states.SetDepthTest(false);
    states.SetCullFace(false);
    states.SetBlend(true);
    states.SetBlendMode(kNormalBlend);
    states.SetGlobalColorBytes(255, 255, 255, 255);
    renderer->DisableVertexArray(OZRenderer::Colors);

    // The fill over the whole target, its texture coordinates scrolled.
    const float repeat = static_cast<float>(mFillRepeat < 1 ? 1 : mFillRepeat);
    const OZVector2 from = mFillOffset;
    const OZVector2 to = mFillOffset + OZVector2(repeat, repeat);
    const OZVector2 fillUVs[4] = {OZVector2(from.x, from.y), OZVector2(from.x, to.y), OZVector2(to.x, from.y),
                                  OZVector2(to.x, to.y)};
    const OZColor fillColors[4] = {mFillColor, mFillColor, mFillColor, mFillColor};
    mpFillTexture->Bind();
    OZDebugDraw::DrawTexturedQuadUV(OZVector2(0.0f, 0.0f), nullptr, fillUVs, fillColors, side, side);

    // The opening around the focus point, in target texels.
    const float iris = GetIrisSize(progress);
    if (iris > 0.0f) {
        const OZRect frame = mpImageView->GetFrame();
        const OZVector2 local = GetFocusPoint() - mpImageView->GetScreenOrigin();
        // The focus point is taken relative to the view and rescaled to the target: with a view
        // 1024 wide and a 512 texel target, local x 300 lands on texel 150. An empty frame yields
        // 0 instead of a division by zero.
        const float x = frame.width > 0.0f ? local.x * side / frame.width : 0.0f;
        const float y = frame.height > 0.0f ? local.y * side / frame.height : 0.0f;
        static const OZVector2 kFullUVs[4] = {OZVector2(0, 0), OZVector2(0, 1), OZVector2(1, 0), OZVector2(1, 1)};
        mpMaskTexture->Bind();
        OZDebugDraw::DrawTexturedQuadUV(OZVector2(x - iris / 2.0f, y - iris / 2.0f), nullptr, kFullUVs, nullptr, iris,
                                        iris);
    }
    mpRenderTarget->EndRender();
    states.SetBlendMode(kNormalBlend);
    // An unset state has no earlier value to put back, so it is left alone.
    if (culling != OZRenderStateMgr::kUnset) {
        states.SetCullFace(culling != 0);
    }
}
