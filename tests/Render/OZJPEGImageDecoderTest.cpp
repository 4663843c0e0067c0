/*
 * Checks JPEG decoding and writing against fixture files, comparing size, format and a few sampled
 * pixels. Each test hands a decoder to Decode, which returns the buffer in an owning pointer. The
 * sample points lie well inside flat areas of colour, because JPEG is lossy and blurs edges.
 * Width, height and format start at 0, 0 and -1, so a refused file can be seen to leave them
 * alone.
 */
#include "Code/Render/OZJPEGImageDecoder.h"

#include "tests/Render/OZImageTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

using oztest::ImageFixture;
using oztest::Pixels;

// A decoding policy that answers format 5 whatever the source, in contrast to the format 6 of a
// decoder made without a policy. With flip off the file's top row comes first in the buffer; with
// flip on the bottom row does.
class RGB888Info : public OZImageDecodeInfo {
public:
    explicit RGB888Info(bool flip = false) : mFlip(flip) {}
    bool FlipsRows() const override { return mFlip; }
    OZTextureFormat ChooseFormat(OZImageSourceKind, unsigned, unsigned, unsigned) const override { return 5; }

private:
    bool mFlip;
};

class OZJPEGImageDecoderTest : public oztest::ImageTest {
protected:
    // The result is freed with free() when Pixels goes out of scope, so the decoder has to return
    // malloc'd memory or null. A null result makes the returned pointer false, which the refusal
    // tests rely on.
    Pixels Decode(const OZImageDecoder& decoder, const std::string& path, unsigned& w, unsigned& h, int& format)
    {
        const unsigned hash = 0;
        return Pixels(decoder.Decode(path, &w, &h, &format, &hash));
    }
};

// Compares consecutive bytes from rgb with the expected channels, allowing a difference of 12 for
// JPEG's losses. The caller must point at the first byte of a pixel.
void ExpectNear(const unsigned char* rgb, std::initializer_list<int> expected, const char* where)
{
    int i = 0;
    for (int value : expected) {
        EXPECT_NEAR(rgb[i], value, 12) << where << " channel " << i;
        ++i;
    }
}

TEST_F(OZJPEGImageDecoderTest, DecodesToRGB565BottomRowFirst)
{
    OZJPEGImageDecoder decoder;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels pixels = Decode(decoder, ImageFixture("quadrants.jpg"), w, h, format);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 64u);
    EXPECT_EQ(format, 6);
    // Two bytes a pixel, with y counted from the bottom row. The copy through memcpy avoids
    // reading the byte buffer through a uint16_t pointer.
    auto word = [&](unsigned x, unsigned y) {
        uint16_t v;
        memcpy(&v, pixels.get() + (y * 64 + x) * 2, 2);
        return v;
    };
    // Red top left, green top right, blue bottom left, white bottom right in the
    // file; the image's bottom rows come first in the buffer.
    EXPECT_GE(word(16, 48) >> 11, 29);
    // Red is in the top five bits, green in the middle six and blue in the low five. The bound
    // 0x0c3 is 6 * 32 + 3, so green can be at most 6 of 63 in a red pixel.
    EXPECT_LE(word(16, 48) & 0x7ff, 0x0c3);
    EXPECT_GE((word(48, 48) >> 5) & 0x3f, 59);
    EXPECT_GE(word(16, 16) & 0x1f, 29);
    // Shifting out blue leaves red * 64 + green; 0x43 is 67, so red can be at most 1 of 31 in a
    // blue pixel.
    EXPECT_LE(word(16, 16) >> 5, 0x43);
    EXPECT_GE(word(48, 16), 0xe71c);
}

TEST_F(OZJPEGImageDecoderTest, AnotherPolicyGetsRGB888AndMayFlipRows)
{
    for (bool flip : {false, true}) {
        OZJPEGImageDecoder decoder(new RGB888Info(flip), OZString());
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        Pixels pixels = Decode(decoder, ImageFixture("quadrants.jpg"), w, h, format);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(format, 5);
        // Row 16, column 16 of a 64-wide image at three bytes a pixel: (16 * 64 + 16) * 3 = byte
        // 3120. The names hold for the unflipped buffer; with flip on the two points trade
        // colours.
        const unsigned char* topLeft = pixels.get() + (16 * 64 + 16) * 3;
        const unsigned char* bottomLeft = pixels.get() + (48 * 64 + 16) * 3;
        ExpectNear(flip ? bottomLeft : topLeft, {255, 0, 0}, "red");
        ExpectNear(flip ? topLeft : bottomLeft, {0, 0, 255}, "blue");
    }
}

