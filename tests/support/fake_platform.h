#pragma once

#include "quarn/systems/impl/loop_provider.h"

#include <cstdint>
#include <limits>

namespace quarn::test {

// The platform as the loop sees it: a millisecond clock, sleeps that move it,
// and a termination that comes after a number of event pumps.
struct FakePlatform {
    static inline std::uint32_t now = 0;
    // Added to the clock after every reading (Run polls the clock until it moves).
    static inline std::uint32_t step_per_read = 0;
    static inline int sleeps = 0;
    static inline int pumps = 0;
    static inline int terminate_after_pumps = std::numeric_limits<int>::max();

    static void Reset()
    {
        now = 0;
        step_per_read = 0;
        sleeps = 0;
        pumps = 0;
        terminate_after_pumps = std::numeric_limits<int>::max();
    }
    static std::uint32_t Clock()
    {
        const std::uint32_t reading = now;
        now += step_per_read;
        return reading;
    }
    static void Sleep(std::uint32_t milliseconds)
    {
        ++sleeps;
        now += milliseconds;
    }
    static int Pump()
    {
        ++pumps;
        return 0;
    }
    static bool Terminated() { return pumps > terminate_after_pumps; }

    static engine_impl::LoopPlatform Make() { return { &Clock, &Sleep, &Pump, &Terminated }; }
};

} // namespace quarn::test
