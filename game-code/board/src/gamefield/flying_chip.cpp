/*
 * Carries an amount of a resource across the screen on a chip's sprite and adds it to the user on
 * arrival. Start hands over the sprite and starts its effects, Update moves it and leaves fading
 * copies behind, and Credit books the amount once. After that only the trail is still updated and
 * drawn.
 */
#include "velmora/board/gamefield/flying_chip.h"

#include "quarn/core/assert.h"
#include "quarn/objects/sprite.h"
#include "velmora/board/gamefield/scale_effect.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>
#include <cmath>

CFlyingChip::CFlyingChip() = default;
CFlyingChip::~CFlyingChip() = default;

void CFlyingChip::Start(std::shared_ptr<quarn::CSprite> sprite, int amount, ResourceType resource,
    const BonusFlightDesc::TailDesc& tail)
{
    _amount = amount;
    _resource = resource;
    _tail = tail;
    _sprite = std::move(sprite);
    if (_sprite)
        _sprite->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    _distance = 0.0f;
}

void CFlyingChip::Update(float dt)
{
    if (_credited && !_sprite)
        return;
    if (!_sprite) {
        // Nothing flies: what it carries arrives at once.
        Credit();
        return;
    }
    if (!_credited) {
        const float x = _sprite->GetX();
        const float y = _sprite->GetY();
        _sprite->Update(dt);
        _distance += std::hypot(_sprite->GetX() - x, _sprite->GetY() - y);
        // A step of no length would leave a copy at every point: no trail then.
        if (_tail.step_length > 0.0f && _distance >= _tail.step_length) {
            LeaveTrail();
            // Keeps the rest of the way for the next copy: with a step of 10 and 23 travelled, one
            // copy is left and 3 remain.
            _distance = std::fmod(_distance, _tail.step_length);
        }
        _age += dt;
        // The flight is over when no effect plays on the sprite any more. The time limit below
        // lands a chip whose effects do not end, because an unfinished flight would keep the board
        // from becoming stable.
        if (_sprite->GetPlayingEffects() == 0) {
            Credit();
        } else if (_age >= k_max_seconds) {
            QUARN_FAIL(
                quarn::core::assert_error, "Game field: a flying chip still flies; it is landed at once");
            Credit();
        }
    }
    for (const std::shared_ptr<quarn::CSprite>& copy : _trail)
        copy->Update(dt);
    _trail.erase(
        std::remove_if(_trail.begin(), _trail.end(),
            [](const std::shared_ptr<quarn::CSprite>& copy) { return copy->GetAttachedEffects() == 0; }),
        _trail.end());
}

void CFlyingChip::LeaveTrail()
{
    auto copy = std::make_shared<quarn::CSprite>(*_sprite);
    // Drops the flight path from the copy, so that it stays where it was left.
    copy->DetachEffects(true);
    copy->AttachEffect(std::make_shared<CTransparencyEffect>(
        0.0f, _tail.duration, _tail.transparency_start, _tail.transparency_end, true, true));
    if (_tail.scale_start != 0.0f || _tail.scale_end != 0.0f)
        copy->AttachEffect(std::make_shared<CScaleEffect>(
            0.0f, _tail.duration, _tail.scale_start, _tail.scale_end, true, true));
    _trail.push_back(std::move(copy));
}

void CFlyingChip::Credit()
{
    // Landing and InstantFinish can both get here; the flag keeps the amount from being added
    // twice.
    if (_credited)
        return;
    _credited = true;
    if (data::user.avail() && _amount != 0)
        data::user->IncreaseResource(_resource, _amount);
}

void CFlyingChip::Render()
{
    for (const std::shared_ptr<quarn::CSprite>& copy : _trail)
        copy->Render();
    if (_sprite && !_credited)
        _sprite->Render();
}
