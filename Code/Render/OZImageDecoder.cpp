/*
 * Turns an image file into pixels of a texture format, going through a folder of already converted
 * pixels when caching applies. DecodeFile is the cached path: it tries ReadPixelCache, falls back
 * to Decode, then asks the decode info whether to store the result with WritePixelCache. Decode
 * reads the whole file and passes its bytes to DecodeMemory, which each kind of decoder supplies.
 * Reading and parsing a cache file share one header layout and one validity test. The caching
 * switch and the side limit are atomics shared by all decoders.
 */
#include "Code/Render/OZImageDecoder.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Header fields are copied between memory and file with no conversion, so the build must stop on a
// machine whose float size or byte order differs.
static_assert(sizeof(float) == 4, "cache headers hold a 32-bit float");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "cache files are little-endian, as this machine");

std::atomic<bool> OZImageDecoder::sCachePixels(true);
std::atomic<unsigned> OZImageDecoder::sMaxTextureSide(8192);

OZImageDecoder::OZImageDecoder(OZImageDecodeInfo* info, const OZString& folder)
    : mpDecodeInfo(info), mCacheFolder(folder)
{
    if (!mCacheFolder.empty() && gpFileMgr != nullptr) {
        gpFileMgr->CreateDirectory(mCacheFolder);
    }
}

OZImageDecoder::~OZImageDecoder() = default;

void OZImageDecoder::SetDecodeInfo(OZImageDecodeInfo* info)
{
    // The previous policy is deleted at once, while decodes read mpDecodeInfo without a lock; a
    // decode running at this moment would use a freed object.
    mpDecodeInfo.reset(info);
}

OZString OZImageDecoder::GetPixelCachePath(unsigned hash) const
{
    OZString path;
    path.Format("%s%u.ozbin", mCacheFolder.c_str(), hash);
    return path;
}

unsigned char* OZImageDecoder::DecodeFile(const OZString& path, unsigned* width, unsigned* height, int* format,
                                          const unsigned* hash) const
{
    const unsigned nameHash = hash != nullptr ? *hash : 0;
    bool writeCache = false;
    OZString cachePath;
    // Hash 0 means the image has no name: caching it would make all unnamed images share the file
    // "0.ozbin".
    if (sCachePixels && nameHash != 0 && !mCacheFolder.empty()) {
        cachePath = GetPixelCachePath(nameHash);
        PixelCacheHeader header;
        if (unsigned char* pixels = ReadPixelCache(cachePath, header)) {
            *width = header.mWidth;
            *height = header.mHeight;
            *format = static_cast<int>(header.mFormat);
            return pixels;
        }
        // Set only after a failed cache read, so cachePath is filled whenever the write below uses
        // it.
        writeCache = true;
    }

    // Decoding into locals leaves the caller's outputs untouched when Decode fails.
    unsigned decodedWidth = 0;
    unsigned decodedHeight = 0;
    int decodedFormat = OZTextureFormat::Unknown;
    unsigned char* pixels = Decode(path, &decodedWidth, &decodedHeight, &decodedFormat, hash);
    if (pixels == nullptr) {
        return nullptr;
    }
    *width = decodedWidth;
    *height = decodedHeight;
    *format = decodedFormat;
    // The result of the write is ignored on purpose: the pixels are good either way, and a failed
    // write only means decoding again on a later run.
    if (writeCache && mpDecodeInfo->ShouldCachePixels(decodedFormat, decodedWidth, decodedHeight, nameHash)) {
        WritePixelCache(cachePath, decodedWidth, decodedHeight, decodedFormat, pixels);
    }
    return pixels;
}

bool OZImageDecoder::IsPixelCacheHeaderValid(const PixelCacheHeader& header, uint64_t fileLength)
{
    // The format is checked before GetByteSize is asked about it, because the value comes from the
    // file and may be any 32-bit number.
    if (header.mVersion != kPixelCacheVersion || !OZTextureFormat::IsValid(static_cast<int>(header.mFormat))) {
        return false;
    }
    // Read once, so that both sides are held to the same limit even if another thread changes it
    // meanwhile.
    const unsigned limit = sMaxTextureSide;
    if (header.mWidth == 0 || header.mHeight == 0 || header.mWidth > limit || header.mHeight > limit) {
        return false;
    }
    // The size is worked out again from format and sides rather than taken from the header. A 256
    // x 128 RGB 565 image needs 65,536 bytes, so its file must be 65,556 bytes long.
    const uint64_t expected =
        OZTextureFormat::GetByteSize(static_cast<int>(header.mFormat), header.mWidth, header.mHeight);
    return expected == header.mByteSize && expected <= kMaxDecodedBytes &&
           fileLength == kPixelCacheHeaderSize + expected;
}

