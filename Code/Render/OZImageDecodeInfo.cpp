/*
 * Picks the texture format for a decoded image and decides whether its converted pixels are worth
 * a cache file. The PNG and JPEG policies override only the format choice, so both keep the base's
 * caching rule, which reads the global platform settings at each call.
 */
#include "Code/Render/OZImageDecodeInfo.h"

#include "Code/Core/OZPlatformSettings.h"

bool OZImageDecodeInfo::ShouldCachePixels(OZTextureFormat format, unsigned width, unsigned height,
                                          unsigned /*hash*/) const
{
    if (format != OZTextureFormat::RGBA8888) {
        return true;
    }
    // The cast truncates: a scale of 0.7 gives 358, so a 358 x 10 RGBA image is cached and a 357 x
    // 357 one is not.
    const unsigned threshold = static_cast<unsigned>(gPlatformSettings.mResolutionScale * 512.0f);
    return width >= threshold || height >= threshold;
}

OZTextureFormat OZImageDecodeInfo::ChooseFormat(OZImageSourceKind /*kind*/, unsigned /*width*/, unsigned /*height*/,
                                                unsigned /*hash*/) const
{
    return OZTextureFormat::RGBA8888;
}

OZTextureFormat OZPNGDecodeInfo::ChooseFormat(OZImageSourceKind kind, unsigned /*width*/, unsigned /*height*/,
                                              unsigned /*hash*/) const
{
    switch (kind) {
    case OZImageSourceKind::Grey:
        return OZTextureFormat::Luminance8;
    case OZImageSourceKind::GreyAlpha:
        return OZTextureFormat::LuminanceAlpha88;
    case OZImageSourceKind::RGB:
    case OZImageSourceKind::Palette:
        return OZTextureFormat::RGB565;
    // RGBA and PaletteAlpha land here, since RGB 565 has no bits for their alpha.
    default:
        return OZTextureFormat::RGBA8888;
    }
}

OZTextureFormat OZJPEGDecodeInfo::ChooseFormat(OZImageSourceKind /*kind*/, unsigned /*width*/, unsigned /*height*/,
                                               unsigned /*hash*/) const
{
    return OZTextureFormat::RGB565;
}
