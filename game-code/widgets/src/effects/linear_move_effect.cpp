/*
 * Moves a point in a straight line at constant speed, as a base for the effects that write the
 * position out. The constructor fixes duration and velocity, Advance adds time and Current turns
 * it into a position.
 */
#include "velmora/widgets/effects/linear_move_effect.h"

#include <algorithm>
#include <cmath>

ALinearMoveEffect::ALinearMoveEffect(float speed, const quarn::core::point2<float>& from,
    const quarn::core::point2<float>& to, bool detach_at_end, bool play_on_attach)
    : _start(from)
    , _target(to)
    , _play_on_attach(play_on_attach)
    , _detach_at_end(detach_at_end)
{
    if (speed == 0.0f)
        return;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // The longer axis, in whole pixels, sets the time: from (0, 0) to (30.5, -40) at speed 20
    // takes 40 / 20 = 2, with velocity (15.25, -20).
    const float pixels = std::max(std::fabs(std::trunc(dx)), std::fabs(std::trunc(dy)));
    _duration = pixels / speed;
    // Under a whole pixel the velocity would divide by zero: the effect ends at once.
    if (_duration > 0.0f)
        _velocity = { dx / _duration, dy / _duration };
}

void ALinearMoveEffect::DoAttach()
{
    if (_play_on_attach)
        Play();
}

void ALinearMoveEffect::DoRewind(Where where)
{
    _elapsed = where == where_end ? _duration : 0.0f;
}

bool ALinearMoveEffect::Advance(float dt)
{
    _elapsed += dt;
    // Clamping to the exact duration makes the equality test below reliable.
    if (_elapsed >= _duration || (_velocity.x == 0.0f && _velocity.y == 0.0f))
        _elapsed = _duration;
    return _elapsed == _duration;
}

quarn::core::point2<float> ALinearMoveEffect::Current() const
{
    return { _start.x + _velocity.x * _elapsed, _start.y + _velocity.y * _elapsed };
}
