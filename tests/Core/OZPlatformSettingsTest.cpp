/*
 * Drives the platform settings from tables: a machine name gives a device profile, and a screen
 * size gives an art scale, a content scale and a folder name. Those lookups are static and need no
 * object. The last test goes through SetScreen, which combines size, pixel scale and orientation
 * and leaves the results in the object's fields.
 */
#include "Code/Core/OZPlatformSettings.h"

#include <gtest/gtest.h>

namespace {

struct MachineCase {
    const char* mName;
    int mDeviceClass;
    int mQualityTier;
    bool mVertexBuffers;
};

TEST(OZPlatformSettingsTest, MachineNameTableFirstMatchWins)
{
    // A name that matches no row, the empty one included, gets class -1, tier 2 and vertex
    // buffers. "iPad11,1" begins with "iPad1" and so gets class 10 like "iPad1,1", whereas
    // "iPhone10,1" matches nothing.
    const MachineCase cases[] = {
        {"iPhone1,1", 0, 0, false},
        {"iPhone1,2", 1, 0, false},
        {"iPhone1,3", -1, 2, true},
        {"iPhone2,1", 2, 0, false},
        {"iPhone3,3", 3, 0, true},
        {"iPhone4,1", 4, 2, true},
        {"iPhone5,2", 5, 2, true},
        {"iPod1,1", 6, 0, false},
        {"iPod2,1", 7, 0, false},
        {"iPod3,1", 8, 0, true},
        {"iPod4,1", 9, 2, true},
        {"iPad1,1", 10, 0, true},
        {"iPad2,5", 11, 1, true},
        {"iPad3,4", 12, 2, true},
        {"iPad4,2", 13, 2, true},
        // Prefix rows: a later model number that begins with a known one matches it.
        {"iPad11,1", 10, 0, true},
        {"iPhone10,1", -1, 2, true},
        {"iPhone1", -1, 2, true},
        {"x86_64", -1, 2, true},
        {"", -1, 2, true},
    };
    for (const MachineCase& c : cases) {
        OZDeviceProfile profile = OZPlatformSettings::ProfileForMachineName(c.mName);
        EXPECT_EQ(profile.mDeviceClass, c.mDeviceClass) << c.mName;
        EXPECT_EQ(profile.mQualityTier, c.mQualityTier) << c.mName;
        EXPECT_EQ(profile.mMeshVertexBuffers, c.mVertexBuffers) << c.mName;
    }
}

struct ScaleCase {
    float mWidth;
    float mHeight;
    float mResolution;
    float mContent;
    const char* mFolder;
};

TEST(OZPlatformSettingsTest, ContentScaleFromScreenSize)
{
    // The longer side picks the art scale by its distance to 512, 1024 or 2048: 1536 is 512 away
    // from both upper values and takes 1. The content scale equals the art scale except in the
    // last three rows, where it is the short side over 640, as in 1080 / 640 = 1.6875.
    const ScaleCase cases[] = {
        {480, 320, 0.5f, 0.5f, "50"},
        {512, 384, 0.5f, 0.5f, "50"},
        {100, 60, 0.5f, 0.5f, "50"},
        {960, 640, 1, 1, "100"},
        {1136, 640, 1, 1, "100"},
        {1024, 768, 1, 1, "100"},
        // Equally near 1024 and 2048: the smaller wins.
        {1536, 1152, 1, 1, "100"},
        {2048, 1536, 2, 2, "200"},
        {1536, 2048, 2, 2, "200"},
        // Nearer 2048 without being it: 2x art scaled by the limiting side.
        {2208, 1242, 2, 1242.0f / 640.0f, "200"},
        {1920, 1080, 2, 1.6875f, "200"},
        {4096, 2160, 2, 3.375f, "200"},
    };
    for (const ScaleCase& c : cases) {
        // No case expects -1, so an output that is left unwritten fails the comparison.
        float resolution = -1;
        float content = -1;
        OZPlatformSettings::ComputeContentScale(c.mWidth, c.mHeight, resolution, content);
        EXPECT_EQ(resolution, c.mResolution) << c.mWidth << "x" << c.mHeight;
        EXPECT_FLOAT_EQ(content, c.mContent) << c.mWidth << "x" << c.mHeight;
        EXPECT_EQ(OZPlatformSettings::ResolutionFolderName(resolution), c.mFolder);
    }
    float resolution = 0;
    float content = 0;
    // Repeats a table row with the quotient 1242 / 640 written out.
    OZPlatformSettings::ComputeContentScale(2208, 1242, resolution, content);
    EXPECT_FLOAT_EQ(content, 1.940625f);
}

TEST(OZPlatformSettingsTest, ScreenSizeFollowsOrientation)
{
    OZPlatformSettings portrait;
    // 320 x 480 at scale 2 is 640 x 960 pixels, and 960 is nearest 1024, hence art scale 1 and
    // folder "100".
    portrait.SetScreen(320, 480, 2, false);
    EXPECT_EQ(portrait.mScreenWidth, 640);
    EXPECT_EQ(portrait.mScreenHeight, 960);
    EXPECT_FALSE(portrait.mLandscape);
    EXPECT_EQ(portrait.mScreenScale, 2);
    EXPECT_EQ(portrait.mResolutionScale, 1);
    EXPECT_EQ(portrait.mResolutionFolder, "100");

    OZPlatformSettings landscape;
    // The same arguments with the landscape flag set: the two sides change places.
    landscape.SetScreen(320, 480, 2, true);
    EXPECT_EQ(landscape.mScreenWidth, 960);
    EXPECT_EQ(landscape.mScreenHeight, 640);
    EXPECT_TRUE(landscape.mLandscape);
    EXPECT_EQ(landscape.GetScreenRect(), OZRect(0, 0, 960, 640));

    OZPlatformSettings small;
    // At scale 1 the longer side stays 480, nearest 512, so the half-size art is chosen.
    small.SetScreen(480, 320, 1, true);
    EXPECT_EQ(small.mResolutionScale, 0.5f);
    EXPECT_EQ(small.mContentScale, 0.5f);
    EXPECT_EQ(small.mResolutionFolder, "50");
}

} // namespace
