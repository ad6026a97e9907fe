#include "particle_layer.h"

#include "random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pfx {

namespace {

constexpr float degrees_to_radians = 3.14159265358979f / 180.0f;
constexpr float two_pi = 6.28318530717959f;

std::uint32_t Channel(float value)
{
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

ParticleLayer::ParticleLayer(const LayerDef* def)
    : _def(def)
    , _particles(static_cast<std::size_t>(def->max_particles))
    , _quads(static_cast<std::size_t>(def->max_particles))
{
    for (int i = 0; i <= samples; ++i)
        _sizes[static_cast<std::size_t>(i)] = def->size.Sample(static_cast<float>(i) / samples);
    for (int i = 0; i < samples; ++i) {
        const float f = static_cast<float>(i) / (samples - 1);
        float rgb[3];
        def->colour.Sample(f, rgb);
        _colours[static_cast<std::size_t>(i)] = (Channel(def->alpha.Sample(f)) << 24)
            | (Channel(rgb[0]) << 16) | (Channel(rgb[1]) << 8) | Channel(rgb[2]);
    }
}

void ParticleLayer::Clear()
{
    _count = 0;
    _due = 0.0;
}

void ParticleLayer::Advance(float dt, float gravity_scale)
{
    const float gx = _def->gravity_x * gravity_scale * 1e-6f;
    const float gy = _def->gravity_y * gravity_scale * 1e-6f;
    int kept = 0;
    for (int i = 0; i < _count; ++i) {
        Particle p = _particles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.life)
            continue;
        // Exact under constant gravity, whatever the step.
        p.x += (p.vx + 0.5f * gx * dt) * dt;
        p.y += (p.vy + 0.5f * gy * dt) * dt;
        p.vx += gx * dt;
        p.vy += gy * dt;
        p.angle += p.spin * dt;
        _particles[static_cast<std::size_t>(kept++)] = p;
    }
    _count = kept;
}

double ParticleLayer::WindowEnd(double duration) const
{
    return _def->window_end > 0.0f ? std::min<double>(_def->window_end, duration) : duration;
}

bool ParticleLayer::InWindow(double at, double duration) const
{
    const double end = WindowEnd(duration);
    return at >= _def->window_start && at < end;
}

double ParticleLayer::UntilBirth(double at, double duration, bool loop) const
{
    const double start = _def->window_start;
    const double end = WindowEnd(duration);
    const bool rate = _def->rate > 0.0f;
    if (end <= start || (_def->burst <= 0 && !rate))
        return std::numeric_limits<double>::infinity();
    // A burst at the window's start comes with the step that reaches it.
    if (at < start || (at == start && _def->burst > 0))
        return start - at;
    if (at < end && rate)
        return (1.0 - _due) * 1000.0 / _def->rate;
    return loop ? duration - at + start : std::numeric_limits<double>::infinity();
}

void ParticleLayer::Emit(double from, double to, double duration, float later, const Birth& birth)
{
    const double start = _def->window_start;
    if (start >= from && start < to) {
        for (int i = 0; i < _def->burst; ++i)
            Spawn(static_cast<float>(to - start) + later, birth);
    }
    const double end = WindowEnd(duration);
    const double first = std::max(from, start);
    const double last = std::min(to, end);
    if (last <= first || _def->rate <= 0.0f)
        return;
    _due += _def->rate * (last - first) / 1000.0;
    // The margin keeps rounding from losing a particle that a whole span owes.
    const int due = static_cast<int>(_due + 1e-6);
    _due -= due;
    // Spread over the span, oldest first, so that a long step makes no clumps.
    for (int k = 0; k < due; ++k) {
        const double at = first + (last - first) * (k + 0.5) / due;
        Spawn(static_cast<float>(to - at) + later, birth);
    }
}

void ParticleLayer::Spawn(float age, const Birth& birth)
{
    if (_count == static_cast<int>(_particles.size()))
        return;
    const LayerDef& def = *_def;
    Random& random = *birth.random;
    const float scale = birth.scale;
    // Every birth draws the same numbers, so that a seed replays alike.
    const float life = random.Range(def.life_min, def.life_max);
    const float speed = random.Range(def.speed_min, def.speed_max) * scale * 1e-3f;
    const float heading
        = (def.direction + birth.direction + random.Range(-0.5f * def.spread, 0.5f * def.spread))
        * degrees_to_radians;
    const float size = scale * (1.0f + def.size_random * (2.0f * random.Unit() - 1.0f));
    const float angle = random.Range(def.angle_min, def.angle_max) + birth.direction;
    const float spin = random.Range(def.spin_min, def.spin_max) * 1e-3f;
    const float u = random.Unit();
    const float w = random.Unit();
    if (age >= life)
        return;

    float ox = def.offset_x;
    float oy = def.offset_y;
    if (def.shape == Shape::line) {
        ox += (u - 0.5f) * def.shape_size;
    } else if (def.shape == Shape::circle) {
        const float radius = def.shape_size * std::sqrt(u);
        ox += radius * std::cos(two_pi * w);
        oy += radius * std::sin(two_pi * w);
    }
    const float turn = birth.direction * degrees_to_radians;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    const float gx = def.gravity_x * scale * 1e-6f;
    const float gy = def.gravity_y * scale * 1e-6f;

    Particle& p = _particles[static_cast<std::size_t>(_count++)];
    p.vx = std::cos(heading) * speed;
    p.vy = std::sin(heading) * speed;
    p.x = birth.x + (ox * c - oy * s) * scale + p.vx * age + 0.5f * gx * age * age;
    p.y = birth.y + (ox * s + oy * c) * scale + p.vy * age + 0.5f * gy * age * age;
    p.vx += gx * age;
    p.vy += gy * age;
    p.age = age;
    p.life = life;
    p.size = size;
    p.angle = angle + spin * age;
    p.spin = spin;
}

void ParticleLayer::Shift(float dx, float dy)
{
    for (int i = 0; i < _count; ++i) {
        _particles[static_cast<std::size_t>(i)].x += dx;
        _particles[static_cast<std::size_t>(i)].y += dy;
    }
}

void ParticleLayer::Turn(float cx, float cy, float degrees)
{
    const float c = std::cos(degrees * degrees_to_radians);
    const float s = std::sin(degrees * degrees_to_radians);
    for (int i = 0; i < _count; ++i) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        const float x = p.x - cx;
        const float y = p.y - cy;
        p.x = cx + x * c - y * s;
        p.y = cy + x * s + y * c;
        const float vx = p.vx;
        p.vx = vx * c - p.vy * s;
        p.vy = vx * s + p.vy * c;
        p.angle += degrees;
    }
}

