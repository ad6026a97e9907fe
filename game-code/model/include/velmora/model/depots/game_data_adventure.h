#pragma once

#include "velmora/model/depots/game_data_score.h"

#include <cstdint>
#include <map>
#include <string>

// The rules of the adventure (and of the extras): extra-time prices, the
// level-complete bonus and the lives won by score.
class CGameAdventureDepot : public CGameScoreDepot {
public:
    struct ExtraTimePrice {
        std::uint32_t index = 0;
        int base_price = 0;
        int increment = 0;
    };

    explicit CGameAdventureDepot(const quarn::CXmlNode& node);

    // The price of the n-th extra-time purchase in a level: from the entry with
    // the greatest index not above the level (base 500, increment 100 without one).
    int GetExtraTimePrice(std::uint32_t level, std::uint32_t n) const;

    float _extra_time = 60.0f; // seconds one purchase adds
    std::map<std::uint32_t, ExtraTimePrice> _extra_time_prices;
    std::string _level_complete_sound;
    float _time_multiplier = 1.0f;
    float _level_multiplier = 1.0f;
    int _score_per_life = 10000;
    std::string _add_life_sound;
    std::string _lose_life_sound;
};
