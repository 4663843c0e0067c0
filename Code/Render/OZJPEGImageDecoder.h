#pragma once

#include "Code/Render/OZImageDecoder.h"

/// Decodes JPEG files with libjpeg-turbo into RGB 888 or RGB 565 as its decode info
/// chooses; caches under the caches folder's "JPEGPixelData/". Library errors come
/// back as a failed decode, and a file with corrupt or missing data (which the
/// library only warns about) is refused.
class OZJPEGImageDecoder : public OZImageDecoder {
public:
    /// The engine's JPEG policy, cache folder gPlatformSettings.mCachesFolder + "JPEGPixelData/".
    OZJPEGImageDecoder();
    OZJPEGImageDecoder(OZImageDecodeInfo* info, const OZString& folder) : OZImageDecoder(info, folder) {}

    /// Decode of a whole JPEG file held in memory; `name` is for log lines only.
    /// Rows come out bottom first unless the decode info keeps the file's order, as
    /// the PNG decoder's do, so that an image looks the same whichever file kind holds it.
    unsigned char* DecodeMemory(const unsigned char* bytes, size_t size, const OZString& name, unsigned* width,
                                unsigned* height, int* format, unsigned hash) const override;
};

/// Writes width x height RGB pixels (row r at r x width x 3, first row first) as a JPEG
/// file with the library's default quality, through a temporary file renamed into
/// place. False (logged) when the file cannot be written or the size is zero.
bool OZWriteJPEGFile(const OZString& path, unsigned width, unsigned height, const unsigned char* rgb);
