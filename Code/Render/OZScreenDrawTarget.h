#pragma once

#include "Code/Render/OZDrawTarget.h"

/// The screen's framebuffer over the whole screen (the platform settings' size
/// in pixels). Main thread only.
class OZScreenDrawTarget : public OZDrawTarget {
public:
    OZScreenDrawTarget() : OZDrawTarget(OZColor(0, 0, 0, 255), 1.0f) {}

    /// Binds the renderer's screen framebuffer and sets the viewport to the screen.
    void Begin() override;
    void End() override {}
    OZRenderTarget* GetRenderTarget() override { return nullptr; }
    void DrawFullScreen(OZMaterial* material) override { (void)material; }
};
