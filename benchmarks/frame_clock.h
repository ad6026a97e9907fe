#pragma once

#include "median.h"

#include <chrono>
#include <malloc.h>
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

    // The rasteriser allocates and frees large per-frame blocks; glibc's adaptive
    // thresholds would otherwise send them to mmap/munmap or not depending on
    // what ran before, which swings frame times by half. Fixed thresholds keep
    // every case on the same footing. Called once, before any frame.
    static void FixAllocatorThresholds()
    {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
};
