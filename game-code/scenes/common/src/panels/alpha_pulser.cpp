/*
 * Moves a value back and forth between two bounds at constant speed: Start fixes bounds and speed,
 * Update advances and reverses.
 */
#include "velmora/scenes/common/panels/alpha_pulser.h"

#include <algorithm>

void CAlphaPulser::Start(int from, int to, float period)
{
    _low = static_cast<float>(std::min(from, to));
    _high = static_cast<float>(std::max(from, to));
    _active = true;
    if (!(period > 0.0f)) {
        // No time to move in: the speed would not be a finite number.
        _value = static_cast<float>(to);
        _speed = 0.0f;
        return;
    }
    _value = static_cast<float>(from);
    _speed = (static_cast<float>(to) - static_cast<float>(from)) / period;
}

void CAlphaPulser::Update(float dt)
{
    if (!_active)
        return;
    _value += dt * _speed;
    // The overshoot is dropped, not reflected: 250 plus a step of 10 with _high at 255 gives 255.
    if (_speed > 0.0f && _value >= _high) {
        _value = _high;
        _speed = -_speed;
    } else if (_speed < 0.0f && _value <= _low) {
        _value = _low;
        _speed = -_speed;
    }
}
