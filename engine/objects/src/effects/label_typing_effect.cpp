#include "quarn/objects/label_typing_effect.h"

#include "quarn/core/frame_due.h"

namespace quarn {

CLabelTypingEffect::CLabelTypingEffect(float duration, bool smooth, bool auto_detach)
    : _duration(duration)
    , _smooth(smooth)
    , _auto_detach(auto_detach)
{
}

CLabelTypingEffect::CLabelTypingEffect(const CLabelTypingEffect& other)
    : ALabelEffect(other)
    , _duration(other._duration)
    , _smooth(other._smooth)
    , _auto_detach(other._auto_detach)
{
}

std::shared_ptr<AEffect> CLabelTypingEffect::Clone() const
{
    return std::make_shared<CLabelTypingEffect>(*this);
}

void CLabelTypingEffect::DoRewind(Where where)
{
    _elapsed = where == where_start ? 0.0f : _duration;
}

void CLabelTypingEffect::DoUpdate(float dt, int, EffectTargetSummator&)
{
    _elapsed += dt;
    // Written so that a duration of 0 or less (or not a number) never divides.
    if (_elapsed <= _duration && _duration > 0.0f) {
        if (_spec_target)
            _spec_target->SetVisibleRate(_elapsed / _duration, _smooth);
        // Letters come between still frames: typing is on the move.
        frame_due::within(0);
        return;
    }
    if (_spec_target)
        _spec_target->SetVisibleRate(1.0f, _smooth);
    // Detaching may drop the target's reference, the last one: this keeps the
    // effect alive until its own update has returned.
    const std::shared_ptr<AEffect> keep = weak_from_this().lock();
    Break();
    if (_auto_detach)
        Detach();
}

} // namespace quarn
