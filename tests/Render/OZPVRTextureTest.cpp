#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZPVRTCDecoder.h"
#include "Code/Render/OZPVRTexture.h"

#include "tests/Render/OZImageTestSupport.h"

#include <cstring>

namespace {

using oztest::ImageFixture;
using oztest::Pixels;

std::vector<unsigned char> Load(const std::string& name)
{
    const std::string bytes = oztest::ReadFile(ImageFixture(name));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool Parse(const std::vector<unsigned char>& bytes, OZPVRTexture& out)
{
    return OZPVRTexture::Parse(bytes.data(), bytes.size(), "test.pvr", out);
}

TEST(OZPVRTextureTest, EachListedPixelTypeMapsToItsFormat)
{
    const struct {
        const char* file;
        unsigned type;
        int format;
        size_t bytes;
    } cases[] = {
        {"pvrtc2_12.pvr", 12, 8, 256},    {"pvrtc4_13.pvr", 13, 7, 512},  {"rgba4444_16.pvr", 16, 4, 2048},
        {"rgba8888_18.pvr", 18, 3, 4096}, {"rgb565_19.pvr", 19, 6, 2048}, {"rgb888_21.pvr", 21, 5, 3072},
        {"pvrtc2_24.pvr", 24, 8, 256},    {"pvrtc4_25.pvr", 25, 7, 512},  {"a8_27.pvr", 27, 0, 1024},
        {"v3_pvrtc4.pvr", 25, 7, 512},
    };
    for (const auto& c : cases) {
        OZPVRTexture texture;
        ASSERT_TRUE(Parse(Load(c.file), texture)) << c.file;
        EXPECT_EQ(texture.mWidth, 32u) << c.file;
        EXPECT_EQ(texture.mHeight, 32u) << c.file;
        EXPECT_EQ(texture.mPixelType, c.type) << c.file;
        EXPECT_EQ(static_cast<int>(texture.mFormat), c.format) << c.file;
        ASSERT_EQ(texture.mLevels.Size(), 1u) << c.file;
        EXPECT_EQ(texture.mLevels[0].mSize, c.bytes) << c.file;
    }
}

TEST(OZPVRTextureTest, MipmapLevelsAreListed)
{
    OZPVRTexture rgba;
    ASSERT_TRUE(Parse(Load("rgba8888_mips.pvr"), rgba));
    const unsigned sides[][2] = {{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    ASSERT_EQ(rgba.mLevels.Size(), 5u);
    size_t offset = 52;
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rgba.mLevels[i].mWidth, sides[i][0]);
        EXPECT_EQ(rgba.mLevels[i].mHeight, sides[i][1]);
        EXPECT_EQ(rgba.mLevels[i].mOffset, offset);
        offset += sides[i][0] * sides[i][1] * 4;
    }

    // PVRTC levels below 8 x 8 still hold a whole 8 x 8 image's data.
    OZPVRTexture pvrtc;
    ASSERT_TRUE(Parse(Load("pvrtc4_mips.pvr"), pvrtc));
    ASSERT_EQ(pvrtc.mLevels.Size(), 5u);
    const size_t sizes[] = {128, 32, 32, 32, 32};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pvrtc.mLevels[i].mSize, sizes[i]) << i;
    }

    // Version 3: the metadata block is skipped.
    OZPVRTexture v3;
    ASSERT_TRUE(Parse(Load("v3_rgba8888.pvr"), v3));
    EXPECT_EQ(static_cast<int>(v3.mFormat), 3);
    ASSERT_EQ(v3.mLevels.Size(), 5u);
    EXPECT_EQ(v3.mLevels[0].mOffset, 52u + 12u);
    EXPECT_EQ(v3.mLevels[1].mWidth, 8u);
}

std::vector<unsigned char> With32(std::vector<unsigned char> bytes, size_t offset, uint32_t value)
{
    memcpy(&bytes[offset], &value, 4);
    return bytes;
}

TEST(OZPVRTextureTest, ALegacyDataLengthUpToTheBytesAfterTheHeaderIsAccepted)
{
    // The fixture's data length is its level's size; a larger one that the file
    // still holds (padding after the level) is accepted up to the last byte.
    std::vector<unsigned char> padded = Load("rgba8888_18.pvr");
    padded.resize(padded.size() + 8, 0);
    for (uint32_t extra : {0u, 8u}) {
        OZPVRTexture texture;
        EXPECT_TRUE(Parse(With32(padded, 20, static_cast<uint32_t>(padded.size() - 52 - 8 + extra)), texture)) << extra;
    }
    OZPVRTexture texture;
    oztest::LogCapture log;
    EXPECT_FALSE(Parse(With32(padded, 20, static_cast<uint32_t>(padded.size() - 52 + 1)), texture));
}

