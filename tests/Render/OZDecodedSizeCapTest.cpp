#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/Render/OZPNGImageDecoder.h"
#include "Code/Render/OZPVRTexture.h"

#include "tests/Render/OZImageTestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

// Images are outside input (downloaded content replaces bundled ones): one whose
// header declares more decoded bytes than OZImageDecoder::kMaxDecodedBytes is
// refused from the header, before decoding, with one line naming the file, and
// the decoded-pixel cache neither writes nor reads a file past the cap. The side
// limit is the 16384 a software GL reports, so that only the cap refuses.

namespace {

using oztest::ImageFixture;
using oztest::Pixels;

void Put32BE(std::string& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    Put32BE(png, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    Put32BE(png, static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

/// A valid 1-bit grey PNG of width x height black pixels: rows of zeros compress
/// to almost nothing, so a 16384 x 16384 image is a few kilobytes. Without
/// `withPixels` the file ends after its header (no image data at all).
std::string BlackPNG(uint32_t width, uint32_t height, bool withPixels = true)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32BE(header, width);
    Put32BE(header, height);
    header += std::string("\x01\x00\x00\x00\x00", 5); // bit depth 1, grey, deflate, filter 0, no interlace
    PutChunk(png, "IHDR", header);
    if (withPixels) {
        z_stream stream;
        memset(&stream, 0, sizeof(stream));
        EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
        std::string row(1 + (width + 7) / 8, '\0'); // filter byte 0, then the packed pixels
        std::string compressed;
        std::vector<unsigned char> out(1 << 16);
        for (uint32_t y = 0; y <= height; ++y) {
            const bool last = y == height;
            stream.next_in = reinterpret_cast<Bytef*>(last ? nullptr : &row[0]);
            stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
            int result = Z_OK;
            do {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                compressed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
            } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
        }
        deflateEnd(&stream);
        PutChunk(png, "IDAT", compressed);
    }
    PutChunk(png, "IEND", "");
    return png;
}

/// A small JPEG of the fixtures with the size in its frame header replaced.
std::string JPEGDeclaring(uint16_t width, uint16_t height)
{
    std::string bytes = oztest::ReadFile(ImageFixture("quadrants.jpg"));
    for (size_t i = 0; i + 9 < bytes.size(); ++i) {
        const unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xff && (marker == 0xc0 || marker == 0xc2)) {
            // FF Cn, length (2), precision (1), height (2), width (2), big-endian.
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xff);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xff);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header in the fixture";
    return bytes;
}

/// The lines that hold `text`.
int CountLines(const oztest::LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const std::string& line : log.Lines()) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
                names.push_back(entry->d_name);
            }
        }
        closedir(dir);
    }
    return names;
}

class OZDecodedSizeCapTest : public oztest::ImageTest {
protected:
    void SetUp() override
    {
        oztest::ImageTest::SetUp();
        mOldLimit = OZImageDecoder::GetMaxTextureSide();
        OZImageDecoder::SetMaxTextureSide(16384);
    }
    void TearDown() override
    {
        OZImageDecoder::SetMaxTextureSide(mOldLimit);
        oztest::ImageTest::TearDown();
    }

    unsigned mOldLimit = 0;
};

TEST_F(OZDecodedSizeCapTest, TheCapIsAFourThousandSquareRGBAImage)
{
    EXPECT_EQ(OZImageDecoder::kMaxDecodedBytes, uint64_t(4096) * 4096 * 4);
    const struct {
        unsigned width, height, bytesPerPixel;
        bool fits;
    } cases[] = {
        {4096, 4096, 4, true},    {4097, 4096, 4, false},
        {4730, 4729, 3, true},    {4730, 4730, 3, false},
        {16384, 16384, 4, false}, {16384, 1024, 4, true},
        {65535, 65535, 4, false}, {4294967295u, 4294967295u, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OZImageDecoder::FitsDecodedBytes(c.width, c.height, c.bytesPerPixel), c.fits)
            << c.width << " x " << c.height << " x " << c.bytesPerPixel;
    }
}

