/*
 * A rotation effect: each value written replaces the summator's base angle and flags rotation as
 * changed, and a clone is built afresh from the stored settings.
 */
#include "velmora/scenes/shop/puzzles/rotate_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

std::shared_ptr<quarn::AEffect> CRotateEffect::Clone() const
{
    return std::make_shared<CRotateEffect>(_duration, _from, _to, _play_on_attach, _detach_when_done);
}

void CRotateEffect::Write(float value, quarn::EffectTargetSummator& sums) const
{
    sums.base_angle = value;
    sums.mask |= quarn::change_rotation;
}
