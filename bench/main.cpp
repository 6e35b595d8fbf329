// The entry of every benchmark program: Google Benchmark's own, with the
// scripts' time limit lifted first. The limit is a hang guard of processor
// time, and a benchmark's script call may run longer than it while it does
// its whole measured work (ten thousand patients made in one call): a call
// stopped short would be timed as if it had done it. KESH_SCRIPT_TIME_LIMIT
// set in the environment is kept.

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("KESH_SCRIPT_TIME_LIMIT", "100000000", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
