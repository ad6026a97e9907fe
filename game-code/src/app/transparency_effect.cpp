#include "app/transparency_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

CTransparencyEffect::CTransparencyEffect(
    float delay, float duration, float from, float to, bool play_on_attach, bool detach_when_done)
    : _delay(delay)
    , _duration(duration)
    , _from(from)
    , _to(to)
    , _play_on_attach(play_on_attach)
    , _detach_when_done(detach_when_done)
{
}

std::shared_ptr<quarn::AEffect> CTransparencyEffect::Clone() const
{
    return std::make_shared<CTransparencyEffect>(
        _delay, _duration, _from, _to, _play_on_attach, _detach_when_done);
}

void CTransparencyEffect::DoAttach()
{
    if (_play_on_attach)
        Play();
}

void CTransparencyEffect::DoRewind(Where where)
{
    _elapsed = where == where_end ? _duration : 0.0f;
}

void CTransparencyEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    if (_delay != 0.0f) {
        _delay -= dt;
        if (_delay > 0.0f)
            return;
        _delay = 0.0f;
    }
    _elapsed += dt;
    // A fade of no length is at its end at once.
    const float progress = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    sums.base_transparency = _from + progress * (_to - _from);
    sums.mask |= quarn::change_transparency;
    if (_elapsed >= _duration) {
        _elapsed = 0.0f;
        sums.base_transparency = _to;
        Break();
        if (_detach_when_done)
            Detach();
    }
}
