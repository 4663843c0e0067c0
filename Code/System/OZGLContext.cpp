/*
 * Opens an SDL window with an OpenGL ES 2.0 context and, on request, a second context that shares
 * its textures for use on another thread. Create does its steps in a fixed order and stores each
 * result in the object at once, so the destructor can undo a half-finished start as well as a full
 * one. On the offscreen driver, SwapBuffers also limits how far GL may fall behind, using a small
 * ring of EGL fences, or glFinish where there are none. The fence functions are looked up once,
 * while the main context is current.
 */
#include "Code/System/OZGLContext.h"

#include "Code/Core/OZLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

OZGLContext* gpGLContext = nullptr;

namespace {

/// The attributes of every context we make: OpenGL ES 2.0, RGBA 8888, 16-bit depth.
void SetContextAttributes(bool shareWithCurrent)
{
    // SDL keeps these attributes for the whole process and reads them when a window or context is
    // made, so each use starts again from the defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWithCurrent ? 1 : 0);
}

/// The CPUs this process may run on.
int AvailableCPUs()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can hold fewer CPUs than the machine has, for example under taskset; the
    // count of online CPUs is only the fallback.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

/// Mesa's software rasterizer reads its thread count when its screen is made,
/// at the first context; a count the user gave stays.
void ChooseRasterizerThreads()
{
    if (getenv("LP_NUM_THREADS") != nullptr) {
        return;
    }
    const int threads = OZGLContext::RasterizerThreadsFor(AvailableCPUs());
    if (threads > 0) {
        // The last argument, 0, tells setenv not to overwrite a value that is already there.
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    }
}

} // namespace

int OZGLContext::RasterizerThreadsFor(int cpus)
{
    // 8 CPUs give 7 threads and 3 give 2; 2 or fewer give 0, and then the variable is not set at
    // all.
    return cpus >= 3 ? cpus - 1 : 0;
}

std::unique_ptr<OZGLContext> OZGLContext::Create(int width, int height)
{
    Options options;
    options.mWidth = width;
    options.mHeight = height;
    return Create(options);
}

