#include "quarn/core/elapse_timer.h"
#include "quarn/core/frame_due.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A clock the test sets by hand.
struct fake_clock {
    static inline std::uint32_t now = 0;
    std::uint32_t operator()() const { return now; }
};

using stopwatch = quarn::core::elapse_timer<fake_clock>;

enum class act { none, start, restart, unpause, pause, stop };

constexpr int running = stopwatch::state_running;
constexpr int stopped = stopwatch::state_stopped;
constexpr int paused = stopwatch::state_paused;

struct step {
    std::uint32_t clock;
    act action;
    int state;
    std::uint32_t time;
};

struct scenario {
    const char* name;
    std::vector<step> steps;
};

void apply(stopwatch& w, act a)
{
    switch (a) {
    case act::none:
        break;
    case act::start:
        w.start();
        break;
    case act::restart:
        w.restart();
        break;
    case act::unpause:
        w.unpause();
        break;
    case act::pause:
        w.pause();
        break;
    case act::stop:
        w.stop();
        break;
    }
}

TEST(ElapseTimer, Transitions)
{
    const scenario cases[] = {
        { "a new stopwatch is stopped at zero", { { 500, act::none, stopped, 0 } } },
        { "start runs from now; a second start changes nothing",
            { { 100, act::start, running, 0 }, { 350, act::none, running, 250 },
                { 400, act::start, running, 300 } } },
        { "a pause is left out of the time",
            { { 1000, act::start, running, 0 }, { 1500, act::pause, paused, 500 },
                { 4500, act::none, paused, 500 }, { 4500, act::unpause, running, 500 },
                { 4600, act::none, running, 600 } } },
        { "start on a paused stopwatch resumes it",
            { { 0, act::start, running, 0 }, { 100, act::pause, paused, 100 },
                { 300, act::start, running, 100 }, { 400, act::none, running, 200 } } },
        { "stop freezes; start after stop runs from zero",
            { { 10, act::start, running, 0 }, { 60, act::stop, stopped, 50 }, { 100, act::none, stopped, 50 },
                { 200, act::stop, stopped, 50 }, { 300, act::start, running, 0 },
                { 310, act::none, running, 10 } } },
        { "restart on a paused stopwatch runs from zero",
            { { 0, act::start, running, 0 }, { 100, act::pause, paused, 100 },
                { 3100, act::restart, running, 0 }, { 3150, act::none, running, 50 } } },
        { "restart on a running stopwatch runs from zero",
            { { 0, act::start, running, 0 }, { 700, act::restart, running, 0 },
                { 720, act::none, running, 20 } } },
        { "restart on a stopped stopwatch starts it",
            { { 40, act::restart, running, 0 }, { 45, act::none, running, 5 } } },
        { "pause needs a running stopwatch, unpause a paused one",
            { { 50, act::pause, stopped, 0 }, { 60, act::unpause, stopped, 0 },
                { 70, act::start, running, 0 }, { 80, act::unpause, running, 10 },
                { 90, act::stop, stopped, 20 }, { 95, act::pause, stopped, 20 } } },
        { "stopping a paused stopwatch keeps the time up to now",
            { { 0, act::start, running, 0 }, { 100, act::pause, paused, 100 },
                { 250, act::stop, stopped, 250 } } },
        { "the clock's wrap is crossed",
            { { 0xFFFFFF00u, act::start, running, 0 }, { 0x100, act::none, running, 0x200 },
                { 0x180, act::pause, paused, 0x280 }, { 0x1000, act::unpause, running, 0x280 },
                { 0x1010, act::none, running, 0x290 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stopwatch w;
        int index = 0;
        for (const step& s : c.steps) {
            SCOPED_TRACE(index++);
            fake_clock::now = s.clock;
            apply(w, s.action);
            EXPECT_EQ(w.state(), s.state);
            EXPECT_EQ(w.time(), s.time);
            EXPECT_EQ(w.is_running(), s.state == running);
            EXPECT_EQ(w.is_stopped(), s.state == stopped);
            EXPECT_EQ(w.is_paused(), s.state == paused);
        }
    }
}

// A stopwatch's wait ends a rest on time: the rest between frames lasts until it
// is due, or not at all once it is overdue; a stopwatch that does not run wakes nothing.
TEST(FrameDue, AStopwatchAsksForTheRestOfItsWait)
{
    const struct {
        const char* name;
        bool start;
        bool pause;
        std::uint32_t elapsed;
        std::uint32_t due;
    } cases[] = {
        { "running, 300 of 500 ms", true, false, 300, 200 },
        { "running, just due", true, false, 500, 0 },
        { "running, overdue", true, false, 900, 0 },
        { "paused", true, true, 300, quarn::frame_due::k_none },
        { "never started", false, false, 300, quarn::frame_due::k_none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::frame_due::take();
        fake_clock::now = 1000;
        stopwatch watch;
        if (c.start)
            watch.start();
        fake_clock::now += c.elapsed;
        if (c.pause)
            watch.pause();
        quarn::frame_due::when(watch, 500);
        EXPECT_EQ(quarn::frame_due::take(), c.due);
    }
}

} // namespace
