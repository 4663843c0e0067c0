#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZScene.h"

/// The scene of a level, the class of every scene made from a scene info. For
/// now it is the engine's scene as it stands; the level's camera, settings,
/// coins, debris, checkpoints, slow motion, light and line of sight join it with
/// level play.
class OZLevelScene : public OZScene {
public:
    OZLevelScene() = default;
    OZLevelScene(const OZLevelScene& source) = default;
};

template <> struct OZParentClassOf<OZLevelScene> {
    using Type = OZScene;
};
