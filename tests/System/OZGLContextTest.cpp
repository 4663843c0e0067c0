/*
 * Creates OpenGL ES contexts and checks them through real GL calls and pixels read back. Creating
 * a context makes it current on the calling thread, which the GL calls in the tests rely on. The
 * tests cover the framebuffer's format and row order, the fences that limit how many frames are
 * left drawing, textures shared with a second context for loading, and the thread count given to
 * the software rasterizer through the environment.
 */
#include "Code/System/OZGLContext.h"

#include "tests/support/OZTestUtils.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

TEST(OZGLContextTest, GivesAnES2ContextWithTheScreenAsFramebufferZero)
{
    auto context = OZGLContext::Create(64, 48);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->IsMainCurrent());
    EXPECT_EQ(context->GetWidth(), 64);
    EXPECT_EQ(context->GetHeight(), 48);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Only the 13 characters of the version are compared; a driver may append text of its own.
    EXPECT_EQ(strncmp(version, "OpenGL ES 2.0", 13), 0) << version;

    // Starts at -1 so that a query that fails to answer is not taken for framebuffer 0.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(green, 8);
    EXPECT_EQ(blue, 8);
    EXPECT_EQ(alpha, 8);
    EXPECT_EQ(depth, 16);
}

TEST(OZGLContextTest, ReadPixelsTopDownPutsTheTopRowFirst)
{
    auto context = OZGLContext::Create(8, 4);
    ASSERT_NE(context, nullptr);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's row 3 is the top row of the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 3, 8, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> pixels = OZGLContext::ReadPixelsTopDown(8, 4);
    ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    EXPECT_EQ(memcmp(&pixels[0], red, 4), 0);
    // The offset is (row * width + column) * 4 bytes: row 1, column 5 starts at byte 52. Had the
    // rows not been flipped, red would be found in row 3 and the first check would see blue.
    EXPECT_EQ(memcmp(&pixels[(1 * 8 + 5) * 4], blue, 4), 0);
    EXPECT_EQ(memcmp(&pixels[(3 * 8 + 7) * 4], blue, 4), 0);
    // An empty size gives an empty result.
    EXPECT_TRUE(OZGLContext::ReadPixelsTopDown(0, 4).empty());
}

TEST(OZGLContextTest, HeadlessSwapsLeaveEveryFrameToReadBack)
{
    // Headless swaps hand frames to GL in groups closed by fences; whether a
    // swap closes a group or not, the pixels read after it are that frame's,
    // and a frame drawn on top of a frame from the previous group keeps it.
    auto context = OZGLContext::Create(16, 16);
    ASSERT_NE(context, nullptr);
    // Half of 255 is 127.5, expected here rounded up to 128.
    const uint8_t lit[4] = {255, 128, 0, 255};
    for (int frame = 0; frame < 19; ++frame) {
        // Each frame has a red of its own, so a stale frame cannot pass for the current one. The
        // last is 10 * 18 = 180, which still fits a byte.
        const uint8_t red = static_cast<uint8_t>(10 * frame);
        glClearColor(red / 255.0f, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frame % 3 == 0) {
            // The top-left pixel lit on this frame only.
            glEnable(GL_SCISSOR_TEST);
            // In a screen 16 rows high, GL's row 15 is the top one.
            glScissor(0, 15, 1, 1);
            glClearColor(1, 0.5f, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        context->SwapBuffers();
        // The read comes after the swap, so the swap has to leave the frame's pixels in place.
        std::vector<uint8_t> pixels = OZGLContext::ReadPixelsTopDown(16, 16);
        ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
        const uint8_t cleared[4] = {red, 0, 255, 255};
        EXPECT_EQ(memcmp(&pixels[(8 * 16 + 8) * 4], cleared, 4), 0) << "frame " << frame;
        // On the two frames after a lit one, this pixel must show the clear colour again.
        EXPECT_EQ(memcmp(&pixels[0], frame % 3 == 0 ? lit : cleared, 4), 0) << "frame " << frame;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OZGLContextTest, HeadlessGroupsOfOneFrameLeaveOnlyTheLastFrameDrawing)
{
    // A swap that closes a group waits for the groups before the last ones it
    // may leave drawing: the frame before for groups of one, else two groups.
    auto context = OZGLContext::Create(16, 16);
    ASSERT_NE(context, nullptr);
    // Draws and swaps the given number of frames, then tells how many fences are still pending.
    const auto swaps = [&context](int count) {
        for (int i = 0; i < count; ++i) {
            glClear(GL_COLOR_BUFFER_BIT);
            context->SwapBuffers();
        }
        return context->GetPendingFences();
    };
    context->SetFramesPerFence(1);
    EXPECT_EQ(context->GetQueuedFences(), 1);
    EXPECT_EQ(swaps(1), 1);
    // Each swap closes a group and waits for the one before it, so the count stays at 1 however
    // many follow.
    EXPECT_EQ(swaps(3), 1);
    context->SetFramesPerFence(4);
    EXPECT_EQ(context->GetQueuedFences(), 2);
    // Four frames close one group, which joins the fence left from the groups of one. The eight
    // frames after it close two more, and the count stays at the limit of 2.
    EXPECT_EQ(swaps(4), 2);
    EXPECT_EQ(swaps(8), 2);
    EXPECT_EQ(swaps(3), 2) << "a group not closed yet waits for nothing";
    context->SetFramesPerFence(1);
    EXPECT_EQ(swaps(2), 1) << "the swap after the change waits for both groups before";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OZGLContextTest, LoadingContextSharesTexturesWithTheMainContext)
{
    auto context = OZGLContext::Create(16, 16);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->HasLoadingContext());
    EXPECT_FALSE(context->MakeLoadingCurrent());
    ASSERT_TRUE(context->CreateLoadingContext());
    // Asking again for a loading context that exists succeeds, and neither call changes which
    // context is current.
    EXPECT_TRUE(context->CreateLoadingContext());
    EXPECT_TRUE(context->IsMainCurrent());

    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only when it is first bound. Without this, glIsTexture
    // would say no in either context and prove nothing about sharing.
    glBindTexture(GL_TEXTURE_2D, texture);

    ASSERT_TRUE(context->MakeLoadingCurrent());
    EXPECT_TRUE(context->IsLoadingCurrent());
    EXPECT_FALSE(context->IsMainCurrent());
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);

    ASSERT_TRUE(context->MakeMainCurrent());
    // Deleting needs a current context, so it has to come before ReleaseCurrent.
    glDeleteTextures(1, &texture);
    context->ReleaseCurrent();
    EXPECT_FALSE(context->IsMainCurrent());
}

TEST(OZGLContextTest, ContextsCanBeMadeAgainAfterTheFirstIsGone)
{
    for (int i = 0; i < 2; ++i) {
        auto context = OZGLContext::Create(4, 4);
        ASSERT_NE(context, nullptr);
        // The global is set by hand to check that destroying the context clears it; otherwise it
        // would point to freed memory.
        gpGLContext = context.get();
        context.reset();
        EXPECT_EQ(gpGLContext, nullptr);
    }
}

/// The names of this process's threads that llvmpipe started to rasterize.
std::set<std::string> RasterizerThreadNames()
{
    std::set<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // Keeps names that begin with the prefix. They end in a number, so the set's size is the
        // thread count. A thread that ends during the walk has no name left to read and is
        // skipped.
        if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0) {
            names.insert(name);
        }
    }
    return names;
}