TEST(OZPVRTextureTest, BadFilesAreRefused)
{
    const std::vector<unsigned char> good = Load("rgba8888_18.pvr");
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"unlisted type BGRA 8888", Load("bgra8888_26.pvr")},
        {"unlisted type intensity 8", Load("i8_22.pvr")},
        {"truncated", Load("truncated.pvr")},
        {"shorter than a header", Load("short.pvr")},
        {"data length too small for the sides", Load("short_data.pvr")},
        {"PVRTC side not a power of two", Load("pvrtc_npot.pvr")},
        {"garbage", Load("garbage.pvr")},
        {"a PNG", Load("quadrants.png")},
        {"empty", {}},
        {"wrong header size", With32(good, 0, 44)},
        {"wrong tag", With32(good, 44, 0x21525651u)},
        {"zero width", With32(good, 8, 0)},
        {"zero height", With32(good, 4, 0)},
        {"width beyond the texture limit", With32(good, 8, 1u << 20)},
        {"data length beyond the file", With32(good, 20, 0xfffffff0u)},
        // One byte more than follows the header: the level itself still fits
        // within the claimed length, so only the file's own size tells.
        {"data length one past the bytes after the header",
         With32(good, 20, static_cast<uint32_t>(good.size() - 52 + 1))},
        {"more levels than data", With32(good, 12, 3)},
        {"absurd level count", With32(good, 12, 0xffffffffu)},
        {"version 3 with metadata beyond the file", With32(Load("v3_pvrtc4.pvr"), 48, 0x7fffffffu)},
        {"version 3 volume", With32(Load("v3_pvrtc4.pvr"), 32, 2)},
        {"version 3 float channels", With32(Load("v3_rgba8888.pvr"), 20, 12)},
        {"version 3 unknown layout", With32(Load("v3_rgba8888.pvr"), 12, 0x08080807u)},
    };
    for (const auto& c : cases) {
        oztest::LogCapture log;
        OZPVRTexture texture;
        EXPECT_FALSE(OZPVRTexture::Parse(c.bytes.data(), c.bytes.size(), "bad.pvr", texture)) << c.what;
        EXPECT_TRUE(log.Contains("bad.pvr")) << c.what;
    }
}

// The quadrants pattern: red top left, green top right, blue bottom left, white
// bottom right. Each level decodes to it, rows top first.
void ExpectQuadrants(const unsigned char* rgba, unsigned w, unsigned h, bool alphaOnly, const char* what)
{
    const struct {
        unsigned x, y;
        unsigned char r, g, b;
    } probes[] = {
        {w / 4, h / 4, 255, 0, 0},
        {w * 3 / 4, h / 4, 0, 255, 0},
        {w / 4, h * 3 / 4, 0, 0, 255},
        {w * 3 / 4, h * 3 / 4, 255, 255, 255},
    };
    for (const auto& p : probes) {
        const unsigned char* px = rgba + (p.y * w + p.x) * 4;
        if (!alphaOnly) {
            EXPECT_EQ(px[0], p.r) << what << " at " << p.x << "," << p.y;
            EXPECT_EQ(px[1], p.g) << what << " at " << p.x << "," << p.y;
            EXPECT_EQ(px[2], p.b) << what << " at " << p.x << "," << p.y;
        }
        EXPECT_EQ(px[3], 255) << what << " at " << p.x << "," << p.y;
    }
}

TEST(OZPVRTextureTest, EveryTypeDecodesToRGBATheRightWayUp)
{
    for (const char* name :
         {"pvrtc2_12.pvr", "pvrtc4_13.pvr", "rgba4444_16.pvr", "rgba8888_18.pvr", "rgb565_19.pvr", "rgb888_21.pvr",
          "pvrtc2_24.pvr", "pvrtc4_25.pvr", "a8_27.pvr", "quadrants.pvr", "quadrants_2bpp.pvr", "v3_pvrtc4.pvr"}) {
        const std::vector<unsigned char> bytes = Load(name);
        OZPVRTexture texture;
        ASSERT_TRUE(Parse(bytes, texture)) << name;
        Pixels rgba(texture.DecodeLevelRGBA(bytes.data(), 0));
        ASSERT_TRUE(rgba) << name;
        ExpectQuadrants(rgba.get(), texture.mWidth, texture.mHeight, texture.mFormat == 0, name);
        EXPECT_FALSE(texture.DecodeLevelRGBA(bytes.data(), 1)) << name;
    }
    const std::vector<unsigned char> mips = Load("rgba8888_mips.pvr");
    OZPVRTexture texture;
    ASSERT_TRUE(Parse(mips, texture));
    Pixels level1(texture.DecodeLevelRGBA(mips.data(), 1));
    ASSERT_TRUE(level1);
    ExpectQuadrants(level1.get(), 8, 4, false, "level 1");
}

