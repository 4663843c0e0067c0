#pragma once

#include "Code/Core/OZResourceCache.h"
#include "Code/Render/OZMeshCacheInfo.h"

/// The POD meshes of the game by name: "Meshes/" + name + ".pod". No default entry
/// (a mesh whose file is missing draws nothing) and no lock: main thread.
class OZMeshCache : public OZResourceCache<OZMeshCacheInfo> {
public:
    OZMeshCache() : OZResourceCache<OZMeshCacheInfo>("pod", "Meshes/") {}
};

/// The process-wide mesh cache, set by the game object (and by tests); null when none.
extern OZMeshCache* gpMeshCache;
