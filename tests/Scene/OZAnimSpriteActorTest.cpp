#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZObject.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Render/OZTextureSheet.h"
#include "Code/Render/OZVertex.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimSpriteActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZScene.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Render/OZTextureGLSupport.h"
#include "tests/Anim/OZAnimTestSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Animated sprite actors: the frame under the "Frame" channel, looping with a
// report each time round, rectangles of "UVFrames" on their part of the quad,
// grids cut from a texture sheet, and the frames drawn on GL.

namespace {

using oztest::Near;
using oztest::RGBA8;

/// Counts the ends it is told of.
struct Listener : OZAnimSpriteActor::Delegate {
    void OnAnimationFinished(OZAnimSpriteActor* actor) override
    {
        last = actor;
        ++ends;
    }
    OZAnimSpriteActor* last = nullptr;
    int ends = 0;
};

class OZAnimSpriteActorTest : public oztest::AnimFileTest {
protected:
    /// An actor of the animation file (the texture set up without a texture cache).
    std::unique_ptr<OZAnimSpriteActor> Make(const std::string& name, const OZVector2& size = OZVector2(100, 100))
    {
        return std::unique_ptr<OZAnimSpriteActor>(new OZAnimSpriteActor(new OZAnimation(name.c_str()), size));
    }
    /// One frame: the clock steps, then the actor's update.
    void Step(OZAnimSpriteActor& actor, double seconds = 0.0625)
    {
        mEnv.Step(seconds);
        actor.Update();
    }

    oztest::LogCapture mLog;
    oztest::SceneEnv mEnv;
};

const char* kEightRects = R"({"ExtraInfo": {"Texture": "T",
    "UVFrames": [[0, 0, 0.25, 0.5], [0.25, 0, 0.25, 0.5], [0.5, 0, 0.25, 0.5], [0.75, 0, 0.25, 0.5],
                 [0, 0.5, 0.25, 0.5], [0.25, 0.5, 0.25, 0.5], [0.5, 0.5, 0.25, 0.5], [0.75, 0.5, 0.25, 0.5]],
    "SpriteFrames": [[0, 0, 0.5, 0.5], [0.5, 0, 0.5, 0.5], [0, 0.5, 0.5, 0.5], [0.5, 0.5, 0.5, 0.5],
                     [0, 0, 1, 1], [0, 0, 1, 1], [0, 0, 1, 1], [0, 0, 1, 1]]}})";

