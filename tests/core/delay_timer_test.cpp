#include "quarn/core/delay_timer.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct fake_clock {
    static inline std::uint32_t now = 0;
    std::uint32_t operator()() const { return now; }
};

using timer = quarn::core::delay_timer<fake_clock>;

TEST(DelayTimer, NewTimerIsStoppedWithoutDelay)
{
    fake_clock::now = 1234;
    const timer t;
    EXPECT_TRUE(t.is_stopped());
    EXPECT_EQ(t.delay(), 0u);
    EXPECT_FALSE(t.elapsed());
}

TEST(DelayTimer, ElapsesOnceRunningTimeReachesTheDelay)
{
    struct probe {
        std::uint32_t clock;
        bool elapsed;
        std::uint32_t left;
    };
    const probe probes[] = {
        { 1000, false, 100 },
        { 1099, false, 1 },
        { 1100, true, 0 },
        { 5000, true, 0 },
    };
    fake_clock::now = 1000;
    timer t;
    t.restart(100u);
    for (const probe& p : probes) {
        SCOPED_TRACE(p.clock);
        fake_clock::now = p.clock;
        EXPECT_EQ(t.elapsed(), p.elapsed);
        EXPECT_EQ(t.time_left(), p.left);
    }
}

TEST(DelayTimer, OnlyARunningTimerElapses)
{
    fake_clock::now = 0;
    timer t;
    t.restart(50u);
    fake_clock::now = 80;
    t.pause();
    EXPECT_FALSE(t.elapsed());
    t.unpause();
    EXPECT_TRUE(t.elapsed());
    t.stop();
    EXPECT_FALSE(t.elapsed());
    const std::uint32_t frozen = t.time();
    fake_clock::now = 200;
    t.stop(); // stopping a stopped timer changes nothing
    EXPECT_EQ(t.time(), frozen);
    EXPECT_FALSE(t.elapsed());
}

TEST(DelayTimer, ZeroDelayElapsesAtOnce)
{
    fake_clock::now = 7;
    timer t;
    t.restart(0u);
    EXPECT_TRUE(t.elapsed());
}

TEST(DelayTimer, RestartBeginsANewWait)
{
    fake_clock::now = 0;
    timer t;
    t.restart(100u);
    fake_clock::now = 150;
    ASSERT_TRUE(t.elapsed());
    t.restart(); // same delay, from now
    EXPECT_FALSE(t.elapsed());
    EXPECT_EQ(t.time_left(), 100u);
    t.set_delay(30);
    fake_clock::now = 180;
    EXPECT_TRUE(t.elapsed());
}

TEST(DelayTimer, SecondsBecomeWholeMilliseconds)
{
    struct seconds_case {
        float seconds;
        std::uint32_t ms;
    };
    const seconds_case cases[] = {
        { 1.5f, 1500 },
        { 0.3f, 300 },
        { 0.0015f, 1 },
        { 0.0f, 0 },
        { -2.0f, 0 },
        { std::nanf(""), 0 },
        { 1e10f, std::numeric_limits<std::uint32_t>::max() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        fake_clock::now = 10;
        timer t;
        t.restart_seconds(c.seconds);
        EXPECT_TRUE(t.is_running());
        EXPECT_EQ(t.time(), 0u);
        EXPECT_EQ(t.delay(), c.ms);
    }
}

} // namespace
