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

CTransparencyEffect::CTransparencyEffect(const CTransparencyEffect& other)
    : AEffect(other)
    , _delay(other._delay)
    , _duration(other._duration)
    , _from(other._from)
    , _to(other._to)
    , _play_on_attach(other._play_on_attach)
    , _detach_when_done(other._detach_when_done)
{
}

CTransparencyEffect::~CTransparencyEffect() = default;

std::shared_ptr<quarn::AEffect> CTransparencyEffect::Clone() const
{
    return std::make_shared<CTransparencyEffect>(*this);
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
    // A fade of no length is at its end at once rather than dividing by zero.
    const float part = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    sums.base_transparency = _from + part * (_to - _from);
    if (_elapsed >= _duration) {
        _elapsed = 0.0f;
        sums.base_transparency = _to;
        Break();
        if (_detach_when_done)
            Detach();
    }
    // Last: stopping makes the target recalculate, which starts its mask afresh.
    sums.mask |= quarn::change_transparency;
}
