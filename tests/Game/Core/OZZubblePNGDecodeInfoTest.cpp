/*
 * Checks which texture format and which caching choice the game's PNG policy gives, first through
 * whole decodes of fixture images and then by asking the policy directly beside the engine's. A
 * texture name reaches the policy as a hash, with 0 standing for no name. The file manager and the
 * platform settings are globals, so the fixture sets them up before each test and puts the old
 * settings back afterwards.
 */
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZPNGImageDecoder.h"
#include "Game/Core/OZZubblePNGDecodeInfo.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The decoder's pixels are released with free(), so unique_ptr's default delete would not match
// them.
struct FreeDeleter {
    void operator()(unsigned char* pixels) const { free(pixels); }
};
using Pixels = std::unique_ptr<unsigned char, FreeDeleter>;

std::string Fixture(const char* name)
{
    return std::string(OZ_TEST_FIXTURES) + "images/" + name;
}

class OZZubblePNGDecodeInfoTest : public ::testing::Test {
protected:
    // The copy is taken in the initialiser list, before the body overwrites the global, so the
    // destructor has the earlier settings to restore.
    OZZubblePNGDecodeInfoTest() : mOldSettings(gPlatformSettings)
    {
        gPlatformSettings.mCachesFolder = mDir.Path();
        gPlatformSettings.mResolutionScale = 1.0f;
    }
    ~OZZubblePNGDecodeInfoTest() override { gPlatformSettings = mOldSettings; }

    /// The format the game's policy gives a fixture decoded under a texture name.
    int DecodedFormat(const OZImageDecoder& decoder, const char* fixture, const char* name)
    {
        unsigned width = 0;
        unsigned height = 0;
        // No format in the table below, so a decode that leaves it unset fails the comparison
        // instead of passing by luck.
        int format = -1;
        const unsigned hash = name != nullptr ? OZHashName(name) : 0;
        Pixels pixels(decoder.Decode(Fixture(fixture), &width, &height, &format, &hash));
        EXPECT_TRUE(pixels) << fixture;
        return format;
    }

    oztest::TempDir mDir;
    OZPlatformSettings mOldSettings;
    OZFileMgr mFiles;
    oztest::ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFiles};
};

TEST_F(OZZubblePNGDecodeInfoTest, TheTwoSkiesKeepTwentyFourBitColourAndNothingElseChanges)
{
    OZPNGImageDecoder decoder(new OZZubblePNGDecodeInfo(), OZString());
    // rgb.png gives 5 under W3/Sky but 6 under W2/Sky: the name decides, not the pixels.
    // palette_alpha.png gives 3 even under a sky's name, the same as rgba.png.
    const struct {
        const char* mFixture;
        const char* mName;
        int mFormat;
    } cases[] = {
        {"rgb.png", "W3/Sky", 5},           {"rgb.png", "W4/Sky", 5},
        {"rgb.png", "W2/Sky", 6},           {"rgb.png", nullptr, 6},
        {"palette.png", "W3/Sky", 5},       {"palette.png", "W1/Ground", 6},
        {"palette_alpha.png", "W3/Sky", 3}, {"grey.png", "W3/Sky", 1},
        {"grey_alpha.png", "W4/Sky", 2},    {"rgba.png", "W3/Sky", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodedFormat(decoder, c.mFixture, c.mName), c.mFormat)
            << c.mFixture << " as " << (c.mName != nullptr ? c.mName : "(no name)");
    }
}

TEST_F(OZZubblePNGDecodeInfoTest, FormatsByKindAndTheSharedCachingRule)
{
    const OZZubblePNGDecodeInfo info;
    const OZPNGDecodeInfo engine;
    const unsigned sky = OZHashName("W3/Sky");
    for (int kind = 0; kind <= 5; ++kind) {
        const OZImageSourceKind k = static_cast<OZImageSourceKind>(kind);
        EXPECT_EQ(info.ChooseFormat(k, 4, 4, 0), engine.ChooseFormat(k, 4, 4, 0)) << "kind " << kind;
    }
    EXPECT_EQ(info.ChooseFormat(OZImageSourceKind::RGB, 1, 1, sky), OZTextureFormat::RGB888);
    // The engine's row order: the image's bottom row first.
    EXPECT_TRUE(info.FlipsRows());
    EXPECT_EQ(info.FlipsRows(), engine.FlipsRows());

    // At resolution scale 1 only RGBA 8888 images smaller than 512 on both sides
    // are decoded again each time.
    EXPECT_FALSE(info.ShouldCachePixels(OZTextureFormat::RGBA8888, 256, 256, sky));
    EXPECT_TRUE(info.ShouldCachePixels(OZTextureFormat::RGBA8888, 512, 16, sky));
    EXPECT_TRUE(info.ShouldCachePixels(OZTextureFormat::RGBA8888, 16, 512, 0));
    EXPECT_TRUE(info.ShouldCachePixels(OZTextureFormat::RGB565, 1, 1, 0));
    EXPECT_TRUE(info.ShouldCachePixels(OZTextureFormat::RGB888, 1, 1, sky));
    // The same object now answers differently for 512 by 16, so it reads the scale at each call
    // and not at construction.
    gPlatformSettings.mResolutionScale = 2.0f;
    EXPECT_FALSE(info.ShouldCachePixels(OZTextureFormat::RGBA8888, 512, 16, 0)) << "L is 1024 at scale 2";
}

} // namespace
