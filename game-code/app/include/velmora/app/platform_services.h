#pragma once

// The tablet shell's services the game starts and ends: cross-promotion pages,
// the other-games page and the rating prompt. The desktop has none of them, so
// these stand-ins do nothing but keep the callback the rating prompt would call.

namespace CrossPromo {
void Init();
void Refresh();
void Destroy();
} // namespace CrossPromo

namespace MoreGames {
void Init();
void Refresh();
} // namespace MoreGames

using RateCallback = void (*)(bool rated);
// Stores the function the rating prompt calls with the player's answer.
void SetRateCallback(RateCallback callback);
RateCallback GetRateCallback();
