/*
 * Measures how lighting actors change brightness, colour, alpha, texture offset and rotation over
 * counted frames. Each test starts the game, plays a scene with a single child through PlayChild,
 * fetches the actor by key with Actor and moves time on with Frames. Flickers draw random steps,
 * so they are judged by range, number and spacing of changes after a fixed seed, while pulses,
 * scrolling and leaning have exact expected values. A test that plays several scenes returns to
 * the world select and runs three frames before the next one.
 */
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZFlickerSprite.h"
#include "Game/Actors/OZLightActor.h"
#include "Game/Actors/OZLightShaft.h"
#include "Game/Actors/OZShadeActor.h"
#include "Game/Actors/OZShadowReceiveActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Light shafts, flicker sprites, lights, shades and shadow receivers built from
// scene files and run by the level mode, frames of 1/64 s.

namespace {

class OZLightsTest : public oztest::LevelGameTestEnv {
protected:
    // Gives null both for a missing path and for an actor of another class. It reads the level
    // mode's current scene, so it may be called only after PlayChild has succeeded.
    template <typename T> T* Actor(const char* path) const
    {
        return dynamic_cast<T*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    /// Plays a scene of the one child given, past its preview.
    OZLevelScene* PlayChild(const std::string& child)
    {
        // The child text is placed as the whole Children list. Every call writes the same scene
        // name, so a later call replaces the earlier scene.
        WriteScene("Lights", "\"Children\": [ " + child + " ]");
        OZLevelScene* scene = PlayScene("Lights");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    // Goes through the sprite's material without a check, so the callers assert that the material
    // exists first.
    static const OZRenderStateMgr& StatesOf(OZSpriteActor* sprite) { return sprite->GetMaterial()->GetRenderStates(); }
    /// The brightness of the sprite after each of `count` frames.
    std::vector<float> Brightness(OZFlickerSprite* sprite, int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i) {
            Frames(1);
            // Read after the frame has run, so the list holds exactly `count` values and leaves
            // out the brightness before the first frame.
            values.push_back(sprite->GetBrightness());
        }
        return values;
    }
};

TEST_F(OZLightsTest, TheFlickerStepsItsGreyLevelAtItsRate)
{
    Start();
    // Seeded before the scene loads, so that numbers drawn from std::rand during loading and play
    // repeat from run to run.
    std::srand(7);
    ASSERT_NE(PlayChild("{ \"Key\": \"F\", \"Class\": \"OZFlickerSprite\", \"TexName\": \"white\","
                        "  \"AlphaFlicker\": 0.5, \"AlphaPosterizeFPS\": 8 }"),
              nullptr);
    OZFlickerSprite* flicker = Actor<OZFlickerSprite>("F");
    ASSERT_NE(flicker, nullptr);
    ASSERT_NE(flicker->GetSprite(), nullptr);
    // Eight steps a second: one every eighth frame of 1/64 s.
    float last = flicker->GetBrightness();
    int changes = 0;
    // 128 frames are 2 s, which at 8 steps a second makes 16 steps.
    for (int frame = 1; frame <= 128; ++frame) {
        Frames(1);
        const float now = flicker->GetBrightness();
        if (now != last) {
            ++changes;
            // The change may be smaller than the step drawn, because the brightness is held within
            // 0 and 1.
            EXPECT_LE(std::fabs(now - last), 0.5f) << "a step is within [-0.5, 0.5)";
            EXPECT_GE(now, 0.0f);
            EXPECT_LE(now, 1.0f);
            // The cast cuts off the fraction: a brightness of 0.5 gives 127.5 and so 127. The
            // colours are compared for equality, so rounding here instead would break the match.
            const uint8_t grey = static_cast<uint8_t>(now * 255.0f);
            EXPECT_EQ(flicker->GetSprite()->GetColor(), OZColor(grey, grey, grey, 255));
        }
        last = now;
    }
    EXPECT_GE(changes, 8) << "most of the 16 steps move the value";
    // One more than the 16 steps, which leaves room for where the counted frames begin within a
    // step.
    EXPECT_LE(changes, 17);
}

TEST_F(OZLightsTest, ARateOfZeroStepsEveryFrameAndASmallAmountDriftsUp)
{
    Start();
    std::srand(11);
    ASSERT_NE(PlayChild("{ \"Key\": \"F\", \"Class\": \"OZFlickerSprite\", \"TexName\": \"white\","
                        "  \"AlphaFlicker\": 0.5, \"AlphaPosterizeFPS\": 0 }"),
              nullptr);
    const std::vector<float> values = Brightness(Actor<OZFlickerSprite>("F"), 64);
    int changes = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        // Compares neighbours, so 64 values give at most 63 changes. A step clamped at the same
        // end twice running leaves the value as it was, which is why 48 is enough.
        changes += values[i] != values[i - 1] ? 1 : 0;
    }
    EXPECT_GE(changes, 48) << "a step every frame (clamped ones may repeat)";

