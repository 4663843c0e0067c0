// Writes the image fixtures of the texture tests into tests/fixtures/images/ (or the
// folder given as the first argument): PNGs of every colour type, JPEGs, PVR files of
// each supported pixel type (PVRTC made by a simple block encoder of our own), and
// truncated or garbage files. Deterministic: the same files on every run.
//
// Most pictures are the "quadrants" pattern, which shows orientation: top left red,
// top right green, bottom left blue, bottom right white, each quadrant solid.

#include <lodepng.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;

std::string gFolder;

void Save(const std::string& name, const Bytes& bytes)
{
    const std::string path = gFolder + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) ||
        fclose(file) != 0) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
}

struct RGBA {
    unsigned char r, g, b, a;
};

const RGBA kRed = {255, 0, 0, 255};
const RGBA kGreen = {0, 255, 0, 255};
const RGBA kBlue = {0, 0, 255, 255};
const RGBA kWhite = {255, 255, 255, 255};

RGBA Quadrant(unsigned x, unsigned y, unsigned w, unsigned h)
{
    const bool right = x >= w / 2;
    const bool bottom = y >= h / 2;
    return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
}

Bytes QuadrantsRGBA(unsigned w, unsigned h)
{
    Bytes out;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const RGBA c = Quadrant(x, y, w, h);
            out.insert(out.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return out;
}

// ---- PNG ----

Bytes EncodePNG(const Bytes& raw, unsigned w, unsigned h, LodePNGColorType type, unsigned depth,
                const std::vector<RGBA>& palette = {})
{
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = type;
    state.info_raw.bitdepth = depth;
    state.info_png.color.colortype = type;
    state.info_png.color.bitdepth = depth;
    state.encoder.auto_convert = 0;
    for (const RGBA& c : palette) {
        lodepng_palette_add(&state.info_png.color, c.r, c.g, c.b, c.a);
        lodepng_palette_add(&state.info_raw, c.r, c.g, c.b, c.a);
    }
    unsigned char* out = nullptr;
    size_t size = 0;
    const unsigned error = lodepng_encode(&out, &size, raw.data(), w, h, &state);
    lodepng_state_cleanup(&state);
    if (error != 0) {
        fprintf(stderr, "PNG encoding failed: %s\n", lodepng_error_text(error));
        exit(1);
    }
    Bytes bytes(out, out + size);
    free(out);
    return bytes;
}

void WritePNGs()
{
    // 4 x 2 images whose pixels the tests list one by one.
    Save("grey.png", EncodePNG({0, 64, 128, 255, 10, 20, 30, 40}, 4, 2, LCT_GREY, 8));
    Save("grey_alpha.png",
         EncodePNG({0, 255, 64, 128, 128, 0, 255, 255, 1, 2, 3, 4, 5, 6, 7, 8}, 4, 2, LCT_GREY_ALPHA, 8));
    Save("rgb.png",
         EncodePNG({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 8, 4, 248, 16, 32, 64, 128, 128, 128, 200, 100, 50},
                   4, 2, LCT_RGB, 8));
    Save("rgba.png", EncodePNG({255, 0, 0, 255, 0,  255, 0,  128, 0,   0,   255, 0,   255, 255, 255, 255,
                                1,   2, 3, 4,   10, 20,  30, 40,  100, 110, 120, 130, 250, 240, 230, 220},
                               4, 2, LCT_RGBA, 8));
    const std::vector<RGBA> opaque = {kRed, kGreen, kBlue, kWhite};
    Save("palette.png", EncodePNG({0, 1, 2, 3, 3, 2, 1, 0}, 4, 2, LCT_PALETTE, 8, opaque));
    const std::vector<RGBA> translucent = {kRed, {0, 255, 0, 128}, kBlue, kWhite};
    Save("palette_alpha.png", EncodePNG({0, 1, 2, 3, 3, 2, 1, 0}, 4, 2, LCT_PALETTE, 8, translucent));
    // 16-bit RGB: LodePNG reduces it to 8 bits (the high byte).
    Bytes rgb16;
    for (const RGBA& c : {kRed, kGreen, kBlue, kWhite}) {
        rgb16.insert(rgb16.end(), {c.r, 0x12, c.g, 0x34, c.b, 0x56});
    }
    Save("rgb16.png", EncodePNG(rgb16, 2, 2, LCT_RGB, 16));
    // 1-bit grey: rows 1010 and 0101.
    Save("grey1.png", EncodePNG({0xA5}, 4, 2, LCT_GREY, 1));
    // (LodePNG packs rows of less than a byte without padding.)

    Save("quadrants.png", EncodePNG(QuadrantsRGBA(64, 64), 64, 64, LCT_RGBA, 8));
    // Not a power of two: 100 x 60, opaque, so RGB.
    Bytes rect;
    for (unsigned y = 0; y < 60; ++y) {
        for (unsigned x = 0; x < 100; ++x) {
            const RGBA c = Quadrant(x, y, 100, 60);
            rect.insert(rect.end(), {c.r, c.g, c.b, c.a});
        }
    }
    Save("rect100x60.png", EncodePNG(rect, 100, 60, LCT_RGBA, 8));
    Save("white.png", EncodePNG({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, 2, 2,
                                LCT_RGBA, 8));
    // The default texture of the cache: magenta, so that a missing image is obvious.
    Save("missing.png", EncodePNG({255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255}, 2, 2, LCT_RGB, 8));

    const Bytes whole = EncodePNG(QuadrantsRGBA(64, 64), 64, 64, LCT_RGBA, 8);
    Save("truncated.png", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    // A valid signature and header chunk whose CRC is wrong.
    Bytes badCrc = EncodePNG({1, 2, 3, 4}, 2, 2, LCT_GREY, 8);
    badCrc[29] ^= 0xff;
    Save("bad_crc.png", badCrc);
}

// ---- JPEG ----

Bytes EncodeJPEG(const Bytes& pixels, unsigned w, unsigned h, int components)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(pixels.data() + info.next_scanline * w * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    free(out);
    return bytes;
}

Bytes QuadrantsRGB(unsigned w, unsigned h)
{
    Bytes out;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const RGBA c = Quadrant(x, y, w, h);
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    }
    return out;
}

void WriteJPEGs()
{
    const Bytes quadrants = EncodeJPEG(QuadrantsRGB(64, 64), 64, 64, 3);
    Save("quadrants.jpg", quadrants);
    Bytes grey;
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            grey.push_back(y < 8 ? 200 : 50);
        }
    }
    Save("grey.jpg", EncodeJPEG(grey, 16, 16, 1));
    // Cut in the middle of the entropy-coded data: the library warns and pads.
    Save("truncated.jpg", Bytes(quadrants.begin(), quadrants.begin() + static_cast<long>(quadrants.size() * 2 / 3)));
    // A marker in the middle of the scan data: "corrupt JPEG data" warnings.
    Bytes corrupt = quadrants;
    size_t scan = 0;
    for (size_t i = 0; i + 3 < corrupt.size(); ++i) {
        if (corrupt[i] == 0xff && corrupt[i + 1] == 0xda) {
            scan = i + 2 + (corrupt[i + 2] << 8 | corrupt[i + 3]);
            break;
        }
    }
    corrupt[scan + 8] = 0xff;
    corrupt[scan + 9] = 0xd3;
    Save("corrupt.jpg", corrupt);
    Save("header_only.jpg", Bytes(quadrants.begin(), quadrants.begin() + 2));
}

