/*
 * Animates a decorative display in three ways. Update runs two timers and, as each runs out, lets
 * StepWalk move the grey level or the scale by a random step; it also scrolls the texture. The
 * alpha pulse is a looping animation started once by OnAddedToScene. LoadFromInfo turns rates into
 * periods and sets the base alpha and scroll speed, which OnDisplayCreated and OnAddedToScene
 * read, so it has to run before them.
 */
#include "Game/Actors/OZFlickerSprite.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"

#include <algorithm>
#include <cstdlib>

namespace {

/// The period of a rate in steps per second; 0 (every frame) for a rate of 0.
float PeriodOf(float rate)
{
    return rate != 0.0f ? 1.0f / rate : 0.0f;
}

/// A random number in [0, 1) from two draws of rand().
float UnitRandom()
{
    // The divisors are 2^31 and 2^62: the second draw fills in digits below the first. The cap is
    // the largest float under 1, as the narrowing cast could otherwise round up to 1.
    const double value =
        static_cast<double>(std::rand()) / 2147483648.0 + static_cast<double>(std::rand()) / 4611686018427387904.0;
    return static_cast<float>(std::min(value, 0.99999994));
}

OZColor GreyOf(float value)
{
    // Clamped first, since converting a float outside the range of uint8_t is undefined; the
    // fraction is dropped, so 0.5 gives 127.
    const uint8_t g = static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
    return OZColor(g, g, g, 255);
}

} // namespace

OZFlickerSprite::OZFlickerSprite()
{
    mClassKey = OZClassKeyOf<OZFlickerSprite>();
}

OZFlickerSprite::OZFlickerSprite(const OZFlickerSprite& source)
    : OZLevelActor(source), mScaleFlicker(source.mScaleFlicker), mScale(source.mScale),
      mScalePeriod(source.mScalePeriod), mScaleTimer(source.mScaleTimer), mAlphaFlicker(source.mAlphaFlicker),
      mBrightness(source.mBrightness), mAlphaPeriod(source.mAlphaPeriod), mAlphaTimer(source.mAlphaTimer),
      mBaseAlpha(source.mBaseAlpha), mAlphaPulseMin(source.mAlphaPulseMin), mAlphaPulsePeriod(source.mAlphaPulsePeriod),
      mAnimateUVs(source.mAnimateUVs), mUVSpeed(source.mUVSpeed), mUVOffset(source.mUVOffset)
{
}

OZFlickerSprite::~OZFlickerSprite() = default;

void OZFlickerSprite::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mScaleFlicker, "ScaleFlicker");
    float rate = 0.0f;
    info->GetValue(rate, "ScalePosterizeFPS");
    mScalePeriod = PeriodOf(rate);
    // A full period passes before the first step. Without flicker the timer is not needed, as
    // StepWalk returns at once for an amount of 0.
    if (mScaleFlicker > 0.0f) {
        mScaleTimer = mScalePeriod;
    }
    info->GetValue(mAlphaFlicker, "AlphaFlicker");
    // Reset so that the scale's rate can't carry over into the alpha period.
    rate = 0.0f;
    info->GetValue(rate, "AlphaPosterizeFPS");
    mAlphaPeriod = PeriodOf(rate);
    if (mAlphaFlicker > 0.0f) {
        mAlphaTimer = mAlphaPeriod;
    }
    mBaseAlpha = mAlpha;
    info->GetValue(mAlphaPulseMin, "AlphaPulseMin");
    info->GetValue(mAlphaPulsePeriod, "AlphaPulsePeriod");
    mUVSpeed = OZVector2();
    OZInfoValues::ReadVector2(info, "AnimateUVs", mUVSpeed);
    mAnimateUVs = mUVSpeed.x != 0.0f || mUVSpeed.y != 0.0f;
    mUVOffset = OZVector2();
}

void OZFlickerSprite::CountDown(float& timer)
{
    // May end below 0, and the overshoot is kept for StepWalk to settle.
    if (timer > 0.0f) {
        timer -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    }
}

bool OZFlickerSprite::StepWalk(float& value, float amount, float period, float& timer)
{
    if (amount == 0.0f || timer > 0.0f) {
        return false;
    }
    // With amount 0.2, a value of 0.5 and a draw of 0.6 give 0.9.
    value = std::clamp(value + UnitRandom() - amount, 0.0f, 1.0f);
    // Adding the period instead of assigning it keeps the average rate: a timer at -0.01 with a
    // period of 0.1 restarts at 0.09. At most one step is made per call.
    timer += period;
    return true;
}

void OZFlickerSprite::Update()
{
    OZActor::Update();
    CountDown(mAlphaTimer);
    CountDown(mScaleTimer);
    if (mpDisplay == nullptr) {
        return;
    }
    // StepWalk stands first in the condition so that the walk goes on even when the display is not
    // a sprite.
    if (StepWalk(mBrightness, mAlphaFlicker, mAlphaPeriod, mAlphaTimer) && mpSprite != nullptr) {
        mpSprite->SetColor(GreyOf(mBrightness), false);
    }
    if (StepWalk(mScale, mScaleFlicker, mScalePeriod, mScaleTimer)) {
        mpDisplay->SetScale(mScale);
    }
    if (mAnimateUVs && mpSprite != nullptr) {
        const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
        mUVOffset = mUVOffset + mUVSpeed * dt;
        mpSprite->SetTextureOffset(mUVOffset);
    }
}

void OZFlickerSprite::OnDisplayCreated(OZActor* display)
{
    OZLevelActor::OnDisplayCreated(display);
    // Null for a display of another type, which turns off grey level, scrolling and pulse; the
    // scale walk still works through mpDisplay.
    mpSprite = dynamic_cast<OZSpriteActor*>(display);
    if (mAnimateUVs && mpSprite != nullptr) {
        mpSprite->SetClampTexture(false);
    }
}

void OZFlickerSprite::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (mAlphaPulsePeriod <= 0.0f || mpSprite == nullptr) {
        return;
    }
    OZActorAnimation* pulse = new OZActorAnimation();
    pulse->SetEase(OZEaseCurve::Sine, OZEaseType::EaseIn);
    pulse->SetLooping(true);
    // The last key returns to the starting alpha, so the loop closes without a jump: a period of 2
    // reaches the minimum at 1 and the base alpha at 2.
    pulse->AddChannel<float, OZSpriteActor>("Alpha", &OZSpriteActor::SetAlpha, mBaseAlpha);
    pulse->AddKey<float>("Alpha", mAlphaPulseMin, mAlphaPulsePeriod * 0.5f);
    pulse->AddKey<float>("Alpha", mBaseAlpha, mAlphaPulsePeriod);
    mpSprite->PlayAnimation("Pulse", pulse, false);
}
