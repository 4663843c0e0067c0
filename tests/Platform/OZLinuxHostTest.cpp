/*
 * Runs the whole Linux host, mostly headless, and judges it by its exit status, its log, its
 * screenshot and the hooks it calls around each frame. A small game with a two-colour pattern
 * makes the picture predictable and records its time steps. The fixture gives each test a private
 * data folder and a set of headless options to vary; tests look into the game from the hooks,
 * while the run lasts. The last part runs this same program in child processes, once headless and
 * once in a window on a virtual display, and compares the two pictures.
 */
#include "Code/Platform/OZLinuxHost.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZVector2.h"
#include "Code/System/OZAudioDevice.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Scene/OZSoundMgr.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Packed in the same order as Png::Pixel returns, so a pixel can be compared with these directly.
// The top byte is the alpha, 0xff for opaque.
constexpr unsigned kRed = 0xff0000ffu; // RGBA bytes, red lowest
constexpr unsigned kBlue = 0xffff0000u;

/// How many times the pattern was drawn.
int gPatternDraws = 0;
/// The alpha the pattern's bottom half is cleared with.
unsigned gPatternBottomAlpha = 0xffu;

/// Draws the top half of the screen red and the bottom half blue.
class PatternMode : public OZGameMode {
public:
    void Draw() override
    {
        ++gPatternDraws;
        OZRenderStateMgr& states = *gpRenderer->mpStates;
        // The mask keeps the three colour bytes and the chosen alpha fills the top one: an alpha
        // of 0 gives 0x00ff0000, blue with no opacity.
        states.SetClearColor((kBlue & 0x00ffffffu) | gPatternBottomAlpha << 24);
        // The full clear has to come first. The red one is limited by the scissor to the top half,
        // 24 of 48 rows at the size used here, and lies over the blue.
        gpRenderer->Clear(OZRenderer::ClearColorDepth);
        gpRenderer->SetScissorTest(true);
        gpRenderer->SetScissor(OZVector2(0.0f, 0.0f),
                               OZVector2(gPlatformSettings.mScreenWidth, gPlatformSettings.mScreenHeight / 2.0f));
        states.SetClearColor(kRed);
        gpRenderer->Clear(OZRenderer::ClearColorBuffer);
        // Clears obey the scissor too, so leaving it on would confine the next frame's blue clear
        // to the top half.
        gpRenderer->SetScissorTest(false);
    }
};

/// A game with the pattern mode as its first mode; records its frame steps.
class PatternGame : public OZGame {
public:
    void Update() override
    {
        OZGame::Update();
        // Recorded before the throw below, so even a failing frame leaves its step behind.
        mSteps.push_back(gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled));
        if (mThrow) {
            throw std::runtime_error("a frame went wrong");
        }
    }
    void OnLoadComplete() override
    {
        OZGame::OnLoadComplete();
        // Selects the mode that CreateGameModes added under the number 0.
        SetGameMode(0);
    }
    std::vector<float> mSteps;
    bool mThrow = false;

protected:
    void CreateGameModes() override { GetModeMgr()->AddMode(new PatternMode(), 0); }
    /// No splash: loading ends in the frame in which the thread does.
    OZIScreen* CreateSplashScreen(const OZColor&) override { return nullptr; }
};

/// Decodes a PNG; the RGBA pixel at (x, y from the top).
struct Png {
    // A failed decode is kept in mError and not thrown. Tests assert that it is 0 before they ask
    // for a pixel, since the pixel array has nothing to index otherwise.
    explicit Png(const std::string& path) { mError = lodepng::decode(mPixels, mWidth, mHeight, path); }
    unsigned Pixel(unsigned x, unsigned y) const
    {
        // Four bytes per pixel, rows from the top. At a width of 64, pixel (5, 2) starts at byte
        // (2 * 64 + 5) * 4 = 532.
        const unsigned char* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        // The alpha is made unsigned before the shift because 255 << 24 does not fit in an int.
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24;
    }
    std::vector<unsigned char> mPixels;
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    unsigned mError = 0;
};

