// PVR files of any shape through the reader, and every level it accepts through
// the RGBA decode (PVRTC in software).
#include "Code/Core/OZLog.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZPVRTexture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    OZImageDecoder::SetMaxTextureSide(1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OZPVRTexture texture;
    if (!OZPVRTexture::Parse(data, size, "fuzz", texture)) {
        return 0;
    }
    for (size_t i = 0; i < texture.mLevels.Size(); ++i) {
        const OZPVRTexture::Level& level = texture.mLevels[i];
        if (level.mOffset + level.mSize > size) {
            abort();
        }
        unsigned char* rgba = texture.DecodeLevelRGBA(data, i);
        if (rgba == nullptr) {
            abort();
        }
        free(rgba);
    }
    return 0;
}
