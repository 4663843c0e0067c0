/*
 * Checks that PNG files decode to the expected sizes, pixel formats and bytes, and that unusable
 * input gives no pixels and a log line. A decoder asks its policy object for the output format and
 * the row order, so the tests swap policies to pin down one choice at a time. Output variables
 * start at values that no good decode gives, which shows whether the decoder wrote them. The
 * largest texture side is a static setting shared by all decoders, so the test that changes it has
 * to put it back.
 */
#include "Code/Render/OZPNGImageDecoder.h"

#include "tests/Render/OZImageTestSupport.h"

#include <cstring>

namespace {

using oztest::ImageFixture;
using oztest::Pixels;

class OZPNGImageDecoderTest : public oztest::ImageTest {
protected:
    // Hands the raw result to a Pixels, so that it is freed when the caller's variable goes. The
    // hash is taken by value: the decoder gets the address of a copy, and whatever it may write
    // there does not reach the caller.
    Pixels Decode(const OZImageDecoder& decoder, const std::string& path, unsigned& w, unsigned& h, int& format,
                  unsigned hash = 0)
    {
        return Pixels(decoder.Decode(path, &w, &h, &format, &hash));
    }
};

// An image with the size, format and leading bytes its decode must give. The bytes may stop before
// the end of the image, as only that many are compared.
struct ColourTypeCase {
    const char* file;
    unsigned width;
    unsigned height;
    int format;
    std::vector<unsigned char> firstBytes;
};

// 16-bit words as they lie in memory (little-endian).
std::vector<unsigned char> Words(std::initializer_list<uint16_t> words)
{
    std::vector<unsigned char> bytes;
    for (uint16_t w : words) {
        // Low byte first: 0xF800 becomes 0x00, 0xF8.
        bytes.push_back(static_cast<unsigned char>(w & 0xff));
        bytes.push_back(static_cast<unsigned char>(w >> 8));
    }
    return bytes;
}

// The engine's format choices with the file's row order kept, so that the first
// bytes are the image's top row.
class FileOrderPNGInfo : public OZPNGDecodeInfo {
public:
    bool FlipsRows() const override { return false; }
};

TEST_F(OZPNGImageDecoderTest, EachColourTypeDecodesToItsFormat)
{
    // The bytes show the layouts: format 1 is one grey byte per pixel, 2 grey and alpha, 3 four
    // bytes of RGBA, and 6 a 16-bit word with 5, 6 and 5 bits of red, green and blue. Palette
    // images go to 6 when opaque and to 3 when an entry has alpha.
    const ColourTypeCase cases[] = {
        {"grey.png", 4, 2, 1, {0, 64, 128, 255, 10, 20, 30, 40}},
        {"grey1.png", 4, 2, 1, {255, 0, 255, 0, 0, 255, 0, 255}},
        {"grey_alpha.png", 4, 2, 2, {0, 255, 64, 128, 128, 0, 255, 255, 1, 2}},
        {"rgb.png", 4, 2, 6, Words({0xF800, 0x07E0, 0x001F, 0xFFFF, 0x083F})},
        {"rgb16.png", 2, 2, 6, Words({0xF800, 0x07E0, 0x001F, 0xFFFF})},
        {"rgba.png", 4, 2, 3, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255, 1, 2, 3, 4}},
        {"palette.png", 4, 2, 6, Words({0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFFF, 0x001F})},
        {"palette_alpha.png", 4, 2, 3, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 255}},
    };
    OZPNGImageDecoder decoder(new FileOrderPNGInfo(), OZString());
    for (const ColourTypeCase& c : cases) {
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        Pixels pixels = Decode(decoder, ImageFixture(c.file), w, h, format);
        ASSERT_TRUE(pixels) << c.file;
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
        EXPECT_EQ(format, c.format) << c.file;
        // For rgba.png this compares 20 of the 4 x 2 x 4 = 32 bytes: the whole top row and the
        // first pixel of the next, enough to catch a wrong row length.
        EXPECT_EQ(std::vector<unsigned char>(pixels.get(), pixels.get() + c.firstBytes.size()), c.firstBytes) << c.file;
    }
}

// A policy that asks for one format for every image, and may flip rows.
class FixedFormatInfo : public OZImageDecodeInfo {
public:
    FixedFormatInfo(int format, bool flip) : mFormat(format), mFlip(flip) {}
    bool FlipsRows() const override { return mFlip; }
    // Ignores the kind and size of the image, so a test can ask for formats the engine's policy
    // would not pick, including impossible ones.
    OZTextureFormat ChooseFormat(OZImageSourceKind, unsigned, unsigned, unsigned) const override { return mFormat; }

private:
    int mFormat;
    bool mFlip;
};

