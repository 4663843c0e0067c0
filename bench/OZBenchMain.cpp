// The main of the benchmark programs that print nothing beyond the table: every
// run, then exit status 1 when any run reported an error, so that scripts/bench
// names the program.
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return ozbench::ExitStatus(reporter);
}
