#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZTextureFormat.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZStretchView.h"
#include "tests/UI/OZUITestSupport.h"

#include <string>

// Images in the UI show the right way up whatever file holds them: image views
// (plain and mirrored), stretch views with caps, and a render target's copy of
// an image, from PNG and from PVR files whose rows run either way, drawn and
// read back.

namespace {

using oztest::NearRGB;
using oztest::RGBA8;
using oztest::UIGLTest;

const RGBA8 kRed{255, 0, 0, 0};
const RGBA8 kGreen{0, 255, 0, 0};
const RGBA8 kBlue{0, 0, 255, 0};
const RGBA8 kWhite{255, 255, 255, 0};

/// The 64 x 64 "quadrants" pictures (red top left, green top right, blue bottom
/// left, white bottom right) under the names Q0 to Q3. The PVRs hold their rows
/// top first (PVRTC, no flag) or bottom first (the flip flag; an orientation record).
const struct {
    const char* file;
    const char* fixture;
} kPictures[] = {
    {"Images/Q0.png", "quadrants.png"},
    {"Textures/Q1.pvr", "quadrants.pvr"},
    {"Textures/Q2.pvr", "quadrants_upward.pvr"},
    {"Textures/Q3.pvr", "quadrants_upward_pvrtc4.pvr"},
};

class OZImageOrientationTest : public UIGLTest {
protected:
    OZImageOrientationTest() : UIGLTest(128, 128) {}

    void SetUp() override
    {
        UIGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const auto& picture : kPictures) {
            ASSERT_TRUE(
                oztest::WriteFile(mTemp / ("Data/" + std::string(picture.file)),
                                  oztest::ReadFile(std::string(OZ_TEST_FIXTURES) + "images/" + picture.fixture)));
        }
        mpRoot = MakeRoot();
    }

    /// The four quadrant colours of a square drawn at (x, y, side, side), y down,
    /// in the order top left, top right, bottom left, bottom right.
    void ExpectQuadrants(int x, int y, int side, const RGBA8 (&colours)[4], int tolerance = 2)
    {
        const int a = side / 4;
        const int b = side * 3 / 4;
        EXPECT_TRUE(NearRGB(Pixel(x + a, y + a), colours[0], tolerance)) << "top left";
        EXPECT_TRUE(NearRGB(Pixel(x + b, y + a), colours[1], tolerance)) << "top right";
        EXPECT_TRUE(NearRGB(Pixel(x + a, y + b), colours[2], tolerance)) << "bottom left";
        EXPECT_TRUE(NearRGB(Pixel(x + b, y + b), colours[3], tolerance)) << "bottom right";
    }

    OZView* mpRoot = nullptr;
};

const RGBA8 kUpright[4] = {kRed, kGreen, kBlue, kWhite};

TEST_F(OZImageOrientationTest, ImageAndStretchViewsShowTheImageTopUp)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kPictures[i].fixture);
        const std::string name = "Q" + std::to_string(i);
        OZImageView* image = new OZImageView(OZRect(0, 0, 64, 64), name);
        mpRoot->AddChild(image);
        // Caps of 8 texels keep the corners; the middle stretches to 96 x 96.
        OZStretchView* stretch = new OZStretchView(OZRect(0, 0, 128, 128), name, OZVector2(8, 8), OZVector2());
        DrawUI(mpRoot);
        ExpectQuadrants(0, 0, 64, kUpright);
        image->RemoveFromParent();
        delete image;

        mpRoot->AddChild(stretch);
        DrawUI(mpRoot);
        ExpectQuadrants(0, 0, 128, kUpright);
        EXPECT_TRUE(NearRGB(Pixel(2, 2), kRed, 2));
        EXPECT_TRUE(NearRGB(Pixel(125, 125), kWhite, 2));
        stretch->RemoveFromParent();
        delete stretch;
    }
}

// The image view's mirror options turn the picture over on their own axis only.
TEST_F(OZImageOrientationTest, MirroringAnImageViewTurnsItOverOnItsAxis)
{
    const struct {
        float horizontal, vertical;
        RGBA8 colours[4];
    } cases[] = {
        {1, -1, {kBlue, kWhite, kRed, kGreen}},
        {-1, 1, {kGreen, kRed, kWhite, kBlue}},
        {-1, -1, {kWhite, kBlue, kGreen, kRed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << ", " << c.vertical);
        OZImageView* image = new OZImageView(OZRect(0, 0, 64, 64), "Q0");
        image->SetFlip(c.horizontal, c.vertical);
        mpRoot->AddChild(image);
        DrawUI(mpRoot);
        ExpectQuadrants(0, 0, 64, c.colours);
        image->RemoveFromParent();
        delete image;
    }
}

// A render target made from an image holds a copy in the same texture order, so
// it shows the right way up wherever the image would.
TEST_F(OZImageOrientationTest, ARenderTargetCopyOfAnImageShowsTopUp)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kPictures[i].fixture);
        OZRenderTarget* target = new OZRenderTarget();
        target->InitWithTextureName("Q" + std::to_string(i), OZTextureFormat::RGBA8888, false);
        ASSERT_EQ(target->GetWidth(), 64u);
        OZImageView* image = new OZImageView(OZRect(32, 32, 64, 64), target);
        target->Release();
        mpRoot->AddChild(image);
        DrawUI(mpRoot);
        ExpectQuadrants(32, 32, 64, kUpright);
        image->RemoveFromParent();
        delete image;
    }
}

} // namespace
