#pragma once

#include "Code/App/OZAppDelegate.h"
#include "Code/App/OZPlatformBackends.h"
#include "Code/Core/OZString.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OZAnalyticsClient;
class OZCloudStorage;
class OZGameService;
class OZIClipboard;
class OZIURLOpener;
class OZWindowHost;

/// The desktop host: the application delegate of the phone and its GL view
/// controller's frame driver in one. It gathers the platform settings, picks
/// the platform backends (the local cloud folder, the local game service, the
/// analytics client the settings ask for, xdg-open and the desktop clipboard in
/// a window), makes the game and runs its frames: SDL's events become touches,
/// keys and the life cycle, each frame runs the update and the draw, and a
/// window is paced to 60 frames a second (vsync may be refused).
///
/// A run refuses to start, with one log line (and, in a window, the same line in
/// a message box) and status 1, when there is nothing to load (the data folder is
/// missing, a file or empty) or when saves cannot be written (the documents or
/// caches folder cannot be made): no one plays for progress that is lost. With
/// --analytics-file but no OZ_ANALYTICS_KEY it says once that nothing is written.
///
/// Headless (SDL's offscreen driver, no window shown): the frame clock takes
/// fixed steps, the loading poll waits for the loading thread (so a run repeats
/// frame for frame), and the run draws a given number of frames as fast as it can,
/// optionally writes the last one to a PNG, and fails (status 1) on an error: a
/// documents or caches folder that cannot be made, no GL context, an exception
/// that reached the frame, a loading thread that failed or did not finish, a
/// screenshot that could not be written. Main thread.
class OZLinuxHost : public OZAppDelegate {
public:
    /// A clock of fixed steps: a Unix time plus the steps taken. A Unix time of
    /// today is held in a double to 2^-22 s, so the start is taken to a whole
    /// second and the step to a whole number of 2^-22 s: every step the frame
    /// clock measures is then exactly the same (1/60 s is 69905 x 2^-22 s, 1
    /// part in a million short), in every run.
    class FixedStepClock {
    public:
        static constexpr double kResolution = 1.0 / 4194304.0;
        FixedStepClock(double start, double step);
        double Now() const { return mStart + static_cast<double>(mSteps) * mStep; }
        void Advance() { ++mSteps; }
        double GetStep() const { return mStep; }

    private:
        double mStart;
        double mStep;
        long mSteps = 0;
    };

    struct Options {
        /// SDL's offscreen driver and a window never shown.
        bool mHeadless = false;
        bool mFullscreen = false;
        /// Frames to draw before the run ends; 0: until the window is closed
        /// (a headless run then draws kDefaultHeadlessFrames).
        long mFrames = 0;
        /// Where the last frame goes as a PNG; empty: nowhere.
        OZString mScreenshotPath;
        /// Fixed frame steps of mFrameStep seconds, so that a run repeats
        /// (always when headless).
        bool mFixedStep = false;
        double mFrameStep = 1.0 / 60.0;
        /// Replaces the clock the frame clock reads (tests); the host then does
        /// not advance any clock of its own.
        std::function<double()> mTimeSource;
        /// Called before each frame's update (tests step their clock here), and
        /// after each frame's draw with the number of frames drawn.
        std::function<void()> mBeforeFrame;
        std::function<void(long framesDrawn)> mAfterFrame;
        /// Whether frame `frame` (counted from 1) is drawn; a frame that is not
        /// runs its update only (no draw, no swap). Empty: every frame is
        /// drawn. Scripted runs draw only the frames they read.
        std::function<bool(long frame)> mDrawFrame;
        /// The game to run; empty: the engine's OZGame.
        std::function<OZGame*()> mCreateGame;
        /// The platform arguments ("--data DIR", "--size WxH", "--tier N", ...).
        std::vector<std::string> mPlatformArgs;
        /// Whether to print where saves went when the run ends.
        bool mReportSaves = true;
        /// Shows the line that refuses the start in a window, before anything
        /// else is on screen; empty: SDL's simple message box. Not called headless.
        std::function<void(const OZString& line)> mShowRefusal;
    };
    static constexpr long kDefaultHeadlessFrames = 300;
    /// Frames a fence closes in a headless run (OZGLContext::SetFramesPerFence).
    static constexpr int kHeadlessFramesPerFence = 1;
    static constexpr double kFrameRate = 60.0;

    explicit OZLinuxHost(Options options);
    ~OZLinuxHost() override;

    /// Runs the game until the window closes or the frames are drawn; returns
    /// the exit status (0, or 1 on an error).
    int Run();

    /// The settings from the platform arguments; false (the start refused) for a
    /// data folder with nothing to load or saves that cannot be written.
    bool InitPlatform() override;
    OZGame* CreateGame() override;

    /// Writes width x height RGBA pixels (top row first) as a PNG; false (logged)
    /// when it cannot be written.
    static bool WritePNG(const OZString& path, const std::vector<unsigned char>& rgba, int width, int height);

    long GetFramesDrawn() const { return mFramesDrawn; }
    /// The frame in which loading finished, -1 when it did not.
    long GetLoadedFrame() const { return mLoadedFrame; }
    /// The window of the run; null outside Run.
    OZWindowHost* GetWindow() const { return mpWindow; }

private:
    /// False when the window asked to close.
    bool PumpEvents();
    /// With fixed steps the frames do not race the loading thread: each frame of
    /// the loading poll first waits for the thread to finish (a minute at most),
    /// so loading ends in the same frame in every run.
    void WaitForLoadingThread();
    bool WriteScreenshot();
    /// Logs the line, shows it in a window, and marks the run failed; false.
    bool RefuseStart(const OZString& line);
    void Pace();

    Options mOptions;
    OZPlatformBackends mBackends;
    std::unique_ptr<OZCloudStorage> mpCloudStorage;
    std::unique_ptr<OZGameService> mpGameService;
    std::unique_ptr<OZAnalyticsClient> mpAnalyticsClient;
    std::unique_ptr<OZIURLOpener> mpOpener;
    std::unique_ptr<OZIClipboard> mpClipboard;
    std::unique_ptr<FixedStepClock> mpFixedClock;
    OZWindowHost* mpWindow = nullptr;
    bool mVideoStarted = false;
    bool mActive = true;
    bool mFatal = false;
    long mFramesDrawn = 0;
    long mLoadedFrame = -1;
    double mNextFrameTime = 0.0;
};
