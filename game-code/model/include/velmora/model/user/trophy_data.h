#pragma once

#include <cstdint>

// An acquired trophy: its points and when it was acquired (seconds since 1970).
struct TrophyData {
    std::int32_t points = 0;
    std::int32_t time = 0;
};
