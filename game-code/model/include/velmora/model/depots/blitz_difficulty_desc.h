#pragma once

// The clock of one blitz difficulty; times in seconds.
struct BlitzDifficultyDesc {
    float start_time = 0.0f;
    float max_time = 0.0f;
    float match_time = 0.0f;
    float kill_time = 0.0f;
    float bomb_chip_kill_time = 0.0f;
    float use_bonus_time = 0.0f;
    float slow_time = 0.0f;
    float slow_time_coeff = 0.0f;
    // At blitz levels 1 (always 1), 20, 50, 100, 200 and 300.
    float time_rates[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
};
