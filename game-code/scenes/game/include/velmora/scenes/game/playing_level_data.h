#pragma once

#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/game_types.h"
#include "velmora/scenes/game/play_timer.h"

#include <string>

// One mode's level left unfinished: the board as level XML text, its
// statistics and its countdown. The game scene keeps one per kind of play.
struct PlayingLevelData {
    PlayingLevelData() = default;
    PlayingLevelData(GameMode game_mode, BlitzDifficulty blitz_difficulty)
        : mode(game_mode)
        , difficulty(blitz_difficulty)
    {
    }

    GameMode mode = GM_NONE;
    BlitzDifficulty difficulty = BD_NONE; // BD_NONE outside blitz
    CPlayTimer play_timer { 600.0f, 600.0f, false, 0.0f };
    LevelPlayStatistics statistics { -1 };
    std::string level; // empty when nothing is saved
};
