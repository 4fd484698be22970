#pragma once

#include <benchmark/benchmark.h>

// Every benchmark program's main: the Qt application its code needs, then the benchmarks.
template <class Application>
int runBenchmarks(int argc, char** argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
