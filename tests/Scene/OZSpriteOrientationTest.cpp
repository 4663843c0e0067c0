#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZObject.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Render/OZTextureSheet.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Scene/OZAnimSpriteActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Render/OZTextureGLSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <memory>
#include <string>

// Images in the scene show the right way up whatever file holds them: a sprite
// actor and the frames of a texture sheet, from PNG and from PVR files whose
// rows run either way, drawn through the y-up scene camera and read back.

namespace {

using oztest::Near;
using oztest::RGBA8;

const RGBA8 kRed{255, 0, 0, 255};
const RGBA8 kGreen{0, 255, 0, 255};
const RGBA8 kBlue{0, 0, 255, 255};
const RGBA8 kWhite{255, 255, 255, 255};

/// The 64 x 64 "quadrants" pictures: red top left, green top right, blue bottom
/// left, white bottom right. The PVRs hold their rows top first (PVRTC, no flag)
/// or bottom first (the flip flag, a version 3 orientation record).
const struct {
    const char* file;
    const char* fixture;
} kPictures[] = {
    {"Images/Q.png", "quadrants.png"},
    {"Textures/Q.pvr", "quadrants.pvr"},
    {"Textures/Q.pvr", "quadrants_upward.pvr"},
    {"Textures/Q.pvr", "quadrants_upward_pvrtc4.pvr"},
};

class OZSpriteOrientationTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override
    {
        mpHarness.reset(new oztest::GLHarness(kWidth, kHeight, mTemp / "Data/"));
        if (!mpHarness->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
        mpEnv.reset(new oztest::SceneEnv(kWidth, kHeight));
        gPlatformSettings.mCachesFolder = mTemp / "Caches/";
        gPlatformSettings.mResolutionFolder = "100";
        gPlatformSettings.mResolutionScale = 1.0f;
        mpOldTextures = gpTextureCache;
        mpOldAnims = gpAnimCache;
        ASSERT_TRUE(
            oztest::WriteFile(mTemp / "Data/Anims/QSheet.json",
                              R"({"ExtraInfo": {"Texture": "Q", "FrameSize": [32, 32], "FrameRange": [0, 3]}})"));
    }

    void TearDown() override
    {
        Reset();
        gpAnimCache = mpOldAnims;
        gpTextureCache = mpOldTextures;
        mpEnv.reset();
        mpHarness.reset();
    }

    /// Fresh caches and scene, with one picture as the texture "Q".
    void Use(const char* file, const char* fixture)
    {
        Reset();
        std::remove((mTemp / "Data/Images/Q.png").c_str());
        std::remove((mTemp / "Data/Textures/Q.pvr").c_str());
        ASSERT_TRUE(oztest::WriteFile(mTemp / ("Data/" + std::string(file)),
                                      oztest::ReadFile(oztest::ImageFixturePath(fixture))));
        mpTextures.reset(new OZTextureCache());
        gpTextureCache = mpTextures.get();
        mpAnims.reset(new OZAnimCache());
        gpAnimCache = mpAnims.get();
        mpScene.reset(new OZScene());
    }

    void Reset()
    {
        mpScene.reset();
        mpAnims.reset();
        OZObject::ProcessDeferredReleases();
        mpTextures.reset();
    }

    void Render()
    {
        mpEnv->Frame(*mpScene, 0.0);
        mpScene->Draw();
        mpHarness->ReadScreen();
    }
    /// A pixel in world units: the default camera puts (0, 0) at the bottom left.
    unsigned At(int x, int y) const { return mpHarness->PixelUp(x, y); }

