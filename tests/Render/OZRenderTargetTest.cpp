#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/Render/OZPixelTextureRegistry.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRendererOpenGL.h"
#include "Code/Render/OZTextureCacheInfo.h"

#include "tests/Render/OZTextureGLSupport.h"

#include <functional>

namespace {

using oztest::Near;
using oztest::Rgba;

class OZRenderTargetTest : public oztest::TextureGLTest {
protected:
    struct Decoded {
        unsigned width = 0;
        unsigned height = 0;
        std::vector<unsigned char> rgb;
    };

    // A written JPEG as RGB 888, rows in file order.
    static Decoded DecodeJPEG(const std::string& path)
    {
        class RGB888 : public OZImageDecodeInfo {
            bool FlipsRows() const override { return false; }
            OZTextureFormat ChooseFormat(OZImageSourceKind, unsigned, unsigned, unsigned) const override
            {
                return OZTextureFormat::RGB888;
            }
        };
        OZJPEGImageDecoder decoder(new RGB888(), OZString());
        Decoded out;
        int format = -1;
        const unsigned hash = 0;
        unsigned char* pixels = decoder.Decode(path, &out.width, &out.height, &format, &hash);
        if (pixels != nullptr) {
            out.rgb.assign(pixels, pixels + out.width * out.height * 3);
            free(pixels);
        }
        return out;
    }

    // A target of 64 x 64 RGBA 8888 texels without depth.
    static OZRenderTarget* MakeTarget()
    {
        OZRenderTarget* target = new OZRenderTarget();
        target->Init(64, 64, OZTextureFormat::RGBA8888, false);
        return target;
    }

    // The renderer with the finish before drawn targets on, drawing without
    // depth or blending.
    OZRendererOpenGL& FinishingRenderer()
    {
        OZRendererOpenGL& renderer = mpHarness->Renderer();
        renderer.SetFinishesBeforeDrawnTargets(true);
        renderer.mpStates->SetDepthTest(false);
        renderer.mpStates->SetBlend(false);
        return renderer;
    }

    // A target's draw leaves its viewport set: the screen's comes back with it.
    void ToScreen()
    {
        OZRendererOpenGL& renderer = mpHarness->Renderer();
        renderer.BindFramebuffer(renderer.mScreenFramebuffer);
        renderer.SetViewport(OZRect(0.0f, 0.0f, kScreen, kScreen));
    }

    // Clears a target to an RGBA8 colour, then draws on the screen again.
    void Fill(OZRenderTarget* into, unsigned rgba)
    {
        into->BeginRender();
        mpHarness->ClearScreen(rgba);
        into->EndRender();
        ToScreen();
    }
};

TEST_F(OZRenderTargetTest, ATargetAllocatesPowerOfTwoSidesAndDrawsIntoItsUsedPart)
{
    OZRenderTarget* target = new OZRenderTarget();
    target->Init(300, 200, OZTextureFormat::RGBA8888, true);
    EXPECT_EQ(target->GetWidth(), 512u);
    EXPECT_EQ(target->GetHeight(), 256u);
    EXPECT_EQ(target->GetName(), "RenderTarget");
    EXPECT_EQ(target->GetUVRect(), OZRect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(target->mUsedFraction.x, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(target->mUsedFraction.y, 200.0f / 256.0f);
    EXPECT_NE(target->mFramebuffer, 0u);
    EXPECT_NE(target->mDepthBuffer, 0u);
    EXPECT_EQ(target->mDepthStencilBuffer, 0u);
    EXPECT_EQ(OZPixelTextureRegistry::Find(target->GetHandle()), target->GetEntry());

    // Cleared to transparent black when made.
    unsigned char* cleared = target->ReadBack();
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared[0] | cleared[1] | cleared[2] | cleared[3], 0);
    EXPECT_EQ(cleared[(255 * 512 + 511) * 4 + 3], 0);
    free(cleared);

    target->BeginRender();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 200);
    mpHarness->ClearScreen(Rgba(200, 40, 90, 255));
    target->EndRender();

    unsigned char* pixels = target->ReadBack();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4), (std::vector<unsigned char>{200, 40, 90, 255}));
    free(pixels);

    const std::string path = mTemp / "target.jpg";
    ASSERT_TRUE(target->WriteJPEG(path, false));
    const Decoded jpeg = DecodeJPEG(path);
    EXPECT_EQ(jpeg.width, 512u);
    EXPECT_EQ(jpeg.height, 256u);
    ASSERT_FALSE(jpeg.rgb.empty());
    EXPECT_NEAR(jpeg.rgb[0], 200, 6);
    EXPECT_NEAR(jpeg.rgb[1], 40, 6);
    EXPECT_NEAR(jpeg.rgb[2], 90, 6);

    const unsigned name = target->GetHandle();
    target->Release();
    EXPECT_EQ(OZPixelTextureRegistry::Find(name), nullptr);
    EXPECT_FALSE(glIsTexture(name));
}

