/*
 * Draws sprite actors through a scene into a 320 x 240 GL ES 2.0 surface and compares single
 * pixels, read back, with the colours expected there. A test adds actors, activates the scene and
 * calls Render, which updates, draws and copies the screen; At then looks into that copy. The
 * fixture swaps in its own texture cache through a global pointer and puts the old one back
 * afterwards. Quads exist only while a sprite is visible in an active scene, so several tests also
 * check the quad pointer, its vertices and its batch between frames. The last test needs no GL and
 * checks bounds arithmetic alone.
 */
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZObject.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Render/OZTextureFormat.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Render/OZTextureGLSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdint>
#include <memory>
#include <vector>

// Sprite actors drawn through a scene on a real GL: where the default camera
// puts them, tint, flips, a repeating texture, hidden draw groups, the clear
// colour, and the life of the quad.

namespace {

using oztest::Near;
using oztest::Rgba;
using oztest::RGBA8;

// The scene's clear colour: a pixel equal to it means that nothing was drawn there.
const RGBA8 kGrey{75, 75, 75, 255};
const RGBA8 kRed{255, 0, 0, 255};
const RGBA8 kBlue{0, 0, 255, 255};
const RGBA8 kWhite{255, 255, 255, 255};

class OZSpriteActorGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // The GL context must exist before anything that makes textures. When there is none, the skip
    // returns from here with the later members still null, and TearDown still runs, where
    // resetting a null pointer does nothing.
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
        // Written under the folder given to the harness before any sprite is drawn, because
        // sprites made without a texture are expected to show white.
        PutWhitePng();
        mpOldCache = gpTextureCache;
        mpCache.reset(new OZTextureCache());
        gpTextureCache = mpCache.get();
        mpScene.reset(new OZScene());
    }

    // Takes things down in the reverse of their making. The scene lets go of its actors first, the
    // releases they deferred are then carried out while the cache still exists, and the GL context
    // goes last because textures need it to be deleted.
    void TearDown() override
    {
        mpScene.reset();
        OZObject::ProcessDeferredReleases();
        mpCache.reset();
        gpTextureCache = mpOldCache;
        mpEnv.reset();
        mpHarness.reset();
    }

    void PutWhitePng()
    {
        // 4 x 4 pixels of 4 bytes, each 255: opaque white.
        std::vector<unsigned char> pixels(4 * 4 * 4, 255);
        std::vector<unsigned char> png;
        ASSERT_EQ(lodepng::encode(png, pixels, 4, 4, LCT_RGBA, 8), 0u);
        ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Images/white.png", png));
    }

    /// A 4 x 4 texture (count 1, the caller's) whose texel (x, y), row 0 first,
    /// is the function's colour.
    static OZTexture* MakeTexture(unsigned (*texel)(int x, int y))
    {
        // Texels are packed row after row, so texel (1, 2) lands at index 2 * 4 + 1 = 9. The
        // colour function is a plain function pointer, which accepts only lambdas without
        // captures.
        std::vector<uint32_t> texels(16);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                texels[static_cast<size_t>(y * 4 + x)] = texel(x, y);
            }
        }
        OZTexture* texture = new OZTexture();
        texture->InitWithPixels(4, 4, OZTextureFormat::RGBA8888, "pattern", texels.data());
        return texture;
    }
    /// Red on the left half, blue on the right.
    static OZTexture* LeftRed()
    {
        return MakeTexture([](int x, int) { return x < 2 ? Rgba(255, 0, 0) : Rgba(0, 0, 255); });
    }
    /// Red in rows 0 and 1, blue in rows 2 and 3.
    static OZTexture* FirstRowsRed()
    {
        return MakeTexture([](int, int y) { return y < 2 ? Rgba(255, 0, 0) : Rgba(0, 0, 255); });
    }

    /// A sprite actor of the texture (released here: the actor keeps its own
    /// reference), centred at a world point, added to the scene.
    OZSpriteActor* AddSprite(OZTexture* texture, const OZVector2& at, const OZVector2& size)
    {
        // A null texture is allowed and there is then no reference to give up. The returned
        // pointer is for further set-up only: tests do not delete an actor they leave in the
        // scene.
        OZSpriteActor* sprite = new OZSpriteActor(texture, size);
        if (texture != nullptr) {
            texture->Release();
        }
        sprite->SetPosition(at);
        mpScene->AddActor(sprite);
        return sprite;
    }

    /// One frame of update and draw, then the screen read back.
    void Render()
    {
        // The update comes before the draw so that changes made since the last frame reach the
        // quads. At sees only the copy taken by ReadScreen, so a change needs another Render
        // before its pixels can be checked.
        mpEnv->Frame(*mpScene);
        mpScene->Draw();
        mpHarness->ReadScreen();
    }
    /// The pixel at GL window coordinates (from the bottom left).
    unsigned At(int x, int y) const { return mpHarness->PixelUp(x, y); }

    // Declared first and so destroyed last: the folder outlives the objects that were given paths
    // inside it.
    oztest::TempDir mTemp;
    std::unique_ptr<oztest::GLHarness> mpHarness;
    std::unique_ptr<oztest::SceneEnv> mpEnv;
    std::unique_ptr<OZTextureCache> mpCache;
    OZTextureCache* mpOldCache = nullptr;
    std::unique_ptr<OZScene> mpScene;
};

