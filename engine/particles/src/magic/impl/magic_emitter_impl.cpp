#include "magic/impl/magic_emitter_impl.h"

#include "magic/impl/magic_atlas.h"
#include "magic/impl/magic_system.h"
#include "pfx/library.h"
#include "quarn/core/frame_due.h"
#include "quarn/kernel/graphics.h"

#include <cmath>

namespace quarn::engine_impl {

namespace {

MagicPositionMode ModeOf(bool carry)
{
    return carry ? magic_position_carry : magic_position_normal;
}

} // namespace

CMagicEmitterImpl::CMagicEmitterImpl(CMagicSystem& system, pfx::EmitterHandle handle, bool owns)
    : _system(&system)
    , _handle(handle)
    , _owns_handle(owns)
{
    pfx::Library& library = system.GetLibrary();
    _position_mode = ModeOf(library.GetPositionMode(handle));
    _direction_mode = ModeOf(library.GetDirectionMode(handle));
    _looped = library.IsLoop(handle);
    // Dead until revived: stopped, so that reviving restarts it (warm when it
    // has a warm-up).
    library.Restart(handle);
    library.Stop(handle);
}

CMagicEmitterImpl::CMagicEmitterImpl(const std::string& name)
    : _name(name)
{
}

CMagicEmitterImpl::~CMagicEmitterImpl()
{
    if (_owns_handle && _handle != pfx::no_handle)
        _system->GetLibrary().UnloadEmitter(_handle);
}

void CMagicEmitterImpl::SetState(int state)
{
    if (state == _state || (_state == state_dead && state != state_alive))
        return;
    if (_handle != pfx::no_handle) {
        pfx::Library& library = _system->GetLibrary();
        if (state == state_interrupted) {
            library.SetInterrupt(_handle, true);
        } else {
            if (library.IsInterrupt(_handle))
                library.SetInterrupt(_handle, false);
            if (state == state_dead) {
                library.Restart(_handle);
                library.Stop(_handle);
            } else if (state == state_alive && !library.InInterval(_handle)) {
                Restart();
            }
        }
    }
    _state = state;
}

void CMagicEmitterImpl::Revive(bool restart)
{
    if (restart && _state != state_dead)
        Restart();
    SetState(state_alive);
}

void CMagicEmitterImpl::Restart()
{
    _time_accum = 0.0f;
    if (_handle == pfx::no_handle)
        return;
    pfx::Library& library = _system->GetLibrary();
    // A warm restart simulates up to the warm-up at once and writes nothing.
    if (library.HasWarmUp(_handle))
        library.RestartWarm(_handle);
    else
        library.Restart(_handle);
}

void CMagicEmitterImpl::Loop(bool loop)
{
    _looped = loop;
    if (_handle != pfx::no_handle)
        _system->GetLibrary().SetLoop(_handle, loop);
}

void CMagicEmitterImpl::MoveTo(const core::point2<float>& position, MagicPositionMode mode)
{
    _x = position.x;
    _y = position.y;
    const bool has = _handle != pfx::no_handle;
    if (mode != _position_mode) {
        _position_mode = mode;
        if (has)
            _system->GetLibrary().SetPositionMode(_handle, mode == magic_position_carry);
    }
    if (has)
        _system->GetLibrary().SetPosition(_handle, { position.x, position.y });
}

void CMagicEmitterImpl::RotateTo(float angle, MagicPositionMode mode)
{
    const bool has = _handle != pfx::no_handle;
    if (mode != _direction_mode) {
        _direction_mode = mode;
        if (has)
            _system->GetLibrary().SetDirectionMode(_handle, mode == magic_position_carry);
    }
    if (has)
        _system->GetLibrary().SetDirection(_handle, angle);
}

void CMagicEmitterImpl::ScaleTo(float scale)
{
    if (_handle != pfx::no_handle)
        _system->GetLibrary().SetScale(_handle, scale);
}

void CMagicEmitterImpl::SetRandom(bool random)
{
    if (_handle != pfx::no_handle)
        _system->GetLibrary().SetRandomMode(_handle, random);
}

void CMagicEmitterImpl::Update(double seconds)
{
    if (_state == state_dead || _handle == pfx::no_handle)
        return;
    Advance(seconds);
    if (_state == state_dead)
        return;
    // A layer that shows nothing until its next particle is born leaves the
    // picture still meanwhile, and the loop would rest through the birth.
    const double ms = _system->GetLibrary().UntilFirstBirth(_handle);
    if (ms < static_cast<double>(frame_due::k_none))
        frame_due::within_seconds(static_cast<float>(ms / 1000.0));
}

void CMagicEmitterImpl::Advance(double seconds)
{
    pfx::Library& library = _system->GetLibrary();
    float ms = static_cast<float>(seconds * 1000.0);
    if (!std::isfinite(ms) || ms < 0.0f)
        ms = 0.0f;
    if (library.IsInterpolation(_handle)) {
        if (ms > 0.0f && !library.Update(_handle, ms))
            SetState(state_dead);
        return;
    }
    const float step = library.GetUpdateTime(_handle);
    if (!(step > 0.0f))
        return;
    const float owed = ms + _time_accum;
    // Counted in floats: a huge frame must not overflow the count of steps.
    const float whole = std::floor(owed / step);
    int steps = _s_max_steps_per_update;
    float left = std::fmod(owed, step);
    if (whole <= static_cast<float>(_s_max_steps_per_update)) {
        steps = static_cast<int>(whole);
        left = owed - whole * step;
    }
    _time_accum = left >= 0.0f && left < step ? left : 0.0f;
    // One whole step at a time, so the library never sees a sum it could round
    // below a step.
    for (int i = 0; i < steps; ++i) {
        if (!library.Update(_handle, step)) {
            SetState(state_dead);
            return;
        }
    }
}

void CMagicEmitterImpl::Render()
{
    if (_state == state_dead || _handle == pfx::no_handle || !kernel::graphics.available())
        return;
    IGraphics& graphics = *kernel::graphics.get();
    pfx::Library& library = _system->GetLibrary();
    pfx::RenderList list;
    // The last layer first: the first layer of a file lies on top.
    for (int layer = library.LayerCount(_handle) - 1; layer >= 0; --layer) {
        if (!library.LayerInInterval(_handle, layer) || library.FillRenderList(_handle, layer, &list) == 0)
            continue;
        CMagicAtlas* atlas = _system->GetAtlas(list.atlas);
        // A layer's particles share one image; without it they would be invisible quads.
        if (!atlas || atlas->SamplesMissingImage(list.quads[0]))
            continue;
        const RenderStateId state = _system->GetRenderState(list.additive);
        for (int i = 0; i < list.count; ++i)
            atlas->RenderParticle(graphics, list.quads[i], state, _transparency);
    }
}

void CMagicEmitterImpl::Discard()
{
    if (!_owns_handle || _handle == pfx::no_handle)
        return;
    pfx::Library& library = _system->GetLibrary();
    const char* name = library.GetName(_handle);
    _name = name ? name : "";
    const pfx::Point position = library.GetPosition(_handle);
    _x = position.x;
    _y = position.y;
    _looped = library.IsLoop(_handle);
    library.UnloadEmitter(_handle);
    _handle = pfx::no_handle;
}

void CMagicEmitterImpl::Precache(CMagicSystem& system)
{
    if (_handle != pfx::no_handle)
        return;
    const pfx::EmitterHandle handle = system.CreateEmitterHandle(_name);
    if (handle == pfx::no_handle)
        return;
    _system = &system;
    _handle = handle;
    _owns_handle = true;
    _name.clear();
    pfx::Library& library = system.GetLibrary();
    library.SetPositionMode(handle, _position_mode != magic_position_normal);
    library.SetPosition(handle, { _x, _y });
    library.SetLoop(handle, _looped);
    library.SetDirectionMode(handle, _direction_mode != magic_position_normal);
    // A living object goes on from the start of its effect; a dead one stays stopped.
    Restart();
    if (_state == state_dead)
        library.Stop(handle);
    else if (_state == state_interrupted)
        library.SetInterrupt(handle, true);
}

} // namespace quarn::engine_impl
