#pragma once

#include "Code/Core/OZObject.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZTextureFormat.h"

class OZTextureCacheInfo;

/// A counted handle on a texture entry: an image of the texture cache (shared by
/// name) or a texture made from pixels (its own entry). Main thread, except that
/// texture jobs make cached textures on the worker.
class OZTexture : public OZObject {
public:
    OZTexture() = default;
    OZTexture(const OZTexture&) = delete;
    OZTexture& operator=(const OZTexture&) = delete;
    ~OZTexture() override = default;

    /// A new texture (count 1) on the texture cache's entry of the name (the cache's
    /// default "missing" for a name no file supplies), with one release queued for
    /// the end of the update: retain it to keep it.
    static OZTexture* CreateWithName(const OZString& name);

    /// Gives the entry back: to the texture cache, or, for a texture made from pixels,
    /// drops the entry's count and deletes its GL texture with the last one.
    void Cleanup() override;

    /// Makes a texture of width x height texels (sides rounded up to powers of two,
    /// the image in the corner, the rest zero), clamped on both axes, from `pixels`
    /// (null: no content) in the format's layout. Main thread.
    virtual void InitWithPixels(unsigned width, unsigned height, OZTextureFormat format, const OZString& name,
                                const void* pixels);
    /// Takes the texture cache's entry of the name and its wrap flags.
    virtual void InitWithName(const OZString& name);

    /// Binds the entry's texture on the active unit and applies this texture's wrap
    /// flags and filter where they differ from the ones last applied to the entry.
    void Bind();

    /// Nearest-texel filtering (pixel art drawn at whole pixels) rather than
    /// linear; Bind applies it to the GL texture. Part of the material key.
    void SetNearest(bool nearest) { mNearest = nearest; }
    bool IsNearest() const { return mNearest; }

    void SetClampS(bool clamp) { mClampS = clamp; }
    void SetClampT(bool clamp) { mClampT = clamp; }
    void SetClamp(bool clampS, bool clampT)
    {
        mClampS = clampS;
        mClampT = clampT;
    }

    /// Allocated size in texels; 0 without an entry.
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    /// GL name; OZTextureCacheInfo::kNoTexture without one.
    unsigned GetHandle() const;
    const OZString& GetName() const;
    OZTextureFormat GetFormat() const;
    /// (0, 0, used width / allocated width, used height / allocated height).
    OZRect GetUVRect() const;
    /// The used part in texels: allocated size times the UV extent.
    OZSize GetContentSize() const;
    OZTextureCacheInfo* GetEntry() const { return mpEntry; }

    /// The smallest power of two at or above a side (1 for 0).
    static unsigned RoundUpToPowerOfTwo(unsigned side);

    /// The entry (not owned: the cache's or the registry's).
    OZTextureCacheInfo* mpEntry = nullptr;
    /// This texture's own wrap flags, which Bind applies; drawing code reads them.
    bool mClampS = true;
    bool mClampT = true;
    /// This texture's own filter, which Bind applies.
    bool mNearest = false;
    /// Whether the entry goes back to the texture cache.
    bool mFromCache = false;
};
