#pragma once

#include "Code/Core/OZString.h"

#include <cstdint>

/// One entry of a resource cache: an asset loaded from a file and shared by name.
/// Made by `OZResourceCache<T>::Acquire` with count 1; the cache owns it and
/// deletes it when its count drops to 0 (or at the next purge of a keep-loaded
/// cache). Counts are changed only by the cache, under its lock when it has one.
class OZCacheInfo {
public:
    OZCacheInfo() = default;
    OZCacheInfo(const OZCacheInfo&) = delete;
    OZCacheInfo& operator=(const OZCacheInfo&) = delete;

    /// Loads the asset from `mPath`. Runs outside the cache's lock, possibly on
    /// a worker thread. The base does nothing.
    virtual void Load() {}
    /// Frees what Load made; also called after a failed Load. The base does nothing.
    virtual void Unload() {}
    virtual ~OZCacheInfo() = default;
    /// Whether Load succeeded; the base answers true (an entry kind that does not
    /// override it counts as loaded once Load has run).
    virtual bool IsLoaded() const { return true; }

    int GetRefCount() const { return mRefCount; }
    const OZString& GetPath() const { return mPath; }
    const OZString& GetName() const { return mName; }
    uint32_t GetHash() const { return mHash; }

    /// Number of users; 1 when made. Owned by the cache: read it, do not change it.
    int32_t mRefCount = 1;
    /// The full path of the file the entry was loaded from.
    OZString mPath;
    /// The entry's name without extension (the cache key).
    OZString mName;
    /// The FNV-1a hash of `mName`.
    uint32_t mHash = 0;
};
