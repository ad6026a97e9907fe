#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/frame_due.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace quarn::core {

// A stopwatch with a delay in milliseconds: the one-shot timer of dialogs and
// effects. It has elapsed while it runs and its time has reached the delay; a
// stopped or paused one has not. A new one is stopped with delay 0. One on the
// frame loop's clock that is asked whether it has elapsed before it has asks the
// loop for a frame when it will (quarn/core/frame_due.h): whatever waits on it
// changes the picture on time after a still spell.
template <class Clock, class T = std::uint32_t> class delay_timer : public elapse_timer<Clock, T> {
    using base = elapse_timer<Clock, T>;

public:
    using base::restart;

    void set_delay(T delay_ms) noexcept { _delay = delay_ms; }
    T delay() const noexcept { return _delay; }

    // Runs from zero now with a new delay.
    void restart(T delay_ms)
    {
        _delay = delay_ms;
        base::restart();
    }

    // Runs from zero now with a delay of seconds × 1000, truncated to whole
    // milliseconds; a negative or not-a-number delay is 0, a huge one the largest.
    void restart_seconds(float seconds) { restart(milliseconds(seconds)); }

    bool elapsed() const
    {
        if (!base::is_running())
            return false;
        const T passed = base::time();
        if (passed >= _delay)
            return true;
        // Other clocks may stand still or run slower than the loop's.
        if constexpr (std::is_same_v<Clock, app_time>)
            frame_due::within(_delay - passed);
        return false;
    }

    // Milliseconds until the delay is reached; 0 once it has been.
    T time_left() const
    {
        const T passed = base::time();
        return passed >= _delay ? 0 : _delay - passed;
    }

private:
    static T milliseconds(float seconds)
    {
        const float ms = seconds * 1000.0f;
        if (!(ms > 0.0f))
            return 0;
        if (ms >= 4294967296.0f)
            return std::numeric_limits<T>::max();
        return static_cast<T>(ms);
    }

    T _delay = 0;
};

} // namespace quarn::core
