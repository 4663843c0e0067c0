// Sprite throughput of the draw manager on a real GL (Mesa's llvmpipe on SDL's
// offscreen driver, GL ES 2.0, 800 x 600): N moving, tinted 32 x 32 sprites from
// one atlas texture (1,000 and 5,000), 20,000 sprites of one draw state (more
// than one batch can index), and 5,000 sprites over 8 textures and 4 layers.
// Each frame moves every sprite, renders the manager and swaps the buffers, as
// SDL's testsprite2 does; scripts/bench-peer runs that program beside this one.
//
// Reports frames per second, the CPU time of a frame over every thread (Mesa's
// rasterizer threads do most of the work) and, from the GL call counter, the
// draw calls and buffer uploads of a frame. Each case also prints one line:
//   sprites 1000: 512.3 fps, 1.00 draw calls, 1.00 buffer uploads per frame, 1 batches,
//   21.50 ms CPU per frame (all threads), 0.412 ms on the main thread
// Each case starts once Mesa's frame queue is full (see WarmUp).
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRenderer.h"
#include "bench/OZBenchSupport.h"
#include "bench/SpriteBenchScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
/// The warm-up of a process (see WarmUp).
constexpr double kMinWarmUpSeconds = 5.0;
constexpr double kQuietSeconds = 1.5;
constexpr double kMaxWarmUpSeconds = 15.0;

/// The GL context, renderer, files (the shaders of Data/) and messages.
struct Services {
    Services()
    {
        ozbench::UseHeadlessGL();
        ozbench::PrintLog(OZLogLevel::Error);
        gPlatformSettings.mScreenWidth = kWidth;
        gPlatformSettings.mScreenHeight = kHeight;
        mFiles.AddSearchPath(OZ_BENCH_DATA);
        gpFileMgr = &mFiles;
        gpMessageMgr = &mMessages;
        mpContext = OZGLContext::Create(kWidth, kHeight);
        if (mpContext) {
            gpGLContext = mpContext.get();
            mpRenderer = ozbench::CreateRenderer();
        }
    }

    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZRenderer> mpRenderer;
};

Services& GetServices()
{
    static Services services;
    return services;
}

/// CPU time of every thread of the process (the GL's rasterizer threads too).
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/// SDL's offscreen driver does not wait at a swap: left alone, Mesa's rasterizer
/// would queue the frames of some seconds (up to 2.4 GB of them) before it made
/// the program wait, and the first seconds of a process would count frames
/// submitted, not drawn; testsprite2 runs that way (scripts/bench-peer drops its
/// first report). Our context's swaps hand frames over in groups of eight and
/// wait for the group two fences back (see OZGLContext::SwapBuffers), so no
/// such queue builds up here; untimed frames of
/// the case's scene still run for at least kMinWarmUpSeconds (the shaders
/// compiled, the buffers grown, the clock settled), and on until no frame has
/// stalled for kQuietSeconds (at most kMaxWarmUpSeconds); each case then runs
/// once, for a fixed number of frames.
void WarmUp(ozbench::SpriteScene& scene, OZGLContext& context)
{
    const double start = Now();
    double lastStall = -1.0;
    double last = start;
    while (last - start < kMaxWarmUpSeconds &&
           (last - start < kMinWarmUpSeconds || (lastStall >= 0.0 && last - lastStall < kQuietSeconds))) {
        scene.Step();
        scene.Draw();
        context.SwapBuffers();
        const double now = Now();
        if (now - last > 0.25) {
            lastStall = now;
        }
        last = now;
    }
}

void RunScene(benchmark::State& state, const ozbench::SpriteScene::Options& options, const std::string& name)
{
    Services& services = GetServices();
    if (!services.mpRenderer) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    ozbench::SpriteScene scene(options);
    scene.UsePixelProjection(*services.mpRenderer);
    // One frame outside the count: the programs are linked and the buffers made.
    scene.Step();
    scene.Draw();
    services.mpContext->SwapBuffers();

    WarmUp(scene, *services.mpContext);

    OZGLCallCounter::Reset();
    const double cpuStart = ProcessSeconds();
    for (auto _ : state) {
        scene.Step();
        scene.Draw();
        services.mpContext->SwapBuffers();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * (ProcessSeconds() - cpuStart) / frames;
    const double draws = OZGLCallCounter::Get(OZGLCall::DrawElements) + OZGLCallCounter::Get(OZGLCall::DrawArrays);
    const double uploads = OZGLCallCounter::Get(OZGLCall::BufferData) + OZGLCallCounter::Get(OZGLCall::BufferSubData);
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draws"] = draws / frames;
    state.counters["uploads"] = uploads / frames;
    state.counters["batches"] = static_cast<double>(scene.GetManager().GetBatchCount());
    state.SetLabel(name);
}

void BM_Sprites(benchmark::State& state)
{
    ozbench::SpriteScene::Options options;
    options.mSprites = static_cast<int>(state.range(0));
    RunScene(state, options, "sprites " + std::to_string(options.mSprites));
}
// Frames per case: some seconds of drawing each.
BENCHMARK(BM_Sprites)->Arg(1000)->Iterations(2500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites)->Arg(5000)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// More sprites of one draw state than 16-bit indices reach in one batch.
void BM_SpritesOneState(benchmark::State& state)
{
    ozbench::SpriteScene::Options options;
    options.mSprites = static_cast<int>(state.range(0));
    RunScene(state, options, "one state " + std::to_string(options.mSprites));
}
BENCHMARK(BM_SpritesOneState)->Arg(20000)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpritesMixed(benchmark::State& state)
{
    ozbench::SpriteScene::Options options;
    options.mSprites = static_cast<int>(state.range(0));
    options.mTextures = 8;
    options.mLayers = 4;
    RunScene(state, options, "mixed 8 textures x 4 layers " + std::to_string(options.mSprites));
}
BENCHMARK(BM_SpritesMixed)->Arg(5000)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Prints one summary line per finished case, after the table.
class SummaryReporter : public ozbench::TimesReporter {
public:
    SummaryReporter() : TimesReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        TimesReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0 || run.error_occurred) {
                continue;
            }
            auto value = [&run](const char* name) {
                auto it = run.counters.find(name);
                return it != run.counters.end() ? static_cast<double>(it->second.value) : 0.0;
            };
            char line[256];
            // The benchmark's own CPU time is the main thread's: the frame's submission.
            const double mainMs = run.iterations > 0 ? 1e3 * run.cpu_accumulated_time / run.iterations : 0.0;
            snprintf(line, sizeof(line),
                     "%s: %.1f fps, %.2f draw calls, %.2f buffer uploads per frame, %.0f batches, "
                     "%.2f ms CPU per frame (all threads), %.3f ms on the main thread",
                     run.report_label.c_str(), value("fps"), value("draws"), value("uploads"), value("batches"),
                     value("cpu_ms"), mainMs);
            mLines.push_back(line);
        }
    }
    std::vector<std::string> mLines;
};

} // namespace

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& line : reporter.mLines) {
        printf("%s\n", line.c_str());
    }
    benchmark::Shutdown();
    return ozbench::ExitStatus(reporter);
}
