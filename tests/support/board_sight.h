#pragma once

#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <vector>

namespace quarn::test {

// What one look at a settled board takes in, a cell at a time (column + row *
// width from the top left): the chip seen there by its type (k_none where no
// chip can be made out) and the goal layers, ice layers and locks seen there.
struct BoardSight {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> chips;
    std::vector<std::uint32_t> goals;
    std::vector<std::uint32_t> ice;
    std::vector<std::uint32_t> locks;

    void Reset(int columns, int rows)
    {
        width = columns;
        height = rows;
        const auto cells = static_cast<std::size_t>(columns * rows);
        chips.assign(cells, k_none);
        goals.assign(cells, 0);
        ice.assign(cells, 0);
        locks.assign(cells, 0);
    }
    std::uint32_t Cells() const { return static_cast<std::uint32_t>(chips.size()); }
    // The chip as it plays: none under ice, which holds it out of every line.
    std::uint32_t Playing(std::uint32_t cell) const { return ice[cell] > 0 ? k_none : chips[cell]; }
};

} // namespace quarn::test
