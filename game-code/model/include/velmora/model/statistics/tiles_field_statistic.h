#pragma once

#include <cstdint>

// The puzzle counters of a level that the tiles layer adds to.
struct TilesFieldStatistic {
    std::uint32_t n_puzzles = 0; // layers placed
    std::uint32_t n_puzzle_cells = 0; // cells that held layers
    std::uint32_t n_puzzles_broke = 0; // layers broken
    std::uint32_t n_puzzle_cells_broke = 0; // cells cleared of all layers
};
