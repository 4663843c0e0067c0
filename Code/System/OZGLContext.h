#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

/// The platform's OpenGL ES 2.0 contexts: a window (hidden for the headless host
/// and the tests, which run on SDL's "offscreen" video driver) with an RGBA 8888
/// colour buffer and a 16-bit depth buffer, its main context, and an optional
/// loading context in the same share group for texture creation on the worker
/// thread. The screen is framebuffer 0.
class OZGLContext {
public:
    struct Options {
        int mWidth = 1136; ///< drawable width in pixels
        int mHeight = 640; ///< drawable height in pixels
        bool mVisible = false;
        /// A window over the whole desktop (the size is then the desktop's).
        bool mFullscreen = false;
        const char* mpTitle = "Zubble";
    };

    /// Opens the window and makes its main context current on the calling thread.
    /// Null, with one log line naming what failed, when the platform refuses.
    static std::unique_ptr<OZGLContext> Create(const Options& options);
    static std::unique_ptr<OZGLContext> Create(int width, int height);
    ~OZGLContext();
    OZGLContext(const OZGLContext&) = delete;
    OZGLContext& operator=(const OZGLContext&) = delete;

    /// Creates the loading context in the main context's share group (textures made
    /// in one are seen by the other). Main thread, with the main context current;
    /// leaves the main context current. True when it exists afterwards.
    bool CreateLoadingContext();
    bool HasLoadingContext() const { return mpLoadingContext != nullptr; }

    /// Make one of the contexts current on the calling thread; false on failure.
    /// A context may be current on one thread at a time.
    bool MakeMainCurrent();
    bool MakeLoadingCurrent();
    /// Leaves the calling thread without a current context.
    void ReleaseCurrent();
    /// For a thread other than the main one, before it ends: no current context
    /// and the platform's per-thread records freed (else each such thread leaks them).
    void ReleaseThread();
    /// Whether that context is the calling thread's current one.
    bool IsMainCurrent() const;
    bool IsLoadingCurrent() const;

    /// Presents the screen's back buffer (the window's). On a driver without a
    /// display (SDL's offscreen driver) a swap neither presents nor waits, so GL
    /// would queue frames without bound on a long run. There the frames go to GL
    /// in groups (GetFramesPerFence), each closed by an EGL fence, and the swap
    /// that closes a group waits for the group two fences back: at most
    /// kQueuedFences groups are being drawn while the next is built. A group of
    /// one frame waits for the frame before it instead (GetQueuedFences). Without
    /// fences every swap waits for its frame. Pixels read back are always those
    /// of every frame drawn before the read.
    void SwapBuffers();
    /// Frames a fence closes on a driver without a display (1 to
    /// kMaxFramesPerFence; others are clamped); kFramesPerFence unless set. A
    /// group of one waits at every swap for the frame before it: no burst of
    /// frames is then drawn together, and each frame waits for the drawing of
    /// one frame only (with two behind, a software GL's waits fall on every
    /// other frame or every third, at twice or three times the length), at a
    /// little more CPU a frame. Takes effect from the next group.
    void SetFramesPerFence(int frames);
    int GetFramesPerFence() const { return mFramesPerFence; }
    static constexpr int kMaxFramesPerFence = 64;
    /// The fences a swap that closes a group leaves unwaited for (the groups GL
    /// may still be drawing): kQueuedFences, or 1 for groups of one frame.
    int GetQueuedFences() const { return mFramesPerFence == 1 ? 1 : kQueuedFences; }
    /// The fences not waited for yet (0 without fences or before the first group).
    int GetPendingFences() const { return mPendingFences; }

    /// Drawable size of the screen, in pixels.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    /// The window, for the host's event handling. Owned by this object.
    SDL_Window* GetWindow() const { return mpWindow; }

    /// The rasterizer threads for Mesa's software GL (llvmpipe) on a machine of
    /// `cpus` CPUs: one CPU fewer, so that the game's main thread, which builds a
    /// frame while the rasterizer draws the one before, is not shared out with
    /// them; 0 keeps llvmpipe's own count (a thread a CPU) below three CPUs.
    /// Create sets it (LP_NUM_THREADS) before the first context unless the user
    /// set it.
    static int RasterizerThreadsFor(int cpus);

    /// Reads width x height RGBA 8888 pixels from (0, 0) of the bound framebuffer
    /// and returns them top row first (GL returns the bottom row first). A context
    /// must be current.
    static std::vector<uint8_t> ReadPixelsTopDown(int width, int height);

private:
    OZGLContext() = default;

    SDL_Window* mpWindow = nullptr;
    void* mpMainContext = nullptr;
    /// The loading context draws on a window of its own, so that each context
    /// can be current on its own thread at the same time.
    SDL_Window* mpLoadingWindow = nullptr;
    void* mpLoadingContext = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mVideoInitialised = false;
    bool mWaitsOnSwap = false;
    /// Finds the EGL fence calls of the display (EGL_KHR_fence_sync); none leaves
    /// mpCreateFence null.
    void FindFrameFences();
    // EGL's display, fence calls and the fences after the last frames, kept
    // untyped so that this header needs no EGL header.
    void* mpDisplay = nullptr;
    void* mpCreateFence = nullptr;
    void* mpWaitFence = nullptr;
    void* mpDestroyFence = nullptr;
    /// Frames handed to GL as one piece of work between two fences: GL's software
    /// rasterizer starts and ends each piece on all of its threads together, and
    /// without a display nothing asks for a frame on its own. Eight frames a
    /// group cost the sprite benchmark a tenth less CPU a frame than four; GL
    /// then holds up to 16 frames' work (about 400 MB at 20,000 sprites a frame).
    static constexpr int kFramesPerFence = 8;
    /// Groups of frames that may be drawing while the next one is built.
    static constexpr int kQueuedFences = 2;
    /// The fences not waited for yet, oldest first from mOldestFence: room for
    /// the one a swap makes before it waits.
    void* mpFrameFences[kQueuedFences + 1] = {};
    int mOldestFence = 0;
    int mPendingFences = 0;
    /// Swaps since the last fence.
    int mFramesSinceFence = 0;
    int mFramesPerFence = kFramesPerFence;
};

/// The process-wide GL context, set by the host (and by tests); null when none.
extern OZGLContext* gpGLContext;
