#include "emitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pfx {

namespace {

constexpr double end_slack_ms = 1e-4;

} // namespace

Emitter::Emitter(std::shared_ptr<const EmitterDef> def, std::uint64_t seed)
    : _def(std::move(def))
    , _loop(_def->loop)
    , _interpolation(_def->interpolation)
    , _seed(seed)
    , _random(seed)
{
    MakeLayers();
}

Emitter::Emitter(const Emitter& other, std::uint64_t seed)
    : _def(other._def)
    , _loop(other._loop)
    , _carry_on_move(other._carry_on_move)
    , _carry_on_turn(other._carry_on_turn)
    , _interpolation(other._interpolation)
    , _random_mode(other._random_mode)
    , _seed(seed)
    , _random(seed)
    , _position(other._position)
    , _direction(other._direction)
    , _scale(other._scale)
{
    MakeLayers();
}

void Emitter::MakeLayers()
{
    _layers.reserve(_def->layers.size());
    for (const LayerDef& layer : _def->layers)
        _layers.emplace_back(&layer);
}

void Emitter::SetPosition(Point position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    if (_carry_on_move) {
        for (ParticleLayer& layer : _layers)
            layer.Shift(position.x - _position.x, position.y - _position.y);
    }
    _position = position;
}

void Emitter::SetDirection(float degrees)
{
    if (!std::isfinite(degrees))
        return;
    if (_carry_on_turn) {
        for (ParticleLayer& layer : _layers)
            layer.Turn(_position.x, _position.y, degrees - _direction);
    }
    _direction = degrees;
}

void Emitter::SetScale(float scale)
{
    if (std::isfinite(scale))
        _scale = std::clamp(scale, 0.0f, 100.0f);
}

void Emitter::Restart()
{
    for (ParticleLayer& layer : _layers)
        layer.Clear();
    if (!_random_mode)
        _random.Seed(_seed);
    _time = 0.0;
    _unstepped = 0.0;
    _running = true;
    _interrupted = false;
}

void Emitter::Stop()
{
    Restart();
    _running = false;
}

void Emitter::RestartWarm()
{
    Restart();
    const double warm_up = _def->warm_up;
    if (warm_up <= 0.0 || _layers.empty())
        return;
    const int steps = static_cast<int>(std::ceil(warm_up / _def->step));
    for (int i = 0; i < steps && _running; ++i)
        Step(warm_up / steps);
}

bool Emitter::Update(double ms)
{
    if (!_running)
        return false;
    if (_layers.empty()) {
        // A definition left empty by an error ends at once rather than hold up
        // whoever waits for it.
        _running = false;
        return false;
    }
    if (!(ms > 0.0))
        return true;
    ms = std::min(ms, max_update_ms);
    const double step = _def->step;
    if (_interpolation) {
        const int steps = std::clamp(static_cast<int>(std::ceil(ms / step)), 1, max_steps_per_update);
        for (int i = 0; i < steps && _running; ++i)
            Step(ms / steps);
        return _running;
    }
    _unstepped += ms;
    int steps = static_cast<int>(_unstepped / step);
    if (steps > max_steps_per_update) {
        steps = max_steps_per_update;
        _unstepped = std::fmod(_unstepped, step);
    } else {
        _unstepped -= steps * step;
    }
    for (int i = 0; i < steps && _running; ++i)
        Step(step);
    return _running;
}

void Emitter::Step(double dt)
{
    for (ParticleLayer& layer : _layers)
        layer.Advance(static_cast<float>(dt), _scale);
    const double duration = _def->duration;
    double left = dt;
    if (!_interrupted) {
        const Birth birth { _position.x, _position.y, _direction, _scale, &_random };
        while (left > 0.0 && _time < duration) {
            const double span = std::min(left, duration - _time);
            left -= span;
            for (ParticleLayer& layer : _layers)
                layer.Emit(_time, _time + span, duration, static_cast<float>(left), birth);
            _time += span;
            // Steps that add up to the duration end the time line despite rounding.
            if (duration - _time < end_slack_ms)
                _time = duration;
            if (_time >= duration && _loop)
                _time = 0.0;
        }
    }
    _time = std::min(_time + left, duration);
    if (duration - _time < end_slack_ms)
        _time = duration;
    if ((_interrupted || _time >= duration) && ParticleCount() == 0)
        _running = false;
}

bool Emitter::LayerInInterval(int index) const
{
    const ParticleLayer& layer = _layers[static_cast<std::size_t>(index)];
    if (!_running)
        return false;
    return layer.live() > 0 || (!_interrupted && layer.InWindow(_time, _def->duration));
}

double Emitter::UntilFirstBirth() const
{
    double soonest = std::numeric_limits<double>::infinity();
    if (!_running || _interrupted)
        return soonest;
    for (const ParticleLayer& layer : _layers) {
        if (layer.live() == 0)
            soonest = std::min(soonest, layer.UntilBirth(_time, _def->duration, _loop));
    }
    return soonest;
}

int Emitter::ParticleCount() const
{
    int count = 0;
    for (const ParticleLayer& layer : _layers)
        count += layer.live();
    return count;
}

} // namespace pfx
