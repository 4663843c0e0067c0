#include "Code/App/OZGLViewController.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZCustomDrawObject.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZDrawnArea.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Level/OZShadowOverlay.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A level frame drawn by the real game: the shadow sprite over the shadow
// target, and the clears of the screen through the GL view.

namespace {

/// A crate inside the hut casts a shadow; a tree that casts none (nor does the
/// zubble, placed outside).
const char* const kWithCaster = "\"DefaultSetting\": \"Outside\", \"AltSettingBounds\": [[2, 2, 6, 6]],"
                                "\"Children\": ["
                                "{ \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                                "  \"CastShadow\": true, \"Position\": [4, 4] } ]";
const char* const kWithoutCaster = "\"DefaultSetting\": \"Outside\", \"AltSettingBounds\": [[2, 2, 6, 6]],"
                                   "\"Children\": ["
                                   "{ \"Key\": \"Tree\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                                   "  \"Position\": [12, 4] } ]";

class OZLevelSceneDrawTest : public oztest::LevelGameTestEnv {
protected:
    /// The scene file of that name (a new name for each scene: files once read are kept).
    OZLevelScene* Play(const char* name, const char* rootMembers)
    {
        WriteScene(name, rootMembers);
        OZLevelScene* scene = PlayScene(name);
        if (scene != nullptr) {
            BeginPlay();
            if (scene->GetZubble(0) != nullptr) {
                scene->GetZubble(0)->SetWorldPosition(OZVector2(20, 8));
            }
            Frames(2);
        }
        return scene;
    }
    /// A level of the scene played: the sprite is drawn only with a caster;
    /// an object of the cast layer that draws nothing brings the sprite back,
    /// and the picture with it is the picture without it.
    void CheckShadowSprite(const char* name, const char* rootMembers, bool caster)
    {
        OZLevelScene* scene = Play("Drawn", rootMembers);
        ASSERT_NE(scene, nullptr) << name;
        ASSERT_NE(scene->GetShadowTarget(), nullptr) << name;
        ASSERT_NE(scene->GetShadowSprite(), nullptr) << name;
        const std::vector<uint8_t> drawn = Redraw();
        EXPECT_EQ(scene->IsShadowSpriteDrawn(), caster) << name;
        EXPECT_EQ(IsBlack(scene->GetShadowTarget()), !caster) << name << ": the target holds the shadow";

        std::unique_ptr<OZCustomDrawObject> nothing(
            scene->GetDrawMgr()->CreateCustomDrawObject(nullptr, false, nullptr, 0.0f));
        ASSERT_NE(nothing, nullptr);
        nothing->SetDrawLayer(OZHashKey("ShadowCast"));
        const std::vector<uint8_t> withSprite = Redraw();
        EXPECT_TRUE(scene->IsShadowSpriteDrawn()) << name;
        EXPECT_EQ(IsBlack(scene->GetShadowTarget()), !caster) << name;
        EXPECT_EQ(withSprite, drawn) << name;
        nothing.reset();
        EXPECT_EQ(Redraw(), drawn) << name;
    }
    /// Whether every texel of the render target is opaque black.
    static bool IsBlack(OZRenderTarget* target)
    {
        unsigned char* texels = target->ReadBack();
        if (texels == nullptr) {
            return false;
        }
        const size_t count = static_cast<size_t>(target->GetWidth()) * target->GetHeight();
        bool black = true;
        for (size_t i = 0; i < count && black; ++i) {
            black = texels[i * 4] == 0 && texels[i * 4 + 1] == 0 && texels[i * 4 + 2] == 0;
        }
        free(texels);
        return black;
    }
    /// The frame drawn again (no update) and the window's colours read: the
    /// screen's alpha is not shown (the sprite's blend takes it to 0 over its
    /// opaque black target).
    std::vector<uint8_t> Redraw()
    {
        mGame.Draw();
        std::vector<uint8_t> pixels = ReadWindow();
        for (size_t i = 3; i < pixels.size(); i += 4) {
            pixels[i] = 0;
        }
        return pixels;
    }
};

TEST_F(OZLevelSceneDrawTest, TheShadowSpriteIsLeftOutWhileNoCasterDrawsAndTheScreenIsTheSame)
{
    Start();
    CheckShadowSprite("no shadow caster", kWithoutCaster, false);
}

TEST_F(OZLevelSceneDrawTest, TheShadowSpriteIsDrawnWhileACasterDraws)
{
    Start();
    CheckShadowSprite("a shadow caster", kWithCaster, true);
}

TEST_F(OZLevelSceneDrawTest, TheShadowSpriteDrawnAboutTheShadowsShowsWhatItShowsDrawnWhole)
{
    Start();
    OZLevelScene* scene = Play("Limited", kWithCaster);
    ASSERT_NE(scene, nullptr);
    OZShadowOverlayActor* overlay = scene->GetShadowSprite();
    ASSERT_NE(overlay, nullptr);
    OZDrawLayer* cast = scene->GetDrawMgr()->FindDrawLayer(OZHashKey("ShadowCast"));
    ASSERT_NE(cast, nullptr);
    OZActor* crate = scene->FindActorByPath("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(scene->GetZubble(0), nullptr);
    const float side = static_cast<float>(scene->GetShadowTarget()->GetWidth());
    // The crate (a sprite's shadow) and the zubble (a mesh's) across the view,
    // to its edges and beyond them.
    struct Case {
        OZVector2 mCrate;
        OZVector2 mZubble;
    };
    const Case cases[] = {{{4, 4}, {20, 8}},         {{4, 4}, {5, 5}},     {{0.3f, 6}, {23.7f, 6}},
                          {{12, 0.3f}, {12, 11.7f}}, {{-3, -3}, {27, 15}}, {{23.5f, 11.5f}, {0.5f, 0.5f}}};
    int bounded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "crate at " << c.mCrate.x << ", " << c.mCrate.y << ", zubble at "
                                        << c.mZubble.x << ", " << c.mZubble.y);
        crate->SetWorldPosition(c.mCrate);
        scene->GetZubble(0)->SetWorldPosition(c.mZubble);
        Frames(1);
        ASSERT_TRUE(overlay->IsLimited());
        const std::vector<uint8_t> limited = Redraw();
        const OZDrawnArea area = *cast->GetDrawnArea();
        if (area.mKind == OZDrawnArea::Bounded) {
            ++bounded;
            EXPECT_LT((area.mMaxX - area.mMinX) * (area.mMaxY - area.mMinY), side * side / 2.0f);
        }
        overlay->SetLimited(false);
        const std::vector<uint8_t> whole = Redraw();
        overlay->SetLimited(true);
        EXPECT_EQ(limited, whole);
    }
    EXPECT_GE(bounded, 4) << "most cases draw the sprite about the shadows alone";
}

