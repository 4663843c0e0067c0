// A game frame: the real game run headless through the desktop host (its
// loading, then the title screen, then the level W1L01 in play), each frame
// timed from the start of one frame to the start of the next (events, update,
// draw and swap). Each screen is timed in turns with the swaps handed to GL
// in groups of each size given, so that the figures of one run compare: the
// mean frame time, its 95th percentile and their ratio.
//
//   bench_FrameBench [frames per turn, default 240] [group sizes..., default 8 1]

#include "Code/App/OZGame.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/Platform/OZLinuxHost.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "bench/OZBenchSupport.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// Frames after a change of screen or of group size that are not timed.
constexpr int kSettleFrames = 30;
/// Turns of each group size per screen.
constexpr int kTurns = 3;

using ozbench::Summarise;
using Figures = ozbench::TimeFigures;

/// The run's steps, one per frame: loading, then per screen the turns of the
/// group sizes, each settling first.
class FrameRun {
public:
    FrameRun(int framesPerTurn, std::vector<int> groups) : mFramesPerTurn(framesPerTurn), mGroups(std::move(groups)) {}

    /// At the start of each frame.
    void BeforeFrame(OZLinuxHost& host)
    {
        const Clock::time_point now = Clock::now();
        if (mTiming && mHasLast) {
            mTimes[mScreen][mGroups[mGroup]].push_back(std::chrono::duration<double>(now - mLast).count());
        }
        mLast = now;
        mHasLast = true;
        Step(host);
    }

    bool Failed() const { return mFailed; }
    bool Finished() const { return mFinished; }

    void Print() const
    {
        for (const auto& screen : mTimes) {
            for (const auto& group : screen.second) {
                const Figures f = Summarise(group.second);
                printf("%s, %2d frames a fence: %zu frames, mean %.2f ms, p95 %.2f ms, p95/mean %.2f\n",
                       screen.first.c_str(), group.first, group.second.size(), f.mMean * 1e3, f.mP95 * 1e3,
                       f.mMean > 0.0 ? f.mP95 / f.mMean : 0.0);
            }
        }
    }

private:
    void Step(OZLinuxHost& host)
    {
        ++mFrame;
        switch (mPhase) {
        case Phase::Loading:
            if (!host.IsLoading()) {
                StartScreen("title screen");
            }
            break;
        case Phase::Screen:
            TimeTurns(host);
            break;
        case Phase::ToLevel:
            if (gpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode &&
                gpGame->GetModeMgr()->GetRequestedId() == OZGameModeMgr::NoRequest) {
                gpLevelMode->SetChildMode(OZLevelMode::Play);
                StartScreen("level W1L01");
            } else if (mFrame - mPhaseStart > 600) {
                Fail("the level W1L01 did not start");
            }
            break;
        case Phase::Done:
            break;
        }
    }

    void StartScreen(const char* name)
    {
        mPhase = Phase::Screen;
        mScreen = name;
        mTurn = 0;
        mGroup = 0;
        StartTurn();
    }

    void StartTurn()
    {
        mTiming = false;
        mTurnStart = mFrame;
        if (gpGLContext != nullptr) {
            gpGLContext->SetFramesPerFence(mGroups[mGroup]);
        }
    }

    void TimeTurns(OZLinuxHost& host)
    {
        const long inTurn = mFrame - mTurnStart;
        mTiming = inTurn >= kSettleFrames && inTurn < kSettleFrames + mFramesPerTurn;
        if (inTurn < kSettleFrames + mFramesPerTurn) {
            return;
        }
        if (++mGroup < mGroups.size()) {
            StartTurn();
            return;
        }
        mGroup = 0;
        if (++mTurn < kTurns) {
            StartTurn();
            return;
        }
        if (mScreen == "title screen") {
            OZLevelInfo* level = gpLevelInfoMgr != nullptr ? gpLevelInfoMgr->FindInfo("W1Level1") : nullptr;
            if (level == nullptr || gpLevelMode == nullptr) {
                Fail("no level W1L01");
                return;
            }
            gpLevelMode->SetLevel(level);
            gpGame->SetGameMode(OZLevelMode::kModeId);
            mPhase = Phase::ToLevel;
            mPhaseStart = mFrame;
            return;
        }
        (void)host;
        mFinished = true;
        Quit();
    }

    void Fail(const char* why)
    {
        fprintf(stderr, "FrameBench: %s\n", why);
        mFailed = true;
        Quit();
    }

    void Quit()
    {
        mPhase = Phase::Done;
        mTiming = false;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

    enum class Phase { Loading, Screen, ToLevel, Done };
    const int mFramesPerTurn;
    const std::vector<int> mGroups;
    Phase mPhase = Phase::Loading;
    std::string mScreen;
    size_t mGroup = 0;
    int mTurn = 0;
    long mFrame = 0;
    long mTurnStart = 0;
    long mPhaseStart = 0;
    bool mTiming = false;
    bool mHasLast = false;
    bool mFailed = false;
    bool mFinished = false;
    Clock::time_point mLast;
    std::map<std::string, std::map<int, std::vector<double>>> mTimes;
};

} // namespace

int main(int argc, char** argv)
{
    int framesPerTurn = argc > 1 ? atoi(argv[1]) : 240;
    if (framesPerTurn < 10) {
        framesPerTurn = 10;
    }
    std::vector<int> groups;
    for (int i = 2; i < argc; ++i) {
        groups.push_back(std::max(1, atoi(argv[i])));
    }
    if (groups.empty()) {
        groups = {8, 1};
    }
    ozbench::UseHeadlessGL();
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string folder = ozbench::UseOwnSaveFolders("ozframes");
    if (folder.empty()) {
        return 1;
    }
    ozbench::SilenceLog();

    FrameRun run(framesPerTurn, groups);
    int status = 0;
    {
        OZLinuxHost::Options options;
        options.mHeadless = true;
        options.mFrames = 100000;
        options.mReportSaves = false;
        options.mPlatformArgs = {std::string("--data=") + OZ_BENCH_DATA};
        options.mCreateGame = [] { return new OZZubbleGame(0); };
        OZLinuxHost* running = nullptr;
        options.mBeforeFrame = [&run, &running] {
            if (running != nullptr) {
                run.BeforeFrame(*running);
            }
        };
        OZLinuxHost host(options);
        running = &host;
        status = host.Run();
    }
    run.Print();
    OZSetLogSink(OZLogSink());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return status != 0 || run.Failed() || !run.Finished() ? 1 : 0;
}
