#pragma once

// The engine's one pseudo-random generator: a 32-bit linear congruential
// generator with fixed constants, so a run seeded with the same value repeats.
// Main thread only; every call advances the shared state by exactly one step.
#include <cstdint>

namespace quarn::core {

// The generator's state; 0 until seeded.
extern std::uint32_t g_seed;

// Restarts the sequence from seed; 0 seeds from the wall clock instead.
void random_seed(int seed);

// An integer in a..b inclusive. Requires a <= b.
int random_int(int a, int b);

// A float in a..b inclusive (b itself comes out when the draw is all ones).
float random_float(float a, float b);

} // namespace quarn::core
