#pragma once

#include <cstdint>

/// The pixel layout of a texture, as stored in texture entries, in the bound-format
/// render states and in decoded-pixel cache files. Holds a plain int so that any
/// stored number can be carried; only 0..8 are real formats and -1 marks "unknown".
class OZTextureFormat {
public:
    enum : int {
        Unknown = -1,
        /// alpha 8: one byte per texel.
        Alpha8 = 0,
        /// luminance 8: one byte per texel.
        Luminance8 = 1,
        /// luminance then alpha: two bytes per texel.
        LuminanceAlpha88 = 2,
        /// red, green, blue, alpha bytes.
        RGBA8888 = 3,
        /// one 16-bit word, red in the top nibble.
        RGBA4444 = 4,
        /// red, green, blue bytes.
        RGB888 = 5,
        /// one 16-bit word, red in the top 5 bits.
        RGB565 = 6,
        /// PVRTC compressed, 4 bits per texel.
        PVRTC4 = 7,
        /// PVRTC compressed, 2 bits per texel.
        PVRTC2 = 8,
    };

    constexpr OZTextureFormat() : mValue(Unknown) {}
    constexpr OZTextureFormat(int value) : mValue(value) {}
    constexpr operator int() const { return mValue; }

    /// Bytes of pixel data for width x height texels: w x h times the bytes per texel,
    /// w x h / 2 for PVRTC 4 and w x h / 4 for PVRTC 2; 0 for any other value. 64-bit so
    /// that no product of two 32-bit sides can overflow.
    static uint64_t GetByteSize(OZTextureFormat format, unsigned width, unsigned height);
    /// Bytes per texel of the uncompressed formats 0..6; 0 for every other value.
    static unsigned GetBytesPerPixel(OZTextureFormat format);
    /// True for 0..8.
    static bool IsValid(OZTextureFormat format) { return format.mValue >= Alpha8 && format.mValue <= PVRTC2; }
    /// True for the PVRTC formats, which GL receives only as compressed data.
    static bool IsCompressed(OZTextureFormat format) { return format.mValue == PVRTC4 || format.mValue == PVRTC2; }

private:
    int mValue;
};
