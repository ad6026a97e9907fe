#pragma once

#include <benchmark/benchmark.h>

// How the frame benchmarks time their cases and run them.
struct FrameBenchmarks {
    // A case timed by the wall clock over finished frames, in milliseconds, after
    // warm_up seconds of frames that do not count.
    static benchmark::internal::Benchmark* Timed(
        benchmark::internal::Benchmark* bench, double warm_up, double min_time)
    {
        return bench->MinWarmUpTime(warm_up)->MinTime(min_time)->UseRealTime()->Unit(benchmark::kMillisecond);
    }

    // Runs the cases the command line picks, reported by Reporter, then drops
    // what they drew with (held) before the library shuts down.
    template <typename Reporter, typename Held> static int Run(int argc, char** argv, Held& held)
    {
        benchmark::Initialize(&argc, argv);
        Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        held.reset();
        benchmark::Shutdown();
        return 0;
    }
};
