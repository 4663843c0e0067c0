#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Render/OZDrawTarget.h"

/// A ring of one or two render targets drawn into in turn: Begin draws into the
/// current one and End moves to the next, so with two a frame can read the
/// previous frame's image. Main thread only.
class OZOffScreenDrawTarget : public OZDrawTarget {
public:
    /// Retains the targets (a null first target leaves the ring empty; a null
    /// second one is skipped).
    OZOffScreenDrawTarget(OZRenderTarget* first, OZRenderTarget* second, const OZColor& clearColor, float clearDepth);
    /// Releases every render target of the ring.
    ~OZOffScreenDrawTarget() override;

    /// Begins rendering into the current render target; nothing with an empty ring.
    void Begin() override;
    /// The next render target of the ring becomes current.
    void End() override;
    /// The current render target; null with an empty ring.
    OZRenderTarget* GetRenderTarget() override;
    /// Draws the material (with its own textures) over the whole current render
    /// target, blending and depth off, through a camera over the unit square.
    void DrawFullScreen(OZMaterial* material) override;

    int GetCurrentIndex() const { return mCurrentIndex; }
    size_t GetRingSize() const { return mRing.Size(); }

private:
    int mCurrentIndex = 0;
    OZArray<OZRenderTarget*> mRing;
};