/// A data folder with the bundle's shaders and strings; the settings put back after.
class OZLinuxHostTest : public ::testing::Test {
protected:
    OZLinuxHostTest() : mOldSettings(gPlatformSettings)
    {
        fs::create_directories(mDir / "Data");
        for (const char* part : {"Shaders", "Strings"}) {
            // The copy is the test's own, and the folders stay side by side under Data as in the
            // bundle.
            fs::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                     fs::copy_options::recursive);
        }
    }
    ~OZLinuxHostTest() override { gPlatformSettings = mOldSettings; }

    OZLinuxHost::Options HeadlessOptions(long frames)
    {
        OZLinuxHost::Options options;
        options.mHeadless = true;
        options.mFrames = frames;
        options.mScreenshotPath = mDir / "shot.png";
        options.mPlatformArgs = {"--data=" + (mDir / "Data/"), "--size=64x48"};
        options.mReportSaves = false;
        // Keeps a plain pointer to the game so that hooks can look at it during the run. Tests
        // that expect a refused start check that it is still null.
        options.mCreateGame = [this] { return mpGame = new PatternGame(); };
        return options;
    }

    oztest::TempDir mDir;
    OZPlatformSettings mOldSettings;
    PatternGame* mpGame = nullptr;
    oztest::LogCapture mLog;
};

TEST_F(OZLinuxHostTest, AHeadlessRunLoadsDrawsItsFramesAndWritesTheLastOne)
{
    OZLinuxHost host(HeadlessOptions(12));
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.GetFramesDrawn(), 12);
    EXPECT_EQ(host.GetLoadedFrame(), 1) << "fixed steps wait for the loading thread: loading ends in the same frame";
    EXPECT_EQ(gpGame, nullptr);
    Png shot(mDir / "shot.png");
    ASSERT_EQ(shot.mError, 0u);
    ASSERT_EQ(shot.mWidth, 64u);
    ASSERT_EQ(shot.mHeight, 48u);
    // At 64x48 the colours meet at row 24, so (5, 2) lies well inside the red and (60, 45) well
    // inside the blue. A picture written upside down would swap them.
    EXPECT_EQ(shot.Pixel(5, 2), kRed) << "the top row first";
    EXPECT_EQ(shot.Pixel(60, 45), kBlue);
}

TEST_F(OZLinuxHostTest, TheScreenshotIsOpaqueAsTheWindowShowsIt)
{
    // The blends leave the framebuffer's alpha where they like (the shadow
    // overlay takes it to 0); the window shows the colours alone.
    gPatternBottomAlpha = 0;
    OZLinuxHost host(HeadlessOptions(3));
    // EXPECT and not ASSERT: a failure must not leave the test before the next line puts the
    // shared alpha back for the tests that follow.
    EXPECT_EQ(host.Run(), 0);
    gPatternBottomAlpha = 0xffu;
    Png shot(mDir / "shot.png");
    ASSERT_EQ(shot.mError, 0u);
    // kBlue carries an alpha of 0xff, so this fails if the framebuffer's alpha of 0 gets into the
    // file.
    EXPECT_EQ(shot.Pixel(60, 45), kBlue);
    EXPECT_EQ(shot.Pixel(5, 2), kRed);
}

TEST_F(OZLinuxHostTest, AHeadlessRunHandsEachFrameToGLWithAFenceOfItsOwn)
{
    // Each frame's swap waits for the frame two before it: no burst of frames.
    OZLinuxHost::Options options = HeadlessOptions(3);
    std::vector<int> groups;
    options.mAfterFrame = [&groups](long) {
        // A missing context adds no entry, so the list comes out shorter than three and the
        // comparison below fails.
        if (gpGLContext != nullptr) {
            groups.push_back(gpGLContext->GetFramesPerFence());
        }
    };
    OZLinuxHost host(options);
    EXPECT_EQ(host.Run(), 0);
    // Three frames must each have seen the same setting, hence a list of three equal values.
    EXPECT_EQ(groups, std::vector<int>(3, OZLinuxHost::kHeadlessFramesPerFence));
    EXPECT_EQ(OZLinuxHost::kHeadlessFramesPerFence, 1);
}

