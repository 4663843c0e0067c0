#pragma once

#include "Code/Core/OZCacheInfo.h"

#include <memory>

class OZParticleEffect;

/// The cache entry of one particle-effect file: the prototype effect read from
/// it, whose emitters own the modifiers and animations that every effect of the
/// file shares. Main thread, or the loading thread before the main thread uses it.
class OZParticleEffectCacheInfo : public OZCacheInfo {
public:
    OZParticleEffectCacheInfo();
    ~OZParticleEffectCacheInfo() override;

    /// Reads the file at the entry's path into a prototype (no draw state, depth 0,
    /// not running). A file that cannot be read gives a prototype without
    /// emitters; the entry counts as loaded either way, so a broken file is read once.
    void Load() override;
    /// Deletes the prototype.
    void Unload() override;

    /// The prototype; owned by the entry.
    OZParticleEffect* GetPrototype() const { return mpPrototype.get(); }

private:
    std::unique_ptr<OZParticleEffect> mpPrototype;
};
