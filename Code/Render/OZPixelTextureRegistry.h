#pragma once

#include "Code/Core/OZDictionary.h"

class OZMutex;
class OZRenderer;
class OZTextureCacheInfo;

/// Every texture entry made from pixels (glyph pages, render targets, images decoded
/// on the worker), by GL name, so that the renderer can make them again after a
/// context change. One process-wide table guarded by one process-wide mutex (the
/// pixel-texture mutex), which also covers the count changes of these entries.
class OZPixelTextureRegistry {
public:
    /// The pixel-texture mutex (recursive).
    static OZMutex& GetMutex();
    /// Files an entry under its GL name, replacing an entry filed there before; also
    /// installs the renderer's hook that re-makes the registered textures. Locks.
    static void Insert(unsigned name, OZTextureCacheInfo* entry);
    /// Removes the entry filed under the name when it is `entry`. Locks.
    static void Remove(unsigned name, OZTextureCacheInfo* entry);
    /// The entry filed under a GL name, or null. Locks.
    static OZTextureCacheInfo* Find(unsigned name);
    /// A copy of the table, taken under the lock.
    static OZDictionary<unsigned, OZTextureCacheInfo*> Snapshot();
    static size_t GetCount();

    /// Under the lock: every entry gets a new, empty GL texture of its size, format
    /// and wrap flags, and is filed again under its new name.
    static void RecreateTextures(OZRenderer& renderer);
};