    // The first flicker has to be gone before the scene of the same name is played again with
    // another amount.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    ASSERT_NE(PlayChild("{ \"Key\": \"F\", \"Class\": \"OZFlickerSprite\", \"TexName\": \"white\","
                        "  \"AlphaFlicker\": 0.2, \"AlphaPosterizeFPS\": 0 }"),
              nullptr);
    // Steps run from minus the amount up to 1 minus the amount. At 0.5 they balance out, but at
    // 0.2 their middle is (-0.2 + 0.8) / 2 = +0.3, so the brightness climbs to 1 and is pushed
    // back there after each dip.
    const std::vector<float> drift = Brightness(Actor<OZFlickerSprite>("F"), 128);
    float sum = 0.0f;
    for (float value : drift) {
        sum += value;
    }
    EXPECT_GT(sum / drift.size(), 0.8f) << "steps in [-0.2, 0.8) keep the value near 1";
}

TEST_F(OZLightsTest, TheAlphaPulseEasesDownAndBack)
{
    Start();
    ASSERT_NE(PlayChild("{ \"Key\": \"F\", \"Class\": \"OZFlickerSprite\", \"TexName\": \"white\","
                        "  \"AlphaPulsePeriod\": 2, \"AlphaPulseMin\": 0.3 }"),
              nullptr);
    OZSpriteActor* sprite = Actor<OZFlickerSprite>("F")->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->FindAnimation("Pulse"), nullptr);
    // The period of 2 s is 128 frames, so 64 frames reach the minimum. The checks at 64, 128 and
    // 192 frames together show a pulse that repeats and not one that runs once.
    Frames(64);
    EXPECT_NEAR(sprite->GetAlpha(), 0.3f, 0.05f) << "the minimum at half the period";
    Frames(64);
    EXPECT_NEAR(sprite->GetAlpha(), 1.0f, 0.05f) << "back at the full period";
    Frames(64);
    EXPECT_NEAR(sprite->GetAlpha(), 0.3f, 0.05f) << "and again";
    EXPECT_EQ(Actor<OZFlickerSprite>("F")->GetBrightness(), 1.0f) << "no flicker without an amount";
}

TEST_F(OZLightsTest, AnimatedUVsScrollTheTexture)
{
    Start();
    ASSERT_NE(PlayChild("{ \"Key\": \"F\", \"Class\": \"OZFlickerSprite\", \"TexName\": \"white\","
                        "  \"AnimateUVs\": [0.5, 0] }"),
              nullptr);
    OZFlickerSprite* flicker = Actor<OZFlickerSprite>("F");
    // The texture may have scrolled already while the scene was being started, so the test
    // measures the difference over 64 frames, one second, and not the offset itself.
    const float start = flicker->GetUVOffset().x;
    Frames(64);
    EXPECT_NEAR(flicker->GetUVOffset().x - start, 0.5f, 1e-4f) << "half the width a second";
    EXPECT_EQ(flicker->GetUVOffset().y, 0.0f);
    const OZVector3& offset = flicker->GetSprite()->GetTextureTransform()->GetPosition();
    // The sprite's texture transform must carry the very offset the flicker reports, hence
    // equality without a tolerance.
    EXPECT_EQ(offset.x, flicker->GetUVOffset().x);
    ASSERT_NE(flicker->GetSprite()->GetSprite(), nullptr);
    const OZVertex* vertices = flicker->GetSprite()->GetSprite()->GetVertices();
    // Taking the larger u of two vertices makes the check independent of which of them holds the
    // far edge.
    EXPECT_GT(std::max(vertices[0].u, vertices[2].u), 1.0f) << "the coordinates run past the edge and wrap";
}

