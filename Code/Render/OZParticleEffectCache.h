#pragma once

#include "Code/Core/OZResourceCache.h"
#include "Code/Render/OZParticleEffectCacheInfo.h"

/// The particle-effect files of the game by name: "ParticleEffects/" + name +
/// ".json". No default entry. Made by the game with its other managers at
/// start-up (after the texture and animation caches, and deleted before them).
class OZParticleEffectCache : public OZResourceCache<OZParticleEffectCacheInfo> {
public:
    /// Also files the twelve modifier kinds in the enumeration "ParticleModifier".
    OZParticleEffectCache();
    ~OZParticleEffectCache() override = default;
};

/// The process-wide particle-effect cache, set by the game object (and by tests); may be null.
extern OZParticleEffectCache* gpParticleEffectCache;
