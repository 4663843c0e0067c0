/*
 * Puts one large particle on screen, draws it through an OZDrawMgr over a flat grey, and compares
 * single pixels with the colour worked out by hand. The fixture installs the enum registry, the
 * animation cache and the effect cache as globals, and these must stand before an effect is
 * created. MakeStill then writes the effect's file, makes the manager on first use, and starts and
 * spawns the effect; RenderOverGrey clears, draws and reads back. The manager lists the effects
 * but the tests own them, so an effect must be deleted before the next one is judged alone.
 */
#include "Code/Core/OZTransform.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZTextureSheet.h"
#include "Code/Anim/OZAnimCache.h"
#include "tests/Render/OZDrawTestSupport.h"

#include <lodepng.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Particle effects drawn on a real GL through the draw manager and read back:
// blend modes, textures, texture-sheet frames picked by an animation, and the
// effect's transform.

namespace {

using oztest::Near;
using oztest::Rgba;
using oztest::RGBA8;

class OZParticleDrawTest : public oztest::PixelDrawGLTest {
protected:
    // The base sets up GL first and may skip the test where there is none. The early return then
    // leaves the globals unset; TearDown still runs after a skip, and resetting empty pointers
    // there does no harm.
    void SetUp() override
    {
        PixelDrawGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        gpEnumRegistry = &mEnums;
        mpAnims.reset(new OZAnimCache());
        gpAnimCache = mpAnims.get();
        mpEffects.reset(new OZParticleEffectCache());
        gpParticleEffectCache = mpEffects.get();
    }

    void TearDown() override
    {
        // The manager goes before the caches, and each cache is destroyed while its global still
        // points at it, so code run by the destructors can still reach it. The effects are locals
        // of the test bodies and are gone by now.
        mpMgr.reset();
        mpEffects.reset();
        gpParticleEffectCache = nullptr;
        mpAnims.reset();
        gpAnimCache = nullptr;
        gpEnumRegistry = nullptr;
        OZDrawTarget::SetMainTarget(nullptr);
        DrawGLTest::TearDown();
    }

    // A failed ASSERT in a void helper returns from the helper alone; the test that called it
    // carries on.
    void PutText(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(oztest::WriteFile(mTemp / ("Data/" + relative), text));
    }

    /// A 32 x 32 image of four 16 x 16 quadrants: top left red, top right green,
    /// bottom left blue, bottom right white (the first row written is the top).
    void PutQuadrants(const std::string& relative)
    {
        std::vector<unsigned char> pixels;
        for (unsigned y = 0; y < 32; ++y) {
            for (unsigned x = 0; x < 32; ++x) {
                const bool right = x >= 16;
                const bool bottom = y >= 16;
                const unsigned rgba = bottom ? (right ? Rgba(255, 255, 255) : Rgba(0, 0, 255))
                                             : (right ? Rgba(0, 255, 0) : Rgba(255, 0, 0));
                for (int c = 0; c < 4; ++c) {
                    // Rgba keeps red in the lowest byte, so c = 0 to 3 appends red, green, blue,
                    // alpha, the order LCT_RGBA expects.
                    pixels.push_back(static_cast<unsigned char>(rgba >> (8 * c)));
                }
            }
        }
        std::vector<unsigned char> png;
        ASSERT_EQ(lodepng::encode(png, pixels, 32, 32, LCT_RGBA, 8), 0u);
        ASSERT_TRUE(oztest::WriteFile(mTemp / ("Data/" + relative), png));
    }

    /// One still particle of 40 pixels at (64, 64), in the draw manager, started
    /// and spawned; the keys of its emitter are added to the ones given.
    OZParticleEffect* MakeStill(const std::string& name, const std::string& keys)
    {
        // The given keys go last, after a comma, so an empty string would leave invalid JSON. Use
        // a new name for each set of keys: effects are cached by name, and a second file under a
        // used name would not be read.
        PutText("ParticleEffects/" + name + ".json",
                R"({"Emitters": {"E": {"SpawnMax": 1, "SpawnLifetime": 100, "SpawnVelocity": 0,
                    "SpawnPosition": [64, 64, 0], "SpawnSize": 40, "EndSize": 40, )" +
                    keys + "}}}");
        if (mpMgr == nullptr) {
            mpMgr.reset(new OZDrawMgr());
        }
        OZParticleEffect* effect = mpMgr->CreateParticleEffect(name, false, 0.0f);
        effect->Start();
        // A step of zero spawns the particle due at time 0 without ageing it, so it is drawn with
        // its spawn size and spawn colour. The caller owns the returned effect.
        effect->UpdateEmitters(0.0f);
        return effect;
    }

