/*
 * Decodes PNG bytes with LodePNG into 8-bit RGBA, then repacks the pixels into the texture format
 * that the decode info chooses. The choice depends on the colour type stored in the file, since
 * the decoded pixels are RGBA whatever the source was. Row flipping happens between the two steps,
 * while a pixel still takes four bytes.
 */
#include "Code/Render/OZPNGImageDecoder.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>

OZPNGImageDecoder::OZPNGImageDecoder()
    : OZImageDecoder(new OZPNGDecodeInfo(), gPlatformSettings.mCachesFolder.empty()
                                                ? OZString()
                                                : gPlatformSettings.mCachesFolder + "PNGPixelData/")
{
}

static OZImageSourceKind KindOfColorType(const LodePNGColorMode& color)
{
    switch (color.colortype) {
    case LCT_GREY:
        return OZImageSourceKind::Grey;
    case LCT_RGB:
        return OZImageSourceKind::RGB;
    case LCT_GREY_ALPHA:
        return OZImageSourceKind::GreyAlpha;
    case LCT_PALETTE:
        // Palette entries are four bytes, RGBA, so i * 4 + 3 is the alpha of entry i. A single
        // entry below 255 makes the whole image count as having alpha, whether or not a pixel uses
        // it.
        for (size_t i = 0; i < color.palettesize; ++i) {
            if (color.palette[i * 4 + 3] < 255) {
                return OZImageSourceKind::PaletteAlpha;
            }
        }
        return OZImageSourceKind::Palette;
    default:
        return OZImageSourceKind::RGBA;
    }
}

// Returns a malloc'ed buffer that the caller must free, or null on failure. Width, height and
// format are written only on success.
unsigned char* OZPNGImageDecoder::DecodeMemory(const unsigned char* bytes, size_t size, const OZString& name,
                                               unsigned* width, unsigned* height, int* format, unsigned hash) const
{
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned w = 0;
    unsigned h = 0;
    // The header first: an image too large for a texture, or whose RGBA pixels
    // would pass the decoded-size cap, is refused before LodePNG allocates room for it.
    unsigned error = lodepng_inspect(&w, &h, &state, bytes, size);
    if (error == 0 && !CheckImageSize(name, w, h, 4)) {
        lodepng_state_cleanup(&state);
        return nullptr;
    }
    unsigned char* rgba = nullptr;
    // Skipped when the header was already bad, so both kinds of error end in the branch below.
    if (error == 0) {
        // The state's raw mode defaults to 8-bit RGBA.
        error = lodepng_decode(&rgba, &w, &h, &state, bytes, size);
    }
    if (error != 0) {
        OZLogError("Cannot decode the PNG image %s: %s", name.c_str(), lodepng_error_text(error));
        // The pointer may still be null here, which free accepts.
        free(rgba);
        lodepng_state_cleanup(&state);
        return nullptr;
    }
    // Must be read before the cleanup, which frees the palette that the kind is worked out from.
    const OZImageSourceKind kind = KindOfColorType(state.info_png.color);
    lodepng_state_cleanup(&state);

    const OZTextureFormat chosen = mpDecodeInfo->ChooseFormat(kind, w, h, hash);
    if (mpDecodeInfo->FlipsRows()) {
        FlipRows(rgba, static_cast<size_t>(w) * 4, h);
    }
    unsigned char* pixels = nullptr;
    // For RGBA8888 the decoded buffer itself is handed over without a copy; otherwise the
    // converted copy replaces it, and it is freed whether or not the conversion worked.
    if (chosen == OZTextureFormat::RGBA8888) {
        pixels = rgba;
    } else {
        pixels = ConvertRGBA(rgba, w, h, chosen);
        free(rgba);
    }
    if (pixels == nullptr) {
        OZLogError("Cannot convert the PNG image %s to texture format %d", name.c_str(), static_cast<int>(chosen));
        return nullptr;
    }
    *width = w;
    *height = h;
    *format = chosen;
    return pixels;
}

// Leaves the input buffer to the caller. The result is null for a format outside the handled range
// or when the allocation fails.
unsigned char* OZPNGImageDecoder::ConvertRGBA(const unsigned char* rgba, unsigned width, unsigned height,
                                              OZTextureFormat format)
{
    const int code = format;
    if (code < OZTextureFormat::Luminance8 || code > OZTextureFormat::RGB565) {
        return nullptr;
    }
    const size_t count = static_cast<size_t>(width) * height;
    // The loop has no bounds check of its own, so this size has to cover the bytes written per
    // pixel times the pixel count.
    unsigned char* out = static_cast<unsigned char*>(malloc(OZTextureFormat::GetByteSize(format, width, height)));
    if (out == nullptr) {
        return nullptr;
    }
    unsigned char* o = out;
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const unsigned r = rgba[0];
        const unsigned g = rgba[1];
        const unsigned b = rgba[2];
        const unsigned a = rgba[3];
        uint16_t word = 0;
        switch (code) {
        // Red alone serves as the luminance: LodePNG expands a grey source to equal red, green and
        // blue.
        case OZTextureFormat::Luminance8:
            *o++ = static_cast<unsigned char>(r);
            break;
        case OZTextureFormat::LuminanceAlpha88:
            *o++ = static_cast<unsigned char>(r);
            *o++ = static_cast<unsigned char>(a);
            break;
        case OZTextureFormat::RGBA8888:
            memcpy(o, rgba, 4);
            o += 4;
            break;
        case OZTextureFormat::RGBA4444:
            // Keeps the top four bits of each channel, red highest: 255, 128, 0, 255 becomes
            // 0xF80F. Copying the word with memcpy stores it in the machine's own byte order.
            word = static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
            memcpy(o, &word, 2);
            o += 2;
            break;
        case OZTextureFormat::RGB888:
            *o++ = static_cast<unsigned char>(r);
            *o++ = static_cast<unsigned char>(g);
            *o++ = static_cast<unsigned char>(b);
            break;
        // RGB565, the one format left after the range check, drops alpha and keeps 5, 6 and 5
        // bits: 255, 128, 0 becomes 0xFC00.
        default:
            word = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            memcpy(o, &word, 2);
            o += 2;
            break;
        }
    }
    return out;
}
