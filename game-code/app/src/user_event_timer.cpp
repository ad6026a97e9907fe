/*
 * Answers true at most once per elapsed period, and only when rules are wanted.
 */
#include "velmora/app/user_event_timer.h"

void CUserEventTimer::Start(std::uint32_t period_ms)
{
    _period = period_ms;
    _timer.restart();
}

bool CUserEventTimer::Tick(bool rules_wanted)
{
    if (_timer.is_stopped() || _timer.time() < _period)
        return false;
    // Restarts even when rules are not wanted, so that period is spent.
    _timer.restart();
    return rules_wanted;
}
