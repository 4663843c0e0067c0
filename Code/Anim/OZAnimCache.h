#pragma once

#include "Code/Core/OZResourceCache.h"
#include "Code/Anim/OZAnimCacheInfo.h"

/// The animation files of the game by name: "Anims/" + name + ".json" (names may
/// hold folders). No default entry: a name no file supplies has none. Created by
/// the game with its other managers while loading; main thread afterwards.
class OZAnimCache : public OZResourceCache<OZAnimCacheInfo> {
public:
    OZAnimCache();
    ~OZAnimCache() override = default;
};

/// The process-wide animation cache, set by the game object (and by tests); may be null.
extern OZAnimCache* gpAnimCache;
