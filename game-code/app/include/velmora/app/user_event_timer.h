#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"

#include <cstdint>

// When the rule-driven user events of the time-passing kind run: every period
// of the application clock, once start-up has started the timer, and only in the
// scenes that ask for them.
class CUserEventTimer {
public:
    // Restarts the timer with the period in milliseconds.
    void Start(std::uint32_t period_ms);
    // Called once per frame: true when the rules should run now, which is when
    // the period has passed and rules_wanted holds. Once the period has passed the
    // timer restarts either way.
    bool Tick(bool rules_wanted);

    bool IsStopped() const { return _timer.is_stopped(); }
    std::uint32_t GetPeriod() const { return _period; }

private:
    quarn::core::elapse_timer<quarn::app_time> _timer;
    std::uint32_t _period = 0;
};
