#pragma once

#include "user/game_types.h"

#include <cstdint>

// What one move on the board did, as the board reports it to the rules.
struct GameMoveStatistics {
    // The kind of move.
    enum MoveType : int {
        mt_none = 0,
        mt_player = 1, // a player's swap that took effect (a match or a bomb chip)
        mt_swap_back = 2, // a swap without a match that went back
        mt_cascade = 3,
        mt_no_moves_kill = 4,
    };

    float time = 0.0f; // the level's play time at the move, seconds
    int move_type = mt_none;
    std::uint32_t cascade_index = 0; // the field's cascade counter for a cascade, else 0
    int resources[k_resource_count] = {}; // credited by the move, by ResourceType
    std::uint32_t max_match_length = 0; // cells of the longest match
    std::uint32_t n_matches = 0;
    std::uint32_t n_combos = 0; // 0 below two
    std::uint32_t n_puzzles_broke = 0; // puzzle layers broken
};
