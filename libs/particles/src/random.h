#pragma once

#include <cstdint>

namespace pfx {

// A small, fast generator (PCG32) with a state of its own per emitter, so that a
// seed replays the same particles on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed = 0);

    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // Uniform in [0, 1).
    float Unit();
    // Uniform in [low, high); low when the range is empty.
    float Range(float low, float high);

private:
    std::uint64_t _state = 0;
};

} // namespace pfx
