#pragma once

#include "quarn/core/depot_interface.h"

#include <string>

class CBonusDepot;

// The bonus settings' table behind its handle, beside the game's other tables
// (game_data.h) but kept with the bonuses it makes.
namespace data::game {

extern const quarn::depot_interface<CBonusDepot> bonuses;

// The bonus settings from their file.
void CreateBonusData(const std::string& path);
void DestroyBonusData();

} // namespace data::game