// The size of the file: a valid PNG declaring 16384 x 16384 (1 GiB of
// RGBA). Asked for twice through the cached decode, it is refused twice with one
// line, and no cache file is left; a header with no image data after it gets the
// same line (not a decoding error): the refusal comes before any decoding.
TEST_F(OZDecodedSizeCapTest, AHugePNGIsRefusedFromItsHeaderWithOneLine)
{
    const std::string valid = mTemp / "Huge.png";
    const std::string headerOnly = mTemp / "HugeHeader.png";
    ASSERT_TRUE(oztest::WriteFile(valid, BlackPNG(16384, 16384)));
    ASSERT_TRUE(oztest::WriteFile(headerOnly, BlackPNG(16384, 16384, false)));
    OZPNGImageDecoder decoder;
    oztest::LogCapture log;
    for (const std::string& path : {valid, headerOnly}) {
        for (int i = 0; i < 2; ++i) {
            unsigned w = 0;
            unsigned h = 0;
            int format = -1;
            const unsigned hash = 77;
            EXPECT_FALSE(Pixels(decoder.DecodeFile(path, &w, &h, &format, &hash))) << path;
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(format, -1);
        }
        EXPECT_EQ(CountLines(log, path), 1) << path;
        EXPECT_EQ(CountLines(log, path + " declares 16384 x 16384 pixels, 1024 MiB decoded"), 1) << path;
    }
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(FolderEntries(decoder.GetCacheFolder()).empty());

    // An image within the cap still decodes and is cached.
    const std::string wide = mTemp / "Wide.png";
    ASSERT_TRUE(oztest::WriteFile(wide, BlackPNG(16384, 8)));
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    const unsigned hash = 78;
    EXPECT_TRUE(Pixels(decoder.DecodeFile(wide, &w, &h, &format, &hash)));
    EXPECT_EQ(w, 16384u);
    EXPECT_EQ(FolderEntries(decoder.GetCacheFolder()).size(), 1u);
}

TEST_F(OZDecodedSizeCapTest, AHugeJPEGOrPVRIsRefusedFromItsHeader)
{
    const std::string jpeg = mTemp / "Huge.jpg";
    ASSERT_TRUE(oztest::WriteFile(jpeg, JPEGDeclaring(16384, 16384)));
    OZJPEGImageDecoder decoder;
    oztest::LogCapture log;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    const unsigned hash = 0;
    EXPECT_FALSE(Pixels(decoder.Decode(jpeg, &w, &h, &format, &hash)));
    EXPECT_EQ(CountLines(log, jpeg + " declares 16384 x 16384 pixels, 768 MiB decoded"), 1);

    // A legacy RGBA 8888 header declaring 16384 x 16384, then the fixture's 32 x 32 level.
    std::string pvr = oztest::ReadFile(ImageFixture("rgba8888_18.pvr"));
    const uint32_t side = 16384;
    memcpy(&pvr[4], &side, 4);
    memcpy(&pvr[8], &side, 4);
    OZPVRTexture texture;
    EXPECT_FALSE(
        OZPVRTexture::Parse(reinterpret_cast<const unsigned char*>(pvr.data()), pvr.size(), "Huge.pvr", texture));
    EXPECT_EQ(CountLines(log, "Huge.pvr declares 16384 x 16384 pixels, 1024 MiB decoded"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// A cache file holding more than the cap is never read (it is deleted as any
// file that fails its checks) and none is written.
TEST_F(OZDecodedSizeCapTest, ThePixelCacheStaysWithinTheCap)
{
    const uint32_t rgba = OZTextureFormat::RGBA8888;
    const struct {
        uint32_t side;
        bool valid;
    } cases[] = {{4096, true}, {8192, false}, {16384, false}};
    for (const auto& c : cases) {
        OZImageDecoder::PixelCacheHeader header;
        header.mWidth = c.side;
        header.mHeight = c.side;
        header.mFormat = rgba;
        header.mByteSize = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(c.side) * c.side * 4, UINT32_MAX));
        const uint64_t length = OZImageDecoder::kPixelCacheHeaderSize + uint64_t(c.side) * c.side * 4;
        EXPECT_EQ(OZImageDecoder::IsPixelCacheHeaderValid(header, length), c.valid) << c.side;
    }

    OZPNGImageDecoder decoder;
    // The sizes are refused before the pixels are touched: one byte stands for them.
    const unsigned char pixel = 0;
    EXPECT_FALSE(decoder.WritePixelCache(decoder.GetPixelCachePath(5), 8192, 8192, rgba, &pixel));
    OZImageDecoder::PixelCacheHeader header;
    header.mWidth = 8192;
    header.mHeight = 8192;
    header.mFormat = rgba;
    header.mByteSize = 8192u * 8192u * 4u;
    EXPECT_FALSE(decoder.WritePixelCacheFile(decoder.GetPixelCachePath(6), header, &pixel));
    EXPECT_TRUE(FolderEntries(decoder.GetCacheFolder()).empty());
}

} // namespace