    /// Renders the manager over a screen cleared to grey and reads it back.
    void RenderOverGrey()
    {
        mpHarness->ClearScreen(Rgba(64, 64, 64));
        mpMgr->Render(-1);
        mpHarness->ReadScreen();
    }

    // Members are destroyed in reverse order, so the manager would go first and the registry last
    // even without TearDown.
    OZEnumRegistry mEnums;
    std::unique_ptr<OZAnimCache> mpAnims;
    std::unique_ptr<OZParticleEffectCache> mpEffects;
    std::unique_ptr<OZDrawMgr> mpMgr;
};

TEST_F(OZParticleDrawTest, AnAdditiveEmitterBrightensThePixelsAndTheNormalBlendCoversThem)
{
    std::unique_ptr<OZParticleEffect> additive(
        MakeStill("Additive", R"("BlendFuncDest": 1, "SpawnColor": [100, 0, 0, 255], "EndColor": [100, 0, 0])"));
    EXPECT_EQ(additive->GetOwner(), mpMgr.get());
    EXPECT_EQ(mpMgr->GetTransparentObjects().Size(), 1u);
    RenderOverGrey();
    // Additive: red is 64 + 100 = 164, while green and blue gain nothing and stay 64. The quad
    // reaches 20 pixels from (64, 64), so it covers 44 to 84 on both axes.
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{164, 64, 64, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->PixelUp(60, 70), RGBA8{164, 64, 64, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->PixelUp(100, 64), RGBA8{64, 64, 64, 255}, 1)); // outside the quad
    // The blend mode the emitter set is put back after it drew.
    EXPECT_EQ(mpHarness->Renderer().mpStates->GetState(OZRenderState::BlendMode), 0u);
    // Deleting the effect also takes it off the manager's list. If it stayed, its red would be
    // added again in the next render and spoil the check of the normal blend.
    additive.reset();
    EXPECT_TRUE(mpMgr->GetTransparentObjects().IsEmpty());

    std::unique_ptr<OZParticleEffect> normal(
        MakeStill("Normal", R"("SpawnColor": [100, 0, 0, 255], "EndColor": [100, 0, 0])"));
    RenderOverGrey();
    // At full alpha the source replaces the grey: 100, not 164.
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{100, 0, 0, 255}, 2));
    // Half alpha mixes half and half.
    normal.reset(MakeStill("Half", R"("SpawnColor": [200, 0, 0, 128], "EndColor": [200, 0, 0, 128])"));
    RenderOverGrey();
    // Alpha 128 / 255 is about 0.502: red is 200 x 0.502 + 64 x 0.498 = 132, and green and blue
    // are 64 x 0.498 = 32.
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{132, 32, 32, 255}, 3));
}

TEST_F(OZParticleDrawTest, StoppedAndFinishedEffectsDrawNothing)
{
    std::unique_ptr<OZParticleEffect> effect(MakeStill("Still", R"("SpawnColor": [0, 255, 0])"));
    effect->Stop();
    RenderOverGrey();
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{64, 64, 64, 255}, 1));
    // Stop threw the particle away, so a fresh start and spawn are needed; otherwise the hidden
    // effect would leave the grey untouched merely for want of a particle.
    effect->Start();
    effect->UpdateEmitters(0.0f);
    effect->SetVisible(false);
    RenderOverGrey();
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{64, 64, 64, 255}, 1));
    effect->SetVisible(true);
    RenderOverGrey();
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{0, 255, 0, 255}, 2));
}

TEST_F(OZParticleDrawTest, TheEffectDrawsUnderItsTransform)
{
    std::unique_ptr<OZParticleEffect> effect(MakeStill("Moved", R"("SpawnColor": [0, 0, 255])"));
    OZTransform* transform = new OZTransform();
    transform->SetPosition(OZVector2(-40, 20));
    effect->SetTransform(transform);
    // Gives back the reference that came with new. The effect goes on using the transform in the
    // render below, so it has to hold one of its own.
    transform->Release();
    RenderOverGrey();
    // The centre moves from (64, 64) to (64 - 40, 64 + 20) = (24, 84). The quad now spans x from 4
    // to 44, which leaves its old centre grey.
    EXPECT_TRUE(Near(mpHarness->PixelUp(24, 84), RGBA8{0, 0, 255, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), RGBA8{64, 64, 64, 255}, 1));
}