// Copies field by field because the bytes may not be aligned for the struct. The offsets must
// match those in WritePixelCacheFile; a change to the layout needs a new kPixelCacheVersion.
static void ReadHeader(const unsigned char* bytes, OZImageDecoder::PixelCacheHeader& header)
{
    memcpy(&header.mVersion, bytes, 4);
    memcpy(&header.mWidth, bytes + 4, 4);
    memcpy(&header.mHeight, bytes + 8, 4);
    memcpy(&header.mFormat, bytes + 12, 4);
    memcpy(&header.mByteSize, bytes + 16, 4);
}

const unsigned char* OZImageDecoder::ParsePixelCache(const unsigned char* bytes, size_t size, PixelCacheHeader& header)
{
    // The length comes first: ReadHeader reads 20 bytes without checking.
    if (bytes == nullptr || size < kPixelCacheHeaderSize) {
        return nullptr;
    }
    ReadHeader(bytes, header);
    return IsPixelCacheHeaderValid(header, size) ? bytes + kPixelCacheHeaderSize : nullptr;
}

unsigned char* OZImageDecoder::ReadPixelCache(const OZString& path, PixelCacheHeader& header) const
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened, as on an image's first run, returns here and so skips the
    // warning and the deletion below.
    if (fd < 0) {
        return nullptr;
    }
    struct stat info;
    unsigned char raw[kPixelCacheHeaderSize];
    bool valid = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                 read(fd, raw, sizeof(raw)) == static_cast<ssize_t>(sizeof(raw));
    if (valid) {
        ReadHeader(raw, header);
        // The header must pass before its mByteSize is used for the allocation; this also bounds
        // the allocation by kMaxDecodedBytes.
        valid = IsPixelCacheHeaderValid(header, static_cast<uint64_t>(info.st_size));
    }
    unsigned char* pixels = nullptr;
    if (valid) {
        pixels = static_cast<unsigned char*>(malloc(header.mByteSize));
        size_t done = 0;
        // A read may deliver less than asked, so the loop continues from `done`. A result of 0
        // means the file ended early, for example because it shrank after fstat, and counts as a
        // failure; an interrupted call is repeated.
        while (pixels != nullptr && done < header.mByteSize) {
            const ssize_t got = read(fd, pixels + done, header.mByteSize - done);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                free(pixels);
                pixels = nullptr;
                break;
            }
            done += static_cast<size_t>(got);
        }
    }
    close(fd);
    if (pixels == nullptr) {
        // A file that fails its checks would fail them on every run: remove it so
        // that the image is decoded and cached again.
        OZLogWarning("Decoded-pixel cache file %s is damaged; decoding the image again", path.c_str());
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            OZLogError("Cannot delete the damaged cache file %s", path.c_str());
        }
    }
    return pixels;
}

bool OZImageDecoder::WritePixelCache(const OZString& path, unsigned width, unsigned height, OZTextureFormat format,
                                     const void* pixels) const
{
    const uint64_t byteSize = OZTextureFormat::GetByteSize(format, width, height);
    // Compared in 64 bits, before the size is narrowed to the header's 32-bit field. A size of 0
    // is refused too, as such a file could not be read back.
    if (pixels == nullptr || byteSize == 0 || byteSize > kMaxDecodedBytes) {
        return false;
    }
    PixelCacheHeader header;
    header.mWidth = width;
    header.mHeight = height;
    header.mFormat = static_cast<uint32_t>(static_cast<int>(format));
    header.mByteSize = static_cast<uint32_t>(byteSize);
    return WritePixelCacheFile(path, header, pixels);
}

static bool WriteAll(int fd, const unsigned char* bytes, size_t size)
{
    // A write may take only part of the bytes; pointer and count then move on by that part and the
    // rest is tried again.
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

bool OZImageDecoder::WritePixelCacheFile(const OZString& path, const PixelCacheHeader& header, const void* pixels) const
{
    if (header.mByteSize > kMaxDecodedBytes) {
        return false;
    }
    // A unique temporary file in the same folder, renamed over the old one, so that
    // a reader never sees half a file.
    OZString temp = path + ".XXXXXX";
    // mkstemp replaces the six X's inside `temp`, so the string then holds the real file name that
    // rename and unlink need.
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        return false;
    }
    unsigned char raw[kPixelCacheHeaderSize];
    memcpy(raw, &header.mVersion, 4);
    memcpy(raw + 4, &header.mWidth, 4);
    memcpy(raw + 8, &header.mHeight, 4);
    memcpy(raw + 12, &header.mFormat, 4);
    memcpy(raw + 16, &header.mByteSize, 4);
    bool ok =
        WriteAll(fd, raw, sizeof(raw)) && WriteAll(fd, static_cast<const unsigned char*>(pixels), header.mByteSize);
    // close stands first so that it runs even after a failed write. Its own failure counts as
    // well, since it can report data that did not reach the file.
    ok = (close(fd) == 0) && ok;
    if (ok) {
        ok = rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        unlink(temp.c_str());
        OZLogWarning("Cannot write the decoded-pixel cache file %s", path.c_str());
    }
    return ok;
}