int ParticleLayer::Fill(const Placement& place, RenderList* list)
{
    *list = RenderList();
    if (place.atlas < 0 || _count == 0)
        return 0;
    const LayerDef& def = *_def;
    const float frame_width = (place.right - place.left) / static_cast<float>(def.frames);
    const float aspect = static_cast<float>(def.frame_height) / static_cast<float>(def.frame_width);
    for (int i = 0; i < _count; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        const float f = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float at = f * samples;
        const int below = std::min(static_cast<int>(at), samples - 1);
        const float size0 = _sizes[static_cast<std::size_t>(below)];
        const float size = size0
            + (_sizes[static_cast<std::size_t>(below + 1)] - size0) * (at - static_cast<float>(below));
        const float half_width = 0.5f * size * p.size;
        const float half_height = half_width * aspect;
        const std::uint32_t colour = _colours[static_cast<std::size_t>(f * (samples - 1) + 0.5f)];
        int frame = 0;
        if (def.frames > 1) {
            frame = def.fps > 0.0f
                ? static_cast<int>(p.age * def.fps * 1e-3f) % def.frames
                : std::min(static_cast<int>(f * static_cast<float>(def.frames)), def.frames - 1);
        }
        const float u0 = place.left + frame_width * static_cast<float>(frame);
        const float u1 = u0 + frame_width;

        float c = 1.0f;
        float s = 0.0f;
        if (p.angle != 0.0f) {
            c = std::cos(p.angle * degrees_to_radians);
            s = std::sin(p.angle * degrees_to_radians);
        }
        const float wx = half_width * c;
        const float wy = half_width * s;
        const float hx = -half_height * s;
        const float hy = half_height * c;
        ParticleQuad& quad = _quads[static_cast<std::size_t>(i)];
        quad.corners[0] = { p.x - wx - hx, p.y - wy - hy, u0, place.top };
        quad.corners[1] = { p.x + wx - hx, p.y + wy - hy, u1, place.top };
        quad.corners[2] = { p.x + wx + hx, p.y + wy + hy, u1, place.bottom };
        quad.corners[3] = { p.x - wx + hx, p.y - wy + hy, u0, place.bottom };
        quad.colour = colour;
    }
    list->count = _count;
    list->atlas = place.atlas;
    list->additive = def.additive;
    list->quads = _quads.data();
    return _count;
}

} // namespace pfx
