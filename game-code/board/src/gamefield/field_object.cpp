/*
 * Keeps the look of one thing on the board in step with its type and state. SetState asks
 * DoGetDesc for the description of that pair and builds up to two sprites and an emitter from it,
 * after ClearState has dropped the previous ones. Moves, scaling, rotation, fading, updates and
 * drawing are then passed to those parts through ForEachPart, which does nothing while
 * _has_sprites is false.
 */
#include "velmora/board/gamefield/field_object.h"

#include "quarn/objects/effect.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/particles.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"

AFieldObject::AFieldObject(std::uint32_t type, float x, float y, float angle)
    : AGfxObject(x, y, 0.0f, 0.0f, 0.0f, angle, nullptr)
    , _type(type)
{
}

// The sprites are shared with the source, not cloned: moving or fading the copy also changes the
// source's look until one of them enters another state.
AFieldObject::AFieldObject(const AFieldObject& other)
    : AGfxObject(other)
    , _type(other._type)
    , _state(other._state)
    , _has_sprites(other._has_sprites)
    , _sprite(other._sprite)
    , _second_sprite(other._second_sprite)
    , _emitter(other._emitter)
{
}

AFieldObject::~AFieldObject() = default;

// A new type drops the old state first. Otherwise SetState would meet the same state again, return
// false and keep the sprites of the old type.
bool AFieldObject::SetType(std::uint32_t type, FieldObjectState state)
{
    if (type != _type) {
        _type = type;
        ClearState();
    }
    return SetState(state);
}

// Returns true only when the state really changed. The old look is cleared before the new
// description is checked, so an invalid one returns false and leaves the object in FOS_NONE with
// nothing to draw.
bool AFieldObject::SetState(FieldObjectState state)
{
    if (_type == k_none || state == _state)
        return false;
    if (_state != FOS_NONE)
        ClearState();
    if (state == FOS_NONE)
        return true;
    const FieldObjectDesc& desc = DoGetDesc(_type, state);
    if (!desc.valid)
        return false;
    _state = state;
    _has_sprites = !desc.sprites.empty();
    if (!desc.sprites.empty())
        _sprite = MakeSprite(desc.sprites[0], desc);
    if (desc.sprites.size() > 1)
        _second_sprite = MakeSprite(desc.sprites[1], desc);
    if (!desc.emitter.empty() && quarn::engine::particles_system.available())
        _emitter = quarn::engine::particles_system->CreateEmitter(desc.emitter, _x, _y, true);
    return true;
}

std::shared_ptr<quarn::CSprite> AFieldObject::MakeSprite(
    const std::string& alias, const FieldObjectDesc& desc) const
{
    if (!quarn::engine::rm::sprite_cache.available())
        return {};
    auto sprite = std::make_shared<quarn::CSprite>(quarn::engine::rm::sprite_cache->Get(alias.c_str()), _x,
        _y, desc.size.width, desc.size.height, _angle);
    const quarn::core::vector2f hot_spot = sprite->GetHotSpot();
    if (hot_spot.x == 0.0f && hot_spot.y == 0.0f && data::game::common.avail())
        sprite->SetHotSpot(
            { data::game::common->_cell_height / 2.0f, data::game::common->_cell_width / 2.0f });
    // Every change of state starts the animation afresh.
    if (quarn::CSpriteFrameAnimation* animation = sprite->GetFrameAnimation();
        animation && animation->IsPlayable())
        animation->Start();
    return sprite;
}

void AFieldObject::ClearState()
{
    _sprite.reset();
    _second_sprite.reset();
    _emitter.reset();
    _has_sprites = false;
    // Effects attached to the object itself, not to its sprites, are sent to their end so that
    // they do not run on into the next state.
    if (GetPlayingEffects() != 0)
        Execute(all_slots, &quarn::AEffect::Toend);
    _state = FOS_NONE;
}

bool AFieldObject::IsValidState(FieldObjectState state) const
{
    return DoGetDesc(_type, state).valid;
}

// Appends without clearing out, so one vector can gather the sprites of many objects, as the
// board's precaching does.
void AFieldObject::GetSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const
{
    if (!_has_sprites)
        return;
    if (_sprite)
        out.push_back(_sprite);
    if (_second_sprite)
        out.push_back(_second_sprite);
}

bool AFieldObject::DoIsAnyPlaying() const
{
    if (!_has_sprites)
        return false;
    // A paused animation counts as not playing.
    auto playing = [](const std::shared_ptr<quarn::CSprite>& sprite) {
        const quarn::CSpriteFrameAnimation* animation = sprite ? sprite->GetFrameAnimation() : nullptr;
        return animation && animation->IsPlaying() && !animation->IsPaused();
    };
    return playing(_sprite) || playing(_second_sprite);
}

// The order of the calls is also the drawing order: the emitter lies below both sprites and the
// second sprite on top.
template <class Call> void AFieldObject::ForEachPart(Call call)
{
    if (!_has_sprites)
        return;
    if (_emitter)
        call(*_emitter);
    if (_sprite)
        call(*_sprite);
    if (_second_sprite)
        call(*_second_sprite);
}

void AFieldObject::DoMove()
{
    ForEachPart([this](quarn::AGfxObject& part) { part.Move(_x, _y, false); });
}

void AFieldObject::DoOffset()
{
    ForEachPart([this](quarn::AGfxObject& part) { part.Offset(_x, _y, false); });
}

void AFieldObject::DoTransparent()
{
    ForEachPart([this](quarn::AGfxObject& part) { part.Transparent(_transparency, false); });
}

void AFieldObject::DoScale()
{
    ForEachPart([this](quarn::AGfxObject& part) { part.Scale(_scale_x, _scale_y, false); });
}

void AFieldObject::DoRotate()
{
    ForEachPart([this](quarn::AGfxObject& part) { part.Rotate(_angle, false); });
}

void AFieldObject::DoUpdate(float dt)
{
    ForEachPart([dt](quarn::AGfxObject& part) { part.Update(dt); });
}

void AFieldObject::DoRender()
{
    ForEachPart([](quarn::AGfxObject& part) { part.Render(); });
}
