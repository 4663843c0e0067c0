// Start-up: the time from the host's start (settings, backends, window and GL
// context, the game object's start-up with every service, the loading thread)
// to the frame in which loading finished (the first loaded frame), headless,
// beside the time of creating the GL context alone (the window and its OpenGL
// ES 2.0 context on SDL's offscreen driver). Prints the ratio of the two.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZGLContext.h"
#include "Code/Platform/OZLinuxHost.h"
#include "bench/OZBenchSupport.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

/// Frames a start may take to finish loading; the run stops at this many.
constexpr long kMaxStartFrames = 240;

void BM_StartToFirstFrame(benchmark::State& state)
{
    double firstFrame = 0.0;
    double loadingFrames = 0.0;
    int starts = 0;
    for (auto _ : state) {
        OZPlatformSettings saved = gPlatformSettings;
        const Clock::time_point start = Clock::now();
        // The time each frame's pixels were finished, by frame number (from 1).
        std::vector<Clock::time_point> drawn;
        OZLinuxHost::Options options;
        options.mHeadless = true;
        options.mFrames = kMaxStartFrames;
        options.mReportSaves = false;
        options.mPlatformArgs = {std::string("--data=") + OZ_BENCH_DATA};
        OZLinuxHost* running = nullptr;
        bool quitting = false;
        options.mAfterFrame = [&drawn, &running, &quitting](long) {
            // Read back one pixel: the frame is drawn once the GL has finished it.
            OZGLContext::ReadPixelsTopDown(1, 1);
            drawn.push_back(Clock::now());
            // Loading is over: the run ends at the next event poll, as a closed
            // window would end it.
            if (running != nullptr && !running->IsLoading() && !quitting) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                quitting = true;
            }
        };
        long loaded = -1;
        int status = 0;
        {
            OZLinuxHost host(options);
            running = &host;
            status = host.Run();
            loaded = host.GetLoadedFrame();
        }
        gPlatformSettings = saved;
        if (status != 0 || loaded < 1 || loaded > static_cast<long>(drawn.size())) {
            state.SkipWithError("the headless start did not reach a loaded frame");
            break;
        }
        // The first frame drawn after loading finished: the first screen.
        state.SetIterationTime(Seconds(start, drawn[static_cast<size_t>(loaded) - 1]));
        state.counters["loaded_frame"] = static_cast<double>(loaded);
        // Where the time went: to the first frame drawn (the start-up before
        // any frame), and the frames up to the loaded one.
        firstFrame += Seconds(start, drawn[0]);
        loadingFrames += Seconds(drawn[0], drawn[static_cast<size_t>(loaded) - 1]);
        ++starts;
    }
    if (starts > 0) {
        state.counters["first_frame_ms"] = firstFrame / starts * 1e3;
        state.counters["loading_frames_ms"] = loadingFrames / starts * 1e3;
    }
}

void BM_CreateGLContextAlone(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<OZGLContext> context = OZGLContext::Create(1136, 640);
        if (context == nullptr) {
            state.SkipWithError("no GL context");
            break;
        }
        OZGLContext::ReadPixelsTopDown(1, 1);
        const Clock::time_point made = Clock::now();
        state.SetIterationTime(Seconds(start, made));
    }
}

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CreateGLContextAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // The same environment as the tests: GL ES 2.0 on the offscreen driver, no
    // sound device, saves and caches in a folder of their own.
    ozbench::UseHeadlessGL();
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string folder = ozbench::UseOwnSaveFolders("ozstartup");
    if (folder.empty()) {
        return 1;
    }
    ozbench::SilenceLog();

    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double startup = reporter.Time("BM_StartToFirstFrame/iterations:20/manual_time");
    const double context = reporter.Time("BM_CreateGLContextAlone/iterations:20/manual_time");
    if (startup > 0.0 && context > 0.0) {
        const double load = ozbench::LoadAverage();
        printf("start to the first loaded frame (frame %.0f) %.2f ms (to the first frame %.2f ms, the loading frames "
               "%.2f ms), GL context alone %.2f ms: ratio %.2f; load %.2f\n",
               reporter.Counter("loaded_frame"), startup * 1e3, reporter.Counter("first_frame_ms"),
               reporter.Counter("loading_frames_ms"), context * 1e3, startup / context, load);
    }
    benchmark::Shutdown();
    OZSetLogSink(OZLogSink());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return ozbench::ExitStatus(reporter, startup > 0.0 && context > 0.0);
}
