#pragma once

#include <cstdint>

namespace quarn::engine_impl {

// The loop system's clock (the platform's millisecond counter unless its record
// named another), as a clock for the overlay's stopwatches; the platform's
// counter while no loop system exists.
struct loop_clock {
    std::uint32_t operator()() const;
};

} // namespace quarn::engine_impl
