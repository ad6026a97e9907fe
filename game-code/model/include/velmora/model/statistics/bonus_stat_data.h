#pragma once

#include "velmora/model/user/game_types.h"

// A bonus gained or used in a level: its resource type (10 to 18) and the level time in seconds.
struct BonusStatData {
    ResourceType bonus_type = RT_NONE;
    float time = 0.0f;
};
