/*
 * Turns an image name or a block of pixels into a handle on a texture entry, binds it and reports
 * its size. InitWithName takes a shared entry from the texture cache, while InitWithPixels builds
 * a separate one; mFromCache records which, because Cleanup has to give the entry back by the same
 * route. Handles on one entry share the wrap and filter state stored in it, which Bind keeps in
 * step with the GL texture. Without an entry the getters return zeros or defaults.
 */
#include "Code/Render/OZTexture.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZMutex.h"
#include "Code/Render/OZPixelTextureRegistry.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Render/OZTextureCacheInfo.h"

#include <cstdlib>

unsigned OZTexture::RoundUpToPowerOfTwo(unsigned side)
{
    // 64 bits let the doubling pass 0x80000000; in 32 bits it would wrap to 0 and the loop would
    // not end. A side of 100 gives 128, and sides above 0x80000000 are clamped to it.
    uint64_t rounded = 1;
    while (rounded < side) {
        rounded *= 2;
    }
    return rounded > 0x80000000ull ? 0x80000000u : static_cast<unsigned>(rounded);
}

OZTexture* OZTexture::CreateWithName(const OZString& name)
{
    OZTexture* texture = new OZTexture();
    texture->InitWithName(name);
    texture->ReleaseLater();
    return texture;
}

void OZTexture::InitWithName(const OZString& name)
{
    mFromCache = true;
    if (gpTextureCache == nullptr) {
        OZLogError("No texture cache to load the texture %s", name.c_str());
        return;
    }
    mpEntry = gpTextureCache->Acquire(name);
    if (mpEntry != nullptr) {
        // Starting from the entry's flags, Bind changes no wrap mode until a setter, or another
        // handle on the entry, makes them differ.
        mClampS = mpEntry->mClampS;
        mClampT = mpEntry->mClampT;
    }
}

void OZTexture::InitWithPixels(unsigned width, unsigned height, OZTextureFormat format, const OZString& name,
                               const void* pixels)
{
    mFromCache = false;
    mClampS = true;
    mClampT = true;
    const unsigned roundedWidth = RoundUpToPowerOfTwo(width);
    const unsigned roundedHeight = RoundUpToPowerOfTwo(height);
    unsigned glName = OZTextureCacheInfo::kNoTexture;
    if (gpRenderer == nullptr) {
        OZLogError("No renderer to make the texture %s", name.c_str());
    } else if (pixels != nullptr && (roundedWidth != width || roundedHeight != height)) {
        // The image goes into the corner of a zero-filled texture.
        const uint64_t bytes = OZTextureFormat::GetByteSize(format, roundedWidth, roundedHeight);
        // The zeros give the texels outside the image a defined value, which filtering at its edge
        // can reach. At least one byte is requested because calloc may return null for a size of
        // 0.
        void* zeros = calloc(bytes > 0 ? bytes : 1, 1);
        glName = gpRenderer->CreateTexture(roundedWidth, roundedHeight, format, true, true, zeros);
        free(zeros);
        gpRenderer->UpdateTexture(format, pixels, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    } else {
        glName = gpRenderer->CreateTexture(roundedWidth, roundedHeight, format, true, true, pixels);
    }

    OZTextureCacheInfo* entry = new OZTextureCacheInfo();
    entry->mName = name;
    entry->mHash = OZHashBytes(name.data(), name.size());
    entry->mWidth = roundedWidth;
    entry->mHeight = roundedHeight;
    entry->mTexture = glName;
    entry->mFormat = format;
    // An image of 100 x 60 texels in a 128 x 64 texture gets the extent 0.78125 x 0.9375.
    entry->mUVRect = OZRect(0.0f, 0.0f, static_cast<float>(width) / static_cast<float>(roundedWidth),
                            static_cast<float>(height) / static_cast<float>(roundedHeight));
    entry->mClampS = true;
    entry->mClampT = true;
    entry->mNearest = false;
    mpEntry = entry;
    // Registered last, when every field is set, because the registry's entries are read elsewhere,
    // as in the cache's memory count. Without a GL texture the entry still exists and reports its
    // size.
    if (glName != OZTextureCacheInfo::kNoTexture) {
        OZPixelTextureRegistry::Insert(glName, entry);
    }
}

void OZTexture::Cleanup()
{
    OZTextureCacheInfo* entry = mpEntry;
    // Cleared first, so a second Cleanup finds nothing to give back.
    mpEntry = nullptr;
    if (entry == nullptr) {
        return;
    }
    if (mFromCache) {
        if (gpTextureCache != nullptr) {
            gpTextureCache->Release(entry);
        }
        return;
    }
    // Held across the count, the removal and the deletion, so code holding the same mutex cannot
    // meet an entry that is half gone.
    OZMutex::ScopedLock lock(OZPixelTextureRegistry::GetMutex());
    if (--entry->mRefCount > 0) {
        return;
    }
    OZPixelTextureRegistry::Remove(entry->mTexture, entry);
    if (entry->mTexture != OZTextureCacheInfo::kNoTexture && gpRenderer != nullptr) {
        gpRenderer->DeleteTexture(entry->mTexture);
    }
    delete entry;
}

void OZTexture::Bind()
{
    if (mpEntry == nullptr || gpRenderer == nullptr) {
        return;
    }
    gpRenderer->BindTexture(mpEntry->mTexture, mpEntry->mFormat);
    // The entry remembers what was last applied to its GL texture. If one handle clamps and
    // another on the same entry repeats, each Bind switches the mode back. The calls have to
    // follow BindTexture, as GL parameters go to the bound texture.
    if (mClampS != mpEntry->mClampS) {
        mpEntry->mClampS = mClampS;
        gpRenderer->SetTextureWrapS(mClampS);
    }
    if (mClampT != mpEntry->mClampT) {
        mpEntry->mClampT = mClampT;
        gpRenderer->SetTextureWrapT(mClampT);
    }
    if (mNearest != mpEntry->mNearest) {
        mpEntry->mNearest = mNearest;
        gpRenderer->SetTextureNearest(mNearest);
    }
}

unsigned OZTexture::GetWidth() const
{
    return mpEntry != nullptr ? mpEntry->mWidth : 0;
}

unsigned OZTexture::GetHeight() const
{
    return mpEntry != nullptr ? mpEntry->mHeight : 0;
}

unsigned OZTexture::GetHandle() const
{
    return mpEntry != nullptr ? mpEntry->mTexture : OZTextureCacheInfo::kNoTexture;
}

const OZString& OZTexture::GetName() const
{
    // The reference points into the entry, so it must not be kept past Cleanup.
    return mpEntry != nullptr ? mpEntry->mName : OZString::Empty();
}

OZTextureFormat OZTexture::GetFormat() const
{
    return mpEntry != nullptr ? mpEntry->mFormat : OZTextureFormat();
}

OZRect OZTexture::GetUVRect() const
{
    return mpEntry != nullptr ? mpEntry->mUVRect : OZRect();
}

OZSize OZTexture::GetContentSize() const
{
    if (mpEntry == nullptr) {
        return OZSize();
    }
    const OZRect& uv = mpEntry->mUVRect;
    return OZSize(static_cast<float>(mpEntry->mWidth) * (uv.width - uv.x),
                  static_cast<float>(mpEntry->mHeight) * (uv.height - uv.y));
}