TEST_F(OZSpriteActorGLTest, AnEmptySceneClearsToGrey)
{
    mpScene->Activate();
    Render();
    EXPECT_TRUE(Near(At(0, 0), kGrey, 0));
    EXPECT_TRUE(Near(At(kWidth - 1, kHeight - 1), kGrey, 0));
}

TEST_F(OZSpriteActorGLTest, ASpriteAtAWorldPointCoversThatGLPixelUnderTheDefaultCamera)
{
    // Centred on (200, 100) and 20 wide and high, the quad covers x 190 to 210 and y 90 to 110.
    // The probes at (191, 91) and (208, 108) lie just inside opposite corners; y 112 and x 188 lie
    // just outside the top and left edges.
    AddSprite(nullptr, OZVector2(200.0f, 100.0f), OZVector2(20.0f, 20.0f));
    mpScene->Activate();
    Render();
    EXPECT_TRUE(Near(At(200, 100), kWhite, 0)) << "without a texture: white";
    EXPECT_TRUE(Near(At(191, 91), kWhite, 0));
    EXPECT_TRUE(Near(At(208, 108), kWhite, 0));
    EXPECT_TRUE(Near(At(200, 112), kGrey, 0));
    EXPECT_TRUE(Near(At(188, 100), kGrey, 0));
}

TEST_F(OZSpriteActorGLTest, TheColourTintsTheTextureAndAlphaBlends)
{
    OZSpriteActor* tinted = AddSprite(nullptr, OZVector2(50.0f, 50.0f), OZVector2(20.0f, 20.0f));
    tinted->SetColor(OZColor(255, 0, 0), true);
    OZSpriteActor* faded = AddSprite(nullptr, OZVector2(150.0f, 50.0f), OZVector2(20.0f, 20.0f));
    // The flag lets the colour's alpha byte, here 10, be stored along with its RGB. The alpha set
    // next overrides that byte.
    faded->SetColor(OZColor(0, 0, 255, 10), true);
    faded->SetAlpha(0.5f);
    // "white" is an opaque texture: only a transparent state blends.
    faded->SetForceTransparent(true);
    mpScene->Activate();
    Render();
    EXPECT_TRUE(Near(At(50, 50), kRed, 0));
    // Alpha 0.5 replaces the colour's alpha byte with 127.
    ASSERT_NE(faded->GetSprite(), nullptr);
    // 0.5 * 255 is 127.5, cut to 127, a weight of about 0.498. Over the grey this gives red and
    // green 75 * 0.502 = 38, blue 127 + 38 = 165, and alpha 127 * 0.498 + 255 * 0.502 = 191.
    EXPECT_EQ(faded->GetSprite()->GetVertices()[0].alpha, 127);
    // Source alpha over the grey: the framebuffer alpha blends too.
    EXPECT_TRUE(Near(At(150, 50), RGBA8{38, 38, 165, 191}, 2));

    // Alpha 1 keeps the colour's own alpha byte.
    tinted->SetColor(OZColor(0, 255, 0, 200), true);
    // Read without a Render in between: a colour change shows in the vertices of an existing quad
    // at once.
    EXPECT_EQ(tinted->GetSprite()->GetVertices()[3].alpha, 200);
    tinted->SetColor(OZColor(0, 0, 0, 50), false);
    EXPECT_EQ(tinted->GetSprite()->GetVertices()[3].alpha, 200) << "RGB only";
}

