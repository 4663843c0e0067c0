/*
 * Tests how the image decoders keep decoded pixels on disk: which images get a cache file, what
 * the file holds, when it answers in place of the image and when it is thrown away. A test decodes
 * through DecodeFile with a hash that names the cache file, then looks at the folder, the file's
 * length or its first 20 bytes. Decoding again with the same hash, often after the image has been
 * removed, shows whether the cache answered. The pixel cache switch and the texture side limit are
 * static, so the tests that change them put them back.
 */
#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/Render/OZPNGImageDecoder.h"

#include "tests/Render/OZImageTestSupport.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

using oztest::ImageFixture;
using oztest::Pixels;

// Names come in readdir's order, hidden files included. A folder that cannot be opened gives an
// empty list, just as an empty folder does.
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

// A missing file gives -1, which keeps it apart from an empty file of length 0.
long FileLength(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

const float kVersion = OZImageDecoder::kPixelCacheVersion;

// Lays out the five 4-byte header fields in the machine's byte order at offsets 0, 4, 8, 12 and
// 16, 20 bytes in all. The tests use it both to check real cache files and to forge damaged ones.
std::string Header(float version, uint32_t w, uint32_t h, uint32_t format, uint32_t byteSize)
{
    std::string bytes(20, '\0');
    memcpy(&bytes[0], &version, 4);
    memcpy(&bytes[4], &w, 4);
    memcpy(&bytes[8], &h, 4);
    memcpy(&bytes[12], &format, 4);
    memcpy(&bytes[16], &byteSize, 4);
    return bytes;
}

class OZPixelCacheTest : public oztest::ImageTest {
protected:
    // Must not be zero, because a zero hash bypasses the cache.
    const unsigned kHash = 1234567u;

    // The hash is passed on by address, so this helper cannot express a null hash; a test that
    // needs one calls the decoder itself. A failed decode gives Pixels that test false.
    Pixels DecodeFile(const OZImageDecoder& decoder, const std::string& path, unsigned hash, unsigned& w, unsigned& h,
                      int& format)
    {
        return Pixels(decoder.DecodeFile(path, &w, &h, &format, &hash));
    }
};

TEST_F(OZPixelCacheTest, CacheFolderAndFileNames)
{
    OZPNGImageDecoder png;
    OZJPEGImageDecoder jpeg;
    EXPECT_EQ(png.GetCacheFolder(), gPlatformSettings.mCachesFolder + "PNGPixelData/");
    EXPECT_EQ(jpeg.GetCacheFolder(), gPlatformSettings.mCachesFolder + "JPEGPixelData/");
    EXPECT_TRUE(mFileMgr.FileExists(png.GetCacheFolder()));
    EXPECT_TRUE(mFileMgr.FileExists(jpeg.GetCacheFolder()));
    // This hash is above 2147483647, so formatting it as a signed number would give a negative
    // file name.
    EXPECT_EQ(png.GetPixelCachePath(2166136261u), png.GetCacheFolder() + "2166136261.ozbin");
}

TEST_F(OZPixelCacheTest, WhichImagesAreCached)
{
    // A length is the 20 header bytes plus the pixels: 64 x 64 at two bytes is 8192. The alpha
    // rows fit a side limit that grows with the scale: 256 is enough at 0.5, while 1000 is not at
    // 2.0. The opaque image is cached although it is small.
    const struct {
        const char* name;
        unsigned w;
        unsigned h;
        bool alpha;
        float scale;
        bool cached;
        long length;
    } cases[] = {
        {"small_rgba.png", 64, 64, true, 1.0f, false, -1},
        {"small_rgb.png", 64, 64, false, 1.0f, true, 20 + 8192},
        {"wide_rgba.png", 600, 10, true, 1.0f, true, 20 + 600 * 10 * 4},
        {"tall_rgba_half.png", 10, 256, true, 0.5f, true, 20 + 10 * 256 * 4},
        {"tall_rgba_double.png", 10, 1000, true, 2.0f, false, -1},
    };
    unsigned hash = 100;
    for (const auto& c : cases) {
        gPlatformSettings.mResolutionScale = c.scale;
        OZPNGImageDecoder decoder;
        const std::string path = WriteSolidPNG(c.name, c.w, c.h, c.alpha);
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        // Each row gets a hash of its own, 101 to 105, so no row can be answered by the cache file
        // of an earlier one.
        ASSERT_TRUE(DecodeFile(decoder, path, ++hash, w, h, format)) << c.name;
        EXPECT_EQ(FileLength(decoder.GetPixelCachePath(hash)), c.length) << c.name;
        if (c.cached) {
            const std::string bytes = oztest::ReadFile(decoder.GetPixelCachePath(hash));
            EXPECT_EQ(bytes.substr(0, 20),
                      Header(kVersion, c.w, c.h, format,
                             static_cast<uint32_t>(OZTextureFormat::GetByteSize(format, c.w, c.h))))
                << c.name;
        }
    }
    // The writes left no temporary files behind.
    OZPNGImageDecoder decoder;
    EXPECT_EQ(FolderEntries(decoder.GetCacheFolder()).size(), 3u);
}

TEST_F(OZPixelCacheTest, ACachedImageIsReadFromTheCacheWithoutItsFile)
{
    OZPNGImageDecoder decoder;
    const std::string path = WriteSolidPNG("image.png", 64, 64, false, {255, 0, 0});
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels first = DecodeFile(decoder, path, kHash, w, h, format);
    ASSERT_TRUE(first);
    // With the image gone, only the cache can supply the second decode.
    ASSERT_EQ(remove(path.c_str()), 0);
    // Fresh variables, so the sides and format checked below must have been set by the second
    // call.
    unsigned w2 = 0;
    unsigned h2 = 0;
    int format2 = -1;
    Pixels second = DecodeFile(decoder, path, kHash, w2, h2, format2);
    ASSERT_TRUE(second);
    EXPECT_EQ(w2, 64u);
    EXPECT_EQ(h2, 64u);
    EXPECT_EQ(format2, 6);
    EXPECT_EQ(memcmp(first.get(), second.get(), 8192), 0);
}

TEST_F(OZPixelCacheTest, HashZeroAndTheSwitchBypassTheCache)
{
    OZPNGImageDecoder decoder;
    const std::string path = WriteSolidPNG("image.png", 64, 64, false);
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    EXPECT_TRUE(DecodeFile(decoder, path, 0, w, h, format));
    EXPECT_TRUE(Pixels(decoder.DecodeFile(path, &w, &h, &format, nullptr)));
    EXPECT_TRUE(FolderEntries(decoder.GetCacheFolder()).empty());

    OZImageDecoder::sCachePixels = false;
    EXPECT_TRUE(DecodeFile(decoder, path, kHash, w, h, format));
    EXPECT_TRUE(FolderEntries(decoder.GetCacheFolder()).empty());
    OZImageDecoder::sCachePixels = true;

    // With the switch off an existing cache file is not read either: the image
    // decodes again, so a removed file gives nothing.
    EXPECT_TRUE(DecodeFile(decoder, path, kHash, w, h, format));
    ASSERT_EQ(remove(path.c_str()), 0);
    OZImageDecoder::sCachePixels = false;
    {
        oztest::LogCapture log;
        EXPECT_FALSE(DecodeFile(decoder, path, kHash, w, h, format));
    }
    OZImageDecoder::sCachePixels = true;
    // The cache file written before the switch went off is still there and answers for the removed
    // image.
    EXPECT_TRUE(DecodeFile(decoder, path, kHash, w, h, format));
}

TEST_F(OZPixelCacheTest, DamagedCacheFilesAreDeletedAndTheImageDecodedAgain)
{
    // 32 bytes, the pixels of a 4 x 4 image at two bytes per texel.
    const std::string good4x4(4 * 4 * 2, '\x11');
    // Some rows agree with themselves and fail on one check alone. With a byte size of 16 the file
    // is 36 bytes long, as its header says, but 4 x 4 texels of format 6 need 32. 65536 x 65536 is
    // 2^32, which is 0 in 32 bits and so would match the stated size of 0.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than a header", Header(kVersion, 4, 4, 6, 32).substr(0, 12)},
        {"short pixels", Header(kVersion, 4, 4, 6, 32) + good4x4.substr(0, 20)},
        {"longer than its header says", Header(kVersion, 4, 4, 6, 32) + good4x4 + "extra"},
        {"byte size mismatched with the sides", Header(kVersion, 4, 4, 6, 16) + good4x4.substr(0, 16)},
        {"unknown format", Header(kVersion, 4, 4, 9, 32) + good4x4},
        {"format -1", Header(kVersion, 4, 4, 0xffffffffu, 32) + good4x4},
        {"version 1, whose rows ran top first", Header(1.0f, 4, 4, 6, 32) + good4x4},
        {"zero width", Header(kVersion, 0, 4, 6, 0)},
        {"huge sides", Header(kVersion, 100000, 100000, 3, 0x540be400u) + good4x4},
        {"sides whose size overflows 32 bits", Header(kVersion, 65536, 65536, 1, 0)},
    };
    OZPNGImageDecoder decoder;
    const std::string path = WriteSolidPNG("image.png", 64, 64, false, {0, 0, 255});
    for (const auto& c : cases) {
        const std::string cachePath = decoder.GetPixelCachePath(kHash);
        // Replaces the good file that the previous row's decode left under the same hash.
        ASSERT_TRUE(oztest::WriteFile(cachePath, c.bytes));
        oztest::LogCapture log;
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        Pixels pixels = DecodeFile(decoder, path, kHash, w, h, format);
        ASSERT_TRUE(pixels) << c.what;
        EXPECT_EQ(w, 64u) << c.what;
        EXPECT_EQ(h, 64u) << c.what;
        EXPECT_EQ(format, 6) << c.what;
        // Pure blue in 5-6-5 bits is 0x001f, stored low byte first. Pixels taken from the damaged
        // file would start with 0x11.
        EXPECT_EQ(pixels.get()[0], 0x1f) << c.what;
        EXPECT_TRUE(log.Contains(cachePath)) << c.what;
        // Written again, whole.
        EXPECT_EQ(FileLength(cachePath), 20 + 8192) << c.what;
    }
}