TEST_F(OZLinuxHostTest, FixedStepsMakeEveryFrameOneSixtiethAndAnInjectedClockIsRead)
{
    // The frame steps of two runs, seen through the game's own record.
    auto steps = [this](OZLinuxHost::Options options) {
        std::vector<float> seen;
        // The record is copied before each frame because the game does not outlast the run. The
        // copy therefore lacks the step of the last frame.
        options.mBeforeFrame = [this, &seen] {
            if (mpGame != nullptr && !mpGame->mSteps.empty()) {
                seen = mpGame->mSteps;
            }
        };
        OZLinuxHost host(options);
        EXPECT_EQ(host.Run(), 0);
        return seen;
    };
    const std::vector<float> first = steps(HeadlessOptions(30));
    const std::vector<float> second = steps(HeadlessOptions(30));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "a run repeats";
    // Every step is the same, a sixtieth of a second to a part in a million.
    for (float step : first) {
        EXPECT_EQ(step, first.front());
    }
    EXPECT_NEAR(first.front(), 1.0 / 60.0, 1.0e-7);
    // The clock rounds its step to a whole number of 1/4194304 s (2^-22): 4194304 / 60 is
    // 69905.07, which becomes 69905. Doubles near 1.0e9 lie 2^-23 apart, so adding such a step
    // loses nothing and the difference between two readings is the same in every frame. An
    // unrounded sixtieth would give steps that vary in their last bits.
    EXPECT_EQ(OZLinuxHost::FixedStepClock(1.0e9 + 0.3, 1.0 / 60.0).GetStep(), 69905.0 / 4194304.0);

    double now = 1.0e9;
    OZLinuxHost::Options injected = HeadlessOptions(30);
    // Captures now by reference, so the time moved on in mBeforeFrame below is what the host reads
    // next.
    injected.mTimeSource = [&now] { return now; };
    std::vector<float> seen;
    injected.mCreateGame = [this] { return mpGame = new PatternGame(); };
    injected.mBeforeFrame = [&] {
        // An eighth of a second is a power of two and adds to 1.0e9 without rounding.
        now += 0.125;
        if (mpGame != nullptr) {
            seen = mpGame->mSteps;
        }
    };
    OZLinuxHost host(injected);
    EXPECT_EQ(host.Run(), 0);
    ASSERT_FALSE(seen.empty());
    // Steps longer than the clock's limit are cut to it.
    EXPECT_FLOAT_EQ(seen.back(), static_cast<float>(OZFrameClock::kMaxDelta));
}

