#pragma once

// What the benchmark programs share: the headless GL they run on, the log they
// keep, the start of their main, and a console reporter that keeps each run's
// mean time for the ratios they print after the table.

#include "Code/Core/OZLog.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class OZRenderer;

namespace ozbench {

/// SDL's offscreen driver and GL ES 2.0 from Mesa, as the tests run them; a value
/// the caller's environment already holds is kept. Call before making a context.
void UseHeadlessGL();

/// A new folder /tmp/<stem>-XXXXXX for the program's saves and caches
/// (XDG_DATA_HOME and XDG_CACHE_HOME under it); its path, or empty when it
/// could not be made. The caller removes it.
std::string UseOwnSaveFolders(const char* stem);

/// A renderer on the current GL context with its states reset, published as
/// gpRenderer. The caller owns it.
std::unique_ptr<OZRenderer> CreateRenderer();

/// Engine log lines of `least` and above go to stderr; the others are dropped.
void PrintLog(OZLogLevel least);

/// Drops every engine log line (timed loops that would log each pass).
void SilenceLog();

/// The machine's load over the last minute (/proc/loadavg); 0 when unread.
/// Printed beside every figure: absolute times vary with it.
double LoadAverage();

/// The mean and the 95th percentile of a series of times.
struct TimeFigures {
    double mMean = 0.0;
    double mP95 = 0.0;
};
TimeFigures Summarise(std::vector<double> times);

/// Google Benchmark's start: the flags read; false (after naming them) when
/// some argument is not one of its flags, and the program should end with 1.
bool Initialize(int* argc, char** argv);

/// The console table, keeping each run's mean real time per iteration by its
/// full name ("BM_Name/arg/min_time:2.000") and the latest value of each counter.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    explicit TimesReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override;

    /// Seconds per iteration of the named run; 0 when it did not run.
    double Time(const std::string& name) const;
    /// Time(slow) / Time(fast); 0 when the fast one did not run.
    double Ratio(const std::string& slow, const std::string& fast) const;
    /// The counter of the latest run that had it; 0 when none did.
    double Counter(const std::string& name) const;
    /// Every run's time, by name in order.
    const std::map<std::string, double>& Times() const { return mTimes; }
    /// "name: message" of every run that reported an error (SkipWithError).
    const std::vector<std::string>& Failures() const { return mFailures; }

private:
    std::map<std::string, double> mTimes;
    std::vector<std::string> mFailures;
    std::map<std::string, double> mCounters;
};

/// The program's exit status: 1 (after naming each failed run on stderr) when
/// a run reported an error or `within` is false, else 0.
int ExitStatus(const TimesReporter& reporter, bool within = true);

} // namespace ozbench
