/*
 * Writes a linear move into the target's position sums, either as an absolute base or added to
 * what is there. The base class supplies the timing and the path.
 */
#include "velmora/widgets/effects/move_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

CMoveEffect::CMoveEffect(float speed, const quarn::core::point2<float>& from,
    const quarn::core::point2<float>& to, bool relative, bool detach_at_end, bool play_on_attach)
    : ALinearMoveEffect(speed, from, to, detach_at_end, play_on_attach)
    , _relative(relative)
{
}

std::shared_ptr<quarn::AEffect> CMoveEffect::Clone() const
{
    auto copy = std::make_shared<CMoveEffect>(*this);
    // The copy begins its path at (0, 0) with no time elapsed.
    copy->_elapsed = 0.0f;
    copy->_start = {};
    copy->_target = {};
    return copy;
}

void CMoveEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    const bool end = Advance(dt);
    const quarn::core::point2<float> at = Current();
    if (_relative) {
        sums.add_x += at.x;
        sums.add_y += at.y;
    } else {
        sums.base_x = at.x;
        sums.base_y = at.y;
    }
    sums.mask |= quarn::change_move;
    if (!end)
        return;
    // Left at the duration, the time would already be used up when the effect plays again.
    _elapsed = 0.0f;
    Break();
    if (_detach_at_end)
        Detach();
}
