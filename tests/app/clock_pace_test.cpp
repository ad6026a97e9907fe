// The test stepper's bound on its frame clock: sounds play in wall time, so a
// scene that waits for one must not see the clock run far ahead of it.
#include "clock_pace.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using quarn::test::ClockPace;

TEST(ClockPace, HoldsFastFramesToThePaceAndNeverHoldsSlowOnes)
{
    const ClockPace::Wall::time_point start;
    ClockPace pace;
    pace.Start(0, start);
    EXPECT_EQ(pace.Due(400, 4, start), start + std::chrono::milliseconds(100))
        << "4 times the wall clock at most";
    EXPECT_EQ(pace.Due(400, 4, start + std::chrono::seconds(1)), start + std::chrono::seconds(1))
        << "behind the pace: not held";
}

TEST(ClockPace, ASlowStartIsNotSavedUpForABurstOfFrames)
{
    // Start-up took 30 s of wall time for 1 s of clock on a loaded machine;
    // then frames cost nothing while a 2-second sound plays.
    const ClockPace::Wall::time_point start;
    ClockPace pace;
    pace.Start(0, start);
    const auto slow = start + std::chrono::seconds(30);
    EXPECT_EQ(pace.Due(1000, 4, slow), slow);
    EXPECT_EQ(pace.Due(1000 + 8000, 4, slow), slow + std::chrono::seconds(2))
        << "8 s of clock take at least 2 s of wall time, so the sound can end in it";
}

} // namespace
