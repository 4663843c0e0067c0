/*
 * Keeps the process-wide choice of where drawing goes and brackets each frame. BeginFrame begins
 * and clears an offscreen main target, NoteUsed collects targets while the frame is active, and
 * EndFrame copies the main target's image to the screen before it ends the collected ones.
 * RunPostProcess bounces an image between its source and a second target and makes the last one
 * drawn the main target, so it has to run before EndFrame for its result to reach the screen in
 * that frame. A target's destructor clears the static pointers that name it.
 */
#include "Code/Render/OZDrawTarget.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZOffScreenDrawTarget.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZScreenDrawTarget.h"

#include <cstring>
#include <set>

namespace {

// Null stands for the screen; GetMainTarget turns it back into the screen target.
OZDrawTarget* sMainTarget = nullptr;
// The target the next post-process pass draws into. After a swap it can be a caller's source
// target rather than the one made here.
OZDrawTarget* sPostTarget = nullptr;
// The post-process target made here, which ResetPostProcessTarget deletes.
OZDrawTarget* sMadePostTarget = nullptr;
bool sFrameActive = false;
// Every target drawn into during the frame, ended at its end in address order.
std::set<OZDrawTarget*>& UsedTargets()
{
    static std::set<OZDrawTarget*> used;
    return used;
}

// Red goes into the lowest byte and alpha into the highest: (255, 128, 0, 255) becomes 0xFF0080FF.
unsigned PackColor(const OZColor& color)
{
    return static_cast<unsigned>(color.r) | static_cast<unsigned>(color.g) << 8 | static_cast<unsigned>(color.b) << 16 |
           static_cast<unsigned>(color.a) << 24;
}

} // namespace

OZDrawTarget::~OZDrawTarget()
{
    UsedTargets().erase(this);
    if (sMainTarget == this) {
        sMainTarget = nullptr;
    }
    if (sPostTarget == this) {
        sPostTarget = nullptr;
    }
    if (sMadePostTarget == this) {
        sMadePostTarget = nullptr;
    }
}

OZDrawTarget* OZDrawTarget::GetPostProcessTarget()
{
    return sPostTarget;
}

// The destructor clears the static pointers to the deleted target, so a second call deletes null
// and does nothing.
void OZDrawTarget::ResetPostProcessTarget()
{
    delete sMadePostTarget;
}

void OZDrawTarget::RunPostProcess(OZDrawTarget* source, OZMaterial* const* materials, size_t count)
{
    if (count == 0 || source == nullptr || gpRenderer == nullptr) {
        return;
    }
    if (source->GetRenderTarget() == nullptr) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            OZLogError("Post-processing needs an offscreen image to read; the screen has none, so no pass runs");
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        OZMaterial* material = materials[i];
        if (material == nullptr) {
            continue;
        }
        if (sPostTarget == nullptr) {
            OZRenderTarget* image = new OZRenderTarget();
            image->Init(static_cast<unsigned>(gPlatformSettings.mScreenWidth),
                        static_cast<unsigned>(gPlatformSettings.mScreenHeight), OZTextureFormat::RGB565, true);
            sPostTarget = new OZOffScreenDrawTarget(image, nullptr, source->mClearColor, 1.0f);
            sMadePostTarget = sPostTarget;
            image->Release();
            // Begun and cleared once, when it is made; the passes themselves draw over the whole
            // target.
            sPostTarget->Begin();
            Clear(sPostTarget, OZRenderer::ClearColorDepth);
        }
        OZRenderTarget* sourceImage = source->GetRenderTarget();
        if (sourceImage == nullptr) {
            return;
        }
        // The material reads the source image for this one pass and gives it up after the draw, so
        // the images of successive passes do not pile up in it.
        material->AppendTexture(sourceImage);
        OZDrawTarget* drawn = sPostTarget;
        drawn->DrawFullScreen(material);
        material->RemoveTexture(sourceImage);
        // The two change places. With source A and post target P, the first pass reads A and draws
        // P, the second reads P and draws A, and A is then the main target.
        sPostTarget = source;
        source = drawn;
        SetMainTarget(drawn);
    }
}

