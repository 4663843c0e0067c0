#pragma once

#include "Code/Core/OZSet.h"
#include "Code/Render/OZImageDecodeInfo.h"

#include <cstdint>

/// The game's PNG policy: the engine's, except that the named sky textures
/// "W3/Sky" and "W4/Sky" keep 24-bit colour (RGB 888) where every other opaque
/// PNG is stored as RGB 565. The game installs it on the texture cache's "png"
/// decoder while it makes its UI style. Immutable once made, so the main thread
/// and the worker read it at once without a lock.
class OZZubblePNGDecodeInfo : public OZPNGDecodeInfo {
public:
    /// The set of name hashes of the textures that keep 24-bit colour.
    OZZubblePNGDecodeInfo();
    ~OZZubblePNGDecodeInfo() override = default;

    /// Grey 1, grey-alpha 2, RGBA 3; RGB and opaque palettes 5 when the name hash
    /// is in the set, else 6; palettes with alpha 3. Width and height are not used.
    OZTextureFormat ChooseFormat(OZImageSourceKind kind, unsigned width, unsigned height, unsigned hash) const override;

    /// Whether the texture of that name hash keeps 24-bit colour.
    bool KeepsFullColor(uint32_t hash) const { return mFullColorHashes.Contains(hash); }

private:
    OZSet<uint32_t> mFullColorHashes;
};