TEST_F(OZLightsTest, TheShaftLeansWithTheCamera)
{
    Start();
    OZLevelScene* scene = PlayChild("{ \"Key\": \"S\", \"Class\": \"OZLightShaft\", \"TexName\": \"white\","
                                    "  \"Factor\": 0.1, \"Position\": [5, 2],"
                                    "  \"Children\": [ { \"Key\": \"Beam\", \"Class\": \"OZActor\" } ] }");
    ASSERT_NE(scene, nullptr);
    OZLightShaft* shaft = Actor<OZLightShaft>("S");
    ASSERT_NE(shaft, nullptr);
    // With the shaft at x 5 and a factor of 0.1 these give leans of 1, 0 and -1 radians: camera to
    // the right, level with the shaft, and to the left.
    const float cases[] = {15.0f, 5.0f, -5.0f};
    for (float cameraX : cases) {
        scene->GetCamera()->SetPosition(OZVector2(cameraX, 2));
        EXPECT_NEAR(shaft->GetRotation().GetRadians(), (cameraX - 5.0f) * 0.1f, 1e-5f) << cameraX;
        // No frame runs between the camera move and this check, so the new rotation must be worked
        // into the transform during the SetPosition call.
        EXPECT_FALSE(shaft->IsTransformDirty()) << "applied at once";
    }
    // Out of the scene it no longer listens, and may go.
    const float leaning = shaft->GetRotation().GetRadians();
    // RemoveChild detaches the shaft without deleting it, so the test deletes it below.
    shaft->GetParent()->RemoveChild(shaft);
    // A shaft still listening would turn to (25 - 5) * 0.1 = 2 radians; it must keep the -1 of the
    // last case.
    scene->GetCamera()->SetPosition(OZVector2(25, 2));
    EXPECT_EQ(shaft->GetRotation().GetRadians(), leaning);
    delete shaft;
    // The camera moves once more after the delete. A listener left behind would be called here on
    // a shaft that no longer exists.
    scene->GetCamera()->SetPosition(OZVector2(0, 2));
    Frames(1);
}

TEST_F(OZLightsTest, TheLightBlendsAsScreenAndFlickersItsMask)
{
    Start();
    std::srand(3);
    OZLevelScene* scene = PlayChild("{ \"Key\": \"L\", \"Class\": \"OZLightActor\", \"TexName\": \"white\","
                                    "  \"Position\": [4, 4], \"Size\": [2, 3], \"LightMask\": \"white\","
                                    "  \"FlickerValue\": 0.5, \"PosterizeFPS\": 8 }");
    ASSERT_NE(scene, nullptr);
    OZLightActor* light = Actor<OZLightActor>("L");
    ASSERT_NE(light, nullptr);
    OZSpriteActor* display = dynamic_cast<OZSpriteActor*>(light->GetDisplay());
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->GetMaterial(), nullptr);
    EXPECT_EQ(StatesOf(display).GetState(OZRenderState::BlendMode), 7u) << "Screen";

    OZSpriteActor* mask = light->GetLightSprite();
    ASSERT_NE(mask, nullptr);
    // The mask takes the Size of the light itself; the scene gives it none of its own.
    EXPECT_EQ(mask->GetSize(), OZVector2(2, 3));
    EXPECT_EQ(mask->GetParent(), nullptr) << "kept out of the tree";
    ASSERT_NE(mask->GetMaterial(), nullptr);
    EXPECT_EQ(StatesOf(mask).GetState(OZRenderState::ColorMask), 2u) << "green only";
    EXPECT_EQ(StatesOf(mask).GetState(OZRenderState::DepthWrite), 0u);
    EXPECT_EQ(StatesOf(mask).GetState(OZRenderState::DepthTest), 0u);

    std::vector<int> stepFrames;
    float last = light->GetBrightness();
    for (int frame = 1; frame <= 64; ++frame) {
        Frames(1);
        // Only steps that move the brightness are recorded. One clamped at 0 or 1 leaves no trace
        // in the list.
        if (light->GetBrightness() != last) {
            stepFrames.push_back(frame);
            const uint8_t grey = static_cast<uint8_t>(light->GetBrightness() * 255.0f);
            EXPECT_EQ(mask->GetColor(), OZColor(grey, grey, grey, 255));
        }
        last = light->GetBrightness();
    }
    ASSERT_FALSE(stepFrames.empty());
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        // Taken modulo 8 because unrecorded steps widen the gap: changes at frames 3, 11 and 27
        // are 8 and 24 after the first and still fit the rate. The first change serves as the
        // origin, since the phase is not known.
        EXPECT_EQ((stepFrames[i] - stepFrames[0]) % 8, 0) << "steps come every eighth frame";
    }

    // The level scene lights the zubble from it.
    float intensity = 0.0f;
    OZVector2 direction;
    scene->GetLightAt(OZVector2(5.5f, 4), intensity, direction);
    EXPECT_NEAR(intensity, 0.5f, 1e-5f);
    // The point lies 1.5 to the right of the light at (4, 4), so the direction runs from the light
    // towards the point, along +x.
    EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
}

