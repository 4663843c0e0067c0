/*
 * Gives a light an optional mask sprite and makes its brightness flicker. LoadFromInfo turns the
 * step rate into a period, builds the sprite with its render states and switches the displays to
 * Screen blending. Update then runs the timer down and lets the flicker helper walk the
 * brightness, recolouring the sprite only when the helper reports a step.
 */
#include "Game/Actors/OZLightActor.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZFlickerSprite.h"

#include <algorithm>

namespace {

/// The Screen blend preset of the light's displays.
constexpr unsigned kScreenBlend = 7;
/// Colour mask preset: green and alpha only.
constexpr unsigned kGreenOnly = 2;

} // namespace

OZLightActor::OZLightActor()
{
    mClassKey = OZClassKeyOf<OZLightActor>();
}

OZLightActor::OZLightActor(const OZLightActor& source)
    : OZLevelActor(source),
      mpLightSprite(source.mpLightSprite != nullptr ? std::make_unique<OZSpriteActor>(*source.mpLightSprite) : nullptr),
      mBrightness(source.mBrightness), mFlickerTimer(source.mFlickerTimer), mFlickerValue(source.mFlickerValue),
      mFlickerPeriod(source.mFlickerPeriod)
{
}

// A sprite with a parent is released first, since deleting it through the unique_ptr as well would
// free it twice; one without a parent dies with the member.
OZLightActor::~OZLightActor()
{
    if (mpLightSprite != nullptr && mpLightSprite->GetParent() != nullptr) {
        // The tree that took the sprite deletes it.
        (void)mpLightSprite.release();
    }
}

void OZLightActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString mask;
    info->GetValue(mask, "LightMask");
    info->GetValue(mFlickerValue, "FlickerValue");
    float rate = kDefaultPosterizeFPS;
    info->GetValue(rate, "PosterizeFPS");
    // A rate of 30 gives a period of about 0.033; a rate of 0 skips the division and gives 0.
    mFlickerPeriod = rate != 0.0f ? 1.0f / rate : 0.0f;
    if (mFlickerValue > 0.0f) {
        mFlickerTimer = mFlickerPeriod;
    }
    mpLightSprite.reset();
    if (!mask.empty()) {
        mpLightSprite = std::make_unique<OZSpriteActor>(mask, mSize);
        mpLightSprite->SetDrawLayerKey("Lighting");
        mpLightSprite->CreateMaterial();
        if (OZMaterial* material = mpLightSprite->GetMaterial()) {
            OZRenderStateMgr& states = material->GetRenderStates();
            states.SetColorMask(kGreenOnly);
            states.SetDepthWrite(false);
            states.SetDepthTest(false);
        }
    }
    // This must follow the base load, which fills mDisplays, and it replaces whatever blend mode
    // each description had.
    for (auto& entry : mDisplays) {
        if (entry.second != nullptr) {
            entry.second->mBlendMode = kScreenBlend;
        }
    }
}

void OZLightActor::Update()
{
    OZActor::Update();
    OZFlickerSprite::CountDown(mFlickerTimer);
    if (mpLightSprite != nullptr &&
        OZFlickerSprite::StepWalk(mBrightness, mFlickerValue, mFlickerPeriod, mFlickerTimer)) {
        // The clamp keeps the product within a byte: a brightness of 0.5 gives 127, and 1.2 gives
        // 255.
        const uint8_t g = static_cast<uint8_t>(std::clamp(mBrightness, 0.0f, 1.0f) * 255.0f);
        mpLightSprite->SetColor(OZColor(g, g, g, 255), true);
    }
}

void OZLightActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
}

void OZLightActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
}