TEST_F(OZLinuxHostTest, AFrameTheRunDoesNotDrawRunsItsUpdateOnly)
{
    OZLinuxHost::Options options = HeadlessOptions(12);
    std::vector<long> asked;
    // Notes each frame number it is asked about and agrees only to multiples of four, so 4, 8 and
    // 12 of the twelve are drawn.
    options.mDrawFrame = [&asked](long frame) {
        asked.push_back(frame);
        return frame % 4 == 0;
    };
    // The counter is shared by the whole program and still holds the draws of earlier tests.
    gPatternDraws = 0;
    // The game's updates after each frame; the frame that ends loading runs the
    // loading poll in their place.
    std::vector<size_t> updates;
    options.mAfterFrame = [&](long) { updates.push_back(mpGame != nullptr ? mpGame->mSteps.size() : 0); };
    OZLinuxHost host(options);
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.GetFramesDrawn(), 12) << "every frame counts";
    ASSERT_EQ(updates.size(), 12u);
    const long loaded = host.GetLoadedFrame();
    // Also guards the loop below: with a loaded frame of 0 it would start at frame 1 and index
    // updates[-1].
    ASSERT_GE(loaded, 1);
    ASSERT_LE(loaded, 2);
    // Frames count from 1 and the list from 0, so frame n is at n - 1. If loading ended in frame
    // 1, the first comparison is frame 2, updates[1], against updates[0].
    for (size_t frame = static_cast<size_t>(loaded) + 1; frame <= updates.size(); ++frame) {
        EXPECT_EQ(updates[frame - 1], updates[frame - 2] + 1) << "frame " << frame << " updates, drawn or not";
    }
    EXPECT_EQ(gPatternDraws, 3) << "frames 4, 8 and 12 draw";
    ASSERT_EQ(asked.size(), 12u);
    EXPECT_EQ(asked.front(), 1);
    EXPECT_EQ(asked.back(), 12);
    Png shot(mDir / "shot.png");
    ASSERT_EQ(shot.mError, 0u);
    EXPECT_EQ(shot.Pixel(5, 2), kRed) << "the last frame was drawn for the screenshot";
}

TEST_F(OZLinuxHostTest, AnExceptionInAFrameFailsAHeadlessRun)
{
    OZLinuxHost::Options options = HeadlessOptions(8);
    options.mCreateGame = [this] {
        mpGame = new PatternGame();
        // The game throws from its first update on, not just once.
        mpGame->mThrow = true;
        return mpGame;
    };
    OZLinuxHost host(options);
    EXPECT_EQ(host.Run(), 1);
    // An exception does not cut the run short: the 8 frames are counted and the screenshot is
    // written, and only the exit status tells of the failure.
    EXPECT_EQ(host.GetFramesDrawn(), 8);
    EXPECT_TRUE(mLog.Contains("a frame went wrong"));
    EXPECT_TRUE(fs::exists(mDir / "shot.png"));
}

TEST_F(OZLinuxHostTest, ADocumentsOrCachesFolderThatCannotBeMadeIsFatalHeadless)
{
    // A plain file blocks the making of folders below it whatever the user's rights, whereas a
    // read-only folder would not stop root.
    oztest::WriteFile(mDir / "NotAFolder", "a file where a folder should be");
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        SCOPED_TRACE(variable);
        mLog.Clear();
        // Lives for one pass of the loop, so the first variable is back to normal before the
        // second one is blocked.
        oztest::ScopedEnv blocked(variable, (mDir / "NotAFolder").c_str());
        OZLinuxHost host(HeadlessOptions(5));
        EXPECT_EQ(host.Run(), 1);
        // The refusal comes before the first frame, with no game made.
        EXPECT_EQ(host.GetFramesDrawn(), 0);
        EXPECT_EQ(mpGame, nullptr) << "no game is made";
        ASSERT_EQ(mLog.Lines().size(), 1u) << "one line";
        EXPECT_TRUE(mLog.Contains("NotAFolder")) << "the folder is named in the log";
        EXPECT_TRUE(mLog.Contains("saves cannot be written, so the game does not start"));
    }
}