// A copy made from a named texture holds that texture's texels as they are: texel
// row r of the copy is texel row r of the texture (the image's bottom row first),
// over the whole allocated size, padding included.
TEST_F(OZRenderTargetTest, ACopyOfATextureHoldsItsTexelsAsTheyAre)
{
    struct Case {
        const char* fixture;
        unsigned width, height;
        // Texels (x, texture row) and their colours.
        std::vector<std::pair<std::pair<unsigned, unsigned>, oztest::RGBA8>> texels;
    };
    const oztest::RGBA8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
        none{0, 0, 0, 0};
    const Case cases[] = {
        {"quadrants.png", 64, 64, {{{16, 16}, blue}, {{48, 16}, white}, {{16, 48}, red}, {{48, 48}, green}}},
        // 100 x 60 in the corner of 128 x 64: copied one to one, not stretched.
        {"rect100x60.png",
         128,
         64,
         {{{10, 10}, blue},
          {{90, 10}, white},
          {{10, 50}, red},
          {{90, 50}, green},
          {{110, 10}, none},
          {{10, 62}, none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PutImage(std::string("Images/") + c.fixture, c.fixture);
        OZRenderTarget* target = new OZRenderTarget();
        target->InitWithTextureName(OZString(c.fixture).RemoveExtension(), OZTextureFormat::RGBA8888, false);
        ASSERT_EQ(target->GetWidth(), c.width);
        ASSERT_EQ(target->GetHeight(), c.height);
        EXPECT_EQ(target->mDepthBuffer, 0u);
        unsigned char* pixels = target->ReadBack();
        ASSERT_NE(pixels, nullptr);
        for (const auto& texel : c.texels) {
            const unsigned x = texel.first.first;
            const unsigned row = texel.first.second;
            const unsigned char* p = pixels + (row * c.width + x) * 4;
            EXPECT_TRUE(Near(static_cast<unsigned>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24), texel.second, 0))
                << "texel " << x << ", " << row;
        }
        free(pixels);
        target->Release();
    }
}

// The copy's rows are the texture's, the image's bottom row first, as GL reads a
// framebuffer back; a JPEG file holds its top row first, so the rows are flipped
// to write the picture upright, and kept as they are it comes out upside down.
TEST_F(OZRenderTargetTest, ACopyOfATextureWritesUprightWhenItsRowsAreFlipped)
{
    PutImage("Images/Quadrants.png", "quadrants.png");
    OZRenderTarget* target = new OZRenderTarget();
    target->InitWithTextureName("Quadrants", OZTextureFormat::RGBA8888, false);
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "as read");
        const std::string path = mTemp / (flip ? "upright.jpg" : "upside-down.jpg");
        ASSERT_TRUE(target->WriteJPEG(path, flip));
        const Decoded jpeg = DecodeJPEG(path);
        ASSERT_EQ(jpeg.width, 64u);
        const unsigned char* topLeft = &jpeg.rgb[(16 * 64 + 16) * 3];
        const unsigned char* bottomLeft = &jpeg.rgb[(48 * 64 + 16) * 3];
        const unsigned char* redOne = flip ? topLeft : bottomLeft;
        const unsigned char* blueOne = flip ? bottomLeft : topLeft;
        EXPECT_GE(redOne[0], 240);
        EXPECT_LE(redOne[2], 16);
        EXPECT_LE(blueOne[0], 16);
        EXPECT_GE(blueOne[2], 240);
    }
    target->Release();
}

