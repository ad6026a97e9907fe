#pragma once

// The tablet shell's services the game starts and ends: cross-promotion pages,
// the other-games page and the rating prompt. The desktop has none of them, so
// these stand-ins do nothing but keep the callback the rating prompt would call.
// The other-games page is asked about by the menu too, so it lives lower down.
#include "velmora/widgets/more_games.h"

namespace CrossPromo {
void Init();
void Refresh();
void Destroy();
} // namespace CrossPromo

using RateCallback = void (*)(bool rated);
// Stores the function the rating prompt calls with the player's answer.
void SetRateCallback(RateCallback callback);
RateCallback GetRateCallback();
