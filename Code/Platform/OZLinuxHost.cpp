/*
 * Runs the game on the desktop, in a window or headless, and turns the outcome into an exit
 * status. InitPlatform fills the settings, starts SDL's video and publishes the backends, among
 * them the factory that later sets mpWindow, so it has to come before the window is made. Run then
 * repeats one cycle: events, clock, draw or update, swap and pace. Failures on the way set mFatal,
 * which makes the status 1.
 */
#include "Code/Platform/OZLinuxHost.h"

#include "Code/App/OZGLViewController.h"
#include "Code/App/OZGame.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZAnalyticsClient.h"
#include "Code/Platform/OZDesktopURLOpener.h"
#include "Code/System/OZGLContext.h"
#include "Code/Platform/OZGLView.h"
#include "Code/Platform/OZLinuxPlatform.h"
#include "Code/System/OZLocalCloudStorage.h"
#include "Code/System/OZLocalGameService.h"
#include "Code/Platform/OZSDLClipboard.h"
#include "Code/Platform/OZWindowHost.h"
#include "Code/Render/OZRenderer.h"

#include <SDL2/SDL.h>
#include <lodepng.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

// A steady clock, so that a change of the system's time cannot upset the pacing of frames.
double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The start drops to a whole second and the step becomes a whole multiple of kResolution, at least
// one: a step of 2.4 times kResolution becomes 2, and one of 0.3 is raised to 1 rather than
// rounded to a clock that stands still.
OZLinuxHost::FixedStepClock::FixedStepClock(double start, double step)
    : mStart(std::floor(start)), mStep(std::max(1.0, std::round(step / kResolution)) * kResolution)
{
}

OZLinuxHost::OZLinuxHost(Options options) : mOptions(std::move(options))
{
    // A headless run needs an end of its own, since nobody is there to close a window: a count of
    // 0 or less becomes the default.
    if (mOptions.mHeadless) {
        mOptions.mFixedStep = true;
        if (mOptions.mFrames <= 0) {
            mOptions.mFrames = kDefaultHeadlessFrames;
        }
    }
}

