#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZSceneActor.h"

/// The root actor of a level's scene, the class made for scene-actor values.
/// For now it is the engine's scene actor as it stands; the level's settings and
/// shadows join it with level play.
class OZZubbleSceneActor : public OZSceneActor {
public:
    OZZubbleSceneActor() = default;
    OZZubbleSceneActor(const OZZubbleSceneActor& source) = default;
};

template <> struct OZParentClassOf<OZZubbleSceneActor> {
    using Type = OZSceneActor;
};
