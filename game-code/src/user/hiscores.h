#pragma once

#include <cstdint>

// The hiscore charts, as far as the player records into them. This is a
// stand-in until the charts themselves are built: records are accepted and dropped.
class CHiscores {
public:
    // The player's time on an adventure level (kept when it is the best).
    void SetAdventureRecord(std::uint32_t level, float time);
    void AddTourneyRecord(std::uint32_t level, float time);
    void AddBlitzRecord(int difficulty, std::uint32_t wins, int score);
};
