/*
 * Sends drawing to the renderer's screen framebuffer with a viewport of the whole screen; without
 * a renderer it does nothing.
 */
#include "Code/Render/OZScreenDrawTarget.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZRenderer.h"

void OZScreenDrawTarget::Begin()
{
    if (gpRenderer == nullptr) {
        return;
    }
    gpRenderer->BindFramebuffer(gpRenderer->mScreenFramebuffer);
    gpRenderer->SetViewport(OZRect(0.0f, 0.0f, gPlatformSettings.mScreenWidth, gPlatformSettings.mScreenHeight));
}
