#pragma once

#include <cstdint>

namespace quarn::core {

// The system's millisecond counter as a clock for stopwatches; wraps at 2^32.
struct sys_time {
    std::uint32_t operator()() const;

    // A clock read in the system's stead from now on, null for the system's
    // again: a test that steps the program's frames itself makes what runs by
    // this clock keep its frames' time rather than the machine's. Main thread only.
    static void stand_in(std::uint32_t (*clock)());
};

} // namespace quarn::core
