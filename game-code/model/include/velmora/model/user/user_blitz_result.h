#pragma once

#include "velmora/model/user/user_id.h"

#include <cstdint>

// A blitz chart entry: a player, the run's wins and its score.
struct UserBlitzResult {
    UserId user_id;
    std::uint32_t n_wins = 0;
    int score = 0;
};
