#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quarn::test {

// Seeds stay small enough to type, and for the board model's own reckoning.
constexpr std::uint32_t k_most_seed = 999999;

// The seed of a simulated player's run: QUARN_SEED when it is set, otherwise
// one from the clock; each later call in the process gives the next number, so
// repeated runs differ and each one can be replayed alone. The seed is printed
// with the way to replay it, since a failure on a random seed is otherwise lost.
inline std::uint32_t NextRunSeed()
{
    static std::uint32_t next = [] {
        if (const char* text = std::getenv("QUARN_SEED")) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(text, &end, 10);
            if (*text != '\0' && *end == '\0' && value > 0 && value <= k_most_seed)
                return static_cast<std::uint32_t>(value);
            std::fprintf(stderr, "QUARN_SEED=%s is not a whole number from 1 to %u; seeding from the clock\n",
                text, k_most_seed);
        }
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ms
            = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        return static_cast<std::uint32_t>(ms % k_most_seed) + 1u;
    }();
    const std::uint32_t seed = next;
    next = next == k_most_seed ? 1u : next + 1u;
    std::printf("seed %u (replay with QUARN_SEED=%u)\n", seed, seed);
    std::fflush(stdout);
    return seed;
}

// The seed of one program start within a run: the runs of a replay start
// alike, and two parts of one run, or of neighbouring seeds, never share one.
inline std::uint32_t PartSeed(std::uint32_t run_seed, int part)
{
    const std::uint32_t seed = run_seed * 2654435761u + static_cast<std::uint32_t>(part) * 40503u;
    return seed == 0 ? 1u : seed;
}

} // namespace quarn::test
