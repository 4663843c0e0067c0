#include "Code/System/OZGLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The worker's texture jobs: the loading context current on another thread
// while the main thread keeps the main context, and the texture made there is
// usable in the main context.
TEST(OZGLContextThreadTest, TextureMadeOnTheLoadingContextIsSeenByTheMainContext)
{
    auto context = OZGLContext::Create(16, 16);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->CreateLoadingContext());

    GLuint texture = 0;
    bool madeCurrent = false;
    bool mainWasCurrentThere = true;
    std::thread worker([&] {
        mainWasCurrentThere = context->IsMainCurrent();
        madeCurrent = context->MakeLoadingCurrent();
        if (madeCurrent) {
            const unsigned char pixel[4] = {10, 20, 30, 255};
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            glFinish();
        }
        context->ReleaseThread();
    });
    worker.join();
    ASSERT_TRUE(madeCurrent);
    EXPECT_FALSE(mainWasCurrentThere);
    EXPECT_TRUE(context->IsMainCurrent());
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);

    // Read the texel back through a framebuffer of the main context.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> pixel = OZGLContext::ReadPixelsTopDown(1, 1);
    EXPECT_EQ(pixel, (std::vector<uint8_t>{10, 20, 30, 255}));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

} // namespace
