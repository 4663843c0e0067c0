/*
 * Defines the global cache pointer, null at start, and the constructor.
 */
#include "Code/Anim/OZAnimCache.h"

OZAnimCache* gpAnimCache = nullptr;

OZAnimCache::OZAnimCache() : OZResourceCache<OZAnimCacheInfo>("json", "Anims/") {}