OZLinuxHost::~OZLinuxHost()
{
    // The game goes first, while the backends and SDL's video are still there for it. The global
    // is cleared only if it still points at this host's backends, and the video subsystem is given
    // back only if InitPlatform started it.
    DestroyGame();
    if (gpPlatformBackends == &mBackends) {
        gpPlatformBackends = nullptr;
    }
    if (mVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

OZGame* OZLinuxHost::CreateGame()
{
    return mOptions.mCreateGame ? mOptions.mCreateGame() : OZAppDelegate::CreateGame();
}

bool OZLinuxHost::InitPlatform()
{
    // Laid out like the argv of main, with the program's name first. The pointers borrow the
    // strings of mPlatformArgs, which must not change before FillSettings returns.
    std::vector<const char*> argv;
    argv.push_back("zubble");
    for (const std::string& arg : mOptions.mPlatformArgs) {
        argv.push_back(arg.c_str());
    }
    OZString saveFault;
    const bool foldersMade =
        OZLinuxPlatform::FillSettings(gPlatformSettings, static_cast<int>(argv.size()), argv.data(), &saveFault);
    const OZString dataFault = OZLinuxPlatform::DataFolderFault(gPlatformSettings.mDataFolder);
    if (!dataFault.empty()) {
        return RefuseStart(dataFault + ": there is nothing to load, so the game does not start");
    }
    if (!foldersMade) {
        // In a window too: a game that plays on without saves loses what the player earns.
        return RefuseStart(saveFault + ": saves cannot be written, so the game does not start");
    }
    if (!gPlatformSettings.mAnalyticsFile.empty() && gPlatformSettings.mAnalyticsKey.empty()) {
        OZLogWarning("Analytics: nothing is written to %s while OZ_ANALYTICS_KEY is not set",
                     gPlatformSettings.mAnalyticsFile.c_str());
    }

    // The video subsystem is started here so that the desktop's size is known
    // before the window exists; the window's context keeps its own reference.
    if (mOptions.mHeadless) {
        // The hint has to be set before the subsystem starts, because SDL picks its driver then.
        // The override priority lets it win over the SDL_VIDEODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        OZLogError("Cannot start SDL's video: %s", SDL_GetError());
        mFatal = true;
        return false;
    }
    mVideoStarted = true;
    if (mOptions.mFullscreen && !mOptions.mHeadless) {
        SDL_DisplayMode mode;
        // The desktop's size replaces the one in the settings, and the window options below are
        // filled from it. If SDL cannot tell the size, the settings stay as they are.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            gPlatformSettings.SetScreen(static_cast<float>(mode.w), static_cast<float>(mode.h), 1.0f, true);
        }
    }

    // The backends of the desktop.
    mpCloudStorage = std::make_unique<OZLocalCloudStorage>(OZLocalCloudStorage::DefaultContainer(),
                                                           gPlatformSettings.mCloudSignedIn);
    mpGameService = std::make_unique<OZLocalGameService>(gPlatformSettings.mDocumentsFolder);
    mpAnalyticsClient.reset(OZAnalyticsClient::CreateForSettings(gPlatformSettings));
    if (!mOptions.mHeadless) {
        // A headless run opens nothing on the desktop: URLs are logged instead.
        mpOpener = std::make_unique<OZDesktopURLOpener>();
        mpClipboard = std::make_unique<OZSDLClipboard>();
    }
    // mBackends holds plain pointers and the unique_ptr members keep the ownership. In a headless
    // run the opener and the clipboard were not made, so their pointers are null.
    mBackends.mpCloudStorage = mpCloudStorage.get();
    mBackends.mpGameService = mpGameService.get();
    mBackends.mpAnalyticsClient = mpAnalyticsClient.get();
    mBackends.mpURLOpener = mpOpener.get();
    mBackends.mpClipboard = mpClipboard.get();
    // A time source given in the options wins over the fixed clock. mpFixedClock then stays null,
    // and Run has nothing to advance.
    if (mOptions.mTimeSource) {
        mBackends.mTimeSource = mOptions.mTimeSource;
    } else if (mOptions.mFixedStep) {
        mpFixedClock = std::make_unique<FixedStepClock>(OZFrameClock::GetSystemTime(), mOptions.mFrameStep);
        FixedStepClock* clock = mpFixedClock.get();
        mBackends.mTimeSource = [clock] { return clock->Now(); };
    }
    OZWindowHost::Options window;
    window.mWidth = static_cast<int>(gPlatformSettings.mScreenWidth);
    window.mHeight = static_cast<int>(gPlatformSettings.mScreenHeight);
    window.mVisible = !mOptions.mHeadless;
    window.mFullscreen = mOptions.mFullscreen && !mOptions.mHeadless;
    window.mVsync = !mOptions.mHeadless;
    // `window` is captured by value because the factory runs after this function's locals are
    // gone. The caller owns the host it gets; mpWindow only borrows it, which is why Run clears it
    // after DestroyGame.
    mBackends.mMakeWindowHost = [this, window](OZInputMgr& inputMgr) -> std::unique_ptr<OZIWindowHost> {
        auto host = std::make_unique<OZWindowHost>(inputMgr, window);
        mpWindow = host.get();
        return host;
    };
    gpPlatformBackends = &mBackends;
    return true;
}

// The result is false in each case, so that InitPlatform can log, show and return a refusal in one
// statement.
bool OZLinuxHost::RefuseStart(const OZString& line)
{
    OZLogError("%s", line.c_str());
    if (!mOptions.mHeadless) {
        if (mOptions.mShowRefusal) {
            mOptions.mShowRefusal(line);
        } else {
            // Before any window: the player sees why nothing opens. Without a
            // message box on the desktop the log line is all there is.
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zubble", line.c_str(), nullptr);
        }
    }
    mFatal = true;
    return false;
}

int OZLinuxHost::Run()
{
    if (!DidFinishLaunching() || GetGame() == nullptr) {
        return 1;
    }
    // Without a context the run does not return here: mFatal skips the loop, and the teardown and
    // the report below still take place.
    if (mpWindow == nullptr || !mpWindow->HasGLContext() || gpRenderer == nullptr) {
        OZLogError("No OpenGL ES 2.0 context: nothing can be drawn");
        mFatal = true;
    }
    if (!mFatal && mOptions.mHeadless && mpWindow->GetContext() != nullptr) {
        // A game frame waits at its swap for the frame before it: the frames
        // go on at an even pace rather than in bursts of a whole group.
        mpWindow->GetContext()->SetFramesPerFence(kHeadlessFramesPerFence);
    }
    if (!mFatal) {
        DidBecomeActive();
        mNextFrameTime = MonotonicSeconds();
        while (PumpEvents()) {
            // Frame 1 sees the clock's start time, and the first Advance comes before frame 2.
            // Frame 3 is thus drawn after two of them.
            if (mpFixedClock != nullptr && mFramesDrawn > 0) {
                mpFixedClock->Advance();
            }
            // With fixed steps the real speed of the loading thread should not decide how many
            // frames pass before the game is loaded.
            if (mOptions.mFixedStep && IsLoading()) {
                WaitForLoadingThread();
            }
            if (mOptions.mBeforeFrame) {
                mOptions.mBeforeFrame();
            }
            // The hook gets the number of the coming frame, counted from 1. A frame it declines
            // still updates the game and counts in mFramesDrawn, but is neither drawn nor swapped.
            const bool draw = !mOptions.mDrawFrame || mOptions.mDrawFrame(mFramesDrawn + 1);
            if (draw) {
                mpWindow->GetViewController().DrawInRect();
            } else {
                HandleUpdate();
            }
            ++mFramesDrawn;
            if (mOptions.mAfterFrame) {
                mOptions.mAfterFrame(mFramesDrawn);
            }
            // Set once, after the first frame that finds loading over. A value still negative
            // after the loop means that loading did not end.
            if (mLoadedFrame < 0 && !IsLoading()) {
                mLoadedFrame = mFramesDrawn;
                OZLogInfo("Loaded (load state %d) in frame %ld", GetGame()->GetLoadState(), mLoadedFrame);
            }
            // The check stands before the swap because the back buffer's content is undefined
            // after one, and the screenshot reads it. With mFrames at 300, frame 300 is drawn and
            // saved but not swapped.
            if (mOptions.mFrames > 0 && mFramesDrawn >= mOptions.mFrames) {
                if (!mOptions.mScreenshotPath.empty() && !WriteScreenshot()) {
                    mFatal = true;
                }
                break;
            }
            if (draw) {
                mpWindow->SwapBuffers();
            }
            Pace();
        }
        WillTerminate();
    }
    const bool loaded = mLoadedFrame >= 0;
    DestroyGame();
    mpWindow = nullptr;

    // Only a headless run counts this as a failure; a player may close the window while the game
    // still loads.
    if (mOptions.mHeadless && !loaded && !mFatal) {
        OZLogError("Loading did not finish within the %ld frames of the run", mFramesDrawn);
        mFatal = true;
    }
    if (mOptions.mReportSaves) {
        printf("Drew %ld frames%s. Saves are in %s\n", mFramesDrawn,
               mOptions.mScreenshotPath.empty() || mFatal
                   ? ""
                   : (OZString("; the last one is in ") + mOptions.mScreenshotPath).c_str(),
               gPlatformSettings.mDocumentsFolder.c_str());
        fflush(stdout);
    }
    // Errors counted during the run make the status 1 too, even when every frame was drawn.
    const bool failed = mFatal || GetErrorCount() > 0;
    return failed ? 1 : 0;
}

void OZLinuxHost::WaitForLoadingThread()
{
    const OZGame* game = GetGame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls once a millisecond until loading succeeds, fails or a minute has passed. The caller is
    // not told which and goes on to its frame in each case.
    while (game != nullptr && game->GetLoadState() != OZGame::Loaded && !game->HasLoadingFailed()) {
        if (std::chrono::steady_clock::now() > deadline) {
            OZLogError("The loading thread has not finished after a minute");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool OZLinuxHost::PumpEvents()
{
    OZInputMgr* input = gpInputMgr;
    OZGLView* view = mpWindow != nullptr ? mpWindow->GetView() : nullptr;
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // The queue is still emptied when nothing can take the events.
        if (input == nullptr || view == nullptr) {
            continue;
        }
        OZArray<OZSDLInputAction> lifeCycle;
        RunGuarded("input",
                   [&] { view->HandleEvent(event, *input, &input->GetTextInputBridge(), mActive, lifeCycle); });
        // Handled after each event rather than after the whole queue, so the next event is already
        // translated with the new mActive.
        for (const OZSDLInputAction& action : lifeCycle) {
            switch (action.mKind) {
            case OZSDLInputAction::ResignActive:
                mActive = false;
                WillResignActive();
                break;
            case OZSDLInputAction::BecomeActive:
                mActive = true;
                DidBecomeActive();
                break;
            case OZSDLInputAction::Quit:
                // The rest of the queue is still handled; Run then leaves its loop without another
                // frame.
                keepRunning = false;
                break;
            default:
                break;
            }
        }
    }
    return keepRunning;
}

void OZLinuxHost::Pace()
{
    if (mOptions.mHeadless) {
        return;
    }
    // A deadline per frame: with vsync the swap has already waited and no sleep
    // follows; without it the host sleeps to the next sixtieth of a second.
    const double period = 1.0 / kFrameRate;
    // Counting from the last deadline instead of from now makes up small delays: at 60 frames a
    // second the period is about 16.7 ms, so a frame that ends 5 ms late leaves about 11.7 ms for
    // the next.
    mNextFrameTime += period;
    const double now = MonotonicSeconds();
    if (mNextFrameTime > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(mNextFrameTime - now));
    } else if (now - mNextFrameTime > period) {
        // Far behind (a stall): start counting again from now.
        mNextFrameTime = now;
    }
}

bool OZLinuxHost::WriteScreenshot()
{
    OZGLContext* context = mpWindow != nullptr ? mpWindow->GetContext() : nullptr;
    if (context == nullptr || gpRenderer == nullptr) {
        return false;
    }
    // Pixels are read from the bound framebuffer, and the frame may have left another one bound.
    gpRenderer->BindFramebuffer(gpRenderer->mScreenFramebuffer);
    const int width = context->GetWidth();
    const int height = context->GetHeight();
    std::vector<unsigned char> rgba = OZGLContext::ReadPixelsTopDown(width, height);
    // The window shows the colours alone: the framebuffer's alpha is what the
    // blends left (the shadow overlay takes it to 0), not a transparency.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return WritePNG(mOptions.mScreenshotPath, rgba, width, height);
}

bool OZLinuxHost::WritePNG(const OZString& path, const std::vector<unsigned char>& rgba, int width, int height)
{
    // The encoder trusts the sizes it is given and would read past a shorter buffer. An image of
    // 1136 by 640 needs 2908160 bytes; widening before the multiplication keeps large sizes from
    // overflowing an int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        OZLogError("Screenshot %s: no pixels to write", path.c_str());
        return false;
    }
    unsigned char* png = nullptr;
    size_t size = 0;
    const unsigned error =
        lodepng_encode32(&png, &size, rgba.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (error != 0) {
        OZLogError("Screenshot %s: %s", path.c_str(), lodepng_error_text(error));
        // lodepng allocates its output with malloc by default, so it is released with free, which
        // also accepts null.
        free(png);
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    bool written = file != nullptr && fwrite(png, 1, size, file) == size;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // The file is closed even when fwrite fell short.
    if (file != nullptr && fclose(file) != 0) {
        written = false;
    }
    free(png);
    if (!written) {
        OZLogError("Screenshot %s: the file could not be written", path.c_str());
    }
    return written;
}