TEST_F(OZParticleDrawTest, AnAnimatedEmitterShowsTheFramesOfItsSheetAsTheFrameChannelRuns)
{
    PutQuadrants("Images/Quads.png");
    PutText("Anims/QuadFrames.json",
            R"({"ExtraInfo": {"Texture": "Quads", "FrameSize": [16, 16], "FrameRange": [0, 3], "FrameRate": 4}})");
    // The image and the animation must be on disk by now, since creating the effect loads them.
    // With no colour keys the particle is white, so the texture's colours come through unchanged.
    std::unique_ptr<OZParticleEffect> effect(MakeStill("Animated", R"("Animation": "QuadFrames")"));
    OZParticleEmitter* emitter = effect->FindEmitter("E");
    ASSERT_NE(emitter->GetSheet(), nullptr);
    EXPECT_EQ(emitter->GetSheet()->mColumns, 2);
    EXPECT_EQ(emitter->GetSheet()->mRows, 2);
    // Rows count down from v = 1: frame 0 is the upper half in v, where the
    // image's top rows lie.
    const OZRect frame0 = emitter->GetFrameUVRect(0);
    // Two rows make each frame 0.5 high: frame 0 starts at v = 1 - 0.5 = 0.5, and frame 3, in
    // column 1 of row 1, at u = 0.5 and v = 0.
    EXPECT_FLOAT_EQ(frame0.x, 0.0f);
    EXPECT_FLOAT_EQ(frame0.y, 0.5f);
    EXPECT_FLOAT_EQ(frame0.width, 0.5f);
    EXPECT_FLOAT_EQ(frame0.height, 0.5f);
    const OZRect frame3 = emitter->GetFrameUVRect(3);
    EXPECT_FLOAT_EQ(frame3.x, 0.5f);
    EXPECT_FLOAT_EQ(frame3.y, 0.0f);

    struct Case {
        float age;
        RGBA8 colour;
    };
    // A quarter second per frame; past the last (0.75 s) the animation wraps round.
    const Case cases[] = {
        {0.0f, {255, 0, 0, 255}},      {0.25f, {0, 255, 0, 255}}, {0.5f, {0, 0, 255, 255}},
        {0.75f, {255, 255, 255, 255}}, {1.0f, {0, 255, 0, 255}},  {1.25f, {0, 0, 255, 255}},
    };
    OZParticle* particle = emitter->GetParticles()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        particle->mAge = c.age;
        // The age is set by hand instead of stepping the emitter, so UpdateParticle has to be
        // called to carry it into the vertices before drawing.
        emitter->UpdateParticle(*particle);
        RenderOverGrey();
        EXPECT_TRUE(Near(mpHarness->PixelUp(64, 64), c.colour, 2));
    }
}

TEST_F(OZParticleDrawTest, AnAnimationWithoutATextureUsesTheMissingTextureAndOneWithoutFramesKeepsFrameZero)
{
    PutText("Anims/Bare.json", R"({"Channels": {"Alpha": {"KeyData": {"Values": [0, 1]}}}})");
    std::unique_ptr<OZParticleEffect> effect(MakeStill("Bare", R"("Animation": "Bare")"));
    OZParticleEmitter* emitter = effect->FindEmitter("E");
    ASSERT_NE(emitter->GetTexture(), nullptr);
    EXPECT_EQ(emitter->GetTexture()->GetName(), "missing");
    OZParticle* particle = emitter->GetParticles()[0];
    particle->mAge = 0.5f;
    emitter->UpdateParticle(*particle);
    const OZRect frame0 = emitter->GetFrameUVRect(0);
    // Vertex 0 takes the rectangle's own corner, its lowest u and v, so equality here shows that
    // half a second of age did not move the frame.
    EXPECT_FLOAT_EQ(particle->GetVertices()[0].u, frame0.x);
    EXPECT_FLOAT_EQ(particle->GetVertices()[0].v, frame0.y);
}

} // namespace