TEST_F(OZLightsTest, ALightWithoutMaskOrRateKeepsItsDefaults)
{
    Start();
    ASSERT_NE(PlayChild("{ \"Key\": \"L\", \"Class\": \"OZLightActor\", \"FlickerValue\": 0.5 }"), nullptr);
    OZLightActor* light = Actor<OZLightActor>("L");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetLightSprite(), nullptr);
    EXPECT_FLOAT_EQ(light->GetFlickerPeriod(), 1.0f / 30.0f) << "30 steps a second without a rate";
    // Eight frames are 0.125 s, time for at least three steps at 30 a second, so a light that
    // flickered without a mask would have had its chance.
    Frames(8);
    EXPECT_EQ(light->GetBrightness(), 1.0f) << "nothing to flicker without a mask";
}

TEST_F(OZLightsTest, AShadeDarkensByItsAlpha)
{
    Start();
    // The grey level is 255 * (1 - alpha) with the fraction cut off: 0.25 gives 191.25 and so 191,
    // and 1 gives black. An alpha of 0 darkens nothing and makes no sprite, so the grey of that
    // row is not read.
    const struct {
        const char* mAlpha;
        bool mSprite;
        uint8_t mGrey;
    } cases[] = {{"0", false, 0}, {"0.25", true, 191}, {"1", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mAlpha);
        ASSERT_NE(PlayChild(std::string("{ \"Key\": \"S\", \"Class\": \"OZShadeActor\", \"Size\": [3, 2],"
                                        "  \"Alpha\": ") +
                            c.mAlpha + " }"),
                  nullptr);
        OZShadeActor* shade = Actor<OZShadeActor>("S");
        ASSERT_NE(shade, nullptr);
        OZSpriteActor* sprite = shade->GetShadeSprite();
        // Compares whether a sprite exists with whether one is expected, so a missing sprite stops
        // the test instead of slipping past the null check below.
        ASSERT_EQ(sprite != nullptr, c.mSprite);
        if (sprite != nullptr) {
            EXPECT_EQ(sprite->GetColor(), OZColor(c.mGrey, c.mGrey, c.mGrey, 255));
            EXPECT_EQ(sprite->GetSize(), OZVector2(3, 2));
            ASSERT_NE(sprite->GetMaterial(), nullptr);
            EXPECT_EQ(StatesOf(sprite).GetState(OZRenderState::ColorMask), 1u) << "red only";
            EXPECT_EQ(StatesOf(sprite).GetState(OZRenderState::DepthTest), 0u);
        }
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

TEST_F(OZLightsTest, AShadowReceiverAddsItsQuadLast)
{
    Start();
    ASSERT_NE(PlayChild("{ \"Key\": \"R\", \"Class\": \"OZShadowReceiveActor\", \"Size\": [4, 2],"
                        "  \"Children\": [ { \"Key\": \"First\", \"Class\": \"OZActor\" } ] }"),
              nullptr);
    OZShadowReceiveActor* receiver = Actor<OZShadowReceiveActor>("R");
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->GetReceiverSize(), OZVector2(4, 2));
    // Two children from a scene that lists one: First stays at index 0 and the receiver's own quad
    // follows at index 1.
    ASSERT_EQ(receiver->GetChildren().Size(), 2u);
    OZSpriteActor* quad = dynamic_cast<OZSpriteActor*>(receiver->GetChildren()[1]);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetSize(), OZVector2(4, 2));
    // The quad must belong to the receiver's scene and not merely hang below it, before the two
    // closing frames run with it in place.
    EXPECT_EQ(quad->GetScene(), receiver->GetScene());
    Frames(2);
}

} // namespace
