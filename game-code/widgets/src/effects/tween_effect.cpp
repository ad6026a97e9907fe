#include "velmora/widgets/effects/tween_effect.h"

#include "quarn/core/frame_due.h"

ATweenEffect::ATweenEffect(
    float delay, float duration, float from, float to, bool play_on_attach, bool detach_when_done)
    : _delay(delay)
    , _duration(duration)
    , _from(from)
    , _to(to)
    , _play_on_attach(play_on_attach)
    , _detach_when_done(detach_when_done)
{
}

void ATweenEffect::DoAttach()
{
    if (_play_on_attach)
        Play();
}

void ATweenEffect::DoRewind(Where where)
{
    _elapsed = where == where_end ? _duration : 0.0f;
}

void ATweenEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    if (_delay != 0.0f) {
        _delay -= dt;
        if (_delay > 0.0f) {
            quarn::frame_due::within_seconds(_delay);
            return;
        }
        // The frame the delay runs out in counts whole.
        _delay = 0.0f;
    }
    _elapsed += dt;
    // A change of no length is at its end at once.
    const float progress = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    if (_elapsed < _duration) {
        Write(_from + progress * (_to - _from), sums);
        return;
    }
    _elapsed = 0.0f;
    Break();
    if (_detach_when_done)
        Detach();
    // Written last: stopping makes the target recalculate, which starts its sums'
    // mask afresh, and an effect ending in its first update would lose its end value.
    Write(_to, sums);
}