// ---- PVR ----

uint32_t MortonIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t minDim = blocksX <= blocksY ? blocksX : blocksY;
    uint32_t offset = 0;
    uint32_t shift = 0;
    for (uint32_t mask = 1; mask < minDim; mask <<= 1) {
        offset |= ((y & mask) | ((x & mask) << 1)) << shift;
        ++shift;
    }
    return offset | ((x | y) >> shift) << (shift * 2);
}

// Each block gets its average colour as both colours A and B, modulation 0: a
// coarse encoding, exact for images made of solid blocks.
Bytes EncodePVRTC(const Bytes& rgba, unsigned w, unsigned h, bool twoBit)
{
    const unsigned blockW = twoBit ? 8 : 4;
    const unsigned paddedW = w < blockW * 2 ? blockW * 2 : w;
    const unsigned paddedH = h < 8 ? 8 : h;
    const unsigned blocksX = paddedW / blockW;
    const unsigned blocksY = paddedH / 4;
    Bytes out(blocksX * blocksY * 8, 0);
    for (unsigned by = 0; by < blocksY; ++by) {
        for (unsigned bx = 0; bx < blocksX; ++bx) {
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned count = 0;
            bool opaque = true;
            for (unsigned y = by * 4; y < by * 4 + 4; ++y) {
                for (unsigned x = bx * blockW; x < bx * blockW + blockW; ++x) {
                    const unsigned char* p = rgba.data() + ((y % h) * w + (x % w)) * 4;
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                    opaque = opaque && p[3] == 255;
                    ++count;
                }
            }
            const unsigned r = sum[0] / count;
            const unsigned g = sum[1] / count;
            const unsigned b = sum[2] / count;
            const unsigned a = sum[3] / count;
            uint32_t colourA;
            uint32_t colourB;
            if (opaque) {
                colourA = 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 4) << 1;
                colourB = 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            } else {
                colourA = (a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 5) << 1;
                colourB = (a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
            }
            const uint32_t colourWord = colourA | colourB << 16;
            unsigned char* word = out.data() + MortonIndex(bx, by, blocksX, blocksY) * 8;
            memset(word, 0, 4);
            for (int i = 0; i < 4; ++i) {
                word[4 + i] = static_cast<unsigned char>(colourWord >> (8 * i));
            }
        }
    }
    return out;
}

