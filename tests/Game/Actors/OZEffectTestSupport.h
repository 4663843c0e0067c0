#pragma once

// What the tests of actors that start particle effects share: the one-shot
// effects of a scene started since a point.

#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZScene.h"

#include <cstddef>
#include <vector>

namespace oztest {

/// The one-shot effects started since index `from`, leaving out the dust the
/// zubble raises where it stands.
inline std::vector<OZParticleEffectActor*> EffectsSince(const OZScene& scene, size_t from)
{
    std::vector<OZParticleEffectActor*> effects;
    for (size_t i = from; i < scene.GetOneShotEffects().Size(); ++i) {
        OZParticleEffectActor* effect = scene.GetOneShotEffects()[i];
        if (effect->GetEffectName().rfind("DustCloud", 0) != 0) {
            effects.push_back(effect);
        }
    }
    return effects;
}

} // namespace oztest
