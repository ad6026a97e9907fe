#include "quarn/core/random.h"

#include <chrono>
#include <cstring>

namespace quarn::core {

std::uint32_t g_seed = 0;

namespace {

std::uint32_t next_state()
{
    g_seed = g_seed * 214013u + 2531011u;
    return g_seed;
}

// The float nearest to 1/65535, so that the largest draw gives exactly 1.
float inverse_65535()
{
    const std::uint32_t bits = 0x37800080u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

void random_seed(int seed)
{
    if (seed != 0) {
        g_seed = static_cast<std::uint32_t>(seed);
        return;
    }
    // The millisecond counter starts at 0 with the process, which would deal the
    // same sequence on every launch; the wall clock differs from run to run.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    g_seed = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int random_int(int a, int b)
{
    const std::uint32_t state = next_state();
    const std::uint32_t r = state ^ (state >> 15);
    const std::uint32_t width = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a) + 1u;
    // Width 0 is the full int range, or a reversed pair (a = b + 1) that breaks the
    // contract; either way there is nothing to divide by.
    if (width == 0)
        return static_cast<int>(static_cast<std::uint32_t>(a) + r);
    return static_cast<int>(static_cast<std::uint32_t>(a) + r % width);
}

float random_float(float a, float b)
{
    const std::uint32_t state = next_state();
    const float f = static_cast<float>(state >> 16) * inverse_65535();
    return a + (b - a) * f;
}

} // namespace quarn::core