    oztest::TempDir mTemp;
    std::unique_ptr<oztest::GLHarness> mpHarness;
    std::unique_ptr<oztest::SceneEnv> mpEnv;
    std::unique_ptr<OZTextureCache> mpTextures;
    OZTextureCache* mpOldTextures = nullptr;
    std::unique_ptr<OZAnimCache> mpAnims;
    OZAnimCache* mpOldAnims = nullptr;
    std::unique_ptr<OZScene> mpScene;
};

TEST_F(OZSpriteOrientationTest, ASpriteShowsTheImageTopUpAndLeftLeft)
{
    for (const auto& picture : kPictures) {
        SCOPED_TRACE(picture.fixture);
        Use(picture.file, picture.fixture);
        // 64 x 64 centred on (100, 100): from 68 to 132 on both axes.
        OZSpriteActor* sprite = new OZSpriteActor("Q", OZVector2(64, 64));
        sprite->SetPosition(OZVector2(100, 100));
        mpScene->AddActor(sprite);
        mpScene->Activate();
        Render();
        EXPECT_TRUE(Near(At(84, 116), kRed, 2));
        EXPECT_TRUE(Near(At(116, 116), kGreen, 2));
        EXPECT_TRUE(Near(At(84, 84), kBlue, 2));
        EXPECT_TRUE(Near(At(116, 84), kWhite, 2));
    }
}

// A render target made from an image holds a copy in the same texture order: as
// a sprite's texture it shows the right way up too.
TEST_F(OZSpriteOrientationTest, ARenderTargetCopyOfAnImageShowsTopUpOnASprite)
{
    for (const auto& picture : kPictures) {
        SCOPED_TRACE(picture.fixture);
        Use(picture.file, picture.fixture);
        OZRenderTarget* target = new OZRenderTarget();
        target->InitWithTextureName("Q", OZTextureFormat::RGBA8888, false);
        ASSERT_EQ(target->GetWidth(), 64u);
        OZSpriteActor* sprite = new OZSpriteActor(target, OZVector2(64, 64));
        target->Release();
        sprite->SetPosition(OZVector2(100, 100));
        mpScene->AddActor(sprite);
        mpScene->Activate();
        Render();
        EXPECT_TRUE(Near(At(84, 116), kRed, 2));
        EXPECT_TRUE(Near(At(116, 116), kGreen, 2));
        EXPECT_TRUE(Near(At(84, 84), kBlue, 2));
        EXPECT_TRUE(Near(At(116, 84), kWhite, 2));
    }
}

// Frames run along the image's rows from its top left: 0 red, 1 green, 2 blue,
// 3 white, each filling the whole sprite.
TEST_F(OZSpriteOrientationTest, SheetFramesFollowTheImagesReadingOrder)
{
    const RGBA8 frames[] = {kRed, kGreen, kBlue, kWhite};
    for (const auto& picture : kPictures) {
        SCOPED_TRACE(picture.fixture);
        Use(picture.file, picture.fixture);
        OZAnimSpriteActor* actor = new OZAnimSpriteActor(new OZAnimation("QSheet"), OZVector2(64, 64));
        actor->SetPosition(OZVector2(100, 100));
        mpScene->AddActor(actor);
        mpScene->Activate();
        ASSERT_NE(actor->GetTextureSheet(), nullptr);
        ASSERT_EQ(actor->GetTextureSheet()->mFrameCount, 4);
        actor->Pause();
        for (int frame = 0; frame < 4; ++frame) {
            actor->ApplyFrame(frame);
            Render();
            EXPECT_TRUE(Near(At(80, 120), frames[frame], 2)) << "frame " << frame;
            EXPECT_TRUE(Near(At(120, 80), frames[frame], 2)) << "frame " << frame;
        }
    }
}

// A 96 x 96 sheet lies in the corner of a 128 x 128 texture: its 48 x 48 frames
// are cut from the image, not from the texture's padding.
TEST_F(OZSpriteOrientationTest, FramesOfAnImageThatIsNotAPowerOfTwoComeFromTheImage)
{
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < 96; ++y) {
        for (unsigned x = 0; x < 96; ++x) {
            const RGBA8& c = y < 48 ? (x < 48 ? kRed : kGreen) : (x < 48 ? kBlue : kWhite);
            rgba.insert(rgba.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                     static_cast<unsigned char>(c.b), 255});
        }
    }
    std::vector<unsigned char> png;
    ASSERT_EQ(lodepng::encode(png, rgba, 96, 96, LCT_RGBA, 8), 0u);
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Images/Q.png", std::string(png.begin(), png.end())));
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Anims/Q96.json",
                                  R"({"ExtraInfo": {"Texture": "Q", "FrameSize": [48, 48], "FrameRange": [0, 3]}})"));
    mpTextures.reset(new OZTextureCache());
    gpTextureCache = mpTextures.get();
    mpAnims.reset(new OZAnimCache());
    gpAnimCache = mpAnims.get();
    mpScene.reset(new OZScene());
    OZAnimSpriteActor* actor = new OZAnimSpriteActor(new OZAnimation("Q96"), OZVector2(64, 64));
    actor->SetPosition(OZVector2(100, 100));
    mpScene->AddActor(actor);
    mpScene->Activate();
    const OZTextureSheet* sheet = actor->GetTextureSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetWidth(), 128u);
    EXPECT_EQ(sheet->mColumns, 2);
    EXPECT_EQ(sheet->mRows, 2);
    EXPECT_FLOAT_EQ(sheet->mOffsetV, 0.0f);
    const RGBA8 frames[] = {kRed, kGreen, kBlue, kWhite};
    actor->Pause();
    for (int frame = 0; frame < 4; ++frame) {
        actor->ApplyFrame(frame);
        Render();
        EXPECT_TRUE(Near(At(76, 124), frames[frame], 2)) << "frame " << frame;
        EXPECT_TRUE(Near(At(124, 76), frames[frame], 2)) << "frame " << frame;
    }
}

} // namespace
