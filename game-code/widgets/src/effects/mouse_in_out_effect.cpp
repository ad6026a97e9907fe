/*
 * Ramps an object's transparency value linearly up to 1 or down to 0, then detaches itself.
 * Attaching resets the time and starts play; each update turns elapsed time into a value for the
 * summator.
 */
#include "velmora/widgets/effects/mouse_in_out_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

CMouseInOutEffect::CMouseInOutEffect(float start, bool falling, float duration)
    : _start(start)
    , _falling(falling)
    , _duration(duration)
{
}

CMouseInOutEffect::CMouseInOutEffect(const CMouseInOutEffect& other)
    : AEffect(other)
    , _elapsed(other._elapsed)
    , _start(other._start)
    , _falling(other._falling)
    , _duration(other._duration)
{
}

CMouseInOutEffect::~CMouseInOutEffect() = default;

std::shared_ptr<quarn::AEffect> CMouseInOutEffect::Clone() const
{
    return std::make_shared<CMouseInOutEffect>(*this);
}

void CMouseInOutEffect::DoAttach()
{
    _elapsed = 0.0f;
    Play();
}

void CMouseInOutEffect::DoRewind(Where)
{
    // Turns the start value into the time at which the ramp has it. Falling from 0.3 over 2 gives
    // 1.4, and (2 - 1.4) / 2 is 0.3 again.
    _elapsed = (_falling ? 1.0f - _start : _start) * _duration;
}

void CMouseInOutEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    _elapsed += dt;
    float value;
    // A zero duration yields the end value at once instead of dividing by zero.
    if (_falling)
        value = _duration > 0.0f ? (_duration - _elapsed) / _duration : 0.0f;
    else
        value = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    sums.base_transparency = value;
    // The last step can overshoot the end, so the value is pinned before detaching.
    if (_falling && value <= 0.0f) {
        sums.base_transparency = 0.0f;
        Detach();
    } else if (!_falling && value >= 1.0f) {
        sums.base_transparency = 1.0f;
        Detach();
    }
    // Last: leaving makes the target recalculate, which starts its mask afresh.
    sums.mask |= quarn::change_transparency;
}
