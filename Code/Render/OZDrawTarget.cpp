#include "Code/Render/OZDrawTarget.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZScreenDrawTarget.h"

#include <cstring>
#include <set>

namespace {

OZDrawTarget* sMainTarget = nullptr;
bool sFrameActive = false;
// Every target drawn into during the frame, ended at its end in address order.
std::set<OZDrawTarget*>& UsedTargets()
{
    static std::set<OZDrawTarget*> used;
    return used;
}

unsigned PackColor(const OZColor& color)
{
    return static_cast<unsigned>(color.r) | static_cast<unsigned>(color.g) << 8 |
           static_cast<unsigned>(color.b) << 16 | static_cast<unsigned>(color.a) << 24;
}

} // namespace

OZDrawTarget::~OZDrawTarget()
{
    UsedTargets().erase(this);
    if (sMainTarget == this) {
        sMainTarget = nullptr;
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
    if (target == nullptr || gpRenderer == nullptr) {
        return;
    }
    OZRenderStateMgr& states = *gpRenderer->mpStates;
    states.SetClearColor(PackColor(target->mClearColor));
    unsigned depthBits = 0;
    std::memcpy(&depthBits, &target->mClearDepth, sizeof(depthBits));
    states.SetState(OZRenderState::ClearDepth, depthBits);
    if (mode >= OZRenderer::ClearColorBuffer && mode <= OZRenderer::ClearAll) {
        gpRenderer->Clear(mode);
    }
}

void OZDrawTarget::DrawUnitQuad(const OZTexture* texture, float u, float v)
{
    if (gpRenderer == nullptr) {
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    renderer.mpStates->SetBlend(false);
    renderer.mpStates->SetDepthTest(false);
    renderer.mpStates->SetDepthWrite(false);
    // The 2-D camera over the unit square: x to the right, y down from the top left.
    OZMatrix4 projection;
    projection[0] = 2.0f;
    projection[5] = -2.0f;
    projection[10] = -1.0f;
    projection[12] = -1.0f;
    projection[13] = 1.0f;
    renderer.SetMatrixMode(0);
    renderer.LoadMatrix(projection);
    renderer.SetMatrixMode(1);
    renderer.LoadMatrix(OZMatrix4::Identity);
    // The quad's top edge takes the texture's last used row: rendered images have
    // their first row at the bottom.
    const OZVector2 uvs[4] = {OZVector2(0.0f, v), OZVector2(0.0f, 0.0f), OZVector2(u, v), OZVector2(u, 0.0f)};
    renderer.DisableVertexArray(OZRenderer::Colors);
    OZDebugDraw::DrawTexturedQuadUV(OZVector2(0.0f, 0.0f), texture, uvs, nullptr, 1.0f, 1.0f);
}

void OZDrawTarget::BeginFrame()
{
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
    sFrameActive = false;
}