Bytes Pack(const Bytes& rgba, unsigned w, unsigned h, unsigned pixelType)
{
    Bytes out;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        const unsigned char* p = rgba.data() + i * 4;
        uint16_t word = 0;
        switch (pixelType) {
        case 16: // RGBA 4444
            word = static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
            out.insert(out.end(), {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8)});
            break;
        case 18: // RGBA 8888
        case 22: // (intensity 8, unsupported: written as RGBA to have some data)
        case 26: // BGRA 8888, unsupported
            out.insert(out.end(), p, p + 4);
            break;
        case 19: // RGB 565
            word = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
            out.insert(out.end(), {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8)});
            break;
        case 21: // RGB 888
            out.insert(out.end(), p, p + 3);
            break;
        case 27: // alpha 8
            out.push_back(p[3]);
            break;
        }
    }
    return out;
}

void Put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

// The rows of an RGBA image in the other order.
Bytes FlipRowsRGBA(const Bytes& rgba, unsigned w, unsigned h)
{
    Bytes out;
    for (unsigned y = h; y-- > 0;) {
        out.insert(out.end(), rgba.begin() + static_cast<long>(y) * w * 4,
                   rgba.begin() + static_cast<long>(y + 1) * w * 4);
    }
    return out;
}

// The level data of an image and, with mipmaps, of each halved level down to 1 x 1
// (each level the quadrants pattern at its own size), rows top first unless asked
// for bottom first.
Bytes LevelData(unsigned pixelType, unsigned w, unsigned h, bool mipmaps, unsigned* levels, const Bytes* source,
                bool bottomFirst = false)
{
    Bytes data;
    *levels = 0;
    for (;;) {
        Bytes rgba = source != nullptr && *levels == 0 ? *source : QuadrantsRGBA(w, h);
        if (bottomFirst) {
            rgba = FlipRowsRGBA(rgba, w, h);
        }
        if (pixelType == 12 || pixelType == 24) {
            const Bytes d = EncodePVRTC(rgba, w, h, true);
            data.insert(data.end(), d.begin(), d.end());
        } else if (pixelType == 13 || pixelType == 25) {
            const Bytes d = EncodePVRTC(rgba, w, h, false);
            data.insert(data.end(), d.begin(), d.end());
        } else {
            const Bytes d = Pack(rgba, w, h, pixelType);
            data.insert(data.end(), d.begin(), d.end());
        }
        ++*levels;
        if (!mipmaps || (w == 1 && h == 1)) {
            break;
        }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return data;
}

// A legacy file; `bottomFirst` stores the rows bottom first and sets the
// vertical-flip flag (0x10000) that says so.
Bytes LegacyPVR(unsigned pixelType, unsigned w, unsigned h, bool mipmaps, const Bytes* source = nullptr,
                bool bottomFirst = false)
{
    unsigned levels = 0;
    const Bytes data = LevelData(pixelType, w, h, mipmaps, &levels, source, bottomFirst);
    Bytes out;
    Put32(out, 52);
    Put32(out, h);
    Put32(out, w);
    Put32(out, levels - 1);
    Put32(out, pixelType | (mipmaps ? 0x100u : 0u) | 0x8000u | (bottomFirst ? 0x10000u : 0u));
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, 32);
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);
    }
    Put32(out, 0x21525650u); // "PVR!"
    Put32(out, 1);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A version 3 file. With `orientationY` 0 or 1 an orientation record (key 3) comes