TEST_F(OZRenderTargetTest, AContextResetRemakesTheFramebuffer)
{
    OZRenderTarget* target = new OZRenderTarget();
    target->Init(64, 64, OZTextureFormat::RGBA8888, false);
    target->CreateDepthStencil(true);
    EXPECT_NE(target->mDepthStencilBuffer, 0u);
    const unsigned oldTexture = target->GetHandle();
    mpHarness->Renderer().ResetContext();
    EXPECT_NE(target->GetHandle(), oldTexture);
    EXPECT_NE(target->mFramebuffer, 0u);
    EXPECT_NE(target->mDepthStencilBuffer, 0u);
    target->BeginRender();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    mpHarness->ClearScreen(Rgba(1, 2, 3, 4));
    target->EndRender();
    unsigned char* pixels = target->ReadBack();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
    free(pixels);
    target->Release();
}

TEST_F(OZRenderTargetTest, WriteJPEGReportsAPathThatCannotBeWritten)
{
    OZRenderTarget* target = new OZRenderTarget();
    target->Init(16, 16, OZTextureFormat::RGBA8888, false);
    oztest::LogCapture log;
    EXPECT_FALSE(target->WriteJPEG(mTemp / "no/folder/share.jpg", true));
    EXPECT_TRUE(log.Contains("share.jpg"));
    target->Release();
}

TEST(OZRendererOpenGLLlvmpipeTest, OnlyARendererStringNamingLlvmpipeIsLlvmpipe)
{
    struct Case {
        const char* mRenderer;
        bool mLlvmpipe;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa llvmpipe", true},
        {"softpipe", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OZRendererOpenGL::IsLlvmpipe(c.mRenderer), c.mLlvmpipe) << (c.mRenderer ? c.mRenderer : "null");
    }
}

// On llvmpipe a draw that samples a target drawn since the last finish finishes
// the GL first, once; the pixels are what they would be without it.
TEST_F(OZRenderTargetTest, SamplingATargetDrawnSinceTheLastFinishFinishesTheGLOnceFirst)
{
    EXPECT_EQ(mpHarness->Renderer().FinishesBeforeDrawnTargets(),
              OZRendererOpenGL::IsLlvmpipe(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    OZRendererOpenGL& renderer = FinishingRenderer();
    OZRenderTarget* target = MakeTarget();
    OZRenderTarget* other = MakeTarget();
    Fill(other, Rgba(0, 0, 255));
    // The targets' clears so far: sampling one finishes once for both.
    OZGLCallCounter::Reset();
    DrawTexture(*other, 0, 0, 16, 16);
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Finish), 1u);

    struct Step {
        const char* mName;
        std::function<void()> mWork;
        unsigned mFinishes;
    };
    const Step steps[] = {
        {"a clear into the target, then a sample",
         [&] {
             Fill(target, Rgba(200, 30, 40));
             DrawTexture(*target, 0, 0, 32, 32);
         },
         1},
        {"the same target sampled again", [&] { DrawTexture(*target, 32, 0, 32, 32); }, 0},
        {"a target not drawn since sampled", [&] { DrawTexture(*other, 64, 0, 32, 32); }, 0},
        {"the screen drawn, then the target sampled",
         [&] {
             mpHarness->ClearScreen(Rgba(0, 0, 0));
             DrawTexture(*target, 0, 32, 32, 32);
         },
         0},
        {"a quad drawn into the target, then a sample",
         [&] {
             target->BeginRender();
             DrawTexture(*other, 0, 0, 8, 8);
             target->EndRender();
             ToScreen();
             DrawTexture(*target, 32, 32, 32, 32);
         },
         1},
        {"a target drawn, another sampled",
         [&] {
             Fill(other, Rgba(0, 0, 255));
             DrawTexture(*target, 64, 32, 32, 32);
         },
         0},
        {"then the drawn one sampled", [&] { DrawTexture(*other, 96, 32, 32, 32); }, 1},
    };
    for (const Step& step : steps) {
        OZGLCallCounter::Reset();
        step.mWork();
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Finish), step.mFinishes) << step.mName;
    }

    // The screen shows the target where it was drawn after the clear of the
    // screen, and the other target beside it.
    mpHarness->ReadScreen();
    EXPECT_TRUE(Near(mpHarness->Pixel(16, 48), {200, 30, 40, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->Pixel(48, 48), {200, 30, 40, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->Pixel(112, 48), {0, 0, 255, 255}, 2));

    // Off, nothing finishes.
    renderer.SetFinishesBeforeDrawnTargets(false);
    OZGLCallCounter::Reset();
    Fill(target, Rgba(10, 20, 30));
    DrawTexture(*target, 0, 0, 32, 32);
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Finish), 0u);
    target->Release();
    other->Release();
}

