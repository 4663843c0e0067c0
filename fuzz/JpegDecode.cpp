// JPEG bytes of any shape through the JPEG decoder: library errors must come back
// as a failed decode, never end the process.
#include "Code/Core/OZLog.h"
#include "Code/Render/OZJPEGImageDecoder.h"

#include <cstdlib>

namespace {

class RGB888Info : public OZImageDecodeInfo {
public:
    bool FlipsRows() const override { return true; }
    OZTextureFormat ChooseFormat(OZImageSourceKind, unsigned, unsigned, unsigned) const override { return 5; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    OZImageDecoder::SetMaxTextureSide(1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OZJPEGImageDecoder engine;
    static OZJPEGImageDecoder rgb(new RGB888Info(), OZString());
    for (const OZJPEGImageDecoder* decoder : {&engine, &rgb}) {
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        unsigned char* pixels = decoder->DecodeMemory(data, size, "fuzz", &w, &h, &format, 0);
        if (pixels != nullptr) {
            volatile unsigned char last = pixels[OZTextureFormat::GetByteSize(format, w, h) - 1];
            (void)last;
            free(pixels);
        }
    }
    return 0;
}
