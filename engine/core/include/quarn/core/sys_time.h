#pragma once

#include <cstdint>

namespace quarn::core {

// The system's millisecond counter as a clock for stopwatches; wraps at 2^32.
struct sys_time {
    std::uint32_t operator()() const;
};

} // namespace quarn::core
