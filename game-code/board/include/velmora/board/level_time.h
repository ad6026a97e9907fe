#pragma once

#include <cstdint>

// The level clock for stopwatches: the play time of the level being played as
// the game scene keeps it, in whole milliseconds; 0 without a level.
struct CLevelTime {
    std::uint32_t operator()() const;

    // The game scene pushes its level's play time here every frame, and 0 when
    // the level goes.
    static void set(std::uint32_t ms);
};
