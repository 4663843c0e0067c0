#pragma once

#include <cstddef>
#include <cstdint>

/// Software decoder of PVRTC (version 1) compressed images, 4 and 2 bits per texel,
/// for GLs that lack the PVRTC extension. Follows the public format description:
/// 64-bit little-endian words in reflected Morton order (Y in the lower bit of
/// each pair), two low-resolution colour images bilinearly upscaled with toroidal
/// wrap, blended per texel by the modulation data.
class OZPVRTCDecoder {
public:
    /// Bytes of compressed data for one image: sides are padded to at least 8 x 8
    /// (4 bpp) or 16 x 8 (2 bpp) texels, 8 bytes per 4 x 4 or 8 x 4 block. 0 when
    /// a side is 0 or not a power of two.
    static uint64_t GetDataSize(unsigned width, unsigned height, bool twoBit);

    /// Decodes width x height texels (power-of-two sides) into RGBA 8888 bytes, rows top
    /// first. False, with nothing written, when `size` is below GetDataSize.
    static bool Decompress(const unsigned char* data, size_t size, unsigned width, unsigned height, bool twoBit,
                           unsigned char* rgba);

    /// Index of the 64-bit word of block (x, y) in an image of blocksX x blocksY
    /// blocks (both powers of two).
    static uint32_t MortonIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);
};