TEST_F(OZSpriteActorGLTest, FlipsExchangeTheTexturesSides)
{
    // This quad spans x 40 to 80 with the red and blue halves meeting at 60. The probes at 50 and
    // 70 stay 10 pixels from that seam, where filtering could mix the two colours. The other three
    // quads are probed the same way around their own centres.
    OZSpriteActor* plain = AddSprite(LeftRed(), OZVector2(60.0f, 60.0f), OZVector2(40.0f, 40.0f));
    OZSpriteActor* flippedX = AddSprite(LeftRed(), OZVector2(160.0f, 60.0f), OZVector2(40.0f, 40.0f));
    flippedX->SetFlipX(true);
    OZSpriteActor* rows = AddSprite(FirstRowsRed(), OZVector2(60.0f, 160.0f), OZVector2(40.0f, 40.0f));
    OZSpriteActor* flippedY = AddSprite(FirstRowsRed(), OZVector2(160.0f, 160.0f), OZVector2(40.0f, 40.0f));
    flippedY->SetFlipY(true);
    (void)plain;
    (void)rows;
    mpScene->Activate();
    Render();
    EXPECT_TRUE(Near(At(50, 60), kRed, 0));
    EXPECT_TRUE(Near(At(70, 60), kBlue, 0));
    EXPECT_TRUE(Near(At(150, 60), kBlue, 0));
    EXPECT_TRUE(Near(At(170, 60), kRed, 0));
    // The texture's first rows sit on the quad's lower edge (v = 0 at its
    // bottom corners); a vertical flip puts them on top.
    EXPECT_TRUE(Near(At(60, 150), kRed, 0));
    EXPECT_TRUE(Near(At(60, 170), kBlue, 0));
    EXPECT_TRUE(Near(At(160, 150), kBlue, 0));
    EXPECT_TRUE(Near(At(160, 170), kRed, 0));

    // A flip made later reaches a quad that exists already.
    flippedX->SetFlipX(false);
    Render();
    EXPECT_TRUE(Near(At(150, 60), kRed, 0));
}

TEST_F(OZSpriteActorGLTest, ATextureScaleAboveOneRepeatsTheTexture)
{
    // Two copies of the texture across 128 pixels make each copy 64 wide and each colour band 32:
    // red from 16, blue from 48, red from 80, blue from 112. GL ES 2.0 repeats only textures with
    // power-of-two sides, which 4 x 4 satisfies.
    OZSpriteActor* repeated = AddSprite(LeftRed(), OZVector2(80.0f, 60.0f), OZVector2(128.0f, 40.0f));
    repeated->SetTextureScale(OZVector2(2.0f, 1.0f));
    // Each LeftRed call makes a separate texture, so the wrap state of one sprite cannot leak into
    // the other.
    OZSpriteActor* clamped = AddSprite(LeftRed(), OZVector2(80.0f, 160.0f), OZVector2(128.0f, 40.0f));
    clamped->SetTextureScale(OZVector2(2.0f, 1.0f));
    clamped->SetClampTexture(true);
    mpScene->Activate();
    Render();
    // The quad spans x 16 to 144: quarters at 32, 64, 96 and 128.
    EXPECT_TRUE(Near(At(32, 60), kRed, 0));
    EXPECT_TRUE(Near(At(64, 60), kBlue, 0));
    EXPECT_TRUE(Near(At(96, 60), kRed, 0)) << "repeats on x";
    EXPECT_TRUE(Near(At(128, 60), kBlue, 0));
    // Wrapping is chosen per axis: the scale of 2 on x turns clamping off for S, while the scale
    // of 1 on y leaves T clamped.
    EXPECT_FALSE(repeated->GetTexture()->mClampS);
    EXPECT_TRUE(repeated->GetTexture()->mClampT);
    // At x 96 the coordinate is about 1.26. Clamping would hold the last column there, which is
    // blue, so red proves the repeat.
    EXPECT_TRUE(Near(At(96, 160), kRed, 0)) << "the scale beats the clamp flag";
}