TEST_F(OZJPEGImageDecoderTest, GreyJPEGsComeOutAsRGB)
{
    OZJPEGImageDecoder decoder(new RGB888Info(), OZString());
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels pixels = Decode(decoder, ImageFixture("grey.jpg"), w, h, format);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 16u);
    // Grey is repeated in all three channels, so the stride is still three bytes: row 2, column 2
    // starts at (2 * 16 + 2) * 3 = byte 102.
    ExpectNear(pixels.get() + (2 * 16 + 2) * 3, {200, 200, 200}, "top");
    ExpectNear(pixels.get() + (13 * 16 + 2) * 3, {50, 50, 50}, "bottom");
}

TEST_F(OZJPEGImageDecoderTest, DamagedFilesAreRefusedWithoutEndingTheProgram)
{
    OZJPEGImageDecoder decoder;
    for (const char* name : {"truncated.jpg", "corrupt.jpg", "garbage.jpg", "header_only.jpg", "empty.png",
                             "quadrants.png", "no_such_file.jpg"}) {
        // A new capture for each file, so that a message about an earlier one cannot satisfy the
        // check for this name.
        oztest::LogCapture log;
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        EXPECT_FALSE(Decode(decoder, ImageFixture(name), w, h, format)) << name;
        EXPECT_EQ(w, 0u) << name;
        EXPECT_EQ(format, -1) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
    // The decoder still works after the failures.
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    EXPECT_TRUE(Decode(decoder, ImageFixture("quadrants.jpg"), w, h, format));
}

TEST_F(OZJPEGImageDecoderTest, ImagesAboveTheTextureLimitAreRefused)
{
    const unsigned old = OZImageDecoder::GetMaxTextureSide();
    // One less than the fixture's side of 64, the nearest limit that must refuse it. The limit is
    // static and outlives this test, so it is put back at the end; the checks between are EXPECTs,
    // which do not leave the test early.
    OZImageDecoder::SetMaxTextureSide(63);
    OZJPEGImageDecoder decoder;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    oztest::LogCapture log;
    EXPECT_FALSE(Decode(decoder, ImageFixture("quadrants.jpg"), w, h, format));
    EXPECT_TRUE(log.Contains("texture limit"));
    OZImageDecoder::SetMaxTextureSide(old);
}

TEST_F(OZJPEGImageDecoderTest, WrittenFilesDecodeToTheSamePicture)
{
    // 32 x 16: left half yellow, right half dark blue; the first row first.
    std::vector<unsigned char> rgb;
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 32; ++x) {
            // Red and blue change between the upper and lower halves, green between the left and
            // right ones. All four quadrants differ, so a picture flipped or mirrored on the way
            // would fail at the sampled points.
            const bool top = y < 8;
            rgb.insert(rgb.end(),
                       {static_cast<unsigned char>(top ? 250 : 20), static_cast<unsigned char>(x < 16 ? 240 : 30),
                        static_cast<unsigned char>(top ? 10 : 160)});
        }
    }
    const std::string path = mTemp / "written.jpg";
    ASSERT_TRUE(OZWriteJPEGFile(path, 32, 16, rgb.data()));
    OZJPEGImageDecoder decoder(new RGB888Info(), OZString());
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels pixels = Decode(decoder, path, w, h, format);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 16u);
    ExpectNear(pixels.get() + (2 * 32 + 4) * 3, {250, 240, 10}, "top left");
    ExpectNear(pixels.get() + (13 * 32 + 28) * 3, {20, 30, 160}, "bottom right");
}

TEST_F(OZJPEGImageDecoderTest, WriteFailuresAreReported)
{
    const unsigned char rgb[3 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    oztest::LogCapture log;
    EXPECT_FALSE(OZWriteJPEGFile(mTemp / "no/such/folder/out.jpg", 2, 2, rgb));
    EXPECT_TRUE(log.Contains("out.jpg"));
    EXPECT_FALSE(OZWriteJPEGFile(mTemp / "zero.jpg", 0, 2, rgb));
    EXPECT_FALSE(OZWriteJPEGFile(mTemp / "null.jpg", 2, 2, nullptr));
    // A folder in the way of the file: the temporary is written, the rename fails.
    ASSERT_EQ(mkdir((mTemp / "taken.jpg").c_str(), 0700), 0);
    EXPECT_FALSE(OZWriteJPEGFile(mTemp / "taken.jpg", 2, 2, rgb));
    // Nothing is left behind by the failures.
    EXPECT_FALSE(mFileMgr.FileExists(mTemp / "zero.jpg"));
    // The folder taken.jpg is still there and is not counted as a file, so an empty list means
    // that neither an output nor a temporary remains.
    OZArray<OZString> files;
    mFileMgr.ListFiles(files, mTemp.Path(), false);
    EXPECT_TRUE(files.IsEmpty());
}

} // namespace
