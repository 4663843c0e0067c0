/*
 * Finds image files by name, keeps the decoders that read them and reports the texture memory in
 * use. The constructor sets up locking, the decoders' size limit, the decoders and the search
 * folders, in that order, before it acquires the placeholder image through them. Afterwards it
 * listens for updated content, and OnContentUpdated turns a file path back into the image name to
 * drop that image's decoded pixels. The cache's index is shared with a worker, so walking it needs
 * the lock.
 */
#include "Code/Render/OZTextureCache.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZContentMgr.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/Render/OZPNGImageDecoder.h"
#include "Code/Render/OZPixelTextureRegistry.h"
#include "Code/Render/OZRenderer.h"

// The constructor does not set this pointer; OZTexture tests it for null before each use.
OZTextureCache* gpTextureCache = nullptr;

namespace {

/// The image handed out for names no file supplies.
const char* const kDefaultName = "missing";

} // namespace

OZTextureCache::OZTextureCache() : OZResourceCache<OZTextureCacheInfo>(OZString(), OZString())
{
    EnableLocking();
    // Decoders and the PVR reader refuse images larger than the GL can hold.
    if (gpRenderer != nullptr) {
        GLint maxSide = 0;
        OZ_GL(GetIntegerv, GL_MAX_TEXTURE_SIZE, &maxSide);
        // The value stays 0 when the query fails, and the decoders then keep the limit they had.
        if (maxSide > 0) {
            OZImageDecoder::SetMaxTextureSide(static_cast<unsigned>(maxSide));
        }
    }
    // Decoders and search folders have to be in place before the default image is acquired below.
    mDecoders.Set("png", new OZPNGImageDecoder());
    mDecoders.Set("jpg", new OZJPEGImageDecoder());
    AddSearchPaths();
    // The default is an ordinary image; without its file the cache has none.
    SetDefault(Acquire(kDefaultName));
    // Downloaded images replace bundled ones: their decoded pixels must go.
    if (gpContentMgr != nullptr) {
        gpContentMgr->AddHandler(this);
    }
}

OZTextureCache::~OZTextureCache()
{
    // A deleted cache must never be told of updated content.
    if (gpContentMgr != nullptr) {
        gpContentMgr->RemoveHandler(this);
    }
    // Entries are deleted by the base destructor, after the decoders: no entry
    // loads anything then.
    mDecoders.DeleteAll();
}

void OZTextureCache::AddSearchPaths()
{
    const OZString& resolution = gPlatformSettings.mResolutionFolder;
    // The order is the priority in FindImageFile: png before jpg before pvr, and within each the
    // resolution's folder first. A png in the general folder therefore wins over a jpg made for
    // the resolution.
    AddSearchInfo("png", resolution + "/Images/");
    AddSearchInfo("png", "Images/");
    AddSearchInfo("jpg", resolution + "/Images/");
    AddSearchInfo("jpg", "Images/");
    AddSearchInfo("pvr", resolution + "/Textures/");
    AddSearchInfo("pvr", "Textures/");
}

void OZTextureCache::OnFileNotFound(const OZString& bareName)
{
    if (bareName.empty()) {
        return;
    }
    // The first case is the placeholder itself missing, where promising a placeholder would be
    // false. The second needs a default that did load.
    const char* instead = bareName == kDefaultName  ? "images that are missing draw nothing"
                          : GetDefault() != nullptr ? "the placeholder \"missing\" is drawn instead"
                                                    : "nothing is drawn for it";
    OZLogOnce(OZLogLevel::Error, "Image:missing:" + bareName,
              "The image %s has no .png, .jpg or .pvr file in the image folders (Images/, Textures/ and those of "
              "the resolution %s); %s",
              bareName.c_str(), gPlatformSettings.mResolutionFolder.c_str(), instead);
}

OZImageDecoder* OZTextureCache::FindImageDecoder(const OZString& extension) const
{
    // Null for "pvr", which has search folders but no decoder in this table.
    return mDecoders.Get(extension, nullptr);
}

bool OZTextureCache::FindImageFile(const OZString& name, OZString& path) const
{
    path.clear();
    if (gpFileMgr == nullptr) {
        return false;
    }
    // The caller's extension is dropped, so "ui/button.jpg" can be answered by
    // Images/ui/button.png.
    const OZString bareName = name.RemoveExtension();
    for (const SearchInfo* search : GetSearchInfos()) {
        if (gpFileMgr->FindFile(search->mFolder + bareName + "." + search->mExtension, path)) {
            return true;
        }
    }
    // Leaves the path empty on failure, whatever the last lookup put there.
    path.clear();
    return false;
}

void OZTextureCache::ClearPixelDataCaches()
{
    for (auto& item : mDecoders) {
        item.second->ClearPixelCache();
    }
}

void OZTextureCache::OnContentUpdated(const OZString& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension.
    if (dot == OZString::npos || (slash != OZString::npos && dot < slash)) {
        return;
    }
    const OZString extension = path.substr(dot + 1);
    const OZImageDecoder* decoder = FindImageDecoder(extension);
    if (decoder == nullptr) {
        return;
    }
    for (const SearchInfo* search : GetSearchInfos()) {
        if (search->mExtension != extension || !path.StartsWith(search->mFolder)) {
            continue;
        }
        // Reverses the path building of FindImageFile: "Images/ui/button.png" gives "ui/button",
        // whose hash is the key of the decoded pixels. Textures already made from them are not
        // touched here.
        const OZString name = OZString(path.substr(search->mFolder.size())).RemoveExtension();
        decoder->DeletePixelCache(OZHashBytes(name.data(), name.size()));
    }
}

OZDictionary<int, OZTextureCache::TexBucket> OZTextureCache::ComputeMemoryUsage() const
{
    OZDictionary<int, TexBucket> buckets;
    auto add = [&buckets](const OZTextureCacheInfo* entry) {
        TexBucket& bucket = buckets[entry->mFormat];
        const uint64_t bytes = OZTextureFormat::GetByteSize(entry->mFormat, entry->mWidth, entry->mHeight);
        ++bucket.mCount;
        bucket.mBytes += bytes;
        // An extent below 1 on either axis means padding. At 4 bytes a texel, 100 x 60 used in 128
        // x 64 is 32768 - 24000 = 8768 bytes.
        if (entry->mUVRect.width < 1.0f || entry->mUVRect.height < 1.0f) {
            // Adding 0.5 rounds to the nearest texel; plain truncation could lose one when the
            // float product falls just short of a whole number.
            const unsigned usedWidth = static_cast<unsigned>(entry->mWidth * entry->mUVRect.width + 0.5f);
            const unsigned usedHeight = static_cast<unsigned>(entry->mHeight * entry->mUVRect.height + 0.5f);
            bucket.mPaddingBytes += bytes - OZTextureFormat::GetByteSize(entry->mFormat, usedWidth, usedHeight);
        }
    };
    // Textures made from pixels are not in the cache's index, so they are counted from their own
    // registry.
    for (const auto& item : OZPixelTextureRegistry::Snapshot()) {
        add(item.second);
    }
    {
        // The index may change under the worker: walk it under the cache's lock.
        if (mpMutex) {
            mpMutex->Lock();
        }
        for (const auto& item : mEntries) {
            add(item.second);
        }
        if (mpMutex) {
            mpMutex->Unlock();
        }
    }
    return buckets;
}