TEST_F(OZPNGImageDecoderTest, ConversionsOfEveryFormat)
{
    // rgba.png's first two pixels: (255, 0, 0, 255) and (0, 255, 0, 128).
    const struct {
        int format;
        std::vector<unsigned char> firstBytes;
    } cases[] = {
        {1, {255, 0}},
        {2, {255, 255, 0, 128}},
        {3, {255, 0, 0, 255, 0, 255, 0, 128}},
        {4, Words({0xF00F, 0x0F08})},
        {5, {255, 0, 0, 0, 255, 0}},
        {6, Words({0xF800, 0x07E0})},
    };
    // Format 1 takes the red channel and not a brightness, since pure green gives 0. Format 4
    // keeps the top four bits of each channel, so alpha 128 becomes 8 and the second pixel 0x0F08.
    // Formats 5 and 6 drop alpha.
    for (const auto& c : cases) {
        OZPNGImageDecoder decoder(new FixedFormatInfo(c.format, false), OZString());
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        Pixels pixels = Decode(decoder, ImageFixture("rgba.png"), w, h, format);
        ASSERT_TRUE(pixels) << c.format;
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(std::vector<unsigned char>(pixels.get(), pixels.get() + c.firstBytes.size()), c.firstBytes)
            << c.format;
    }
    // Alpha 8 and the compressed formats are not produced from PNGs.
    for (int format : {0, 7, 8, -1, 42}) {
        oztest::LogCapture log;
        OZPNGImageDecoder decoder(new FixedFormatInfo(format, false), OZString());
        // Unlikely starting values: a refused decode must leave the caller's variables as they
        // were.
        unsigned w = 7;
        unsigned h = 7;
        int out = 99;
        EXPECT_FALSE(Decode(decoder, ImageFixture("rgba.png"), w, h, out)) << format;
        EXPECT_EQ(w, 7u);
        EXPECT_EQ(out, 99);
        EXPECT_TRUE(log.Contains("rgba.png"));
    }
}

// The engine's own policies store the image's bottom row first, where textures
// take v = 0; a policy may keep the file's order instead.
TEST_F(OZPNGImageDecoderTest, RowsComeBottomFirstUnlessThePolicyKeepsTheFileOrder)
{
    EXPECT_TRUE(OZPNGDecodeInfo().FlipsRows());
    EXPECT_TRUE(OZPNGImageDecoder().GetDecodeInfo()->FlipsRows());
    for (bool flip : {false, true}) {
        OZPNGImageDecoder decoder(new FixedFormatInfo(1, flip), OZString());
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        Pixels pixels = Decode(decoder, ImageFixture("grey.png"), w, h, format);
        ASSERT_TRUE(pixels);
        const std::vector<unsigned char> top = {0, 64, 128, 255};
        const std::vector<unsigned char> bottom = {10, 20, 30, 40};
        // The image is four pixels wide and format 1 uses one byte each, so bytes 0 to 3 are the
        // first stored row and 4 to 7 the second. Checking both shows that the rows trade places
        // and are not mirrored within.
        EXPECT_EQ(std::vector<unsigned char>(pixels.get(), pixels.get() + 4), flip ? bottom : top);
        EXPECT_EQ(std::vector<unsigned char>(pixels.get() + 4, pixels.get() + 8), flip ? top : bottom);
    }
}

TEST_F(OZPNGImageDecoderTest, BrokenFilesGiveNoPixelsAndALogLine)
{
    OZPNGImageDecoder decoder;
    // Damaged content, an empty file and a path that does not exist must all end the same way: no
    // pixels, the format untouched and the name in the log.
    for (const char* name : {"truncated.png", "garbage.png", "bad_crc.png", "empty.png", "no_such_file.png"}) {
        oztest::LogCapture log;
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        EXPECT_FALSE(Decode(decoder, ImageFixture(name), w, h, format)) << name;
        EXPECT_EQ(format, -1) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
}

TEST_F(OZPNGImageDecoderTest, ImagesLargerThanTheTextureLimitAreRefusedBeforeDecoding)
{
    // Kept so that the last line can restore it for later tests. The checks in between are
    // EXPECTs, since a failing ASSERT would leave the test before that line.
    const unsigned old = OZImageDecoder::GetMaxTextureSide();
    OZImageDecoder::SetMaxTextureSide(32);
    OZPNGImageDecoder decoder;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    {
        oztest::LogCapture log;
        EXPECT_FALSE(Decode(decoder, ImageFixture("quadrants.png"), w, h, format));
        EXPECT_TRUE(log.Contains("larger than the texture limit"));
    }
    // The same decoder takes the same file once the limit is raised, so the limit is read at each
    // decode and not when the decoder is made.
    OZImageDecoder::SetMaxTextureSide(64);
    EXPECT_TRUE(Decode(decoder, ImageFixture("quadrants.png"), w, h, format));
    OZImageDecoder::SetMaxTextureSide(old);
}

TEST_F(OZPNGImageDecoderTest, MemoryDecodeMatchesTheFileDecode)
{
    OZPNGImageDecoder decoder;
    const std::string bytes = oztest::ReadFile(ImageFixture("rect100x60.png"));
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels pixels(decoder.DecodeMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "rect", &w,
                                       &h, &format, 0));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 100u);
    EXPECT_EQ(h, 60u);
    EXPECT_EQ(format, 3);
    unsigned w2 = 0;
    unsigned h2 = 0;
    int format2 = -1;
    Pixels fromFile = Decode(decoder, ImageFixture("rect100x60.png"), w2, h2, format2);
    ASSERT_TRUE(fromFile);
    // Format 3 has four bytes per pixel, so this covers the whole image of 24000 bytes.
    EXPECT_EQ(memcmp(pixels.get(), fromFile.get(), 100 * 60 * 4), 0);
}

TEST_F(OZPNGImageDecoderTest, ReplacingThePolicyChangesLaterDecodes)
{
    OZPNGImageDecoder decoder;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels before = Decode(decoder, ImageFixture("rgb.png"), w, h, format);
    EXPECT_EQ(format, 6);
    decoder.SetDecodeInfo(new FixedFormatInfo(5, false));
    Pixels after = Decode(decoder, ImageFixture("rgb.png"), w, h, format);
    EXPECT_EQ(format, 5);
    ASSERT_TRUE(after);
    // The first pixel of the file is red, and the new policy keeps the file's row order. With rows
    // flipped, the first byte would come from the bottom row, whose first pixel has hardly any red
    // (0x083F in format 6).
    EXPECT_EQ(after.get()[0], 255);
}

} // namespace