/// A start that is refused: the same one line headless and in a window, where it
/// is also shown before anything else.
TEST_F(OZLinuxHostTest, NothingToLoadOrNoSavesRefusesTheStartInAWindowToo)
{
    oztest::WriteFile(mDir / "NotAFolder", "a file where a folder should be");
    fs::create_directories(mDir / "EmptyData");
    const struct {
        const char* what;
        std::string data;   // the --data folder
        const char* blocks; // an XDG variable pointed at a file, or null
        const char* line;
    } cases[] = {
        {"an empty data folder", mDir / "EmptyData", nullptr, "is empty: there is nothing to load"},
        {"a missing data folder", mDir / "Nowhere", nullptr, "does not exist: there is nothing to load"},
        {"a file as data folder", mDir / "NotAFolder", nullptr, "is a file, not a folder: there is nothing to load"},
        {"saves that cannot be written", mDir / "Data", "XDG_DATA_HOME", "saves cannot be written"},
    };
    for (const auto& entry : cases) {
        for (const bool headless : {true, false}) {
            SCOPED_TRACE(std::string(entry.what) + (headless ? ", headless" : ", in a window"));
            mLog.Clear();
            // The object exists in every pass, so cases that block nothing name a variable this
            // test gives no meaning and pass null. The temporary path behind c_str() lives until
            // the constructor has returned.
            oztest::ScopedEnv blocked(entry.blocks != nullptr ? entry.blocks : "OZ_TEST_UNUSED",
                                      entry.blocks != nullptr ? (mDir / "NotAFolder").c_str() : nullptr);
            OZLinuxHost::Options options = HeadlessOptions(5);
            options.mHeadless = headless;
            // Replaces the whole list, so the good --data folder of the shared options is gone and
            // only the case's own counts.
            options.mPlatformArgs = {"--data=" + entry.data, "--size=64x48"};
            std::vector<std::string> alerts;
            // Collects the lines that would be shown, so the test can count them and compare them
            // with the log.
            options.mShowRefusal = [&alerts](const OZString& line) { alerts.push_back(line); };
            OZLinuxHost host(options);
            EXPECT_EQ(host.Run(), 1);
            EXPECT_EQ(mpGame, nullptr) << "no game is made";
            // ASSERT, because the checks below read the first line and would index an empty list.
            ASSERT_EQ(mLog.Lines().size(), 1u) << "one line";
            EXPECT_TRUE(mLog.Contains(entry.line)) << mLog.Lines()[0];
            if (headless) {
                EXPECT_TRUE(alerts.empty());
            } else {
                ASSERT_EQ(alerts.size(), 1u) << "the window's alert";
                // Searched for as a part, since the log line may carry more than the alert does.
                EXPECT_NE(mLog.Lines()[0].find(alerts[0]), std::string::npos) << "the same line";
            }
        }
    }
}

TEST_F(OZLinuxHostTest, AnAnalyticsFileWithoutAKeySaysOnceThatNothingIsWritten)
{
    // The cast gives both entries the type const char*; with a bare nullptr the list would have no
    // common type to deduce.
    for (const char* key : {static_cast<const char*>(nullptr), "test-key"}) {
        SCOPED_TRACE(key != nullptr ? key : "no key");
        mLog.Clear();
        oztest::ScopedEnv analyticsKey("OZ_ANALYTICS_KEY", key);
        OZLinuxHost::Options options = HeadlessOptions(3);
        options.mPlatformArgs.push_back("--analytics-file=" + (mDir / "events.jsonl"));
        OZLinuxHost host(options);
        EXPECT_EQ(host.Run(), 0);
        int lines = 0;
        for (const std::string& line : mLog.Lines()) {
            // The comparison adds 1 for a matching line and 0 for any other, so a warning repeated
            // in each of the 3 frames would count 3.
            lines += line.find("nothing is written to") != std::string::npos;
        }
        EXPECT_EQ(lines, key == nullptr ? 1 : 0);
        if (key == nullptr) {
            EXPECT_TRUE(mLog.Contains("OZ_ANALYTICS_KEY is not set"));
        }
    }
}

