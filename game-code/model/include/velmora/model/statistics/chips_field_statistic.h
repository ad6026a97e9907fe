#pragma once

#include <cstdint>

// The lock and freeze counters of a level that the chips layer adds to.
struct ChipsFieldStatistic {
    std::uint32_t n_locks = 0;
    std::uint32_t n_locked_chips = 0;
    std::uint32_t n_freezes = 0;
};
