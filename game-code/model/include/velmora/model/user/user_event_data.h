#pragma once

#include "quarn/core/geometry.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user_event_types.h"

#include <cstdint>
#include <string>
#include <vector>

// An event's condition, from its If element.
struct UserEventIfData {
    UserEventIfType type = IF_UNKNOWN;
    int int_id = 0; // "id" read as a number
    std::string str_id; // "id" as written
    int amount = 0;
    int length = 0;
    int time = 0; // seconds
};

// One action, from a Then element.
struct UserEventThenData {
    UserEventThenType type = THEN_UNKNOWN;
    // Pending: set at loading for every slot (an empty one too) and cleared
    // when the action runs.
    bool is_active = true;
    int int_id = -1; // "id" as a number, for the actions that take one
    std::string str_id;
    int percent = 0; // read, used by no action
    int amount = 0;
    std::uint32_t upgrade = 0;
    bool available = true;
    std::string scene; // the scene a hint is for; empty for any
    int page = -1; // a hint's page; -1 for other actions
    quarn::core::vector2f offset;
    float delay = 0.0f; // seconds before a hint shows
};

// One rule of the rules file and its state.
struct UserEventData {
    // The lasting effect of an action of type 6 (a prize paid at every
    // adventure level) or 7 (a chip's worth); other actions do nothing. For
    // state read from older saves, where the last action's effect was not kept.
    void AddThenData(const UserEventThenData& action) const;

    std::string id;
    int mode = GM_ADVENTURE; // GameMode; 0 any
    UserEventLifespan lifespan = UEL_PROFILE;
    std::uint32_t from_level = 0; // 0: no bound
    std::uint32_t to_level = 0;
    bool is_available = false;
    bool is_acquired = false; // done
    UserEventIfData if_data;
    UserEventThenData then_data[k_user_event_then_slots];
    int if_counter = 0;
    bool if_condition = false; // kept and reset with the counter; set by no condition
    std::vector<float> if_times; // move times of the in-time conditions
};
