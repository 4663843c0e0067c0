#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZResourceCache.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZIUpdatedContentHandler.h"
#include "Code/Render/OZTextureCacheInfo.h"
#include "Code/Render/OZTextureFormat.h"

#include <atomic>
#include <cstdint>

class OZImageDecoder;

/// The images of the game by name: PNG under the resolution folder's "Images/" then
/// "Images/", then JPEG the same way, then PVR under the resolution folder's
/// "Textures/" then "Textures/". A name no file supplies gives the entry of
/// "missing" (logged once per name). Locked, because texture jobs acquire entries on the worker thread.
class OZTextureCache : public OZResourceCache<OZTextureCacheInfo>, public OZIUpdatedContentHandler {
public:
    /// The per-format totals of ComputeMemoryUsage.
    struct TexBucket {
        unsigned mCount = 0;
        uint64_t mBytes = 0;
        /// Allocated bytes minus the bytes of the used part.
        uint64_t mPaddingBytes = 0;
    };

    /// Locking on, the "png" and "jpg" decoders, the search locations of the
    /// current resolution folder, the default entry "missing", and registration with
    /// the content manager (gpContentMgr) when there is one. Make it after the
    /// renderer, with its GL context current: the GL's largest texture side becomes
    /// the limit of the decoders (OZImageDecoder::SetMaxTextureSide).
    OZTextureCache();
    /// Leaves the content manager's handlers; deletes the decoders.
    ~OZTextureCache() override;

    /// The decoder of a file extension ("png", "jpg"), or null. Owned by the cache.
    OZImageDecoder* FindImageDecoder(const OZString& extension) const;
    /// The full path of the file the search locations find for the name (its
    /// extension ignored); false with an empty path when none has it. Any thread.
    bool FindImageFile(const OZString& name, OZString& path) const;
    /// Appends the six search locations for gPlatformSettings.mResolutionFolder.
    void AddSearchPaths();
    /// Deletes every file of every decoder's decoded-pixel cache.
    void ClearPixelDataCaches();
    /// Downloaded content replaced the file at `path` (relative to a search folder,
    /// "Images/Hero.png"): its decoded pixels are dropped from the decoder's cache.
    void OnContentUpdated(const OZString& path) override;
    /// Totals of the textures made from pixels and of the cached entries, per format.
    OZDictionary<int, TexBucket> ComputeMemoryUsage() const;

    /// While set, loading an image only decodes it (filling the decoded-pixel cache)
    /// and makes no GL texture, so nothing is filed. Main thread.
    void SetDecodeOnly(bool decodeOnly) { mDecodeOnly = decodeOnly; }
    bool IsDecodeOnly() const { return mDecodeOnly; }

protected:
    OZTextureCacheInfo* CreateInfo() override { return new OZTextureCacheInfo(this); }
    /// One log line per name that no search location has a file for.
    void OnFileNotFound(const OZString& bareName) override;

private:
    OZDictionary<OZString, OZImageDecoder*> mDecoders;
    std::atomic<bool> mDecodeOnly{false};
};

/// The process-wide texture cache, set by the game object (and by tests).
extern OZTextureCache* gpTextureCache;
