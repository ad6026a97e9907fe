/*
 * Writes one effect value to both base scale axes and marks scale as changed; a clone is built
 * from the settings alone, not the progress.
 */
#include "velmora/board/gamefield/scale_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

std::shared_ptr<quarn::AEffect> CScaleEffect::Clone() const
{
    return std::make_shared<CScaleEffect>(_delay, _duration, _from, _to, _play_on_attach, _detach_when_done);
}

void CScaleEffect::Write(float value, quarn::EffectTargetSummator& sums) const
{
    sums.base_scale_x = value;
    sums.base_scale_y = value;
    sums.mask |= quarn::change_scale;
}