TEST_F(OZLevelSceneDrawTest, AZubbleOutsideCastsNoShadowAndTheShadowLayersAreLeftOut)
{
    Start();
    // Outside the zubble's shadow is dark: its pass would draw nothing.
    struct Case {
        const char* mScene;
        const char* mSetting;
        bool mShadowDrawn;
    };
    const Case cases[] = {{"ZubbleOutside", "Outside", false}, {"ZubbleInside", "Inside", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mScene);
        const std::string members =
            std::string("\"StartingSetting\": \"") + c.mSetting + "\", \"DefaultSetting\": \"" + c.mSetting + "\"";
        OZLevelScene* scene = Play(c.mScene, members.c_str());
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetZubble(0), nullptr);
        scene->GetZubble(0)->SetWorldPosition(OZVector2(4, 4));
        Frames(2);
        Redraw();
        const std::vector<uint8_t> drawn = Redraw();
        EXPECT_EQ(scene->IsShadowSpriteDrawn(), c.mShadowDrawn);
        OZDrawLayer* cast = scene->GetDrawMgr()->FindDrawLayer(OZHashKey("ShadowCast"));
        ASSERT_NE(cast, nullptr);
        EXPECT_EQ(cast->IsSkipped(), !c.mShadowDrawn);
        EXPECT_EQ(IsBlack(scene->GetShadowTarget()), !c.mShadowDrawn);
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

TEST_F(OZLevelSceneDrawTest, TheShadowTargetHoldsNoShadowOfAnEarlierFrame)
{
    Start();
    OZLevelScene* scene = Play("Caster", kWithCaster);
    ASSERT_NE(scene, nullptr);
    Redraw();
    ASSERT_FALSE(IsBlack(scene->GetShadowTarget()));
    // The crate goes: the next frames' target is black again and the sprite is left out.
    OZActor* crate = scene->FindActorByPath("Crate");
    ASSERT_NE(crate, nullptr);
    crate->Destroy();
    Frames(2);
    DrawFrame();
    EXPECT_FALSE(scene->IsShadowSpriteDrawn());
    EXPECT_TRUE(IsBlack(scene->GetShadowTarget()));
}

TEST_F(OZLevelSceneDrawTest, WhileNoCasterDrawsTheShadowLayersDrawTheirClearOnceAndAreThenLeftOut)
{
    Start();
    OZLevelScene* scene = Play("Quiet", kWithoutCaster);
    ASSERT_NE(scene, nullptr);
    OZRenderTarget* target = scene->GetShadowTarget();
    ASSERT_NE(target, nullptr);
    OZDrawLayer* cast = scene->GetDrawMgr()->FindDrawLayer(OZHashKey("ShadowCast"));
    ASSERT_NE(cast, nullptr);
    // The framebuffers a frame binds: the target's and the screen's again when
    // the shadow layers are drawn.
    const auto frameBinds = [this] {
        OZGLCallCounter::Reset();
        DrawFrame();
        return OZGLCallCounter::Get(OZGLCall::BindFramebuffer);
    };
    frameBinds();
    const unsigned left = frameBinds();
    EXPECT_TRUE(cast->IsSkipped());
    EXPECT_FALSE(scene->IsShadowSpriteDrawn());
    EXPECT_TRUE(IsBlack(target));
    EXPECT_EQ(frameBinds(), left) << "every later frame leaves them out";

    // The target made again (its context lost): the next frame draws the clear
    // into it, the one after leaves the layers out again.
    target->Recreate();
    EXPECT_EQ(frameBinds(), left + 2);
    EXPECT_FALSE(cast->IsSkipped());
    EXPECT_TRUE(IsBlack(target));
    EXPECT_EQ(frameBinds(), left);

    // Something to draw in the cast layer: the layers are drawn in that frame.
    std::unique_ptr<OZCustomDrawObject> nothing(
        scene->GetDrawMgr()->CreateCustomDrawObject(nullptr, false, nullptr, 0.0f));
    ASSERT_NE(nothing, nullptr);
    nothing->SetDrawLayer(OZHashKey("ShadowCast"));
    EXPECT_EQ(frameBinds(), left + 2);
    EXPECT_TRUE(scene->IsShadowSpriteDrawn());
    EXPECT_FALSE(cast->IsSkipped());
    nothing.reset();
    // The frame after the last caster draws the clear, then they are left out.
    EXPECT_EQ(frameBinds(), left + 2);
    EXPECT_EQ(frameBinds(), left);
}

TEST_F(OZLevelSceneDrawTest, WithShadowReceiversTheZubblesShadowFallsOnlyOnAReceiverUnderIt)
{
    Start();
    // A level inside, that takes shadows only on its receivers: a wall behind
    // the zubble, one away from it, or none.
    struct Case {
        const char* mScene;
        const char* mReceiver;
        bool mShadowFalls;
    };
    const Case cases[] = {
        {"NoReceiver", "", false},
        {"ReceiverUnderTheZubble",
         "{ \"Key\": \"Wall\", \"Class\": \"OZShadowReceiveActor\", \"Position\": [4, 4], \"Size\": [4, 4] }", true},
        {"ReceiverAwayFromTheZubble",
         "{ \"Key\": \"Wall\", \"Class\": \"OZShadowReceiveActor\", \"Position\": [14, 4], \"Size\": [4, 4] }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mScene);
        const std::string members = std::string("\"UseShadowReceivers\": true, \"StartingSetting\": \"Inside\","
                                                "\"DefaultSetting\": \"Inside\", \"Children\": [") +
                                    c.mReceiver + "]";
        OZLevelScene* scene = Play(c.mScene, members.c_str());
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->GetUseShadowReceivers());
        ASSERT_NE(scene->GetShadowTarget(), nullptr);
        ASSERT_NE(scene->GetZubble(0), nullptr);
        scene->GetZubble(0)->SetWorldPosition(OZVector2(4, 4));
        Frames(2);
        Redraw();
        EXPECT_EQ(IsBlack(scene->GetShadowTarget()), !c.mShadowFalls);
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

TEST_F(OZLevelSceneDrawTest, AFrameThroughTheViewClearsTheScreenOnceLessAndShowsTheSame)
{
    Start();
    ASSERT_NE(gpGLViewController, nullptr);
    OZDrawTarget* screen = OZDrawTarget::GetScreenTarget();
    // The frame as it was drawn with a clear of its own before the game's drawing.
    const auto clearedFirst = [&](unsigned& clears) {
        OZGLCallCounter::Reset();
        screen->Begin();
        OZDrawTarget::Clear(screen, OZRenderer::ClearColorDepth);
        mGame.Draw();
        clears = OZGLCallCounter::Get(OZGLCall::Clear);
        return ReadWindow();
    };
    const auto throughView = [&](unsigned& clears) {
        OZGLCallCounter::Reset();
        gpGLViewController->Draw();
        clears = OZGLCallCounter::Get(OZGLCall::Clear);
        screen->Begin();
        return ReadWindow();
    };
    struct Case {
        const char* mName;
        const char* mScene; // null: the menus' title screen, drawn by its UI alone
    };
    const Case cases[] = {{"the title screen", nullptr}, {"a level", kWithCaster}};
    for (const Case& c : cases) {
        if (c.mScene != nullptr) {
            ASSERT_NE(Play("Caster", c.mScene), nullptr) << c.mName;
        }
        unsigned before = 0;
        unsigned after = 0;
        const std::vector<uint8_t> expected = clearedFirst(before);
        const std::vector<uint8_t> drawn = throughView(after);
        EXPECT_EQ(drawn, expected) << c.mName;
        EXPECT_EQ(after + 1, before) << c.mName;
        // A stale screen is still cleared: red from the last frame goes.
        gpRenderer->mpStates->SetClearColor(0xFF0000FFu);
        gpRenderer->Clear(OZRenderer::ClearColorBuffer);
        EXPECT_EQ(throughView(after), expected) << c.mName;
    }
}

} // namespace
