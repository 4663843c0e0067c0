/*
 * Cycles through the render targets it holds a reference to. Begin and DrawFullScreen render into
 * the current target without advancing, so the caller has to call End to move on. With an empty
 * ring these calls do nothing.
 */
#include "Code/Render/OZOffScreenDrawTarget.h"

#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZRenderTarget.h"

OZOffScreenDrawTarget::OZOffScreenDrawTarget(OZRenderTarget* first, OZRenderTarget* second, const OZColor& clearColor,
                                             float clearDepth)
    : OZDrawTarget(clearColor, clearDepth)
{
    for (OZRenderTarget* target : {first, second}) {
        if (target != nullptr) {
            // One reference per slot: the same target passed twice is retained twice and released
            // twice.
            target->Retain();
            mRing.Append(target);
        }
    }
}

OZOffScreenDrawTarget::~OZOffScreenDrawTarget()
{
    for (OZRenderTarget* target : mRing) {
        target->Release();
    }
    mRing.Clear();
}

void OZOffScreenDrawTarget::Begin()
{
    if (OZRenderTarget* target = GetRenderTarget()) {
        target->BeginRender();
    }
}

void OZOffScreenDrawTarget::End()
{
    if (mRing.IsEmpty()) {
        return;
    }
    // With two targets the index goes 0, 1, 0; with one it stays 0.
    mCurrentIndex = (mCurrentIndex + 1) % static_cast<int>(mRing.Size());
}

OZRenderTarget* OZOffScreenDrawTarget::GetRenderTarget()
{
    return mRing.IsEmpty() ? nullptr : mRing[static_cast<size_t>(mCurrentIndex)];
}

void OZOffScreenDrawTarget::DrawFullScreen(OZMaterial* material)
{
    OZRenderTarget* target = GetRenderTarget();
    if (target == nullptr || material == nullptr) {
        return;
    }
    Begin();
    material->Begin();
    DrawUnitQuad(nullptr, target->mUsedFraction.x, target->mUsedFraction.y);
    material->End();
}
