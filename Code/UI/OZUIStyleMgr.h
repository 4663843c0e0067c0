#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"

#include <memory>

class OZLayoutCache;
class OZUIStyle;

/// The registry of style sets by key, and the owner of the layout cache. Made by
/// the game object; its constructor files a "System" set under "System". Main thread only.
class OZUIStyleMgr {
public:
    /// An empty registry, a new layout cache, then a set of folder "System" filed
    /// (and loaded) under "System".
    OZUIStyleMgr();
    /// Deletes every style set (also those replaced under a key), purges the
    /// layout cache and deletes it.
    ~OZUIStyleMgr();
    OZUIStyleMgr(const OZUIStyleMgr&) = delete;
    OZUIStyleMgr& operator=(const OZUIStyleMgr&) = delete;

    /// Files the set (owned from now on) under the key and loads it. A set filed
    /// there before is no longer found but kept until shutdown, since views may
    /// still point to it. Returns the set.
    OZUIStyle* AddStyle(OZUIStyle* style, const OZHashKey& key);
    /// The set filed under the key ("None" asks for "Default"); null when none.
    OZUIStyle* GetStyle(const OZHashKey& key) const;

    OZLayoutCache* GetLayoutCache() const { return mpLayoutCache.get(); }
    const OZHashKey& GetDefaultKey() const { return mDefaultKey; }

private:
    OZHashKey mDefaultKey;
    OZDictionary<OZHashKey, OZUIStyle*> mStyles;
    /// Sets taken out of mStyles by a later AddStyle of their key.
    OZArray<OZUIStyle*> mReplacedStyles;
    std::unique_ptr<OZLayoutCache> mpLayoutCache;
};

/// The UI style manager, set by the game object (and by tests); null when none.
extern OZUIStyleMgr* gpUIStyleMgr;
