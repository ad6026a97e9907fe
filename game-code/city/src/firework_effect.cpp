/*
 * Moves its target in a straight line from launch to destination over the kind's flight time, with
 * a sound at the launch and another on arrival. Updates with no time only report the position; the
 * others advance the clock until it reaches the flight time, and that same update ends the effect.
 */
#include "velmora/city/firework_effect.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect_target_summator.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "velmora/city/firework_desc.h"

// The address of desc is kept and copied to clones, so the description must outlive them all. With
// no flight time the start becomes the destination, and the first timed update goes straight to
// the explosion.
CFireworkEffect::CFireworkEffect(const FireworkDesc& desc, const quarn::core::point2<float>& start,
    const quarn::core::point2<float>& destination, bool detach_at_end)
    : _desc(&desc)
    , _detach_at_end(detach_at_end)
    , _start(start)
    , _delta { destination.x - start.x, destination.y - start.y }
{
    if (desc.flight_time == 0.0f) {
        _start = destination;
        _delta = {};
    }
}

CFireworkEffect::CFireworkEffect(const CFireworkEffect& other)
    : AEffect(other)
    , _desc(other._desc)
    , _play_on_attach(other._play_on_attach)
    , _detach_at_end(other._detach_at_end)
    , _start(other._start)
    , _delta(other._delta)
{
}

CFireworkEffect::~CFireworkEffect() = default;

std::shared_ptr<quarn::AEffect> CFireworkEffect::Clone() const
{
    return std::make_shared<CFireworkEffect>(*this);
}

void CFireworkEffect::DoAttach()
{
    if (_play_on_attach)
        Play();
}

void CFireworkEffect::DoUpdate(float dt, int, quarn::EffectTargetSummator& sums)
{
    const float flight_time = _desc->flight_time;
    // The engine recalculates with no time when the effect starts: that moment
    // is the launch, not yet a frame of flight.
    if (dt == 0.0f) {
        sums.base_x = _start.x + (flight_time != 0.0f ? _time / flight_time : 0.0f) * _delta.x;
        sums.base_y = _start.y + (flight_time != 0.0f ? _time / flight_time : 0.0f) * _delta.y;
        sums.mask |= quarn::change_move;
        return;
    }
    // A zero clock marks the first timed update, so the flight sound starts once per flight.
    if (_time == 0.0f && quarn::engine::media.available())
        _flight_channel = quarn::engine::media->PlaySampleEx(_desc->flight_sound, quarn::media_default_volume,
            false, quarn::media_default_pan, quarn::media_default_pitch, nullptr, true);
    _time += dt;
    if (_time >= flight_time)
        _time = flight_time;
    // With a flight time of 2, a clock of 0.5 and x going from 100 to 300, f is 0.25 and base_x is
    // 150.
    const float f = flight_time != 0.0f ? _time / flight_time : 0.0f;
    sums.base_x = _start.x + f * _delta.x;
    sums.base_y = _start.y + f * _delta.y;
    sums.mask |= quarn::change_move;
    if (_time != flight_time)
        return;
    // Back to zero, so another run would start at the launch and sound again.
    _time = 0.0f;
    if (_flight_channel)
        _flight_channel->SlideTo(0.5f, 0, -101, -1.0f);
    if (quarn::engine::media.available())
        quarn::engine::media->PlaySample(_desc->explosion_sound);
    Break();
    if (_detach_at_end)
        Detach();
}
