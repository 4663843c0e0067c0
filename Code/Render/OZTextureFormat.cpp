/*
 * Works out how many bytes the pixel data of each texture format takes.
 */
#include "Code/Render/OZTextureFormat.h"

unsigned OZTextureFormat::GetBytesPerPixel(OZTextureFormat format)
{
    switch (format.mValue) {
    case Alpha8:
    case Luminance8:
        return 1;
    case LuminanceAlpha88:
    case RGBA4444:
    case RGB565:
        return 2;
    case RGB888:
        return 3;
    case RGBA8888:
        return 4;
    default:
        return 0;
    }
}

uint64_t OZTextureFormat::GetByteSize(OZTextureFormat format, unsigned width, unsigned height)
{
    // Widening one side first makes the product 64-bit: 65536 x 65536 would wrap to 0 in 32 bits.
    const uint64_t texels = static_cast<uint64_t>(width) * height;
    switch (format.mValue) {
    case PVRTC4:
        return texels / 2;
    case PVRTC2:
        return texels / 4;
    default:
        return texels * GetBytesPerPixel(format);
    }
}
