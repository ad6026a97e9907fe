#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

class AppTime : public ::testing::Test {
protected:
    void TearDown() override { quarn::app_time::set(0); }
};

TEST_F(AppTime, ReadsWhatTheLoopPushed)
{
    const quarn::app_time clock;
    for (std::uint32_t ms : { 0u, 17u, 250250u, 0xFFFFFFFFu }) {
        quarn::app_time::set(ms);
        EXPECT_EQ(clock(), ms);
    }
}

TEST_F(AppTime, StopwatchRunsOnTheLoopClock)
{
    quarn::core::elapse_timer<quarn::app_time> w;
    quarn::app_time::set(1000);
    w.start();
    quarn::app_time::set(1017);
    EXPECT_EQ(w.time(), 17u);
    w.pause();
    quarn::app_time::set(3017);
    w.unpause();
    quarn::app_time::set(3034);
    EXPECT_EQ(w.time(), 34u);
}

TEST_F(AppTime, StandsStillAtZeroOnceTheLoopIsGone)
{
    quarn::core::elapse_timer<quarn::app_time> w;
    quarn::app_time::set(500);
    w.start();
    quarn::app_time::set(0); // what the loop pushes when it goes
    EXPECT_EQ(quarn::app_time {}(), 0u);
    // An owner stopping its stopwatch after the loop is gone does not crash.
    w.stop();
    EXPECT_TRUE(w.is_stopped());
}

} // namespace
