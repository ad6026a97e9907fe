/*
 * Counts a level's time left down to 0 and its play time up, both at a changed rate while a
 * slow-down lasts.
 */
#include "velmora/scenes/game/play_timer.h"

#include <algorithm>

CPlayTimer::CPlayTimer(float time_max, float time_left, bool is_started, float play_time)
    : _time_max(time_max)
    , _time_left(time_left)
    , _is_started(is_started)
    , _play_time(play_time)
{
}

void CPlayTimer::Update(float dt)
{
    float rate = 1.0f;
    if (_slow_time_left > 0.0f) {
        // With 4 seconds of slow-down left and a coefficient of 0.5 the rate is 1/3; it returns
        // towards 1 as those seconds run out.
        rate = 1.0f / (_slow_time_left * _slow_coefficient + 1.0f);
        _slow_time_left -= dt;
    }
    _time_left -= dt * rate;
    _play_time += dt * rate;
    _time_left = std::max(_time_left, 0.0f);
}

void CPlayTimer::AddTimeLeft(float t)
{
    _time_left = std::min(_time_left + t, _time_max);
}
