// Start-up: the time from the host's start (settings, backends, window and GL
// context, the game object's start-up with every service, the loading thread)
// to its first drawn frame, headless, beside the time of creating the GL
// context alone (the window and its OpenGL ES 2.0 context on SDL's offscreen
// driver). Prints the ratio of the two.

#include "Code/App/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/Platform/OZGLContext.h"
#include "Code/Platform/OZLinuxHost.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        OZPlatformSettings saved = gPlatformSettings;
        const Clock::time_point start = Clock::now();
        Clock::time_point drawn = start;
        OZLinuxHost::Options options;
        options.mHeadless = true;
        options.mFrames = 1;
        options.mReportSaves = false;
        options.mPlatformArgs = {std::string("--data=") + OZ_BENCH_DATA};
        options.mAfterFrame = [&drawn](long) {
            // Read back one pixel: the frame is drawn once the GL has finished it.
            OZGLContext::ReadPixelsTopDown(1, 1);
            drawn = Clock::now();
        };
        {
            OZLinuxHost host(options);
            if (host.Run() != 0) {
                state.SkipWithError("the headless run failed");
            }
        }
        state.SetIterationTime(Seconds(start, drawn));
        gPlatformSettings = saved;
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
    char folder[] = "/tmp/ozstartup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (std::string(folder) + "/cache").c_str(), 1);
    ozbench::SilenceLog();

    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double startup = reporter.Time("BM_StartToFirstFrame/iterations:20/manual_time");
    const double context = reporter.Time("BM_CreateGLContextAlone/iterations:20/manual_time");
    if (startup > 0.0 && context > 0.0) {
        printf("start to first frame %.2f ms, GL context alone %.2f ms: ratio %.2f\n", startup * 1e3, context * 1e3,
               startup / context);
    }
    benchmark::Shutdown();
    OZSetLogSink(OZLogSink());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
