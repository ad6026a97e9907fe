#include "quarn/core/profiler.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using quarn::profiler::create_and_start_timer;
using quarn::profiler::read_timer;

// Each test uses its own indices: the profiler's table lives for the process.

TEST(Profiler, StartingGrowsTheTableWithIdleTimers)
{
    EXPECT_TRUE(create_and_start_timer(103));
    for (unsigned long idle = 100; idle < 103; ++idle) {
        SCOPED_TRACE(idle);
        EXPECT_EQ(read_timer(idle), 0.0f);
    }
    EXPECT_FALSE(create_and_start_timer(103)) << "a running timer is left alone";
    EXPECT_EQ(read_timer(5000), 0.0f) << "beyond the table";
    // The idle ones can still be started.
    EXPECT_TRUE(create_and_start_timer(101));
}

TEST(Profiler, ReadingRestartsTheTimer)
{
    ASSERT_TRUE(create_and_start_timer(200));
    // Burn some processor time so the first phase is measurable.
    volatile unsigned long sink = 0;
    for (unsigned long i = 0; i < 20000000ul; ++i)
        sink = sink + i;
    const float first = read_timer(200);
    const float second = read_timer(200);
    EXPECT_GT(first, 0.0f);
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, first);
    EXPECT_LT(second, 0.01f);
    EXPECT_FALSE(create_and_start_timer(200)) << "still running after reads";
}

// A phase that waits (on the disk, on another thread) takes its wall time, not
// the processor time the process spent.
TEST(Profiler, WaitingCountsAsTimeTaken)
{
    ASSERT_TRUE(create_and_start_timer(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_GE(read_timer(300), 0.05f);
}

TEST(Profiler, AnAbsurdIndexIsRefused)
{
    EXPECT_FALSE(create_and_start_timer(~0ul));
    EXPECT_EQ(read_timer(~0ul), 0.0f);
}

} // namespace
