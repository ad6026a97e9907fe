#include "scenes/game/gamefield/scale_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"

CScaleEffect::CScaleEffect(float delay, float duration, float start_scale, float end_scale,
    bool play_on_attach, bool detach_when_done)
    : _delay(delay)
    , _duration(duration)
    , _start_scale(start_scale)
    , _end_scale(end_scale)
    , _play_on_attach(play_on_attach)
    , _detach_when_done(detach_when_done)
{
}

std::shared_ptr<quarn::AEffect> CScaleEffect::Clone() const
{
    return std::make_shared<CScaleEffect>(
        _delay, _duration, _start_scale, _end_scale, _play_on_attach, _detach_when_done);
}

void CScaleEffect::DoAttach()
{
    if (_play_on_attach)
        Play();
}

void CScaleEffect::DoRewind(Where where)
{
    _elapsed = where == where_end ? _duration : 0.0f;
}

void CScaleEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    if (_delay != 0.0f) {
        _delay -= dt;
        if (_delay > 0.0f)
            return;
        _delay = 0.0f;
    }
    _elapsed += dt;
    const float progress = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    const float scale = _start_scale + progress * (_end_scale - _start_scale);
    sums.base_scale_x = scale;
    sums.base_scale_y = scale;
    sums.mask |= quarn::change_scale;
    if (_elapsed >= _duration) {
        _elapsed = 0.0f;
        sums.base_scale_x = _end_scale;
        sums.base_scale_y = _end_scale;
        Break();
        if (_detach_when_done)
            Detach();
    }
}
