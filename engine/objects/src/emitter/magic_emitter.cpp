#include "quarn/objects/magic_emitter.h"

#include "quarn/objects/scale_value.h"
#include "quarn/particles/magic.h"

#include <algorithm>

namespace quarn {

CMagicEmitter::CMagicEmitter(const std::string& name, float x, float y, bool start)
    : AEmitter(name, x, y)
{
    if (engine::particles::magic.available())
        _emitter = engine::particles::magic->CreateEmitter(name);
    if (!_emitter)
        return;
    _emitter->MoveTo({ x, y }, magic_position_normal);
    if (start)
        _emitter->Revive(false);
}

CMagicEmitter::CMagicEmitter(const char* name, float x, float y, bool start)
    : CMagicEmitter(std::string(name ? name : ""), x, y, start)
{
}

CMagicEmitter::~CMagicEmitter() = default;

void CMagicEmitter::Finish()
{
    if (_emitter)
        _emitter->Interrupt();
}

void CMagicEmitter::Kill()
{
    if (_emitter)
        _emitter->Kill();
}

void CMagicEmitter::Revive(bool restart)
{
    if (_emitter)
        _emitter->Revive(restart);
}

bool CMagicEmitter::IsAlive() const
{
    return _emitter && _emitter->IsAlive();
}

void CMagicEmitter::Loop(bool loop)
{
    if (_emitter)
        _emitter->Loop(loop);
}

bool CMagicEmitter::IsLooped() const
{
    return _emitter && _emitter->IsLooped();
}

void CMagicEmitter::DoMove()
{
    if (_emitter)
        _emitter->MoveTo({ _x, _y }, magic_position_normal);
}

void CMagicEmitter::DoOffset()
{
    if (_emitter)
        _emitter->MoveTo({ _x, _y }, magic_position_carry);
}

void CMagicEmitter::DoRotate()
{
    if (_emitter)
        _emitter->RotateTo(_angle, magic_position_normal);
}

void CMagicEmitter::DoScale()
{
    if (_emitter)
        _emitter->ScaleTo((ScaleFactor(_scale_x) + ScaleFactor(_scale_y)) / 2.0f);
}

void CMagicEmitter::DoTransparent()
{
    if (_emitter)
        _emitter->TransparentTo(std::clamp(_transparency, 0.0f, 1.0f));
}

void CMagicEmitter::DoUpdate(float dt)
{
    if (_emitter)
        _emitter->Update(static_cast<double>(dt));
}

void CMagicEmitter::DoRender()
{
    if (_emitter)
        _emitter->Render();
}

std::shared_ptr<AGfxObject> CMagicEmitter::DoClone() const
{
    auto copy = std::make_shared<CMagicEmitter>(_name, _x, _y, IsAlive());
    copy->Loop(IsLooped());
    return copy;
}

} // namespace quarn
