/*
 * Drives the view of a small window through its frame start, its depth discard and its event
 * handling, and checks the outcome by reading GL state, pixels and the input manager. The fixture
 * builds the window first and a renderer over its context second, and takes them down in reverse.
 * Tests that draw must point the global renderer at the fixture's own before they set up a frame.
 * Events either become touches in the input manager or land in a list of actions for the host.
 */
#include "Code/Platform/OZGLView.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/Platform/OZWindowHost.h"
#include "Code/Render/OZRenderer.h"
#include "tests/support/OZTestUtils.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

/// The desktop window on the offscreen driver with a renderer over its context.
class OZGLViewTest : public ::testing::Test {
protected:
    OZGLViewTest() : mOldSettings(gPlatformSettings)
    {
        // The settings are global to the process. The initializer has copied them before these
        // lines change them, and the destructor puts that copy back for later tests.
        gPlatformSettings.mScreenWidth = 32.0f;
        gPlatformSettings.mScreenHeight = 32.0f;
        OZWindowHost::Options options;
        options.mWidth = 32;
        options.mHeight = 32;
        mpWindow = std::make_unique<OZWindowHost>(mInput, options);
        mFiles.AddSearchPath(OZ_TEST_DATA);
        // Without a GL context no renderer is made and mpRenderer stays null, so the drawing tests
        // assert the context before they use it.
        if (mpWindow->HasGLContext()) {
            mpRenderer.reset(OZRenderer::Create());
            mpRenderer->ResetStates();
        }
    }
    ~OZGLViewTest() override
    {
        // The renderer goes first, while the window's context that its GL objects belong to still
        // exists.
        mpRenderer.reset();
        mpWindow.reset();
        gPlatformSettings = mOldSettings;
    }

    OZPlatformSettings mOldSettings;
    OZInputMgr mInput;
    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    // Declared after the managers they point to, so these are destroyed before them and the
    // globals do not outlive their targets.
    oztest::ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFiles};
    oztest::ScopedGlobal<OZMessageMgr> mSetMessages{gpMessageMgr, &mMessages};
    std::unique_ptr<OZWindowHost> mpWindow;
    std::unique_ptr<OZRenderer> mpRenderer;
    oztest::ScopedGlobal<OZRenderer> mSetRenderer{gpRenderer, nullptr};
};

TEST_F(OZGLViewTest, TheScreenFramebufferIsReadOnTheFirstFrameOnlyAndClearedEveryFrame)
{
    ASSERT_TRUE(mpWindow->HasGLContext());
    gpRenderer = mpRenderer.get();
    OZGLView& view = *mpWindow->GetView();
    EXPECT_EQ(view.GetFrameBufferIndex(), -1);
    view.SetupRenderer();
    EXPECT_EQ(view.GetFrameBufferIndex(), 0);
    EXPECT_EQ(view.GetDefaultFrameBufferIndex(), 0);
    EXPECT_EQ(gpRenderer->mScreenFramebuffer, 0u);

    // Later frames do not read the binding again, whatever is bound.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // With a framebuffer other than 0 bound, a second reading of the binding would show up as a
    // changed mScreenFramebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    view.SetupRenderer();
    EXPECT_EQ(gpRenderer->mScreenFramebuffer, 0u);
    EXPECT_EQ(view.GetFrameBufferIndex(), 0);
    glDeleteFramebuffers(1, &framebuffer);

    // The frame starts on a cleared screen: opaque black.
    mpRenderer->mpStates->SetClearColor(0xff00ff00u);
    mpRenderer->Clear(OZRenderer::ClearColorBuffer);
    view.SetupRenderer();
    const std::vector<uint8_t> pixels = OZGLContext::ReadPixelsTopDown(32, 32);
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(OZGLViewTest, TheDepthIsDiscardedOnlyWhereTheExtensionIsListed)
{
    ASSERT_TRUE(mpWindow->HasGLContext());
    gpRenderer = mpRenderer.get();
    OZGLView& view = *mpWindow->GetView();
    view.SetupRenderer();
    // GL keeps errors until they are asked for. Draining the old ones makes the check at the end
    // speak for the discard alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    view.DiscardDepthAttachment();
    // The string can be null when GL fails to answer, and strstr must not be given that; null
    // counts as not listed.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool listed = extensions != nullptr && strstr(extensions, "GL_EXT_discard_framebuffer") != nullptr;
    EXPECT_EQ(view.CanDiscard(), listed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OZGLViewTest, MouseEventsBecomeTouchesAndClosingIsLeftToTheHost)
{
    OZGLView& view = *mpWindow->GetView();
    SDL_Event event;
    // SDL_Event is a union, so it is zeroed whole before the members of one event type are set.
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 10;
    event.button.y = 20;
    OZArray<OZSDLInputAction> host;
    view.HandleEvent(event, mInput, &mInput.GetTextInputBridge(), true, host);
    EXPECT_TRUE(host.IsEmpty());
    ASSERT_EQ(mInput.GetTouchCount(), 1u);
    const OZInputEvent* touch = mInput.FindTouch(OZSDLInput::kMouseTouchId);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->mX, 10);
    EXPECT_EQ(touch->mY, 20);

    memset(&event, 0, sizeof(event));
    event.type = SDL_QUIT;
    // Quitting must reach the host as an action. The text input bridge may be null here.
    view.HandleEvent(event, mInput, nullptr, true, host);
    ASSERT_EQ(host.Size(), 1u);
    EXPECT_EQ(host[0].mKind, OZSDLInputAction::Quit);
}

} // namespace
