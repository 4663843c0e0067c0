#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZTextureFormat.h"
#include "tests/Render/OZGLTestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A deferred clear of the screen: made before the first draw, read or partial
// clear of its framebuffer, or at the frame's end; left out when a whole clear
// of at least its buffers comes first. The screen shows what an immediate clear
// followed by the same work shows.

namespace {

using oztest::GLHarness;
using oztest::Rgba;
namespace RS = OZRenderState;

constexpr unsigned kStale = Rgba(255, 0, 0);
constexpr unsigned kDeferred = Rgba(0, 255, 0);
constexpr unsigned kBlue = Rgba(0, 0, 255);
constexpr unsigned kWhite = Rgba(255, 255, 255);
/// The bits of the float 1.0.
constexpr unsigned kOne = 0x3F800000u;

class OZDeferredClearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<GLHarness>(16, 16);
        if (!mpHarness->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
    }

    /// The screen first holds stale red; then a clear of colour and depth to
    /// green, immediate or deferred, the work, the frame's end; the pixels
    /// read and the GL clears made after the stale one.
    unsigned Frame(bool deferred, const std::function<void(OZRendererOpenGL&)>& work, int x, int y, unsigned& clears)
    {
        OZRendererOpenGL& renderer = mpHarness->Renderer();
        renderer.BindFramebuffer(0);
        mpHarness->ClearScreen(kStale);
        OZGLCallCounter::Reset();
        renderer.mpStates->SetClearColor(kDeferred);
        renderer.mpStates->SetState(RS::ClearDepth, kOne);
        if (deferred) {
            renderer.DeferClear(OZRenderer::ClearColorDepth);
        } else {
            renderer.Clear(OZRenderer::ClearColorDepth);
        }
        work(renderer);
        renderer.ResolveDeferredClear();
        EXPECT_FALSE(renderer.IsClearDeferred());
        clears = OZGLCallCounter::Get(OZGLCall::Clear);
        renderer.BindFramebuffer(0);
        mpHarness->ReadScreen();
        return mpHarness->Pixel(x, y);
    }

    std::unique_ptr<GLHarness> mpHarness;
};

TEST_F(OZDeferredClearTest, TheScreenIsAsAnImmediateClearLeavesItWithFewerClears)
{
    const auto whiteSquare = [](OZRendererOpenGL& renderer) {
        // A white square over the right half: the left half shows the clear.
        renderer.mpStates->SetDepthTest(false);
        const OZVector2 square[4] = {OZVector2(8, 0), OZVector2(16, 0), OZVector2(16, 16), OZVector2(8, 16)};
        OZDebugDraw::DrawPolygon(square, 4, OZColor(255, 255, 255, 255), true);
    };
    struct Case {
        const char* mName;
        std::function<void(OZRendererOpenGL&)> mWork;
        int mX;
        unsigned mPixel;
        unsigned mImmediateClears;
        unsigned mDeferredClears;
    };
    const Case cases[] = {
        {"nothing drawn: made at the end", [](OZRendererOpenGL&) {}, 2, kDeferred, 1, 1},
        {"a whole clear first: left out",
         [](OZRendererOpenGL& r) {
             r.mpStates->SetClearColor(kBlue);
             r.Clear(OZRenderer::ClearColorDepth);
         },
         2, kBlue, 2, 1},
        {"a depth clear to the same depth: one clear",
         [](OZRendererOpenGL& r) { r.Clear(OZRenderer::ClearDepthBuffer); }, 2, kDeferred, 2, 1},
        {"a depth clear to another depth: both",
         [](OZRendererOpenGL& r) {
             r.mpStates->SetState(RS::ClearDepth, 0x3F000000u);
             r.Clear(OZRenderer::ClearDepthBuffer);
         },
         2, kDeferred, 2, 2},
        {"a colour clear of another colour: both",
         [](OZRendererOpenGL& r) {
             r.mpStates->SetClearColor(kBlue);
             r.Clear(OZRenderer::ClearColorBuffer);
         },
         2, kBlue, 2, 2},
        {"a scissored whole clear: both, the rest cleared first",
         [](OZRendererOpenGL& r) {
             r.mpStates->SetClearColor(kBlue);
             r.SetScissor(OZVector2(8, 0), OZVector2(16, 16));
             r.mpStates->SetScissorTest(true);
             r.Clear(OZRenderer::ClearColorDepth);
             r.mpStates->SetScissorTest(false);
         },
         2, kDeferred, 2, 2},
        {"a draw first: cleared under it (left)", whiteSquare, 2, kDeferred, 1, 1},
        {"a draw first: drawn over the clear (right)", whiteSquare, 12, kWhite, 1, 1},
    };
    for (const Case& c : cases) {
        unsigned immediateClears = 0;
        unsigned deferredClears = 0;
        mpHarness->UsePixelProjection();
        const unsigned immediate = Frame(false, c.mWork, c.mX, 8, immediateClears);
        mpHarness->UsePixelProjection();
        const unsigned deferred = Frame(true, c.mWork, c.mX, 8, deferredClears);
        EXPECT_EQ(immediate, c.mPixel) << c.mName;
        EXPECT_EQ(deferred, immediate) << c.mName;
        EXPECT_EQ(immediateClears, c.mImmediateClears) << c.mName;
        EXPECT_EQ(deferredClears, c.mDeferredClears) << c.mName;
    }
}

TEST_F(OZDeferredClearTest, ClearsOfAnotherFramebufferLeaveTheScreensWaiting)
{
    OZRendererOpenGL& renderer = mpHarness->Renderer();
    OZRenderTarget* target = new OZRenderTarget();
    target->Init(8, 8, OZTextureFormat::RGBA8888, false);
    unsigned clears = 0;
    const unsigned pixel = Frame(
        true,
        [&](OZRendererOpenGL& r) {
            target->BeginRender();
            r.mpStates->SetClearColor(kBlue);
            r.Clear(OZRenderer::ClearColorBuffer);
            EXPECT_TRUE(r.IsClearDeferred()) << "the screen's clear still waits";
            // Reading the render target does not make the screen's clear.
            uint8_t rgba[4] = {0, 0, 0, 0};
            r.ReadPixels(0, 0, 1, 1, rgba);
            EXPECT_EQ(rgba[2], 255);
            EXPECT_TRUE(r.IsClearDeferred());
            target->EndRender();
        },
        2, 2, clears);
    EXPECT_EQ(pixel, kDeferred);
    EXPECT_EQ(clears, 2u);
    EXPECT_EQ(renderer.mpStates->GetState(RS::Framebuffer), 0u);
    target->Release();
}

} // namespace
