#pragma once

#include "level_file/level_data.h"

#include <cstddef>
#include <vector>

namespace quarn::tools {

// How much two levels' boards look alike to a player, whatever their times, chip
// kinds and pieces. A board is what stays when the pieces are gone: its outline
// (which cells are holes, which are off until the ice above them breaks, where new
// chips enter) and the goal's puzzle layers on each cell. Locks, ice and the chips
// the file places change with every replay of a design and count for nothing.
class CLevelLikeness {
public:
    // The share of the cells that the two boards have alike, over the cells of
    // either board (the union of both outlines), with the boards centred on each
    // other as the screen shows them. Where their sizes differ by an odd count, a
    // centre falls between two cells: the closer of the two readings counts.
    // 1 for the same board; 0 when neither has a cell.
    static double Share(const level_file::LevelData& a, const level_file::LevelData& b);

    // The earlier level most like the level: its index in earlier, and its share
    // in share. earlier.size() (and a share of 0) when there is none.
    static std::size_t MostAlike(
        const std::vector<level_file::LevelData>& earlier, const level_file::LevelData& level, double& share);

    // From this share on two boards count as one.
    static constexpr double k_alike_share = 0.85;
};

} // namespace quarn::tools
