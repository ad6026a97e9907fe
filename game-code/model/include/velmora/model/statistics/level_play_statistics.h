#pragma once

#include "velmora/model/statistics/bonus_stat_data.h"
#include "velmora/model/statistics/chips_field_statistic.h"
#include "velmora/model/statistics/tiles_field_statistic.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <vector>

// Everything counted during one level: the board fills most of it, the
// player's level completion adds the level bonus, the rules read it and the
// level-complete dialogs show it.
class LevelPlayStatistics : public TilesFieldStatistic, public ChipsFieldStatistic {
public:
    // All zero with the level key (game mode * 1000 + level number; -1 none).
    explicit LevelPlayStatistics(int key = -1);

    // Everything back to zero with the new key, except that the same key again
    // (other than -1) keeps the lives gained and lost: a level restarted after a
    // lost life still counts it, the next level starts with none.
    void Clear(int key);
    void StatisticateMatch(std::uint32_t length);
    void StatisticateLoseLives(int n);
    void StatisticateGainBonus(const BonusStatData& bonus);
    void StatisticateUseBonus(const BonusStatData& bonus);

    int level_key = -1;
    float time = 0.0f; // seconds played
    float time_left = 0.0f;
    float time_max = 0.0f;
    std::uint32_t n_locks_broke = 0;
    std::uint32_t n_locked_chips_broke = 0;
    std::uint32_t n_freezes_broke = 0;
    bool had_puzzle_chip = false; // a puzzle chip stood on the settled field
    bool had_bomb_chip = false; // a bomb chip stood on the settled field
    int resources[k_resource_count] = {}; // won in the level, by ResourceType
    int bonus_res_type = 0; // the resource that receives the level bonus
    int bonus_res_amount = 0; // the level bonus
    int n_lives_gain = 0;
    int n_lives_loss = 0;
    bool was_time_alert = false;
    std::uint32_t n_extra_time_used = 0;
    std::uint32_t max_match_length = 0;
    std::uint32_t max_match_score = 0;
    std::uint32_t n_matches = 0;
    std::uint32_t max_fall_len = 0;
    std::vector<BonusStatData> bonus_gains;
    std::vector<BonusStatData> bonus_uses;
};
