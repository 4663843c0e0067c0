#pragma once

#include "Code/Render/OZImageDecoder.h"

/// Decodes PNG files with LodePNG into the format its decode info chooses; caches
/// under the caches folder's "PNGPixelData/".
class OZPNGImageDecoder : public OZImageDecoder {
public:
    /// The engine's PNG policy, cache folder gPlatformSettings.mCachesFolder + "PNGPixelData/".
    OZPNGImageDecoder();
    OZPNGImageDecoder(OZImageDecodeInfo* info, const OZString& folder) : OZImageDecoder(info, folder) {}

    /// Decode of a whole PNG file held in memory; `name` is for log lines only.
    unsigned char* DecodeMemory(const unsigned char* bytes, size_t size, const OZString& name, unsigned* width,
                                unsigned* height, int* format, unsigned hash) const override;

    /// Converts width x height RGBA 8888 pixels to a format (1..6, see the format
    /// table); null for any other format. The result is malloc'd.
    static unsigned char* ConvertRGBA(const unsigned char* rgba, unsigned width, unsigned height,
                                      OZTextureFormat format);
};
