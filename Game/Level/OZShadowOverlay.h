#pragma once

#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZSpriteActor.h"

#include <memory>

struct OZDrawnArea;
class OZRenderTarget;

/// The camera-sized sprite that lays the level's shadow target over the
/// screen. Its blend (zero, one minus source colour) changes no pixel where the
/// target is black, and the target is black wherever this frame's cast pass
/// drew nothing; so, from the cast pass's drawn area, the sprite is drawn with a
/// scissor box about the pixels it can change (the target's texels the cast
/// pass drew, one texel of filtering and a pixel more each side, mapped through
/// the quad's texture coordinates). With an unbounded area, or while another
/// scissor is on, it is drawn whole. Main thread.
class OZShadowOverlayActor : public OZSpriteActor {
public:
    /// What the draw needs, shared with the quad's draw state (which may outlive
    /// the actor): the cast pass's area, the target's size in pixels and the
    /// quad's corners as last taken.
    struct View {
        std::shared_ptr<const OZDrawnArea> mpCastArea;
        bool mLimited = true;
        float mTargetWidth = 0.0f;
        float mTargetHeight = 0.0f;
        bool mHasCorners = false;
        OZVertex mCorners[4];
    };

    /// Over the target (retained as the sprite's texture), of the given size;
    /// `castArea` is the cast layer's drawn area (null: drawn whole).
    OZShadowOverlayActor(OZRenderTarget* target, const OZVector2& size, std::shared_ptr<const OZDrawnArea> castArea);

    /// Takes the quad's corners as they are now (world positions and texture
    /// coordinates); call once a frame after the update, before the draw.
    void TakeCorners();
    /// Whether the next draws limit the sprite to the cast area (on by default;
    /// off draws it whole, as without an area).
    void SetLimited(bool limited) { mpView->mLimited = limited; }
    bool IsLimited() const { return mpView->mLimited; }

    /// The scissor box, in pixels with the origin at the top left of the screen
    /// as the renderer's SetScissor takes it, that holds every pixel the sprite
    /// can change when drawn through projection x modelView into the viewport;
    /// false when the whole sprite must be drawn.
    static bool ComputeScissor(const View& view, const OZMatrix4& projection, const OZMatrix4& modelView,
                               const OZRect& viewport, float screenHeight, OZVector2& minCorner, OZVector2& maxCorner);

protected:
    OZDrawState* CreateDrawState() override;

private:
    std::shared_ptr<View> mpView;
};