TEST_F(OZSpriteActorGLTest, AHiddenDrawGroupIsNotDrawn)
{
    // Group 1 starts far outside the 320 x 240 view and group 2 covers it exactly. The actors
    // themselves both stand inside the view, so only the group can hide one.
    mpScene->SetDrawGroupBounds(1, OZRect(1000.0f, 1000.0f, 10.0f, 10.0f));
    mpScene->SetDrawGroupBounds(2, OZRect(0.0f, 0.0f, 320.0f, 240.0f));
    // The cast picks the constructor taking a texture; a bare nullptr would not say which pointer
    // type is meant.
    OZSpriteActor* hidden = new OZSpriteActor(static_cast<OZTexture*>(nullptr), OZVector2(20.0f, 20.0f));
    hidden->SetDrawGroup(1);
    hidden->SetPosition(OZVector2(50.0f, 50.0f));
    mpScene->AddActor(hidden);
    OZSpriteActor* shown = new OZSpriteActor(static_cast<OZTexture*>(nullptr), OZVector2(20.0f, 20.0f));
    shown->SetDrawGroup(2);
    shown->SetPosition(OZVector2(150.0f, 50.0f));
    mpScene->AddActor(shown);
    mpScene->Activate();
    Render();
    EXPECT_TRUE(Near(At(50, 50), kGrey, 0));
    EXPECT_TRUE(Near(At(150, 50), kWhite, 0));

    // Only the group's bounds change here; the actor is not touched, yet it must appear at the
    // next frame.
    mpScene->SetDrawGroupBounds(1, OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    Render();
    EXPECT_TRUE(Near(At(50, 50), kWhite, 0));
}

TEST_F(OZSpriteActorGLTest, ANewSizeReachesAStillSpriteAtTheNextFrame)
{
    OZSpriteActor* sprite = AddSprite(nullptr, OZVector2(100.0f, 100.0f), OZVector2(20.0f, 20.0f));
    mpScene->Activate();
    Render();
    EXPECT_TRUE(Near(At(125, 100), kGrey, 0));
    // Kept to show by pointer identity that setting an equal size leaves the quad alone. Widening
    // to 60 then stretches it from 90..110 to 70..130, which takes in the probe at 125.
    OZSprite* quad = sprite->GetSprite();
    sprite->SetSize(OZVector2(20.0f, 20.0f));
    EXPECT_EQ(sprite->GetSprite(), quad) << "the same size does not rebuild the quad";
    sprite->SetSize(OZVector2(60.0f, 20.0f));
    Render();
    EXPECT_TRUE(Near(At(125, 100), kWhite, 0));
    EXPECT_TRUE(Near(At(100, 100), kWhite, 0));
}

TEST_F(OZSpriteActorGLTest, AHiddenSpriteKeepsNoQuadAndBecomingVisibleMakesOneAtOnce)
{
    OZSpriteActor* sprite = AddSprite(nullptr, OZVector2(100.0f, 100.0f), OZVector2(20.0f, 20.0f));
    // Adding the actor is not enough: the quad is made when the scene is activated.
    EXPECT_EQ(sprite->GetSprite(), nullptr) << "no quad before the scene";
    mpScene->Activate();
    EXPECT_NE(sprite->GetSprite(), nullptr);
    sprite->SetVisible(false);
    EXPECT_EQ(sprite->GetSprite(), nullptr);
    // With no quad to write to, the flip only marks the vertices dirty. Becoming visible builds
    // the quad with the flip in it and clears the mark, before any frame runs.
    sprite->SetFlipX(true);
    EXPECT_TRUE(sprite->AreVerticesDirty());
    Render();
    EXPECT_TRUE(Near(At(100, 100), kGrey, 0));
    sprite->SetVisible(true);
    ASSERT_NE(sprite->GetSprite(), nullptr);
    EXPECT_FALSE(sprite->AreVerticesDirty());
    Render();
    EXPECT_TRUE(Near(At(100, 100), kWhite, 0));
    mpScene->RemoveActor(sprite);
    EXPECT_EQ(sprite->GetSprite(), nullptr) << "leaving the scene destroys the quad";
    // Once removed, the actor belongs to the caller again.
    delete sprite;
}

TEST_F(OZSpriteActorGLTest, ASpriteWithBoundsOffCameraHidesAndComesBack)
{
    OZSpriteActor* sprite = AddSprite(nullptr, OZVector2(100.0f, 100.0f), OZVector2(20.0f, 20.0f));
    // With bounds, the sprite is tested against the camera each frame. At x -100 it spans -110 to
    // -90, wholly left of the view, so it turns invisible and loses its quad; it must still be
    // updated while hidden, or moving it back could not show it.
    sprite->SetBounds(OZVector2(20.0f, 20.0f), OZVector2());
    mpScene->Activate();
    Render();
    EXPECT_TRUE(sprite->IsVisible());
    sprite->SetPosition(OZVector2(-100.0f, 100.0f));
    Render();
    EXPECT_FALSE(sprite->IsVisible());
    EXPECT_EQ(sprite->GetSprite(), nullptr);
    sprite->SetPosition(OZVector2(100.0f, 100.0f));
    Render();
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_TRUE(Near(At(100, 100), kWhite, 0));
}

TEST_F(OZSpriteActorGLTest, ADepthChangeMovesTheQuadToABatchOfTheNewDepthKeepingItsCorners)
{
    OZSpriteActor* sprite = AddSprite(nullptr, OZVector2(100.0f, 100.0f), OZVector2(20.0f, 20.0f));
    mpScene->Activate();
    Render();
    OZSprite::Batch* before = sprite->GetSprite()->GetBatch();
    // Copied as a value because the vertices are looked up afresh after the move to another batch.
    // The exact comparison holds since the corner is carried over, with no frame run in between.
    const float x = sprite->GetSprite()->GetVertices()[0].x;
    sprite->SetDepth(3.0f);
    EXPECT_NE(sprite->GetSprite()->GetBatch(), before);
    EXPECT_EQ(sprite->GetSprite()->GetVertices()[0].x, x);
    Render();
    EXPECT_TRUE(Near(At(100, 100), kWhite, 0));
}

// Answers 4 whatever the rectangle and remembers the last one asked about, so a test can see both
// what the sprite sent and what it did with the reply.
class JoiningScene : public OZScene {
public:
    int GetDrawGroupForRect(const OZRect& rect) override
    {
        mAsked = rect;
        return 4;
    }
    OZRect mAsked;
};

TEST_F(OZSpriteActorGLTest, AJoiningSpriteTakesTheCoveringDrawGroupAndDropsItsBounds)
{
    // A local scene is destroyed when the test body ends, before TearDown removes the cache and
    // the GL context it relies on.
    JoiningScene scene;
    OZSpriteActor* sprite = new OZSpriteActor(static_cast<OZTexture*>(nullptr), OZVector2(20.0f, 10.0f));
    sprite->SetJoinDrawGroup(true);
    sprite->SetPosition(OZVector2(100.0f, 50.0f));
    scene.AddActor(sprite);
    scene.Activate();
    // The box is derived from centre and size: 100 - 20 / 2 = 90 and 50 - 10 / 2 = 45.
    EXPECT_EQ(scene.mAsked, OZRect(90.0f, 45.0f, 20.0f, 10.0f));
    EXPECT_EQ(sprite->GetDrawGroup(), 4);
    EXPECT_EQ(sprite->GetBounds(), nullptr);
    ASSERT_NE(sprite->GetSprite(), nullptr);
    // The quad must sit in the draw manager of the group that was returned, and not in that of
    // group -1 as well.
    EXPECT_FALSE(scene.GetDrawMgr(4)->GetBatches().IsEmpty());
    EXPECT_TRUE(scene.GetDrawMgr(-1)->GetBatches().IsEmpty());
}

TEST(OZSpriteActorTest, TheBoundsAreTheBoxAroundTheTransformedCorners)
{
    OZSpriteActor sprite(static_cast<OZTexture*>(nullptr), OZVector2(2.0f, 4.0f));
    // A quarter turn swaps the half extents 1 and 2, so the corners reach 2 across and 1 up. Moved
    // by (10, 20), held in elements 12 and 13, the box runs from 8 to 12 and from 19 to 21. The
    // tolerance absorbs the rounding of a float cosine of 90 degrees.
    OZMatrix4 world;
    world.SetRotationZ(OZAngle::FromDegrees(90.0f));
    world[12] = 10.0f;
    world[13] = 20.0f;
    sprite.UpdateBoundsPosition(world);
    ASSERT_NE(sprite.GetBounds(), nullptr);
    const OZRect rect = sprite.GetBounds()->GetRect();
    EXPECT_NEAR(rect.x, 8.0f, 1e-4f);
    EXPECT_NEAR(rect.y, 19.0f, 1e-4f);
    EXPECT_NEAR(rect.width, 4.0f, 1e-4f);
    EXPECT_NEAR(rect.height, 2.0f, 1e-4f);
    EXPECT_EQ(sprite.GetClassKey(), OZClassKeyOf<OZSpriteActor>());
    EXPECT_EQ(sprite.GetSize(), OZVector2(2.0f, 4.0f));
}

} // namespace
