#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZImageDecodeInfo.h"
#include "Code/Render/OZTextureFormat.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

/// Decodes image files of one kind into pixels of a texture format, and keeps a
/// folder of already converted pixels (the decoded-pixel cache) so that an image
/// named by the same hash is not decoded again on later runs. Decoders hold no
/// per-call state: one serves the main thread and the worker at once.
///
/// Pixels are returned malloc'd; the caller frees them with free().
class OZImageDecoder {
public:
    /// The version a cache file is written with and must carry to be read. 2: rows
    /// in texture order (the image's bottom row first); files of version 1 held the
    /// top row first and are decoded again.
    static constexpr float kPixelCacheVersion = 2.0f;

    /// The 20-byte header of a decoded-pixel cache file, native (little-endian) order.
    struct PixelCacheHeader {
        float mVersion = kPixelCacheVersion;
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        uint32_t mFormat = 0;
        uint32_t mByteSize = 0;
    };
    static constexpr size_t kPixelCacheHeaderSize = 20;

    /// Takes ownership of the decode info; creates the cache folder (a full path
    /// ending in "/"; empty means no cache).
    OZImageDecoder(OZImageDecodeInfo* info, const OZString& folder);
    OZImageDecoder(const OZImageDecoder&) = delete;
    OZImageDecoder& operator=(const OZImageDecoder&) = delete;
    virtual ~OZImageDecoder();

    /// Decodes the image file at a full path. On success returns the pixels and sets
    /// width, height (the image's own size) and format; null on failure (logged),
    /// the outputs then untouched. `hash` (may be null, meaning 0) is the texture
    /// name's hash handed to the decode info.
    /// Every kind reads the whole file (ReadImageFile) and decodes its bytes
    /// (DecodeMemory).
    virtual unsigned char* Decode(const OZString& path, unsigned* width, unsigned* height, int* format,
                                  const unsigned* hash) const;
    /// Decode of a whole image file held in memory; `name` is for log lines only.
    virtual unsigned char* DecodeMemory(const unsigned char* bytes, size_t size, const OZString& name, unsigned* width,
                                        unsigned* height, int* format, unsigned hash) const = 0;

    /// Decode through the decoded-pixel cache: with caching on and a hash other than
    /// 0, a valid cache file for the hash is read instead of the image; a cache file
    /// that fails its checks is deleted and the image decoded (and cached) again.
    unsigned char* DecodeFile(const OZString& path, unsigned* width, unsigned* height, int* format,
                              const unsigned* hash) const;

    /// Writes a cache file for the pixels (byte size from the format, at most
    /// kMaxDecodedBytes), to a temporary file renamed over the old one. False when
    /// it cannot be written.
    bool WritePixelCache(const OZString& path, unsigned width, unsigned height, OZTextureFormat format,
                         const void* pixels) const;
    /// Reads and checks a cache file: kPixelCacheVersion, a known format, sides from 1 to
    /// the texture side limit, byte size equal to the format's size for the sides and
    /// at most kMaxDecodedBytes, and the file exactly header plus pixels. Null when the
    /// file is missing or fails.
    unsigned char* ReadPixelCache(const OZString& path, PixelCacheHeader& header) const;
    /// Writes the header and the bytes atomically; false on failure.
    bool WritePixelCacheFile(const OZString& path, const PixelCacheHeader& header, const void* pixels) const;
    /// The checks of ReadPixelCache on a header and the length of its file.
    static bool IsPixelCacheHeaderValid(const PixelCacheHeader& header, uint64_t fileLength);
    /// Parses the header and checks it against the bytes of a whole cache file;
    /// returns a pointer to its pixels inside `bytes`, or null.
    static const unsigned char* ParsePixelCache(const unsigned char* bytes, size_t size, PixelCacheHeader& header);

    /// The cache file of a hash: the folder, the hash as an unsigned decimal, ".ozbin".
    OZString GetPixelCachePath(unsigned hash) const;
    /// Deletes the cache file of the hash when it exists.
    void DeletePixelCache(unsigned hash) const;
    /// Deletes every regular file of the cache folder (not recursive).
    void ClearPixelCache() const;

    const OZString& GetCacheFolder() const { return mCacheFolder; }
    const OZImageDecodeInfo* GetDecodeInfo() const { return mpDecodeInfo.get(); }
    /// Installs a new policy (owned) and deletes the previous one. Start-up only,
    /// before any image is decoded.
    void SetDecodeInfo(OZImageDecodeInfo* info);

    /// The process-wide switch: while false nothing is read from or written to the caches.
    static std::atomic<bool> sCachePixels;

    /// The largest texture side accepted for decoded images and cache files (the GL
    /// limit; the renderer sets it from GL_MAX_TEXTURE_SIZE). 8192 until set.
    static void SetMaxTextureSide(unsigned side) { sMaxTextureSide = side; }
    static unsigned GetMaxTextureSide() { return sMaxTextureSide; }

    /// The most bytes the pixels of one image may take while it is decoded: width x
    /// height x the working bytes per pixel (4 for PNG, which decodes to RGBA 8888,
    /// and for PVR files the loader expands; 3 for JPEG). 64 MiB is a 4096 x 4096
    /// RGBA image, well above every bundled one; downloaded images replace bundled
    /// ones, so a file that declares more is refused from its header, before any
    /// decoding, and no decoded-pixel cache file is written or read past it.
    static constexpr uint64_t kMaxDecodedBytes = uint64_t(64) << 20;
    /// True when width x height x bytesPerPixel is at most kMaxDecodedBytes.
    static bool FitsDecodedBytes(unsigned width, unsigned height, unsigned bytesPerPixel);
    /// FitsDecodedBytes, with one log line naming the file (once per path) when the
    /// image does not fit.
    static bool CheckDecodedBytes(const OZString& path, unsigned width, unsigned height, unsigned bytesPerPixel);

    /// Reverses the order of `height` rows of `rowBytes` bytes in place.
    static void FlipRows(unsigned char* pixels, size_t rowBytes, unsigned height);

protected:
    /// Reads a whole file for Decode; false (logged) when it cannot be read or is empty.
    static bool ReadImageFile(const OZString& path, OZArray<unsigned char>& bytes);
    /// False (logged with the path) for a zero side, a side above the limit, or
    /// pixels of `bytesPerPixel` bytes that pass kMaxDecodedBytes (CheckDecodedBytes).
    static bool CheckImageSize(const OZString& path, unsigned width, unsigned height, unsigned bytesPerPixel);

    std::unique_ptr<OZImageDecodeInfo> mpDecodeInfo;
    OZString mCacheFolder;

private:
    static std::atomic<unsigned> sMaxTextureSide;
};
