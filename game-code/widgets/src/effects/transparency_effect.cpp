/*
 * Gives the timed tween of its base class a transparency output.
 */
#include "velmora/widgets/effects/transparency_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

std::shared_ptr<quarn::AEffect> CTransparencyEffect::Clone() const
{
    // Built from the settings rather than copied, so no elapsed time is carried over.
    return std::make_shared<CTransparencyEffect>(
        _delay, _duration, _from, _to, _play_on_attach, _detach_when_done);
}

void CTransparencyEffect::Write(float value, quarn::EffectTargetSummator& sums) const
{
    sums.base_transparency = value;
    sums.mask |= quarn::change_transparency;
}
