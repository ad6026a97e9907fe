#pragma once

#include "velmora/model/user/game_types.h"

#include <cstdint>

// What one move did, for the rules of the MakeMove category.
struct GameMoveStatistics {
    enum MoveKind : int { MK_NONE = 0, MK_KILL = 1, MK_SWAP_BACK = 2, MK_CASCADE = 3, MK_NO_MOVES = 4 };

    float time = 0.0f; // the level's play time at the move
    int move_kind = MK_NONE;
    std::uint32_t cascade_index = 0; // the chain step of a cascade, else 0
    int resources[k_resource_count] = {}; // what the move credited
    std::uint32_t longest_match = 0;
    std::uint32_t matches = 0;
    std::uint32_t combos = 0; // two or more, else 0
    std::uint32_t puzzles_broken = 0;
};
