#pragma once

#include <cstdint>
#include <vector>

// One joined group of lines of one chip type.
struct MatchDesc {
    std::uint32_t type = 0;
    std::vector<std::uint32_t> cells;
};
