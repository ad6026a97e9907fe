#pragma once

#include <cstdint>

// The numbers the player, the data tables and the board share. Counts, levels
// and indices the saved data keeps are 32-bit; -1 ("none") is their largest value.

inline constexpr std::uint32_t k_none = 0xFFFFFFFFu;

// The game modes; as an argument 0 means the current mode.
enum GameMode : int { GM_NONE = 0, GM_ADVENTURE = 1, GM_TOURNEY = 2, GM_BLITZ = 3, GM_EXTRAS = 4 };
inline constexpr int k_game_mode_count = 5;

// As an argument 0 means the current difficulty.
enum BlitzDifficulty : int { BD_NONE = 0, BD_EASY = 1, BD_NORMAL = 2, BD_HARD = 3 };
inline constexpr int k_blitz_difficulty_count = 4;

enum PlayingLevelState : int { PLS_NONE = 0, PLS_PLAYING = 1, PLS_COMPLETED = 2 };

// Where an adventure or extras game goes on: 1 the shop, 2 the game scene.
enum AdventureScene : int { AS_NONE = 0, AS_SHOP = 1, AS_GAME = 2 };

// The counter slots of every mode. Bonus index i (0 to 8) is slot 10 + i.
using ResourceType = std::uint32_t;
inline constexpr ResourceType RT_NONE = 0;
inline constexpr ResourceType RT_MONEY = 1;
inline constexpr ResourceType RT_STUFF = 2;
inline constexpr ResourceType RT_FOOD = 3;
inline constexpr ResourceType RT_SCORE = 4;
inline constexpr ResourceType RT_LIVES = 5;
inline constexpr ResourceType RT_BONUS_FIRST = 10;
inline constexpr ResourceType RT_LAST_CHANCE = 18;
inline constexpr std::uint32_t k_resource_count = 19;
inline constexpr std::uint32_t k_bonus_count = 9;
