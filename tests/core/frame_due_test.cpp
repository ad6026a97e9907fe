#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/core/frame_due.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t none = quarn::frame_due::k_none;

// A countdown of frame time asks for a frame when it runs out, rounded up so
// that the frame does not come before it.
TEST(FrameDue, ACountdownInSecondsAsksForTheFrameItRunsOutIn)
{
    const struct {
        const char* name;
        float seconds;
        std::uint32_t due;
    } cases[] = {
        { "whole milliseconds", 0.25f, 250 },
        { "a part of one rounds up", 0.0101f, 11 },
        { "run out", 0.0f, 0 },
        { "overrun", -0.3f, 0 },
        { "beyond the clock", 1e10f, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::frame_due::take();
        quarn::frame_due::within_seconds(c.seconds);
        EXPECT_EQ(quarn::frame_due::take(), c.due);
    }
}

// A delay timer on the loop's clock that is asked whether it has elapsed asks
// for a frame when it will: whatever waits on it comes on time after a rest.
// Once elapsed it asks for nothing, so that one left running keeps nothing awake.
TEST(FrameDue, ADelayTimerOnTheLoopsClockAsksForTheRestOfItsDelay)
{
    using timer = quarn::core::delay_timer<quarn::app_time>;
    const struct {
        const char* name;
        bool start;
        bool pause;
        std::uint32_t elapsed;
        bool has_elapsed;
        std::uint32_t due;
    } cases[] = {
        { "waiting, 300 of 500 ms", true, false, 300, false, 200 },
        { "just elapsed", true, false, 500, true, none },
        { "long elapsed", true, false, 900, true, none },
        { "paused", true, true, 300, false, none },
        { "never started", false, false, 300, false, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::app_time::set(1000);
        timer t;
        t.set_delay(500);
        if (c.start)
            t.start();
        quarn::app_time::set(1000 + c.elapsed);
        if (c.pause)
            t.pause();
        quarn::frame_due::take();
        EXPECT_EQ(t.elapsed(), c.has_elapsed);
        EXPECT_EQ(quarn::frame_due::take(), c.due);
    }
    quarn::app_time::set(0);
}

} // namespace
