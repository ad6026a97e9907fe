#pragma once

#include <cstdint>

namespace quarn {

// The frame loop's clock in milliseconds, as a clock for stopwatches. It moves
// only by the loop's clamped frame steps, so it stands still in design mode and
// while no frames run. Answers 0 while the loop system does not exist.
struct app_time {
    std::uint32_t operator()() const;

    // The loop system pushes its time here after every step, and 0 when it goes;
    // nothing else sets it.
    static void set(std::uint32_t ms);
};

} // namespace quarn
