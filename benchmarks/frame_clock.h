#pragma once

#include "median.h"
#include "quarn/sys/allocator.h"

#include <chrono>
#include <vector>

// Each frame's time up to the point the rasteriser has finished it; the median
// is the figure, since the rasteriser's threads share the machine with whatever
// else runs.
struct FrameClock {
    std::chrono::steady_clock::time_point start;
    std::vector<double> ms;

    FrameClock() { ms.reserve(4096); }
    void Start() { start = std::chrono::steady_clock::now(); }
    void Stop()
    {
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double Median() const { return ::Median(ms); }

    // The thresholds the game fixes at start (quarn/sys/allocator.h); called once,
    // before any frame.
    static void FixAllocatorThresholds() { ::FixAllocatorThresholds(); }
};