TEST_F(OZLinuxHostTest, AHeadlessRunOfTheBundleStartsSoundAtBecomeActiveAndPlaysANamedEffect)
{
    // The engine's own game on the sample bundle, with OpenAL's null output; its
    // splash fades out in 0.4 s once loaded.
    oztest::ScopedEnv nullOutput("ALSOFT_DRIVERS", "null");
    OZLinuxHost::Options options = HeadlessOptions(40);
    // With no function to make a game, the host makes the engine's own.
    options.mCreateGame = nullptr;
    // An empty path asks for no screenshot.
    options.mScreenshotPath.clear();
    options.mPlatformArgs = {std::string("--data=") + OZ_TEST_DATA, "--size=64x48"};
    // The hooks need the host, but the host is built from the options that hold them. The pointer
    // is filled in once the host exists, before Run calls a hook.
    OZLinuxHost* host = nullptr;
    bool activeInFirstFrame = false;
    bool played = false;
    // This and the sound ids start at values the checks below reject, so a hook that never ran
    // cannot pass as a success.
    bool loopbackDevice = true;
    uint32_t clickId = 0;
    uint32_t whileResigned = 1;
    uint32_t afterBecomingActiveAgain = 0;
    options.mBeforeFrame = [&] {
        // No frame has been counted yet, so this is the moment before the first one.
        if (host->GetFramesDrawn() == 0) {
            activeInFirstFrame = gpSoundMgr != nullptr && gpSoundMgr->IsActive();
        }
    };
    options.mAfterFrame = [&](long) {
        // Acts once, after the first frame in which loading is over; later frames return here
        // because played is set.
        if (played || host->IsLoading() || gpSoundMgr == nullptr) {
            return;
        }
        played = true;
        clickId = gpSoundMgr->PlayEffect("ButtonClick");
        // A missing device is counted as a loopback one, so either makes the check below fail.
        loopbackDevice = gpSoundMgr->GetDevice() == nullptr || gpSoundMgr->GetDevice()->IsLoopback();
        // The life cycle of the host: resigning silences, becoming active again plays.
        host->WillResignActive();
        whileResigned = gpSoundMgr->PlayEffect("HiddenRoom");
        host->DidBecomeActive();
        afterBecomingActiveAgain = gpSoundMgr->PlayEffect("HiddenRoom");
    };
    OZLinuxHost run(options);
    host = &run;
    EXPECT_EQ(run.Run(), 0);
    EXPECT_GE(run.GetLoadedFrame(), 1);
    EXPECT_TRUE(activeInFirstFrame) << "the host's become-active starts the sound before the first frame";
    ASSERT_TRUE(played) << "loading did not finish";
    EXPECT_NE(clickId, 0u) << "\"ButtonClick\" of Data/Info/Sounds.json plays";
    EXPECT_FALSE(loopbackDevice) << "the default output, OpenAL's null driver";
    // An id of 0 means that no sound was started.
    EXPECT_EQ(whileResigned, 0u);
    EXPECT_NE(afterBecomingActiveAgain, 0u);
    EXPECT_EQ(gpSoundMgr, nullptr) << "gone with the game";
}

TEST_F(OZLinuxHostTest, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    OZLinuxHost::Options options = HeadlessOptions(3);
    // The folders on the way to the file do not exist and the host is not expected to make them.
    options.mScreenshotPath = mDir / "Missing/Folder/shot.png";
    OZLinuxHost host(options);
    EXPECT_EQ(host.Run(), 1);
    EXPECT_TRUE(mLog.Contains("could not be written"));
}

// ---- The window under a virtual display beside the headless run ----

/// Run by the window test in a child process: one run of the pattern, in a
/// window when OZ_TEST_WINDOW is set, written to OZ_TEST_SHOT.
TEST_F(OZLinuxHostTest, DISABLED_PatternRun)
{
    const char* shot = getenv("OZ_TEST_SHOT");
    // Stops the run when the test is started by hand with disabled tests on but without the
    // variables its parent sets.
    ASSERT_NE(shot, nullptr);
    OZLinuxHost::Options options = HeadlessOptions(20);
    options.mHeadless = getenv("OZ_TEST_WINDOW") == nullptr;
    // Set for the window as well, so both runs step time alike and their pictures can be compared.
    options.mFixedStep = true;
    options.mScreenshotPath = shot;
    OZLinuxHost host(options);
    EXPECT_EQ(host.Run(), 0);
}

