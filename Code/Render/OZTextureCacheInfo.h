#pragma once

#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZIRenderAsset.h"
#include "Code/Render/OZTextureFormat.h"

class OZTextureCache;

/// An entry owning one GL texture: one per image name in the texture cache, or one
/// per texture made from pixels (kept in OZPixelTextureRegistry). Sides are powers
/// of two; the used part of the texture is the UV rectangle.
class OZTextureCacheInfo : public OZCacheInfo, public OZIRenderAsset {
public:
    /// The GL name of an entry without texture.
    static constexpr unsigned kNoTexture = 0xFFFFFFFFu;

    /// `cache` supplies the decoders (null for entries made from pixels).
    explicit OZTextureCacheInfo(OZTextureCache* cache = nullptr) : mpCache(cache) {}
    ~OZTextureCacheInfo() override;

    /// Loads `mPath` (on the thread whose GL context is current): a PNG or JPEG through
    /// its decoder and the decoded-pixel cache, anything else as PVR. Nothing with an
    /// empty path. Registers the entry as a render asset.
    void Load() override;
    /// Deletes the GL texture and leaves the asset list.
    void Unload() override;
    /// True while the entry has a GL texture.
    bool IsLoaded() const override { return mTexture != kNoTexture; }
    /// Loads the file again into the current context (after Invalidate).
    void Recreate() override;
    /// Forgets the GL name: it belongs to a dead context.
    void Invalidate() override { mTexture = kNoTexture; }
    void DebugReport() override {}

    /// The decode-or-PVR step of Load.
    void LoadFile();

    /// Allocated size in texels (powers of two).
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    /// GL name; kNoTexture when none.
    unsigned mTexture = kNoTexture;
    OZTextureFormat mFormat;
    /// Origin (0, 0), size (used width / allocated width, used height / allocated height).
    OZRect mUVRect = OZRect(0.0f, 0.0f, 1.0f, 1.0f);
    /// Wrap flags last applied to the GL texture: true clamps to the edge.
    bool mClampS = true;
    bool mClampT = true;
    /// Filter last applied to the GL texture: nearest when set; a new GL texture is linear.
    bool mNearest = false;

private:
    // Creates the GL texture from decoded pixels (the image's own size).
    void CreateFromPixels(const unsigned char* pixels, unsigned width, unsigned height, OZTextureFormat format);
    void LoadPVR();

    OZTextureCache* mpCache;
    bool mRegistered = false;
};
