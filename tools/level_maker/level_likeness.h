#pragma once

#include "level_file/level_data.h"

#include <cstddef>
#include <vector>

namespace quarn::tools {

// How much two levels' boards look alike, whatever their times and chip kinds.
// A board is what the player meets at the start: its outline and, on each cell,
// the goal's layers, the locks, the ice, a disabled cell and the chip the file
// puts there (the multi and bomb chips among them).
class CLevelLikeness {
public:
    // The share of the cells that the two boards have alike: the cells of the same
    // column and row with the same content, over the cells of either board (the
    // union of both outlines). 1 for the same board; 0 when neither has a cell.
    static double Share(const level_file::LevelData& a, const level_file::LevelData& b);

    // The earlier level most like the level: its index in earlier, and its share
    // in share. earlier.size() (and a share of 0) when there is none.
    static std::size_t MostAlike(
        const std::vector<level_file::LevelData>& earlier, const level_file::LevelData& level, double& share);

    // Above this share two boards count as one.
    static constexpr double k_most_share = 0.9;
};

} // namespace quarn::tools
