/*
 * Collects the play counters of one level: the Statisticate methods add to them as play goes on,
 * and Clear starts them over for a given key.
 */
#include "velmora/model/statistics/level_play_statistics.h"

#include <algorithm>

LevelPlayStatistics::LevelPlayStatistics(int key)
    : level_key(key)
{
}

void LevelPlayStatistics::Clear(int key)
{
    // Saved before the assignment below wipes them; put back only for an unchanged key other than
    // -1.
    const int gained = n_lives_gain;
    const int lost = n_lives_loss;
    const bool same_level = key != -1 && key == level_key;
    *this = LevelPlayStatistics(key);
    if (same_level) {
        n_lives_gain = gained;
        n_lives_loss = lost;
    }
}

void LevelPlayStatistics::StatisticateMatch(std::uint32_t length)
{
    max_match_length = std::max(max_match_length, length);
    ++n_matches;
}

void LevelPlayStatistics::StatisticateLoseLives(int n)
{
    n_lives_loss += n;
}

void LevelPlayStatistics::StatisticateGainBonus(const BonusStatData& bonus)
{
    bonus_gains.push_back(bonus);
}

void LevelPlayStatistics::StatisticateUseBonus(const BonusStatData& bonus)
{
    bonus_uses.push_back(bonus);
}