/// Starts Xvfb on a free display; the display number, or -1 (with the child
/// reaped) when it does not come up within 10 s.
int StartXvfb(pid_t& child)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    child = fork();
    if (child == 0) {
        // The child only writes. Its write end stays open across execlp, and its number is handed
        // over as text for Xvfb to report the display it picked.
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if Xvfb could not be started. _exit skips the exit handlers and buffers
        // copied from the test program, which belong to the parent.
        _exit(127);
    }
    // The parent must give up its own write end, or read would never see the end of the pipe when
    // the child dies without writing.
    close(pipeFds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char c = 0;
    // Collects digits up to the line end: "99" and a newline give display 99. A closed pipe ends
    // the loop as well, with number left empty if nothing came.
    while (std::chrono::steady_clock::now() < deadline && read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return atoi(number.c_str());
}

/// Runs this test program's pattern run in a child with the environment given.
int RunPatternChild(const std::vector<std::pair<std::string, std::string>>& env)
{
    const pid_t child = fork();
    if (child == 0) {
        // The changes are made after the fork, so they touch only the child. An empty value
        // removes the variable, which differs from setting it empty: the pattern run tests
        // OZ_TEST_WINDOW for null.
        for (const auto& entry : env) {
            if (entry.second.empty()) {
                unsetenv(entry.first.c_str());
            } else {
                setenv(entry.first.c_str(), entry.second.c_str(), 1);
            }
        }
        // Starts this same program afresh, so the run inherits no window or GL state from the
        // parent. The pattern test is disabled in normal runs and needs the second flag.
        execl("/proc/self/exe", "test_platform", "--gtest_filter=OZLinuxHostTest.DISABLED_PatternRun",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status; -1 keeps a crash from looking like success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(OZLinuxHostTest, AWindowUnderXvfbDrawsWhatTheHeadlessRunDraws)
{
    pid_t xvfb = 0;
    const int display = StartXvfb(xvfb);
    if (display < 0) {
        GTEST_SKIP() << "Xvfb could not start (is the xvfb package installed?): the window is not compared";
    }
    const std::string headlessShot = mDir / "headless.png";
    const std::string windowShot = mDir / "window.png";
    const int headless = RunPatternChild({{"OZ_TEST_SHOT", headlessShot}, {"OZ_TEST_WINDOW", ""}});
    // Display 99 becomes ":99". Removing WAYLAND_DISPLAY and naming the x11 driver keep the window
    // off the desktop the tests may be started from.
    const int window = RunPatternChild({{"OZ_TEST_SHOT", windowShot},
                                        {"OZ_TEST_WINDOW", "1"},
                                        {"DISPLAY", ":" + std::to_string(display)},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"SDL_VIDEODRIVER", "x11"}});
    // Xvfb is stopped and reaped before the first ASSERT, which would leave the function on
    // failure and the server running.
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    ASSERT_EQ(headless, 0);
    ASSERT_EQ(window, 0);

    Png a(headlessShot);
    Png b(windowShot);
    ASSERT_EQ(a.mError, 0u);
    ASSERT_EQ(b.mError, 0u);
    // The loop below walks both pictures with the first one's length, so their sizes have to agree
    // first.
    ASSERT_EQ(a.mWidth, b.mWidth);
    ASSERT_EQ(a.mHeight, b.mHeight);
    int worst = 0;
    for (size_t i = 0; i < a.mPixels.size(); ++i) {
        // The bytes are widened to int so that the difference can be negative: 3 against 5 gives
        // -2 and counts as 2.
        worst = std::max(worst, std::abs(static_cast<int>(a.mPixels[i]) - static_cast<int>(b.mPixels[i])));
    }
    EXPECT_LE(worst, 2) << "largest difference of a channel between the window's frame and the headless one";
    // Two equally blank pictures would pass the comparison above, so the window's is also checked
    // for the pattern.
    EXPECT_EQ(b.Pixel(5, 2), kRed);
    EXPECT_EQ(b.Pixel(60, 45), kBlue);
}

} // namespace