void OZImageDecoder::DeletePixelCache(unsigned hash) const
{
    if (mCacheFolder.empty() || gpFileMgr == nullptr) {
        return;
    }
    const OZString path = GetPixelCachePath(hash);
    if (gpFileMgr->FileExists(path)) {
        gpFileMgr->DeleteFile(path);
    }
}

void OZImageDecoder::ClearPixelCache() const
{
    if (mCacheFolder.empty() || gpFileMgr == nullptr) {
        return;
    }
    OZArray<OZString> paths;
    // The list is complete before the first deletion, so the folder does not change while it is
    // being listed.
    gpFileMgr->ListFiles(paths, mCacheFolder, false);
    for (const OZString& path : paths) {
        gpFileMgr->DeleteFile(path);
    }
}

void OZImageDecoder::FlipRows(unsigned char* pixels, size_t rowBytes, unsigned height)
{
    std::unique_ptr<unsigned char[]> row(new unsigned char[rowBytes]);
    // Swaps row r with row height - 1 - r up to the middle. With 5 rows it swaps 0 with 4 and 1
    // with 3 and leaves row 2; heights of 0 and 1 change nothing.
    for (unsigned r = 0; r < height / 2; ++r) {
        unsigned char* top = pixels + r * rowBytes;
        unsigned char* bottom = pixels + (height - 1 - r) * rowBytes;
        memcpy(row.get(), top, rowBytes);
        memcpy(top, bottom, rowBytes);
        memcpy(bottom, row.get(), rowBytes);
    }
}

unsigned char* OZImageDecoder::Decode(const OZString& path, unsigned* width, unsigned* height, int* format,
                                      const unsigned* hash) const
{
    OZArray<unsigned char> bytes;
    if (!ReadImageFile(path, bytes)) {
        return nullptr;
    }
    // `bytes` owns the file's contents and is freed on return, so DecodeMemory must not hand back
    // a pointer into it.
    return DecodeMemory(bytes.Data(), bytes.Size(), path, width, height, format, hash != nullptr ? *hash : 0);
}

bool OZImageDecoder::ReadImageFile(const OZString& path, OZArray<unsigned char>& bytes)
{
    if (gpFileMgr == nullptr) {
        OZLogError("No file manager to read the image %s", path.c_str());
        return false;
    }
    gpFileMgr->ReadFile(bytes, path);
    // An empty array is the only sign of failure used here, so an unreadable file and a file of
    // zero length are treated alike.
    if (bytes.IsEmpty()) {
        OZLogError("Cannot read the image %s", path.c_str());
        return false;
    }
    return true;
}

bool OZImageDecoder::FitsDecodedBytes(unsigned width, unsigned height, unsigned bytesPerPixel)
{
    // width x height fits 64 bits, a further factor might not: divide the cap instead.
    if (width == 0 || height == 0 || bytesPerPixel == 0) {
        // Keeps the division below from dividing by zero. Images with a zero side are turned away
        // by CheckImageSize, not here.
        return true;
    }
    // At 4 bytes per pixel the cap allows 16,777,216 pixels: 4096 x 4096 just fits and 4097 x 4096
    // does not.
    return static_cast<uint64_t>(width) * height <= kMaxDecodedBytes / bytesPerPixel;
}

bool OZImageDecoder::CheckDecodedBytes(const OZString& path, unsigned width, unsigned height, unsigned bytesPerPixel)
{
    if (FitsDecodedBytes(width, height, bytesPerPixel)) {
        return true;
    }
    // The shift applies to the whole product: 8192 x 4096 at 4 bytes gives 128.
    const uint64_t mebibytes = static_cast<uint64_t>(width) * height * bytesPerPixel >> 20;
    OZLogOnce(OZLogLevel::Error, "Image:decoded size:" + path,
              "The image %s declares %u x %u pixels, %llu MiB decoded, more than the %llu MiB an image may take; it "
              "is not decoded",
              path.c_str(), width, height, static_cast<unsigned long long>(mebibytes),
              static_cast<unsigned long long>(kMaxDecodedBytes >> 20));
    return false;
}

bool OZImageDecoder::CheckImageSize(const OZString& path, unsigned width, unsigned height, unsigned bytesPerPixel)
{
    // Zero sides must be caught before CheckDecodedBytes, which accepts them.
    if (width == 0 || height == 0) {
        OZLogError("The image %s has no pixels (%u x %u)", path.c_str(), width, height);
        return false;
    }
    const unsigned limit = sMaxTextureSide;
    if (width > limit || height > limit) {
        OZLogError("The image %s (%u x %u) is larger than the texture limit %u", path.c_str(), width, height, limit);
        return false;
    }
    return CheckDecodedBytes(path, width, height, bytesPerPixel);
}
