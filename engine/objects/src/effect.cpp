#include "quarn/objects/effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target.h"

namespace quarn {

AEffect::AEffect(const AEffect&)
    : std::enable_shared_from_this<AEffect>()
{
}

void AEffect::Play()
{
    if (!_target)
        return;
    const bool was_playing = _playing;
    DoRewind(where_start);
    _playing = true;
    _paused = false;
    _finish = false;
    _target->OnEffectUpdate(was_playing, true, change_all);
}

void AEffect::Break()
{
    if (!_playing)
        return;
    _playing = false;
    _paused = false;
    _finish = false;
    if (_target)
        _target->OnEffectUpdate(true, false, change_all);
}

void AEffect::Reset()
{
    if (!_playing)
        return;
    DoRewind(where_start);
    if (_target)
        _target->OnEffectUpdate(true, true, change_all);
}

void AEffect::Toend()
{
    if (!_playing)
        return;
    DoRewind(where_end);
    if (_target)
        _target->OnEffectUpdate(true, true, change_all);
}

void AEffect::Detach()
{
    if (!_target)
        return;
    // The target looks the effect up by its shared pointer; one not held by a shared pointer
    // cannot sit in a slot, so it only forgets its target.
    if (std::shared_ptr<AEffect> self = weak_from_this().lock())
        _target->DetachEffect(self);
    else
        InnerDetach();
}

void AEffect::InnerAttach(IEffectTarget* target, std::uint32_t slot)
{
    if (_target || !target)
        return;
    _target = target;
    _slot = slot;
    DoResetTarget();
    DoAttach();
}

void AEffect::InnerDetach()
{
    if (!_target)
        return;
    if (_playing) {
        _playing = false;
        _paused = false;
        _finish = false;
        _target->OnEffectUpdate(true, false, change_all);
    }
    DoDetach();
    _target = nullptr;
    _slot = no_slot;
    DoResetTarget();
}

void AEffect::Update(float dt, int change_mask, EffectTargetSummator& sums)
{
    if (_playing)
        DoUpdate(_paused ? 0.0f : dt, change_mask, sums);
}

} // namespace quarn
