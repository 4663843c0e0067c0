#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZScreenWipe.h"

#include <memory>

class OZCamera2D;
class OZRenderTarget;
class OZTexture;

/// A wipe that closes a circular iris to black around the focus point and opens
/// it again (0.6 s each), with the "Loading" label once covered. A square render
/// target of 512 x the resolution scale texels is filled with the fill texture
/// (white), and the mask (a dark disc) is drawn into it as an opening whose size
/// shrinks with the progress; the full-screen image shows the target with the
/// blend (zero, one minus source colour), so white in the target blacks the
/// screen out and black leaves it be. Without a renderer nothing is drawn.
class OZIrisWipe : public OZScreenWipe {
public:
    /// The iris of the mask and fill textures (by name; the fill repeats in both
    /// directions when `fillRepeat` exceeds 1, scrolling by `scrollSpeed` texture
    /// units a second). The fill colour is white whatever `color` is. The largest
    /// opening is N x (2 + d / h): d the distance of the focus point (now) from the
    /// screen's centre, h half the screen's diagonal.
    OZIrisWipe(const OZString& maskName, const OZString& fillName, const OZColor& color, int fillRepeat,
               float scrollSpeed);
    /// Releases the render target and both textures.
    ~OZIrisWipe() override;

    /// Draws the fill and the opening of (1 - p) x the largest size into the target.
    void DrawProgress(float progress) override;

    /// The side of the render target in texels.
    int GetTargetSize() const { return mTargetSize; }
    float GetMaxIrisSize() const { return mMaxIrisSize; }
    /// The opening's side for a progress (0 below 1 texel).
    float GetIrisSize(float progress) const;
    OZRenderTarget* GetRenderTarget() const { return mpRenderTarget; }

private:
    OZRenderTarget* mpRenderTarget = nullptr;
    OZTexture* mpMaskTexture = nullptr;
    float mMaxIrisSize = 0.0f;
    OZTexture* mpFillTexture = nullptr;
    OZColor mFillColor{255, 255, 255, 255};
    int mFillRepeat = 1;
    float mFillScrollSpeed = 0.0f;
    OZVector2 mFillOffset;
    int mTargetSize = 0;
    std::unique_ptr<OZCamera2D> mpCamera;
};
