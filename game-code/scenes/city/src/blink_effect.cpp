/*
 * Adds up frame time and turns it into a triangle wave of transparency over each period.
 */
#include "velmora/scenes/city/blink_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

#include <cmath>

CBlinkEffect::CBlinkEffect(float period)
    : _period(period)
    , _half_period(period / 2.0f)
{
}

void CBlinkEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    _time += dt;
    float transparency = 0.0f;
    // Keeps a zero half period out of the division below.
    if (_period > 0.0f) {
        if (_time > _period)
            _time -= _period;
        // With a period of 2, time 0 gives 1, 0.5 gives 0.5, 1 gives 0 and 1.5 gives 0.5 again.
        transparency = std::fabs(1.0f - _time / _half_period);
    }
    sums.base_transparency = transparency;
    sums.mask |= quarn::change_transparency;
}
