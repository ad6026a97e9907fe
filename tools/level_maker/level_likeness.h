#pragma once

#include "level_file/level_data.h"

#include <cstddef>
#include <vector>

namespace quarn::tools {

// How much two levels' boards look alike to a player, whatever their times, chip
// kinds and pieces. A board is what the screen draws when the pieces are gone: its
// outline (which cells are holes, which are off until the ice above them breaks)
// and the puzzle layers on each cell. Where new chips enter is drawn nowhere, and
// locks, ice and the chips the file places change with every replay of a design:
// they count for nothing.
class CLevelLikeness {
public:
    // The share of the cells that the two boards have alike, over the cells of
    // either board (the union of both outlines), with the boards centred on each
    // other as the screen shows them. Where their sizes differ by an odd count, a
    // centre falls between two cells: the closer of the two readings counts.
    // 1 for the same board; 0 when neither has a cell.
    static double Share(const level_file::LevelData& a, const level_file::LevelData& b);

    // The earlier level most like the level, every one of them weighed: its index
    // in earlier, and its share in share. earlier.size() (and a share of 0) when
    // there is none.
    static std::size_t MostAlike(
        const std::vector<level_file::LevelData>& earlier, const level_file::LevelData& level, double& share);

    // From this share on a player takes two boards for one.
    static constexpr double k_alike_share = 0.80;
};

} // namespace quarn::tools
