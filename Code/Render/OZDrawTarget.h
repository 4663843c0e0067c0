#pragma once

#include "Code/Core/OZColor.h"

#include <cstddef>

class OZMaterial;
class OZRenderTarget;
class OZTexture;

/// Where a draw layer draws: the screen's framebuffer or an offscreen render
/// target, with the colour and depth it is cleared to. The process-wide drawing
/// state lives here too: the main target (where layers without a target of
/// their own draw), and the frame bracket that ends every target drawn into and
/// copies an offscreen main target to the screen. Main thread only.
class OZDrawTarget {
public:
    OZDrawTarget(const OZColor& clearColor, float clearDepth) : mClearColor(clearColor), mClearDepth(clearDepth) {}
    /// Forgets the target in the frame's used targets and, when it is the main
    /// target, makes the screen the main target again.
    virtual ~OZDrawTarget();
    OZDrawTarget(const OZDrawTarget&) = delete;
    OZDrawTarget& operator=(const OZDrawTarget&) = delete;

    /// Makes the target the one drawn into (framebuffer and viewport).
    virtual void Begin() = 0;
    /// The end of a frame's drawing into the target.
    virtual void End() = 0;
    /// The render target now drawn into; null for the screen.
    virtual OZRenderTarget* GetRenderTarget() = 0;
    /// Draws the material over the whole target; nothing for the screen.
    virtual void DrawFullScreen(OZMaterial* material) = 0;

    /// Clear colour (always written to the renderer) and clear depth (when it
    /// differs) of the target, then the renderer's clear of the mode: 0 colour;
    /// 1 depth; 2 depth and stencil; 3 colour and depth; 4 all. Any other mode
    /// clears nothing. Nothing for a null target or without a renderer.
    static void Clear(OZDrawTarget* target, int mode);
    /// The same clear, left to the renderer to make when the frame first needs
    /// it (OZRenderer::DeferClear): the target must be the one begun.
    static void DeferClear(OZDrawTarget* target, int mode);

    /// The frame starts: an offscreen main target is begun and cleared (mode 3).
    static void BeginFrame();
    /// The frame ends: an offscreen main target is copied to the screen, then
    /// every target a layer drew into during the frame is ended, in address order.
    static void EndFrame();
    /// Records a target drawn into while a frame is active; nothing otherwise.
    static void NoteUsed(OZDrawTarget* target);
    static bool IsFrameActive();

    /// The process's screen target, cleared to (0, 0, 0, 255) and depth 1.
    static OZDrawTarget* GetScreenTarget();
    /// Where layers without a target draw; the screen target unless set.
    static OZDrawTarget* GetMainTarget();
    /// Not owned; null puts the screen target back.
    static void SetMainTarget(OZDrawTarget* target);

    /// Runs full-screen materials one after the other, each reading the image
    /// of the source target and drawing into the post-process target (made on
    /// first use at the screen's size), the two swapping after each pass; the
    /// last image drawn becomes the main target. A source without a render
    /// target (the screen) has no image to read: the passes are skipped (logged).
    static void RunPostProcess(OZDrawTarget* source, OZMaterial* const* materials, size_t count);
    /// The other side of the post-process ping-pong; null until first used.
    static OZDrawTarget* GetPostProcessTarget();
    /// Deletes the post-process target this code made (at shutdown, and in tests)
    /// and puts the screen back as the main target when it was that one.
    static void ResetPostProcessTarget();

    OZColor mClearColor;
    float mClearDepth;

protected:
    /// With blending, depth test and depth write off, a camera over the unit
    /// square (y down) and one quad over all of it, showing the texture's used
    /// part (u, v) the right way up. A null texture draws with what is bound.
    static void DrawUnitQuad(const OZTexture* texture, float u, float v);

private:
    static void Clear(OZDrawTarget* target, int mode, bool deferred);
};
