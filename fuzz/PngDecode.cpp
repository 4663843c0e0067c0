// PNG bytes of any shape through the PNG decoder and every format conversion.
#include "Code/Core/OZLog.h"
#include "Code/Render/OZPNGImageDecoder.h"

#include <cstdlib>

namespace {

class EveryFormatInfo : public OZImageDecodeInfo {
public:
    explicit EveryFormatInfo(int format) : mFormat(format) {}
    bool FlipsRows() const override { return mFormat % 2 == 0; }
    OZTextureFormat ChooseFormat(OZImageSourceKind, unsigned, unsigned, unsigned) const override { return mFormat; }

private:
    int mFormat;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    // Keeps one decode within the fuzzer's memory limit.
    OZImageDecoder::SetMaxTextureSide(1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte picks the format the policy asks for (-1..9).
    static OZPNGImageDecoder engine;
    OZPNGImageDecoder custom(new EveryFormatInfo(static_cast<int>(data[0] % 11) - 1), OZString());
    for (const OZPNGImageDecoder* decoder : {&engine, &custom}) {
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        unsigned char* pixels = decoder->DecodeMemory(data + 1, size - 1, "fuzz", &w, &h, &format, 0);
        if (pixels != nullptr) {
            // Touch the last byte: the buffer must hold the whole image.
            volatile unsigned char last = pixels[OZTextureFormat::GetByteSize(format, w, h) - 1];
            (void)last;
            free(pixels);
        }
    }
    return 0;
}
