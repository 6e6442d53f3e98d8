// The benchmarks need the process-wide tables the program start builds, before any runs.
#include <benchmark/benchmark.h>

#include "board/tables.h"

int main(int argc, char** argv) {
    tessovar::initTables();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