// The finish leaves the GL idle: the next clear of the framebuffer that was
// being drawn flushes the draws queued since, once; other clears do not.
TEST_F(OZRenderTargetTest, AfterAFinishAtADrawnTargetTheNextClearOfItsFramebufferFlushesOnce)
{
    OZRendererOpenGL& renderer = FinishingRenderer();
    OZRenderTarget* target = MakeTarget();
    OZRenderTarget* other = MakeTarget();
    const auto clearDepth = [&] { renderer.Clear(OZRenderer::ClearDepthBuffer); };

    struct Step {
        const char* mName;
        std::function<void()> mWork;
        unsigned mFinishes;
        unsigned mFlushes;
    };
    const Step steps[] = {
        {"a clear of the screen with no finish before it", [&] { clearDepth(); }, 0, 0},
        {"a target filled and sampled on the screen",
         [&] {
             Fill(target, Rgba(200, 30, 40));
             DrawTexture(*target, 0, 0, 32, 32);
         },
         1, 0},
        {"a draw on the screen after the finish", [&] { DrawTexture(*target, 32, 0, 32, 32); }, 0, 0},
        {"a clear of another target", [&] { Fill(other, Rgba(0, 0, 255)); }, 0, 0},
        {"the next clear of the screen", [&] { clearDepth(); }, 0, 1},
        {"the clear of the screen after it", [&] { clearDepth(); }, 0, 0},
        {"the other target, filled since, sampled twice; then the screen cleared",
         [&] {
             DrawTexture(*other, 0, 32, 32, 32);
             DrawTexture(*other, 32, 32, 32, 32);
             clearDepth();
         },
         1, 1},
    };
    for (const Step& step : steps) {
        OZGLCallCounter::Reset();
        step.mWork();
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Finish), step.mFinishes) << step.mName;
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Flush), step.mFlushes) << step.mName;
    }

    // The depth clears leave the colours: both targets are on the screen.
    mpHarness->ReadScreen();
    EXPECT_TRUE(Near(mpHarness->Pixel(16, 16), {200, 30, 40, 255}, 2));
    EXPECT_TRUE(Near(mpHarness->Pixel(48, 48), {0, 0, 255, 255}, 2));

    // Off, nothing finishes, so nothing flushes.
    renderer.SetFinishesBeforeDrawnTargets(false);
    OZGLCallCounter::Reset();
    Fill(target, Rgba(10, 20, 30));
    DrawTexture(*target, 0, 0, 32, 32);
    clearDepth();
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Finish), 0u);
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::Flush), 0u);
    target->Release();
    other->Release();
}

} // namespace