// A file says which way its rows run: top first unless the legacy flip flag or a
// version 3 orientation record with y upward says bottom first. Decoding keeps the
// file's order.
TEST(OZPVRTextureTest, TheRowOrderIsTakenFromTheFile)
{
    const struct {
        const char* file;
        bool bottomFirst;
    } cases[] = {
        {"quadrants.pvr", false},         {"rgba8888_18.pvr", false},
        {"v3_rgba8888.pvr", false},       {"v3_rgba8888_downward.pvr", false},
        {"quadrants_upward.pvr", true},   {"quadrants_upward_pvrtc4.pvr", true},
        {"v3_rgba8888_upward.pvr", true},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> bytes = Load(c.file);
        OZPVRTexture texture;
        ASSERT_TRUE(Parse(bytes, texture)) << c.file;
        EXPECT_EQ(texture.mRowsBottomFirst, c.bottomFirst) << c.file;
        Pixels rgba(texture.DecodeLevelRGBA(bytes.data(), 0));
        ASSERT_TRUE(rgba) << c.file;
        // The file's first quarter of rows is red on the left in top-first files,
        // blue in the others.
        const unsigned char* first = rgba.get() + ((texture.mHeight / 4) * texture.mWidth + texture.mWidth / 4) * 4;
        EXPECT_EQ(first[0], c.bottomFirst ? 0 : 255) << c.file;
        EXPECT_EQ(first[2], c.bottomFirst ? 255 : 0) << c.file;
    }
    // A record longer than the metadata block is not read past its end.
    std::vector<unsigned char> lying = Load("v3_rgba8888_upward.pvr");
    lying[52 + 8] = 0xff;
    OZPVRTexture texture;
    ASSERT_TRUE(Parse(lying, texture));
    EXPECT_FALSE(texture.mRowsBottomFirst);
}

// ---- the PVRTC decoder on hand-made words ----

// One 64-bit word: modulation bits, then the colour word.
void PutWord(std::vector<unsigned char>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    memcpy(&data[index * 8], &modulation, 4);
    memcpy(&data[index * 8 + 4], &colour, 4);
}

const uint32_t kOpaqueBlackA = 0x8000u;
const uint32_t kOpaqueWhiteB = 0x80000000u | 0x7fff0000u;

TEST(OZPVRTCDecoderTest, MortonOrderPutsYInTheLowBit)
{
    EXPECT_EQ(OZPVRTCDecoder::MortonIndex(13, 2, 16, 4), 54u);
    EXPECT_EQ(OZPVRTCDecoder::MortonIndex(1, 0, 2, 2), 2u);
    EXPECT_EQ(OZPVRTCDecoder::MortonIndex(0, 1, 2, 2), 1u);
    EXPECT_EQ(OZPVRTCDecoder::MortonIndex(0, 3, 2, 4), 5u);
}

TEST(OZPVRTCDecoderTest, DataSizesIncludeThePadding)
{
    const struct {
        unsigned w, h;
        bool twoBit;
        uint64_t size;
    } cases[] = {
        {8, 8, false, 32}, {4, 4, false, 32},    {1, 1, false, 32}, {64, 32, false, 1024}, {16, 8, true, 32},
        {8, 8, true, 32},  {64, 64, true, 1024}, {12, 8, false, 0}, {0, 8, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OZPVRTCDecoder::GetDataSize(c.w, c.h, c.twoBit), c.size) << c.w << "x" << c.h << " " << c.twoBit;
    }
}

TEST(OZPVRTCDecoderTest, FourBitModulationWeights)
{
    // 8 x 8: four words, all black A and white B; every texel of a row uses one value.
    std::vector<unsigned char> data(32);
    // Rows 0..3 of each block: modulation 0, 1, 2, 3 (two bits per texel, 4 per row).
    const uint32_t rows = 0x00u | 0x55u << 8 | 0xaau << 16 | 0xffu << 24;
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, rows, kOpaqueBlackA | kOpaqueWhiteB);
    }
    std::vector<unsigned char> rgba(8 * 8 * 4);
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 8, 8, false, rgba.data()));
    const unsigned char expected[4] = {0, 95, 159, 255};
    for (unsigned y = 0; y < 8; ++y) {
        EXPECT_EQ(rgba[(y * 8 + 3) * 4], expected[y % 4]) << y;
        EXPECT_EQ(rgba[(y * 8 + 3) * 4 + 3], 255) << y;
    }

    // Punch-through (flag bit 0 of the colour word): value 2 has alpha 0.
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, rows, kOpaqueBlackA | kOpaqueWhiteB | 1u);
    }
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 8, 8, false, rgba.data()));
    const unsigned char punched[4][2] = {{0, 255}, {127, 255}, {127, 0}, {255, 255}};
    for (unsigned y = 0; y < 4; ++y) {
        EXPECT_EQ(rgba[(y * 8 + 3) * 4], punched[y][0]) << y;
        EXPECT_EQ(rgba[(y * 8 + 3) * 4 + 3], punched[y][1]) << y;
    }
}

