#pragma once

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace oztest {

/// malloc'd pixels freed on scope exit.
struct FreePixels {
    void operator()(unsigned char* p) const { free(p); }
};
using Pixels = std::unique_ptr<unsigned char, FreePixels>;

inline std::string ImageFixture(const std::string& name)
{
    return std::string(OZ_TEST_FIXTURES) + "images/" + name;
}

/// A fresh file manager, caches folder and resolution scale 1 for each test; the
/// old globals come back afterwards.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOldFileMgr = gpFileMgr;
        mOldSettings = gPlatformSettings;
        gpFileMgr = &mFileMgr;
        gPlatformSettings.mCachesFolder = mTemp / "Caches/";
        gPlatformSettings.mResolutionScale = 1.0f;
        gPlatformSettings.mResolutionFolder = "100";
    }
    void TearDown() override
    {
        gpFileMgr = mOldFileMgr;
        gPlatformSettings = mOldSettings;
    }

    /// Writes a PNG of a solid colour (RGBA or RGB colour type, kept as written) into
    /// the temp folder; returns its path.
    std::string WriteSolidPNG(const std::string& name, unsigned w, unsigned h, bool alpha,
                              const std::vector<unsigned char>& colour = {10, 200, 30, 255})
    {
        std::vector<unsigned char> raw;
        for (unsigned i = 0; i < w * h; ++i) {
            raw.insert(raw.end(), colour.begin(), colour.begin() + (alpha ? 4 : 3));
        }
        const std::string path = mTemp / name;
        WriteFile(path, EncodePNG(raw, w, h, alpha ? LCT_RGBA : LCT_RGB));
        return path;
    }

    static std::vector<unsigned char> EncodePNG(const std::vector<unsigned char>& raw, unsigned w, unsigned h,
                                                LodePNGColorType type)
    {
        LodePNGState state;
        lodepng_state_init(&state);
        state.info_raw.colortype = type;
        state.info_png.color.colortype = type;
        state.encoder.auto_convert = 0;
        unsigned char* out = nullptr;
        size_t size = 0;
        lodepng_encode(&out, &size, raw.data(), w, h, &state);
        lodepng_state_cleanup(&state);
        std::vector<unsigned char> bytes(out, out + size);
        free(out);
        return bytes;
    }

    TempDir mTemp;
    OZFileMgr mFileMgr;
    OZFileMgr* mOldFileMgr = nullptr;
    OZPlatformSettings mOldSettings;
};

} // namespace oztest