// before the empty record: 1 (y increases upward) stores the rows bottom first.
Bytes Version3PVR(uint64_t pixelFormat, unsigned legacyType, unsigned w, unsigned h, bool mipmaps,
                  int orientationY = -1)
{
    unsigned levels = 0;
    const Bytes data = LevelData(legacyType, w, h, mipmaps, &levels, nullptr, orientationY == 1);
    Bytes out;
    Put32(out, 0x03525650u);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(pixelFormat));
    Put32(out, static_cast<uint32_t>(pixelFormat >> 32));
    Put32(out, 0); // linear colour space
    Put32(out, 0); // unsigned byte, normalised
    Put32(out, h);
    Put32(out, w);
    Put32(out, 1); // depth
    Put32(out, 1); // surfaces
    Put32(out, 1); // faces
    Put32(out, levels);
    if (orientationY >= 0) {
        Put32(out, 15 + 12); // the orientation record and the empty one
        Put32(out, 0x03525650u);
        Put32(out, 3);
        Put32(out, 3);
        out.insert(out.end(), {0, static_cast<unsigned char>(orientationY), 0});
    } else {
        Put32(out, 12); // one metadata block, skipped by the reader
    }
    Put32(out, 0x03525650u);
    Put32(out, 0);
    Put32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void WritePVRs()
{
    const struct {
        const char* name;
        unsigned type;
    } types[] = {
        {"pvrtc2_12.pvr", 12},   {"pvrtc4_13.pvr", 13}, {"rgba4444_16.pvr", 16},
        {"rgba8888_18.pvr", 18}, {"rgb565_19.pvr", 19}, {"rgb888_21.pvr", 21},
        {"pvrtc2_24.pvr", 24},   {"pvrtc4_25.pvr", 25}, {"a8_27.pvr", 27},
    };
    for (const auto& t : types) {
        Save(t.name, LegacyPVR(t.type, 32, 32, false));
    }
    Save("quadrants.pvr", LegacyPVR(25, 64, 64, false));
    Save("quadrants_2bpp.pvr", LegacyPVR(24, 64, 64, false));
    Save("rgba8888_mips.pvr", LegacyPVR(18, 16, 8, true));
    Save("pvrtc4_mips.pvr", LegacyPVR(25, 16, 16, true));
    Save("bgra8888_26.pvr", LegacyPVR(26, 8, 8, false));
    Save("i8_22.pvr", LegacyPVR(22, 8, 8, false));
    // 'r','g','b','a' with 8 bits each, and PVRTC 4 bpp RGBA.
    Save("v3_rgba8888.pvr", Version3PVR(0x0808080861626772ull, 18, 16, 16, true));
    Save("v3_pvrtc4.pvr", Version3PVR(3, 25, 32, 32, false));
    // The same pictures with their rows stored bottom first, as the files say.
    Save("quadrants_upward.pvr", LegacyPVR(18, 64, 64, false, nullptr, true));
    Save("quadrants_upward_pvrtc4.pvr", LegacyPVR(25, 64, 64, false, nullptr, true));
    Save("v3_rgba8888_upward.pvr", Version3PVR(0x0808080861626772ull, 18, 16, 16, true, 1));
    Save("v3_rgba8888_downward.pvr", Version3PVR(0x0808080861626772ull, 18, 16, 16, false, 0));

    const Bytes whole = LegacyPVR(18, 32, 32, false);
    Save("truncated.pvr", Bytes(whole.begin(), whole.end() - 100));
    Save("short.pvr", Bytes(whole.begin(), whole.begin() + 40));
    // The header claims more data than a 32 x 32 RGBA image needs, the file holds less.
    Bytes lying = LegacyPVR(18, 64, 64, false);
    lying.resize(52 + 32 * 32 * 4);
    lying[20] = static_cast<unsigned char>(32 * 32 * 4);
    lying[21] = static_cast<unsigned char>((32 * 32 * 4) >> 8);
    Save("short_data.pvr", lying);
    // PVRTC whose side is not a power of two.
    Bytes npot = LegacyPVR(25, 32, 32, false);
    npot[8] = 24;
    Save("pvrtc_npot.pvr", npot);
}

void WriteGarbage()
{
    uint32_t state = 12345;
    Bytes garbage(512);
    for (unsigned char& b : garbage) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    Save("garbage.png", garbage);
    Save("garbage.jpg", garbage);
    Save("garbage.pvr", garbage);
    Save("empty.png", Bytes());
}

} // namespace

int main(int argc, char** argv)
{
    gFolder = argc > 1 ? argv[1] : OZ_FIXTURE_IMAGES;
    if (!gFolder.empty() && gFolder.back() != '/') {
        gFolder += '/';
    }
    WritePNGs();
    WriteJPEGs();
    WritePVRs();
    WriteGarbage();
    printf("image fixtures written to %s\n", gFolder.c_str());
    return 0;
}
