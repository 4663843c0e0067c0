/*
 * Prepares a benchmark's process (environment, renderer, log) and turns its results into figures
 * and an exit status. The environment must be set before SDL and Mesa read it, so UseHeadlessGL
 * comes ahead of the GL context, and the context ahead of CreateRenderer. TimesReporter gathers
 * times, counters and errors while the benchmarks run; its lookups and ExitStatus only read them,
 * so they mean something once RunSpecifiedBenchmarks has returned.
 */
#include "bench/OZBenchSupport.h"

#include "Code/Render/OZRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ozbench {

void UseHeadlessGL()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
}

std::string UseOwnSaveFolders(const char* stem)
{
    // mkdtemp replaces the X's in place, so it needs this writable string, which then holds the
    // folder's real path.
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::string();
    }
    // Replaces what the caller's environment holds, unlike UseHeadlessGL; the two subfolders are
    // only named here, not made.
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    return pattern;
}

std::unique_ptr<OZRenderer> CreateRenderer()
{
    std::unique_ptr<OZRenderer> renderer(OZRenderer::Create());
    // A bare pointer beside the owning one: gpRenderer is good only as long as the caller keeps
    // the result.
    gpRenderer = renderer.get();
    renderer->ResetStates();
    return renderer;
}

void PrintLog(OZLogLevel least)
{
    OZSetLogSink([least](OZLogLevel level, const std::string& line) {
        if (level >= least) {
            fprintf(stderr, "%s\n", line.c_str());
        }
    });
}

void SilenceLog()
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
}

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0.0;
    in >> load;
    return load;
}

TimeFigures Summarise(std::vector<double> times)
{
    TimeFigures figures;
    if (times.empty()) {
        return figures;
    }
    double sum = 0.0;
    for (double time : times) {
        sum += time;
    }
    figures.mMean = sum / static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    // The index is truncated: 10 times give 9.5, so index 9, the largest; 30 give 28.5, so index
    // 28, the second largest.
    figures.mP95 = times[std::min(times.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(times.size())))];
    return figures;
}

bool Initialize(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    // The library has taken its own flags out of argv and lowered *argc, so an argument still
    // there after the program's name is unknown.
    return !benchmark::ReportUnrecognizedArguments(*argc, argv);
}

void TimesReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            // A failed run stores its message but no time or counters.
            mFailures.push_back(run.benchmark_name() + ": " + run.error_message);
            continue;
        }
        if (run.iterations <= 0) {
            continue;
        }
        // Seconds summed over the run's iterations: 2 s over 4,000 give 0.0005. A later run of the
        // same name replaces the figure.
        mTimes[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        for (const auto& counter : run.counters) {
            mCounters[counter.first] = counter.second.value;
        }
    }
}

double TimesReporter::Time(const std::string& name) const
{
    auto it = mTimes.find(name);
    return it == mTimes.end() ? 0.0 : it->second;
}

double TimesReporter::Ratio(const std::string& slow, const std::string& fast) const
{
    const double fastTime = Time(fast);
    return fastTime > 0 ? Time(slow) / fastTime : 0.0;
}

double TimesReporter::Counter(const std::string& name) const
{
    auto it = mCounters.find(name);
    return it == mCounters.end() ? 0.0 : it->second;
}

int ExitStatus(const TimesReporter& reporter, bool within)
{
    for (const std::string& failure : reporter.Failures()) {
        fprintf(stderr, "failed: %s\n", failure.c_str());
    }
    return reporter.Failures().empty() && within ? 0 : 1;
}

} // namespace ozbench
