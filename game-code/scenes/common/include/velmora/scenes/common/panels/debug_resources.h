#pragma once

#include "velmora/model/user/game_types.h"

// The debug aids' gift of a bonus: when the player has the resource's named
// value, makes the resource available and adds a quarter of its range's integer
// maximum (nothing when the maximum is not an integer).
void GrantQuarterOfResourceMaximum(ResourceType type);
