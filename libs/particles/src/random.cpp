#include "random.h"

namespace pfx {

namespace {

constexpr std::uint64_t multiplier = 6364136223846793005ull;
constexpr std::uint64_t increment = 1442695040888963407ull;

} // namespace

Random::Random(std::uint64_t seed)
{
    Seed(seed);
}

void Random::Seed(std::uint64_t seed)
{
    _state = 0;
    Next();
    _state += seed;
    Next();
}

std::uint32_t Random::Next()
{
    const std::uint64_t old = _state;
    _state = old * multiplier + increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float Random::Unit()
{
    // 24 bits: every value is exact in a float and below 1.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float low, float high)
{
    if (!(high > low))
        return low;
    return low + (high - low) * Unit();
}

} // namespace pfx