std::unique_ptr<OZGLContext> OZGLContext::Create(const Options& options)
{
    if (options.mWidth <= 0 || options.mHeight <= 0) {
        OZLogError("GL context: invalid screen size %dx%d", options.mWidth, options.mHeight);
        return nullptr;
    }
    // From here on each early return destroys this object, and its destructor releases just what
    // has been stored so far.
    std::unique_ptr<OZGLContext> context(new OZGLContext);
    ChooseRasterizerThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        OZLogError("GL context: cannot start the video subsystem: %s", SDL_GetError());
        return nullptr;
    }
    // Recorded only after success, so that the destructor's SDL_QuitSubSystem matches a start that
    // took place.
    context->mVideoInitialised = true;

    // Has to come before SDL_CreateWindow, because the window's pixel format is chosen from these
    // attributes.
    SetContextAttributes(false);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.mVisible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (options.mFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    context->mpWindow = SDL_CreateWindow(options.mpTitle ? options.mpTitle : "", SDL_WINDOWPOS_UNDEFINED,
                                         SDL_WINDOWPOS_UNDEFINED, options.mWidth, options.mHeight, flags);
    if (context->mpWindow == nullptr) {
        OZLogError("GL context: cannot open a %dx%d window: %s", options.mWidth, options.mHeight, SDL_GetError());
        return nullptr;
    }
    context->mpMainContext = SDL_GL_CreateContext(context->mpWindow);
    if (context->mpMainContext == nullptr) {
        OZLogError("GL context: cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(context->mpWindow, context->mpMainContext) != 0) {
        OZLogError("GL context: cannot make the context current: %s", SDL_GetError());
        return nullptr;
    }
    // The size is asked for and not copied from the options: a fullscreen window takes the
    // desktop's size, whatever was requested.
    SDL_GL_GetDrawableSize(context->mpWindow, &context->mWidth, &context->mHeight);
    const char* driver = SDL_GetCurrentVideoDriver();
    context->mWaitsOnSwap = driver != nullptr && strcmp(driver, "offscreen") == 0;
    // The lookup asks EGL for the current display, so it can only run once the context is current.
    if (context->mWaitsOnSwap) {
        context->FindFrameFences();
    }
    return context;
}

OZGLContext::~OZGLContext()
{
    // Clears the global only if it points here, so destroying one context does not unset another.
    if (gpGLContext == this) {
        gpGLContext = nullptr;
    }
    // Fences go before the contexts and the video subsystem, while the display they were made on
    // is still in use. Unused slots of the ring are null.
    for (void*& fence : mpFrameFences) {
        if (fence != nullptr && mpDestroyFence != nullptr) {
            auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(mpDestroyFence);
            destroy(static_cast<EGLDisplay>(mpDisplay), static_cast<EGLSyncKHR>(fence));
            fence = nullptr;
        }
    }
    if (mpLoadingContext != nullptr) {
        // A context is released from this thread before it is deleted, and deleted before the
        // window it was made for.
        if (SDL_GL_GetCurrentContext() == mpLoadingContext) {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        SDL_GL_DeleteContext(mpLoadingContext);
    }
    if (mpLoadingWindow != nullptr) {
        SDL_DestroyWindow(mpLoadingWindow);
    }
    if (mpMainContext != nullptr) {
        if (SDL_GL_GetCurrentContext() == mpMainContext) {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        SDL_GL_DeleteContext(mpMainContext);
    }
    if (mpWindow != nullptr) {
        SDL_DestroyWindow(mpWindow);
    }
    if (mVideoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool OZGLContext::CreateLoadingContext()
{
    if (mpLoadingContext != nullptr) {
        return true;
    }
    // Sharing is with whatever context is current, so the main one has to be current when the new
    // one is made.
    if (!MakeMainCurrent()) {
        return false;
    }
    // The new context shares with the one current now; SDL makes it current on its window.
    SetContextAttributes(true);
    mpLoadingWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (mpLoadingWindow != nullptr) {
        mpLoadingContext = SDL_GL_CreateContext(mpLoadingWindow);
    }
    // Sharing is switched off again, since the setting would otherwise hold for any context made
    // later in the process.
    SetContextAttributes(false);
    if (mpLoadingContext == nullptr) {
        OZLogError("GL context: cannot create the loading context: %s", SDL_GetError());
        // Window and context exist together or not at all, so a later call can start afresh.
        if (mpLoadingWindow != nullptr) {
            SDL_DestroyWindow(mpLoadingWindow);
            mpLoadingWindow = nullptr;
        }
    }
    // SDL_GL_CreateContext has left the new context current, and callers expect the main one back.
    MakeMainCurrent();
    return mpLoadingContext != nullptr;
}

bool OZGLContext::MakeMainCurrent()
{
    if (SDL_GL_MakeCurrent(mpWindow, mpMainContext) != 0) {
        OZLogError("GL context: cannot make the main context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool OZGLContext::MakeLoadingCurrent()
{
    if (mpLoadingContext == nullptr) {
        return false;
    }
    if (SDL_GL_MakeCurrent(mpLoadingWindow, mpLoadingContext) != 0) {
        OZLogError("GL context: cannot make the loading context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void OZGLContext::ReleaseCurrent()
{
    SDL_GL_MakeCurrent(nullptr, nullptr);
}

void OZGLContext::ReleaseThread()
{
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_TLSCleanup();
}

bool OZGLContext::IsMainCurrent() const
{
    return mpMainContext != nullptr && SDL_GL_GetCurrentContext() == mpMainContext;
}

bool OZGLContext::IsLoadingCurrent() const
{
    return mpLoadingContext != nullptr && SDL_GL_GetCurrentContext() == mpLoadingContext;
}

void OZGLContext::SwapBuffers()
{
    SDL_GL_SwapWindow(mpWindow);
    // With a real display the swap itself is left to pace the frames.
    if (!mWaitsOnSwap) {
        return;
    }
    // Without fences the queue is kept short by waiting here until GL has finished the frame.
    if (mpCreateFence == nullptr) {
        glFinish();
        return;
    }
    // The group's last frame: a fence after it, then the waits for the groups
    // before the last GetQueuedFences, so that the next frames are built while
    // the last ones are drawn and the queue never grows beyond them.
    if (++mFramesSinceFence < mFramesPerFence) {
        return;
    }
    // With 8 frames a group, seven swaps return above and the eighth gets here. The test is "fewer
    // than", so lowering the group size below the frames already counted closes the group at the
    // next swap.
    mFramesSinceFence = 0;
    EGLDisplay display = static_cast<EGLDisplay>(mpDisplay);
    auto create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(mpCreateFence);
    auto wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(mpWaitFence);
    auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(mpDestroyFence);
    EGLSyncKHR fence = create(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (fence == EGL_NO_SYNC_KHR) {
        OZLogError("GL context: no fence after a frame (EGL error 0x%x); swaps wait for each frame",
                   static_cast<unsigned>(eglGetError()));
        // A null here sends later swaps down the glFinish path for good. The destroy call is kept,
        // so the destructor can still free the fences in the ring.
        mpCreateFence = nullptr;
        glFinish();
        return;
    }
    // Submitted now, so that the group is drawn while the next one is built.
    glFlush();
    // One slot more than may stay queued, because the new fence is stored before the oldest is
    // waited for.
    constexpr int kRing = kQueuedFences + 1;
    // With 3 slots, the oldest at 1 and 2 pending, the new fence goes to (1 + 2) % 3 = 0. Pending
    // becomes 3, the loop waits for slot 1, and the oldest moves on to 2.
    mpFrameFences[(mOldestFence + mPendingFences) % kRing] = fence;
    ++mPendingFences;
    // This is a loop because the limit can drop from 2 to 1 when the group size is set to one;
    // that swap then waits for two fences.
    while (mPendingFences > GetQueuedFences()) {
        void*& oldest = mpFrameFences[mOldestFence];
        // The flush bit makes sure the fence has been submitted, as waiting without a time limit
        // on one that was not might never end.
        wait(display, static_cast<EGLSyncKHR>(oldest), EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        destroy(display, static_cast<EGLSyncKHR>(oldest));
        oldest = nullptr;
        mOldestFence = (mOldestFence + 1) % kRing;
        --mPendingFences;
    }
}

void OZGLContext::SetFramesPerFence(int frames)
{
    // A request of 0 gives 1 and one of 100 gives 64, so a group always has at least one frame.
    mFramesPerFence = frames < 1 ? 1 : (frames > kMaxFramesPerFence ? kMaxFramesPerFence : frames);
}

void OZGLContext::FindFrameFences()
{
    EGLDisplay display = eglGetCurrentDisplay();
    const char* extensions = display != EGL_NO_DISPLAY ? eglQueryString(display, EGL_EXTENSIONS) : nullptr;
    if (extensions == nullptr || strstr(extensions, "EGL_KHR_fence_sync") == nullptr) {
        return;
    }
    mpDisplay = display;
    mpWaitFence = reinterpret_cast<void*>(eglGetProcAddress("eglClientWaitSyncKHR"));
    mpDestroyFence = reinterpret_cast<void*>(eglGetProcAddress("eglDestroySyncKHR"));
    // The create call is looked up last and only when the other two exist. SwapBuffers tests that
    // pointer alone, so it must never be set without them.
    if (mpWaitFence != nullptr && mpDestroyFence != nullptr) {
        mpCreateFence = reinterpret_cast<void*>(eglGetProcAddress("eglCreateSyncKHR"));
    }
}

std::vector<uint8_t> OZGLContext::ReadPixelsTopDown(int width, int height)
{
    // An empty size returns here, as a negative one would turn into a huge buffer size below.
    if (width <= 0 || height <= 0) {
        return {};
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
    GLint oldAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    // GL may pad each row to the pack alignment. At an alignment of 8, a row of 3 pixels would
    // take 16 bytes and not 12, and the read would no longer match the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // The alignment is state of the context, so the value found is put back for other code that
    // reads pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);

    std::vector<uint8_t> topDown(bottomUp.size());
    // For a height of 480, row 0 of the result is copied from row 479 of what GL returned, and row
    // 479 from row 0.
    for (int row = 0; row < height; ++row) {
        memcpy(&topDown[static_cast<size_t>(row) * rowBytes],
               &bottomUp[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
    }
    return topDown;
}
