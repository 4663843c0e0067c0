#include "Game/Core/OZZubblePNGDecodeInfo.h"

#include "Code/Core/OZHashKey.h"

OZZubblePNGDecodeInfo::OZZubblePNGDecodeInfo()
{
    // The hashes of the names as textures are requested (a request without a
    // name carries 0, which is never in the set).
    mFullColorHashes.Insert(OZHashName("W3/Sky"));
    mFullColorHashes.Insert(OZHashName("W4/Sky"));
}

OZTextureFormat OZZubblePNGDecodeInfo::ChooseFormat(OZImageSourceKind kind, unsigned width, unsigned height,
                                                    unsigned hash) const
{
    const bool opaqueColor = kind == OZImageSourceKind::RGB || kind == OZImageSourceKind::Palette;
    if (opaqueColor && KeepsFullColor(hash)) {
        return OZTextureFormat::RGB888;
    }
    return OZPNGDecodeInfo::ChooseFormat(kind, width, height, hash);
}