TEST_F(OZPixelCacheTest, HeaderChecks)
{
    // The limit is fixed for this test because two rows depend on it: a side of 8192 is accepted
    // and one of 9000 is not.
    const unsigned oldLimit = OZImageDecoder::GetMaxTextureSide();
    OZImageDecoder::SetMaxTextureSide(8192);
    // A valid file is exactly 20 bytes plus the size its sides and format need. 4 x 4 in format 7
    // takes 8 bytes, so 28; 8 x 8 in format 8 takes 16, so 36. A size of 31 in a 51-byte file
    // agrees with itself but not with the sides.
    const struct {
        float version;
        uint32_t w, h, format, byteSize;
        uint64_t fileLength;
        bool valid;
    } cases[] = {
        {kVersion, 4, 4, 6, 32, 52, true},        {kVersion, 4, 4, 7, 8, 28, true},
        {kVersion, 8, 8, 8, 16, 36, true},        {kVersion, 1, 1, 0, 1, 21, true},
        {kVersion, 4, 4, 6, 32, 51, false},       {kVersion, 4, 4, 6, 31, 51, false},
        {1.5f, 4, 4, 6, 32, 52, false},           {1.0f, 4, 4, 6, 32, 52, false},
        {kVersion, 4, 0, 6, 0, 20, false},        {kVersion, 9000, 1, 0, 9000, 9020, false},
        {kVersion, 8192, 1, 0, 8192, 8212, true},
    };
    for (const auto& c : cases) {
        OZImageDecoder::PixelCacheHeader header;
        header.mVersion = c.version;
        header.mWidth = c.w;
        header.mHeight = c.h;
        header.mFormat = c.format;
        header.mByteSize = c.byteSize;
        EXPECT_EQ(OZImageDecoder::IsPixelCacheHeaderValid(header, c.fileLength), c.valid)
            << c.w << "x" << c.h << " format " << c.format << " size " << c.byteSize << " file " << c.fileLength;
    }
    OZImageDecoder::SetMaxTextureSide(oldLimit);
}