OZDrawTarget* OZDrawTarget::GetScreenTarget()
{
    static OZScreenDrawTarget screen;
    return &screen;
}

OZDrawTarget* OZDrawTarget::GetMainTarget()
{
    return sMainTarget != nullptr ? sMainTarget : GetScreenTarget();
}

void OZDrawTarget::SetMainTarget(OZDrawTarget* target)
{
    sMainTarget = target == GetScreenTarget() ? nullptr : target;
}

bool OZDrawTarget::IsFrameActive()
{
    return sFrameActive;
}

void OZDrawTarget::NoteUsed(OZDrawTarget* target)
{
    if (sFrameActive && target != nullptr) {
        UsedTargets().insert(target);
    }
}

void OZDrawTarget::Clear(OZDrawTarget* target, int mode)
{
    Clear(target, mode, false);
}

void OZDrawTarget::DeferClear(OZDrawTarget* target, int mode)
{
    Clear(target, mode, true);
}

void OZDrawTarget::Clear(OZDrawTarget* target, int mode, bool deferred)
{
    if (target == nullptr || gpRenderer == nullptr) {
        return;
    }
    OZRenderStateMgr& states = *gpRenderer->mpStates;
    states.SetClearColor(PackColor(target->mClearColor));
    // The render state takes an unsigned value, so the float's bits are passed on unchanged: depth
    // 1.0 goes in as 0x3F800000.
    unsigned depthBits = 0;
    std::memcpy(&depthBits, &target->mClearDepth, sizeof(depthBits));
    states.SetState(OZRenderState::ClearDepth, depthBits);
    if (mode >= OZRenderer::ClearColorBuffer && mode <= OZRenderer::ClearAll) {
        if (deferred) {
            gpRenderer->DeferClear(mode);
        } else {
            gpRenderer->Clear(mode);
        }
    }
}

// u and v are the used fractions of the texture: an 800 x 480 image in a 1024 x 512 texture has
// 0.78125 and 0.9375.
void OZDrawTarget::DrawUnitQuad(const OZTexture* texture, float u, float v)
{
    if (gpRenderer == nullptr) {
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    renderer.mpStates->SetBlend(false);
    renderer.mpStates->SetDepthTest(false);
    renderer.mpStates->SetDepthWrite(false);
    // The 2-D camera over the unit square.
    renderer.LoadCamera2D(1.0f, 1.0f);
    // The quad's top edge takes the texture's last used row: rendered images have
    // their first row at the bottom.
    const OZVector2 uvs[4] = {OZVector2(0.0f, v), OZVector2(0.0f, 0.0f), OZVector2(u, v), OZVector2(u, 0.0f)};
    renderer.DisableVertexArray(OZRenderer::Colors);
    OZDebugDraw::DrawTexturedQuadUV(OZVector2(0.0f, 0.0f), texture, uvs, nullptr, 1.0f, 1.0f);
}

void OZDrawTarget::BeginFrame()
{
    // Set before the main target begins, since NoteUsed ignores targets while this is false.
    sFrameActive = true;
    OZDrawTarget* main = GetMainTarget();
    if (main != GetScreenTarget()) {
        main->Begin();
        Clear(main, OZRenderer::ClearColorDepth);
    }
}

void OZDrawTarget::EndFrame()
{
    OZDrawTarget* main = GetMainTarget();
    if (main != GetScreenTarget()) {
        OZRenderTarget* image = main->GetRenderTarget();
        // The screen has to be begun before the quad is drawn, or the copy would go to whichever
        // target was begun last.
        GetScreenTarget()->Begin();
        if (image != nullptr) {
            // The used part of the image drawn this frame, taken afresh each frame
            // so that a main target of another size copies right too.
            DrawUnitQuad(image, image->mUsedFraction.x, image->mUsedFraction.y);
        }
    }
    // Copied first: ending a target must not disturb the walk.
    const std::set<OZDrawTarget*> used = UsedTargets();
    UsedTargets().clear();
    for (OZDrawTarget* target : used) {
        target->End();
    }
    // Cleared last, so IsFrameActive still answers true while the targets end.
    sFrameActive = false;
}
