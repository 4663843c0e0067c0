/*
 * Registers the modifier kinds while the cache is built, before it loads an effect file.
 */
#include "Code/Render/OZParticleEffectCache.h"

#include "Code/Render/OZParticleModifier.h"

OZParticleEffectCache* gpParticleEffectCache = nullptr;

OZParticleEffectCache::OZParticleEffectCache() : OZResourceCache<OZParticleEffectCacheInfo>("json", "ParticleEffects/")
{
    OZParticleModifier::RegisterKinds();
}
