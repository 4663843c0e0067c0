#pragma once

#include "Game/Actors/OZLevelActor.h"

#include <memory>

class OZSpriteActor;

/// A darkening sprite: a white quad of the actor's size on the draw layer
/// "Shading", red channel only, whose grey level is 1 - its alpha. Main thread.
class OZShadeActor : public OZLevelActor {
public:
    OZShadeActor();
    /// The values; the sprite is made again when the copy enters a scene.
    OZShadeActor(const OZShadeActor& source);
    /// The shade sprite goes unless something took it into the tree.
    ~OZShadeActor() override;

    /// The level actor's keys, then "Alpha" again as the shade's darkness
    /// (1 without a value).
    void LoadFromInfo(OZActorInfo* info) override;
    /// With a darkness above 0, the shade sprite; then the level actor's.
    void OnAddedToScene(OZScene* scene) override;

    float GetShadeAlpha() const { return mShadeAlpha; }
    OZSpriteActor* GetShadeSprite() const { return mpShadeSprite.get(); }

private:
    float mShadeAlpha = 1.0f;
    std::unique_ptr<OZSpriteActor> mpShadeSprite;
};

template <> struct OZParentClassOf<OZShadeActor> {
    using Type = OZLevelActor;
};