TEST_F(OZAnimSpriteActorTest, TheFrameValueIsRoundedHalvesAwayFromZero)
{
    const struct {
        float value;
        int frame;
    } cases[] = {{2.5f, 3}, {2.49f, 2}, {0.5f, 1}, {0.49f, 0}, {-2.5f, -3}, {7.0f, 7}, {NAN, 0}, {1e20f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(OZAnimSpriteActor::FrameIndex(c.value), c.frame) << c.value;
    }
}

TEST_F(OZAnimSpriteActorTest, EightRectanglesAtTwentyFramesASecondRestartEveryFourTenthsAndTellTheDelegate)
{
    PutAnim("Rects", kEightRects);
    std::unique_ptr<OZAnimSpriteActor> actor = Make("Rects");
    EXPECT_TRUE(actor->UsesUVFrames());
    EXPECT_EQ(actor->GetTextureSheet(), nullptr);
    EXPECT_EQ(actor->GetTextureName(), "T");
    Listener listener;
    actor->SetDelegate(&listener);

    // 0.4 s a pass: frames 0 to 7 (the channel runs from 0 to 7 over 0.4 s).
    Step(*actor);
    EXPECT_EQ(actor->GetFrameShown(), 1) << "7 x 0.0625 / 0.4 = 1.09";
    EXPECT_EQ(actor->GetUVRect(), OZRect(0.25f, 0, 0.25f, 0.5f));
    EXPECT_EQ(actor->GetFrameRect(), OZRect(0.5f, 0, 0.5f, 0.5f));
    for (int i = 1; i < 6; ++i) {
        Step(*actor);
    }
    EXPECT_EQ(listener.ends, 0);
    Step(*actor);
    EXPECT_EQ(listener.ends, 1) << "0.4375 s";
    EXPECT_EQ(listener.last, actor.get());
    EXPECT_EQ(actor->GetFrameShown(), 1) << "0.0375 s into the next pass";
    // 62 frames are 3.875 s: nine passes ended.
    for (int i = 7; i < 62; ++i) {
        Step(*actor);
    }
    EXPECT_EQ(listener.ends, 9);

    // A paused actor keeps its frame and tells nothing.
    const int shown = actor->GetFrameShown();
    actor->Pause();
    for (int i = 0; i < 16; ++i) {
        Step(*actor);
    }
    EXPECT_EQ(actor->GetFrameShown(), shown);
    EXPECT_EQ(listener.ends, 9);
    actor->Resume();
    Step(*actor);
    EXPECT_NE(actor->GetFrameShown(), shown);
}

TEST_F(OZAnimSpriteActorTest, ARectangleFrameCoversItsPartOfTheQuadAndFlipsMirrorIt)
{
    PutAnim("Rects", kEightRects);
    std::unique_ptr<OZAnimSpriteActor> actor = Make("Rects");
    actor->ApplyFrame(0);
    struct Case {
        bool flipX;
        bool flipY;
        float left, bottom, right, top;
    };
    // Frame 0 covers the top-left quarter (y from the top).
    const Case cases[] = {
        {false, false, -50, 0, 0, 50},
        {true, false, 0, 0, 50, 50},
        {false, true, -50, -50, 0, 0},
        {true, true, 0, -50, 50, 0},
    };
    for (const Case& c : cases) {
        actor->SetFlipX(c.flipX);
        actor->SetFlipY(c.flipY);
        OZVertex corners[4];
        actor->GetQuadCorners(corners);
        const float expected[4][2] = {{c.left, c.bottom}, {c.left, c.top}, {c.right, c.bottom}, {c.right, c.top}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(corners[i].x, expected[i][0]) << c.flipX << c.flipY << " corner " << i;
            EXPECT_EQ(corners[i].y, expected[i][1]) << c.flipX << c.flipY << " corner " << i;
        }
    }
    // Showing a frame that the lists do not hold keeps the frame shown.
    actor->ApplyFrame(12);
    EXPECT_EQ(actor->GetUVRect(), OZRect(0, 0, 0.25f, 0.5f));
    EXPECT_TRUE(mLog.Contains("frame 12 is not among the 8 \"UVFrames\""));
}

TEST_F(OZAnimSpriteActorTest, AGridWithoutAFrameSizeCutsFramesOf64TimesTheResolutionScale)
{
    gPlatformSettings.mResolutionScale = 2.0f;
    PutAnim("Grid", R"({"ExtraInfo": {"Texture": "G", "FrameRange": [0, 3]}})");
    PutAnim("Sized", R"({"ExtraInfo": {"Texture": "G", "FrameSize": [32, 16], "FrameRange": [0, 3]}})");
    std::unique_ptr<OZAnimSpriteActor> grid = Make("Grid");
    EXPECT_FALSE(grid->UsesUVFrames());
    EXPECT_EQ(grid->GetFrameSize(), OZVector2(128, 128));
    ASSERT_NE(grid->GetTextureSheet(), nullptr);
    EXPECT_EQ(grid->GetTexture(), grid->GetTextureSheet()) << "the sheet is the sprite's texture";
    EXPECT_EQ(grid->GetTextureSheet()->mFrameSize, OZVector2(128, 128));
    EXPECT_EQ(Make("Sized")->GetFrameSize(), OZVector2(64, 32));
    EXPECT_FALSE(grid->LoadTexture()) << "the same texture";
}

TEST_F(OZAnimSpriteActorTest, SheetFramesRunAlongRowsFromTheTopLeftRowsCountingDownFromTheTopOfV)
{
    // A 256 x 256 sheet of 100 x 100 frames: two columns, two rows, the rows'
    // top at v = 1 and 56 texels of v left below them.
    OZTextureSheet sheet;
    sheet.mColumns = 2;
    sheet.mRows = 2;
    sheet.mFrameUV = OZVector2(100.0f / 256, 100.0f / 256);
    sheet.mOffsetV = 56.0f / 256;
    const float f = 100.0f / 256;
    const float o = 56.0f / 256;
    const OZRect expected[] = {
        OZRect(0, o + f, f, f),
        OZRect(f, o + f, f, f),
        OZRect(0, o, f, f),
        OZRect(f, o, f, f),
    };
    for (int frame = 0; frame < 4; ++frame) {
        const OZRect rect = OZAnimSpriteActor::GetSheetFrameRect(sheet, frame);
        EXPECT_FLOAT_EQ(rect.x, expected[frame].x) << frame;
        EXPECT_FLOAT_EQ(rect.y, expected[frame].y) << frame;
        EXPECT_FLOAT_EQ(rect.width, expected[frame].width) << frame;
        EXPECT_FLOAT_EQ(rect.height, expected[frame].height) << frame;
    }
}

TEST_F(OZAnimSpriteActorTest, SetFrameMovesToTheFrameAfterItsIndexAndEnteringASceneShowsFrameZero)
{
    PutAnim("Range", R"({"ExtraInfo": {"Texture": "R", "FrameRange": [0, 5], "FrameRate": 8}})");
    OZAnimSpriteActor* actor = Make("Range").release();
    actor->SetFrame(2);
    EXPECT_EQ(actor->GetFrameShown(), 3) << "(2 + 1) steps of 1/8 s";
    EXPECT_EQ(actor->GetAnimation()->GetChannel(OZHashName("Frame"))->GetTime(), 0.375f);

    OZScene scene;
    scene.AddActor(actor);
    scene.Activate();
    EXPECT_EQ(actor->GetFrameShown(), 0) << "whatever the animation's time";
    mEnv.Frame(scene, 0.0625);
    EXPECT_EQ(actor->GetFrameShown(), 4) << "the animation went on from 0.375 s";
}

/// Sprite sheets drawn through a scene on a real GL.
class OZAnimSpriteActorGLTest : public ::testing::Test {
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
        mpTextures.reset(new OZTextureCache());
        gpTextureCache = mpTextures.get();
        mpOldAnims = gpAnimCache;
        mpAnims.reset(new OZAnimCache());
        gpAnimCache = mpAnims.get();
        mpScene.reset(new OZScene());
    }

    void TearDown() override
    {
        mpScene.reset();
        mpAnims.reset();
        gpAnimCache = mpOldAnims;
        OZObject::ProcessDeferredReleases();
        mpTextures.reset();
        gpTextureCache = mpOldTextures;
        mpEnv.reset();
        mpHarness.reset();
    }

    /// An actor of a sample animation of Data/Anims, 64 x 64 at (100, 100).
    OZAnimSpriteActor* Add(const char* animation)
    {
        OZAnimSpriteActor* actor = new OZAnimSpriteActor(new OZAnimation(animation), OZVector2(64, 64));
        actor->SetPosition(OZVector2(100, 100));
        mpScene->AddActor(actor);
        return actor;
    }

    void Render(double seconds = 0.0625)
    {
        mpEnv->Frame(*mpScene, seconds);
        mpScene->Draw();
        mpHarness->ReadScreen();
    }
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

const RGBA8 kRed{255, 0, 0, 255};
const RGBA8 kGreen{0, 255, 0, 255};
const RGBA8 kBlue{0, 0, 255, 255};
const RGBA8 kYellow{255, 255, 0, 255};
const RGBA8 kGrey{75, 75, 75, 255};

TEST_F(OZAnimSpriteActorGLTest, EachFrameOfTheSampleSheetIsDrawnInTurn)
{
    // "FrameSheet" is red, green over blue, yellow in the image, top row
    // first; frames 0 to 3 at four a second. The frame rectangles count rows
    // down from v = 1, where the image's top row sits: frame 0 is the image's
    // top-left frame and the frames follow the image's reading order.
    OZAnimSpriteActor* actor = Add("FrameSheet");
    mpScene->Activate();
    ASSERT_NE(actor->GetTextureSheet(), nullptr);
    EXPECT_EQ(actor->GetTextureSheet()->mColumns, 2);
    EXPECT_EQ(actor->GetTextureSheet()->mRows, 2);
    // The frame value rounds: frame k shows from (k - 0.5) to (k + 0.5) steps
    // of 0.25 s, and the pass ends at frame 3, 0.75 s in.
    const struct {
        int steps; // of 1/16 s since the last
        int frame;
        RGBA8 colour;
    } cases[] = {{0, 0, kRed}, {4, 1, kGreen}, {4, 2, kBlue}, {3, 3, kYellow}, {2, 0, kRed}};
    for (const auto& c : cases) {
        Render(0.0);
        for (int i = 0; i < c.steps; ++i) {
            Render();
        }
        EXPECT_EQ(actor->GetFrameShown(), c.frame);
        EXPECT_TRUE(Near(At(100, 100), c.colour, 0)) << "frame " << c.frame;
        EXPECT_TRUE(Near(At(120, 80), c.colour, 0)) << "frame " << c.frame;
        EXPECT_TRUE(Near(At(140, 100), kGrey, 0));
    }
}

TEST_F(OZAnimSpriteActorGLTest, RectangleFramesDrawOnTheirPartOfTheSpriteAndFlipsMoveThem)
{
    // "Signal": frame 0 is the sheet's rectangle (0, 0.5)-(0.5, 1), the image's
    // top-left frame, on the left half of the sprite; frame 1 the rectangle
    // (0.5, 0)-(1, 0.5), its bottom-right frame, on the right.
    OZAnimSpriteActor* actor = Add("Signal");
    mpScene->Activate();
    Render(0.0);
    EXPECT_TRUE(Near(At(84, 100), kRed, 0));
    EXPECT_TRUE(Near(At(116, 100), kGrey, 0));
    for (int i = 0; i < 4; ++i) {
        Render();
    }
    EXPECT_EQ(actor->GetFrameShown(), 1) << "0.25 s at five frames a second";
    EXPECT_TRUE(Near(At(84, 100), kGrey, 0));
    EXPECT_TRUE(Near(At(116, 100), kYellow, 0));

    // Flipped on x, frame 1 moves to the left half.
    actor->SetFlipX(true);
    actor->Pause();
    actor->ApplyFrame(1);
    Render();
    EXPECT_TRUE(Near(At(84, 100), kYellow, 0));
    EXPECT_TRUE(Near(At(116, 100), kGrey, 0));

    // The texture coordinates of the corners (left bottom, left top, right
    // bottom, right top) for frame 1, (0.5, 0) to (1, 0.5), with each flip.
    const struct {
        bool flipX, flipY;
        float uv[4][2];
    } cases[] = {
        {false, false, {{0.5f, 0}, {0.5f, 0.5f}, {1, 0}, {1, 0.5f}}},
        {true, false, {{1, 0}, {1, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}},
        {false, true, {{0.5f, 0.5f}, {0.5f, 0}, {1, 0.5f}, {1, 0}}},
        {true, true, {{1, 0.5f}, {1, 0}, {0.5f, 0.5f}, {0.5f, 0}}},
    };
    for (const auto& c : cases) {
        actor->SetFlipX(c.flipX);
        actor->SetFlipY(c.flipY);
        Render();
        ASSERT_NE(actor->GetSprite(), nullptr);
        const OZVertex* vertices = actor->GetSprite()->GetVertices();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(vertices[i].u, c.uv[i][0]) << c.flipX << c.flipY << " vertex " << i;
            EXPECT_EQ(vertices[i].v, c.uv[i][1]) << c.flipX << c.flipY << " vertex " << i;
        }
    }
}

} // namespace
