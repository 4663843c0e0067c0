#pragma once

#include "Game/Actors/OZLevelActor.h"

#include <memory>

class OZSpriteActor;

/// A point light: the level scene lights the zubble from the nearest light
/// (found by class). Its displays draw in Screen blending; an optional light
/// mask sprite flickers in posterized steps. Main thread.
class OZLightActor : public OZLevelActor {
public:
    /// The steps per second of the flicker when "PosterizeFPS" has no value.
    static constexpr float kDefaultPosterizeFPS = 30.0f;

    OZLightActor();
    /// The values and a copy of the light mask sprite.
    OZLightActor(const OZLightActor& source);
    /// The light mask sprite goes unless something took it into the tree.
    ~OZLightActor() override;

    /// The level actor's keys, then "LightMask" (a texture name; empty: no
    /// sprite), "FlickerValue" and "PosterizeFPS" (0 steps every frame); every
    /// display description blends as Screen.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's; the flicker timer counts down and the light mask sprite's
    /// grey level takes the flicker's steps.
    void Update() override;
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;

    /// The light mask sprite (draw layer "Lighting", green channel only), or null.
    OZSpriteActor* GetLightSprite() const { return mpLightSprite.get(); }
    float GetBrightness() const { return mBrightness; }
    float GetFlickerPeriod() const { return mFlickerPeriod; }

private:
    std::unique_ptr<OZSpriteActor> mpLightSprite;
    float mBrightness = 1.0f;
    float mFlickerTimer = 0.0f;
    float mFlickerValue = 0.0f;
    float mFlickerPeriod = 1.0f / kDefaultPosterizeFPS;
};

template <> struct OZParentClassOf<OZLightActor> {
    using Type = OZLevelActor;
};