TEST_F(OZPixelCacheTest, DeleteAndClear)
{
    OZPNGImageDecoder decoder;
    const std::string path = WriteSolidPNG("image.png", 64, 64, false);
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    for (unsigned hash : {1u, 2u, 3u}) {
        DecodeFile(decoder, path, hash, w, h, format);
    }
    ASSERT_TRUE(oztest::WriteFile(decoder.GetCacheFolder() + ".hidden", "keep"));
    ASSERT_EQ(FolderEntries(decoder.GetCacheFolder()).size(), 4u);
    decoder.DeletePixelCache(2);
    // No image was cached under 77; deleting it must leave the other files alone.
    decoder.DeletePixelCache(77);
    EXPECT_FALSE(mFileMgr.FileExists(decoder.GetPixelCachePath(2)));
    EXPECT_TRUE(mFileMgr.FileExists(decoder.GetPixelCachePath(1)));
    decoder.ClearPixelCache();
    // Clearing removes the files of hashes 1 and 3 but spares a name that is not a cache file's.
    EXPECT_EQ(FolderEntries(decoder.GetCacheFolder()), std::vector<std::string>{".hidden"});
}

TEST_F(OZPixelCacheTest, AFolderThatCannotBeMadeStillDecodes)
{
    // A plain file takes the name, so no folder can be made beneath it.
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Blocked", "a file where the caches folder should be"));
    gPlatformSettings.mCachesFolder = mTemp / "Blocked/";
    oztest::LogCapture log;
    OZPNGImageDecoder decoder;
    const std::string path = WriteSolidPNG("image.png", 64, 64, false);
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    EXPECT_TRUE(DecodeFile(decoder, path, kHash, w, h, format));
    EXPECT_FALSE(mFileMgr.FileExists(decoder.GetPixelCachePath(kHash)));
}

TEST_F(OZPixelCacheTest, JPEGsAreCachedInTheirOwnFolder)
{
    OZJPEGImageDecoder decoder;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    Pixels first = DecodeFile(decoder, ImageFixture("quadrants.jpg"), kHash, w, h, format);
    ASSERT_TRUE(first);
    EXPECT_EQ(FileLength(decoder.GetPixelCachePath(kHash)), 20 + 64 * 64 * 2);
    // This path was never written: the hash alone finds the cached pixels.
    Pixels second = DecodeFile(decoder, mTemp / "gone.jpg", kHash, w, h, format);
    ASSERT_TRUE(second);
    EXPECT_EQ(memcmp(first.get(), second.get(), 64 * 64 * 2), 0);
}

} // namespace
