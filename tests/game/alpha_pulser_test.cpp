// The pulser's value over time, from its start to its turns at the bounds.
#include "velmora/scenes/common/panels/alpha_pulser.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// A pulser is carried through its whole row, so a value depends on the updates before it. The
// speed is the distance over the period: 255 in 2 s is 127.5 a second, or 63.75 for a 0.5 s step.
// What runs past a bound is dropped, not reflected: from 0 to 100 in 1 s with 0.75 s steps, 150 is
// cut to 100 and the next value is 25.
TEST(AlphaPulser, MovesBetweenItsBoundsAndTurnsAtThem)
{
    const struct {
        const char* name;
        int from;
        int to;
        float period;
        float step; // seconds per update
        std::vector<float> values; // after each update
    } cases[] = {
        { "up over 2 s", 0, 255, 2.0f, 0.5f,
            { 63.75f, 127.5f, 191.25f, 255.0f, 191.25f, 127.5f, 63.75f, 0.0f, 63.75f } },
        { "an overshoot is cut at the bound", 0, 100, 1.0f, 0.75f, { 75.0f, 100.0f, 25.0f, 0.0f, 75.0f } },
        { "down first", 200, 100, 1.0f, 0.25f, { 175.0f, 150.0f, 125.0f, 100.0f, 125.0f } },
        { "no distance", 40, 40, 1.0f, 1.0f, { 40.0f, 40.0f } },
        { "no period holds its end", 0, 255, 0.0f, 1.0f, { 255.0f, 255.0f } },
        { "a negative period too", 255, 0, -3.0f, 1.0f, { 0.0f, 0.0f } },
        { "nor a missing one", 0, 255, std::numeric_limits<float>::quiet_NaN(), 1.0f, { 255.0f } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAlphaPulser pulser;
        pulser.Start(c.from, c.to, c.period);
        EXPECT_TRUE(pulser._active);
        // The bounds are kept sorted whichever way the pulse starts, so 200 to 100 gives a low of
        // 100 and a high of 200.
        EXPECT_FLOAT_EQ(pulser._low, static_cast<float>(std::min(c.from, c.to)));
        EXPECT_FLOAT_EQ(pulser._high, static_cast<float>(std::max(c.from, c.to)));
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            SCOPED_TRACE(i);
            pulser.Update(c.step);
            EXPECT_FLOAT_EQ(pulser._value, c.values[i]);
        }
    }
}

TEST(AlphaPulser, StandsStillUntilStartedAndRestartsFromTheStart)
{
    CAlphaPulser pulser;
    pulser.Update(1.0f);
    EXPECT_FALSE(pulser._active);
    EXPECT_FLOAT_EQ(pulser._value, 0.0f);
    pulser.Start(0, 255, 2.0f);
    // Takes the value to 191.25, so that the second Start has something to throw away.
    pulser.Update(1.5f);
    pulser.Start(0, 255, 2.0f);
    EXPECT_FLOAT_EQ(pulser._value, 0.0f);
    EXPECT_GT(pulser._speed, 0.0f);
}

} // namespace
