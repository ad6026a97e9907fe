#pragma once

#include "velmora/model/user/user_id.h"

#include <cstdint>

// One player's line of the overall tourney chart, computed from the level charts.
struct UserTourneyTotal {
    // More gold first, then more silver, more bronze, and the smaller time.
    bool operator<(const UserTourneyTotal& other) const
    {
        if (gold != other.gold)
            return gold > other.gold;
        if (silver != other.silver)
            return silver > other.silver;
        if (bronze != other.bronze)
            return bronze > other.bronze;
        return time < other.time;
    }

    UserId user_id;
    std::uint32_t gold = 0;
    std::uint32_t silver = 0;
    std::uint32_t bronze = 0;
    float time = 0.0f; // seconds, with an hour for every level without a result
};
