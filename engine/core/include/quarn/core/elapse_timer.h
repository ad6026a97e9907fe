#pragma once

#include <cstdint>
#include <type_traits>

namespace quarn::core {

// A stopwatch in milliseconds on a clock: a function object whose const call
// answers the clock's current value as an unsigned 32-bit count (sys_time,
// app_time, the game's level clock). Differences wrap with the clock, so a
// stopwatch stays right across the clock's 2^32 wrap. A new stopwatch is stopped
// with both stamps 0, so its time is 0.
template <class Clock, class T = std::uint32_t> class elapse_timer {
    static_assert(std::is_same_v<T, std::uint32_t>, "stopwatch values are unsigned 32-bit milliseconds");

public:
    static constexpr int state_running = 0;
    static constexpr int state_stopped = 1;
    static constexpr int state_paused = 2;

    static inline Clock time_ {};

    // Running: nothing. Paused: resumes. Stopped: runs from zero now.
    void start()
    {
        if (_state == state_paused) {
            unpause();
        } else if (_state == state_stopped) {
            _state = state_running;
            _start = now();
            _mark = 0;
        }
    }

    // Stops the stopwatch unless it is stopped, then runs it from zero now.
    void restart()
    {
        stop();
        start();
    }

    // Only when paused: runs on, leaving the paused span out of the time.
    void unpause()
    {
        if (_state != state_paused)
            return;
        _state = state_running;
        _start += now() - _mark;
    }

    // Only when running: freezes the time until unpause or start.
    void pause()
    {
        if (_state != state_running)
            return;
        _state = state_paused;
        _mark = now();
    }

    // Freezes the time; nothing when already stopped.
    void stop()
    {
        if (_state == state_stopped)
            return;
        _state = state_stopped;
        _mark = now();
    }

    // Milliseconds since the start: live while running, frozen when stopped or paused.
    T time() const { return _state == state_running ? now() - _start : _mark - _start; }

    int state() const noexcept { return _state; }
    bool is_running() const noexcept { return _state == state_running; }
    bool is_stopped() const noexcept { return _state == state_stopped; }
    bool is_paused() const noexcept { return _state == state_paused; }

private:
    static T now() { return static_cast<T>(time_()); }

    int _state = state_stopped;
    T _start = 0;
    T _mark = 0; // the clock when the stopwatch was stopped or paused
};

} // namespace quarn::core
