#include "quarn/core/random.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::core::g_seed;
using quarn::core::random_float;
using quarn::core::random_int;
using quarn::core::random_seed;

constexpr std::uint32_t next(std::uint32_t state)
{
    return state * 214013u + 2531011u;
}

struct int_sequence {
    int seed;
    int a;
    int b;
    std::vector<int> expected;
};

TEST(Random, IntSequencesRepeatFromTheirSeed)
{
    const int_sequence cases[] = {
        { 1, 0, 9, { 9 } },
        { 12345, 1, 6, { 5, 2, 5, 2, 5, 5 } },
        { -7, -100, 100, { 65, 25, 16, 40 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        random_seed(c.seed);
        std::uint32_t state = static_cast<std::uint32_t>(c.seed);
        for (int value : c.expected) {
            EXPECT_EQ(random_int(c.a, c.b), value);
            state = next(state);
            EXPECT_EQ(g_seed, state);
        }
    }
}

TEST(Random, SingleValueRangeStillAdvances)
{
    random_seed(99);
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t before = g_seed;
        EXPECT_EQ(random_int(5, 5), 5);
        EXPECT_EQ(g_seed, next(before));
    }
}

TEST(Random, FullIntRangeDoesNotDivideByZero)
{
    random_seed(3);
    const std::uint32_t state = next(3);
    const std::uint32_t r = state ^ (state >> 15);
    EXPECT_EQ(random_int(INT32_MIN, INT32_MAX), static_cast<int>(0x80000000u + r));
}

struct float_case {
    const char* name;
    int seed;
    float a;
    float b;
    float expected;
};

TEST(Random, FloatsSpanTheClosedRange)
{
    // Seeds chosen so the next state's upper 16 bits are all ones (0xFFFF0000)
    // or all zeros (0x0000FFFF).
    const float_case cases[] = {
        { "all ones gives b", 1880880705, 0.0f, 1.0f, 1.0f },
        { "all ones, shifted range", 1880880705, -2.0f, 3.0f, 3.0f },
        { "all zeros gives a", 420660460, -2.0f, 3.0f, -2.0f },
        { "reversed range runs downwards", 1880880705, 4.0f, 1.0f, 1.0f },
        { "ordinary draw", 2024, 0.0f, 1.0f, 0.10144197940826416f },
        { "ordinary draw, shifted range", 2024, -2.0f, 3.0f, -1.4927901029586792f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        random_seed(c.seed);
        EXPECT_EQ(random_float(c.a, c.b), c.expected);
        EXPECT_EQ(g_seed, next(static_cast<std::uint32_t>(c.seed)));
    }
}

TEST(Random, IntAndFloatShareOneState)
{
    random_seed(2024);
    random_int(0, 1);
    const float second = random_float(0.0f, 1.0f);
    random_seed(2024);
    random_float(0.0f, 1.0f);
    EXPECT_EQ(random_float(0.0f, 1.0f), second);
    EXPECT_EQ(second, 0.06930647790431976f);
}

TEST(Random, SeedZeroTakesTheWallClock)
{
    using namespace std::chrono;
    const auto wall = [] {
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    const std::uint32_t before = wall();
    random_seed(0);
    const std::uint32_t seeded = g_seed;
    const std::uint32_t after = wall();
    EXPECT_LE(seeded - before, after - before);
}

} // namespace
