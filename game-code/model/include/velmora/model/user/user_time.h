#pragma once

#include "velmora/model/user/user_id.h"

// An adventure or tourney chart entry: a player and a time in seconds.
struct UserTime {
    UserId user_id;
    float time = -1.0f;
};