TEST(OZGLContextTest, TheSoftwareRasterizerLeavesACPUToTheMainThread)
{
    struct Case {
        int cpus;
        int threads;
    };
    // One CPU is left for the main thread, so 3 CPUs give 2 threads and 64 give 63. With one or
    // two CPUs the answer is 0, which means that no count is set.
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 2}, Case{15, 14}, Case{64, 63}}) {
        SCOPED_TRACE(c.cpus);
        EXPECT_EQ(OZGLContext::RasterizerThreadsFor(c.cpus), c.threads);
    }

    // The count is set for the driver before the context, unless the user gave one.
    const char* before = getenv("LP_NUM_THREADS");
    // Copied because the text getenv points to may change once the environment is modified.
    const std::string saved = before != nullptr ? before : "";
    unsetenv("LP_NUM_THREADS");
    {
        auto context = OZGLContext::Create(4, 4);
        ASSERT_NE(context, nullptr);
        cpu_set_t set;
        CPU_ZERO(&set);
        // The affinity mask counts the CPUs this process may run on, which can be fewer than the
        // machine has.
        ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
        const int threads = OZGLContext::RasterizerThreadsFor(CPU_COUNT(&set));
        const char* chosen = getenv("LP_NUM_THREADS");
        if (threads > 0) {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(std::string(chosen), std::to_string(threads));
        } else {
            EXPECT_EQ(chosen, nullptr);
        }
        // llvmpipe names its rasterizer threads "llvmpipe-0", "llvmpipe-1", ...;
        // it starts no more than its own limit (16 or more in current Mesa).
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // Another renderer, such as a hardware driver, starts no such threads, so there would be
        // nothing to count.
        if (threads > 0 && renderer != nullptr && strstr(renderer, "llvmpipe") != nullptr) {
            const size_t started = RasterizerThreadNames().size();
            // Up to 16 threads the driver must start exactly the number asked for. Beyond that its
            // own limit may apply, so any number from 16 up to the request is accepted.
            if (threads <= 16) {
                EXPECT_EQ(started, static_cast<size_t>(threads)) << renderer;
            } else {
                EXPECT_GE(started, 16u) << renderer;
                EXPECT_LE(started, static_cast<size_t>(threads)) << renderer;
            }
        }
    }
    setenv("LP_NUM_THREADS", "1", 1);
    {
        auto context = OZGLContext::Create(4, 4);
        ASSERT_NE(context, nullptr);
        EXPECT_STREQ(getenv("LP_NUM_THREADS"), "1") << "the user's count stays";
    }
    // The environment belongs to the whole process, so the old value is put back, or the variable
    // removed if there was none, for the tests that run later.
    if (before != nullptr) {
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

TEST(OZGLContextTest, RefusesAnEmptyScreen)
{
    oztest::LogCapture log;
    // One side of 0 is enough for a refusal, even though the other is valid.
    EXPECT_EQ(OZGLContext::Create(0, 10), nullptr);
    EXPECT_TRUE(log.Contains("invalid screen size"));
}

} // namespace
