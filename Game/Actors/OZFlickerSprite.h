#pragma once

#include "Code/Core/OZVector2.h"
#include "Game/Actors/OZLevelActor.h"

class OZSpriteActor;

/// A decorative sprite whose brightness and size jitter in posterized steps,
/// whose alpha can pulse between its own alpha and a minimum, and whose texture
/// can scroll. Main thread.
class OZFlickerSprite : public OZLevelActor {
public:
    OZFlickerSprite();
    /// The values; no display.
    OZFlickerSprite(const OZFlickerSprite& source);
    ~OZFlickerSprite() override;

    /// The level actor's keys, then "ScaleFlicker", "ScalePosterizeFPS",
    /// "AlphaFlicker", "AlphaPosterizeFPS", "AlphaPulseMin", "AlphaPulsePeriod"
    /// and "AnimateUVs". A rate of 0 steps every frame.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's; both walks count down, then, with a display, step its grey
    /// level and its scale and scroll its texture.
    void Update() override;
    /// The level actor's; then the alpha pulse, when it has a period, plays on
    /// the display under "Pulse".
    void OnAddedToScene(OZScene* scene) override;
    /// Keeps the sprite display; a scrolling texture repeats.
    void OnDisplayCreated(OZActor* display) override;

    /// One step of a posterized random walk of `value` by `amount` every
    /// `period` seconds, `timer` holding the time left: returns true when the
    /// value stepped (by a random amount in [-amount, 1 - amount), clamped to
    /// [0, 1]). The timer must have counted down already.
    static bool StepWalk(float& value, float amount, float period, float& timer);
    /// The timer counted down by the frame's step while above 0.
    static void CountDown(float& timer);

    float GetBrightness() const { return mBrightness; }
    float GetScaleValue() const { return mScale; }
    const OZVector2& GetUVOffset() const { return mUVOffset; }
    OZSpriteActor* GetSprite() const { return mpSprite; }

private:
    float mScaleFlicker = 0.0f;
    float mScale = 1.0f;
    float mScalePeriod = 0.0f;
    float mScaleTimer = 0.0f;
    float mAlphaFlicker = 0.0f;
    float mBrightness = 1.0f;
    float mAlphaPeriod = 0.0f;
    float mAlphaTimer = 0.0f;
    float mBaseAlpha = 1.0f;
    float mAlphaPulseMin = 0.0f;
    float mAlphaPulsePeriod = 0.0f;
    bool mAnimateUVs = false;
    OZVector2 mUVSpeed;
    OZVector2 mUVOffset;
    /// The display (a child, owned through the tree), or null.
    OZSpriteActor* mpSprite = nullptr;
};

template <> struct OZParentClassOf<OZFlickerSprite> {
    using Type = OZLevelActor;
};
