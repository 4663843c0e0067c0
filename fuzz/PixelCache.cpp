// Decoded-pixel cache files of any shape: the checks must refuse every file whose
// pixels do not match its header, in memory and through the file reader.
#include "Code/Core/OZLog.h"
#include "Code/Render/OZPNGImageDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Runs the same bytes through the in-memory parser and then, by way of a temporary file, through
// the decoder's file reader. The two must agree on whether the bytes are acceptable, and accepted
// pixels must fill the input exactly to its end. The file name holds the process id, so parallel
// runs do not overwrite each other's file.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    OZImageDecoder::SetMaxTextureSide(2048);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OZImageDecoder::PixelCacheHeader header;
    const unsigned char* pixels = OZImageDecoder::ParsePixelCache(data, size, header);
    if (pixels != nullptr) {
        const uint64_t bytes =
            OZTextureFormat::GetByteSize(static_cast<int>(header.mFormat), header.mWidth, header.mHeight);
        // Equality refuses trailing bytes as well as missing ones.
        if (pixels + bytes != data + size) {
            abort();
        }
    }

    static const std::string path = "/tmp/oz_fuzz_pixelcache_" + std::to_string(getpid()) + ".ozbin";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    if (size > 0) {
        fwrite(data, 1, size, file);
    }
    fclose(file);
    static OZPNGImageDecoder decoder(new OZPNGDecodeInfo(), OZString());
    OZImageDecoder::PixelCacheHeader read;
    unsigned char* loaded = decoder.ReadPixelCache(path, read);
    // Both sides are reduced to accepted or refused; the pixels themselves are not compared.
    if ((loaded != nullptr) != (pixels != nullptr)) {
        abort();
    }
    if (loaded != nullptr) {
        // Reading the last byte proves the buffer is as long as its header claims.
        volatile unsigned char last = loaded[read.mByteSize - 1];
        (void)last;
        free(loaded);
    }
    unlink(path.c_str());
    return 0;
}
