#pragma once

#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZSpriteActor.h"

class OZAnimation;
class OZCallbackData;
class OZTextureSheet;
class OZValueArray;

/// A sprite actor whose picture is a flip-book: an animation whose extra
/// information names the "Texture" and either a grid of equal frames
/// ("FrameSize", in pixels, times the resolution scale; 64 x 64 by default) or
/// a list of texture rectangles ("UVFrames", each with the part of the quad it
/// covers in "SpriteFrames"), and whose "Frame" channel says which frame to show
/// (rounded to the nearest, halves away from zero). The actor loops the
/// animation for its whole life, advancing while its draw group is shown and it
/// is not paused, and tells its delegate each time the animation reaches its
/// end. Frames of a grid are counted along rows from the top left, rows
/// counting down from the top of the texture's v range (v = 1).
class OZAnimSpriteActor : public OZSpriteActor, public OZAnimMgr::Delegate {
public:
    /// Told each time the animation reaches its end.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void OnAnimationFinished(OZAnimSpriteActor* actor) = 0;
    };

    /// A sprite actor of the size showing the animation (owned from now on);
    /// the texture is set up from the animation's extra information at once.
    OZAnimSpriteActor(OZAnimation* animation, const OZVector2& size);
    /// Deletes the animation, then the sprite actor part.
    ~OZAnimSpriteActor() override;
    /// It owns its animation: not copied.
    OZAnimSpriteActor(const OZAnimSpriteActor&) = delete;
    OZAnimSpriteActor& operator=(const OZAnimSpriteActor&) = delete;

    /// Advances the animation while the draw group is shown and the actor is not
    /// paused, then the sprite actor's update.
    void Update() override;
    /// The sprite actor's, then the texture set-up and frame 0.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// With "UVFrames", the frame's part of the quad; else the whole quad.
    void GetQuadCorners(OZVertex* vertices) override;
    /// The texture coordinates of the frame shown, with the flips, through the
    /// texture matrix.
    void UpdateSpriteVertices(const OZMatrix4& textureMatrix) override;

    /// The animation stands still (and tells the delegate nothing).
    virtual void Pause() { mPaused = true; }
    virtual void Resume() { mPaused = false; }
    /// Moves every channel to (frame + 1) x the "Frame" channel's time step and
    /// shows the frame under that time.
    virtual void SetFrame(int frame);
    /// Tells the delegate the animation reached its end.
    virtual void OnAnimationFinished();

    // The manager delegate's operations (the actor plays no manager).
    void OnAnimationChanged(OZAnimation* animation) override { (void)animation; }
    void OnAnimationFinished(OZAnimMgr* manager) override;
    /// Tells the delegate.
    virtual void OnAnimMgrFinished(OZAnimMgr* manager);

    /// Not owned; may be null. The animation's completion callback becomes one
    /// that tells it.
    void SetDelegate(Delegate* delegate);
    Delegate* GetDelegate() const { return mpDelegate; }
    /// The animation's completion callback: tells the delegate.
    void OnPlainAnimationFinished(const OZCallbackData* data);

    /// Reads "Texture", "UVFrames" and "FrameSize" from the animation's extra
    /// information; true when the texture changed.
    bool LoadTexture();
    /// Shows frame `index` (of the "UVFrames", or of the grid).
    void ApplyFrame(int index);
    /// Advances the animation by the gameplay step, looping it, and shows the
    /// frame under its time.
    void UpdateAnimation();

    /// The frame the "Frame" channel's value stands for.
    static int FrameIndex(float value);
    /// The texture rectangle of a grid frame of the sheet: column = frame mod
    /// columns, row = frame / columns counted from the top, the top row at the
    /// sheet's highest v.
    static OZRect GetSheetFrameRect(const OZTextureSheet& sheet, int frame);

    OZAnimation* GetAnimation() const { return mpAnimation; }
    OZTextureSheet* GetTextureSheet() const { return mpTextureSheet; }
    bool IsPaused() const { return mPaused; }
    bool UsesUVFrames() const { return mUsesUVFrames; }
    /// Pixels, resolution scale included.
    const OZVector2& GetFrameSize() const { return mFrameSize; }
    const OZString& GetTextureName() const { return mTextureName; }
    /// (u, v, width, height) of the frame shown.
    const OZRect& GetUVRect() const { return mUVRect; }
    /// With "UVFrames": (x, y, width, height) of the quad the frame covers, as
    /// fractions of the size, y from the top.
    const OZRect& GetFrameRect() const { return mFrameRect; }
    /// The frame shown last.
    int GetFrameShown() const { return mFrameShown; }

private:
    bool mPaused = false;
    /// One reference held; also the sprite actor's texture in grid mode.
    OZTextureSheet* mpTextureSheet = nullptr;
    OZAnimation* mpAnimation;
    bool mUsesUVFrames = false;
    OZVector2 mFrameSize;
    Delegate* mpDelegate = nullptr;
    OZString mTextureName;
    OZRect mUVRect{0.0f, 0.0f, 0.0f, 0.0f};
    OZRect mFrameRect{0.0f, 0.0f, 1.0f, 1.0f};
    /// The extra information's lists (owned by the animation's cache entry).
    const OZValueArray* mpUVFrames = nullptr;
    const OZValueArray* mpSpriteFrames = nullptr;
    int mFrameShown = -1;
};
