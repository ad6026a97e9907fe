/*
 * Adds a linear move to the target's offset. At the end it detaches if told to; otherwise Advance
 * holds the time at the duration and later updates keep adding the full offset.
 */
#include "velmora/widgets/effects/offset_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

std::shared_ptr<quarn::AEffect> COffsetEffect::Clone() const
{
    auto copy = std::make_shared<COffsetEffect>(*this);
    copy->_elapsed = 0.0f;
    copy->_start = {};
    copy->_target = {};
    return copy;
}

void COffsetEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    const bool end = Advance(dt);
    const quarn::core::point2<float> at = Current();
    sums.add_x += at.x;
    sums.add_y += at.y;
    sums.mask |= quarn::change_offset;
    if (end && _detach_at_end)
        Detach();
}