TEST(OZPVRTCDecoderTest, ColoursInterpolateBetweenBlockCentres)
{
    // 8 x 8, 4 bpp: left blocks red, right blocks blue (A and B equal, modulation 0).
    std::vector<unsigned char> data(32);
    const uint32_t red = 0x8000u | 31u << 10 | (0x7c00u | 0x8000u) << 16;
    const uint32_t blue = 0x8000u | 15u << 1 | (0x8000u | 31u) << 16;
    PutWord(data, OZPVRTCDecoder::MortonIndex(0, 0, 2, 2), 0, red);
    PutWord(data, OZPVRTCDecoder::MortonIndex(0, 1, 2, 2), 0, red);
    PutWord(data, OZPVRTCDecoder::MortonIndex(1, 0, 2, 2), 0, blue);
    PutWord(data, OZPVRTCDecoder::MortonIndex(1, 1, 2, 2), 0, blue);
    std::vector<unsigned char> rgba(8 * 8 * 4);
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 8, 8, false, rgba.data()));
    auto at = [&](unsigned x, unsigned y) { return rgba.data() + (y * 8 + x) * 4; };
    // Block centres (2, y) and (6, y) are pure; halfway (4, y) is an even mix.
    EXPECT_EQ(at(2, 2)[0], 255);
    EXPECT_EQ(at(2, 2)[2], 0);
    EXPECT_EQ(at(6, 5)[0], 0);
    EXPECT_EQ(at(6, 5)[2], 255);
    EXPECT_EQ(at(4, 1)[0], 127);
    EXPECT_EQ(at(4, 1)[2], 127);
    // Wrapping: column 0 mixes with the right-hand blocks as column 4 does.
    EXPECT_EQ(at(0, 3)[0], at(4, 3)[0]);
}

TEST(OZPVRTCDecoderTest, TwoBitDirectModulation)
{
    // 16 x 8 at 2 bpp: 2 x 2 words; one bit per texel selects A (black) or B (white).
    std::vector<unsigned char> data(32);
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, 0x0f0f0f0fu, kOpaqueBlackA | kOpaqueWhiteB);
    }
    std::vector<unsigned char> rgba(16 * 8 * 4);
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 16, 8, true, rgba.data()));
    for (unsigned x = 0; x < 16; ++x) {
        EXPECT_EQ(rgba[(1 * 16 + x) * 4], (x % 8) < 4 ? 255 : 0) << x;
    }
}

TEST(OZPVRTCDecoderTest, TwoBitInterpolatedModulationFillsTheGaps)
{
    // Flag set, bit 0 clear: stored texels (x + y even) carry two bits; all stored
    // values 3 (weight 8) gives white everywhere, the gaps being the mean of 8s.
    std::vector<unsigned char> data(32);
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, 0xfffffffeu, kOpaqueBlackA | kOpaqueWhiteB | 1u);
    }
    std::vector<unsigned char> rgba(16 * 8 * 4);
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 16, 8, true, rgba.data()));
    for (unsigned i = 0; i < 16 * 8; ++i) {
        EXPECT_EQ(rgba[i * 4], 255) << i;
    }
    // All stored values 0 except texel (0, 0)'s doubled bit: its neighbours mix.
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, 0x00000002u, kOpaqueBlackA | kOpaqueWhiteB | 1u);
    }
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 16, 8, true, rgba.data()));
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[(0 * 16 + 1) * 4], 63); // (8 + 0 + 0 + 0 + 2) / 4 = 2 eighths
    EXPECT_EQ(rgba[(0 * 16 + 2) * 4], 0);
}

TEST(OZPVRTCDecoderTest, ShortDataIsRefused)
{
    std::vector<unsigned char> data(31);
    std::vector<unsigned char> rgba(8 * 8 * 4, 7);
    EXPECT_FALSE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 8, 8, false, rgba.data()));
    EXPECT_FALSE(OZPVRTCDecoder::Decompress(data.data(), 32, 6, 8, false, rgba.data()));
    EXPECT_EQ(rgba[0], 7);
}

TEST(OZPVRTCDecoderTest, SmallImagesReadTheTopLeftOfThePaddedImage)
{
    std::vector<unsigned char> data(32);
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, 0, 0x8000u | 31u << 5 | (0x8000u | 31u << 5) << 16);
    }
    std::vector<unsigned char> rgba(2 * 2 * 4);
    ASSERT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 2, 2, false, rgba.data()));
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(rgba[i * 4 + 1], 255);
        EXPECT_EQ(rgba[i * 4 + 0], 0);
    }
}

} // namespace
