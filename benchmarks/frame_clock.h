#pragma once

#include "median.h"

#include <chrono>
#include <ctime>
#include <vector>

// Each frame's time up to the point the rasteriser has finished it, and the
// process's CPU time over it (the rasteriser's threads included); the medians
// are the figures, since those threads share the machine with whatever else runs.
struct FrameClock {
    std::chrono::steady_clock::time_point start;
    double cpu_start = 0.0;
    std::vector<double> ms;
    std::vector<double> cpu_ms;

    FrameClock()
    {
        ms.reserve(4096);
        cpu_ms.reserve(4096);
    }
    void Start()
    {
        cpu_start = ProcessCpuMs();
        start = std::chrono::steady_clock::now();
    }
    void Stop()
    {
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu_ms.push_back(ProcessCpuMs() - cpu_start);
    }
    double Median() const { return ::Median(ms); }
    double CpuMedian() const { return ::Median(cpu_ms); }

    static double ProcessCpuMs()
    {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    }
};
