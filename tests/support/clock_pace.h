#pragma once

#include <chrono>
#include <cstdint>

namespace quarn::test {

// Holds a test's frame clock to at most a few times the wall clock. Sounds play
// on the audio device in real time, so a scene that waits for a sound's end
// waits in wall time, however fast the frames go.
//
// The bound holds over every stretch, not on average since the start: wall
// time in which the frames fell behind (a slow start-up on a loaded machine)
// is not saved up for a later burst of cheap frames, which would otherwise
// run the clock far ahead while a sound still plays.
class ClockPace {
public:
    using Wall = std::chrono::steady_clock;

    void Start(std::uint32_t clock_ms, Wall::time_point now)
    {
        _mark_ms = clock_ms;
        _mark = now;
    }
    // When the frame that brought the clock to clock_ms may end: now, or later
    // when the clock is ahead of pace times the wall time since the mark.
    Wall::time_point Due(std::uint32_t clock_ms, std::uint32_t pace, Wall::time_point now)
    {
        const auto due = _mark + std::chrono::milliseconds((clock_ms - _mark_ms) / pace);
        if (due >= now)
            return due;
        Start(clock_ms, now);
        return now;
    }

private:
    std::uint32_t _mark_ms = 0;
    Wall::time_point _mark;
};

} // namespace quarn::test
