#pragma once

#include <cstdint>

// One swap that would make a match: its two cells and their distance from a reference cell.
struct AvailMoveDesc {
    std::uint32_t distance = 0;
    std::uint32_t lower_cell = 0;
    std::uint32_t higher_cell = 0;

    bool operator<(const AvailMoveDesc& other) const
    {
        if (distance != other.distance)
            return distance < other.distance;
        if (lower_cell != other.lower_cell)
            return lower_cell < other.lower_cell;
        return higher_cell < other.higher_cell;
    }
};
