#pragma once

// The rating prompt's callback, which the game sets and the shell calls.
using RateCallback = void (*)(bool rated);
// Stores the function the rating prompt calls with the player's answer.
void SetRateCallback(RateCallback callback);
RateCallback GetRateCallback();
