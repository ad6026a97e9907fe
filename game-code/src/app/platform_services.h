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
// The desktop has no other-games page: always disabled.
bool IsDisabled();
// The ribbon of the other-games button: 0 none, 1 new, 2 update, 3 sale; 0 while disabled.
int GetActionStatus();
} // namespace MoreGames

using RateCallback = void (*)(bool rated);
// Stores the function the rating prompt calls with the player's answer.
void SetRateCallback(RateCallback callback);
RateCallback GetRateCallback();
