/*
 * Represents one chip with two views, its own picture and the lock over it, which are moved
 * together. MoveTo starts a move and Update carries it out, while counters record how many steps
 * in a row went straight down or sideways, which the field uses for breaking freezes and for the
 * bounce. A chip object can be given a new type through Init, which keeps its position.
 */
#include "velmora/board/gamefield/chip.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/objects/effect.h"
#include "velmora/board/gamefield/field_feedback.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"

#include <algorithm>

namespace {

// No state animation of a chip runs this long; one that does is stuck (a looping
// look) and is cut short so that the board settles.
constexpr float k_max_state_seconds = 8.0f;

} // namespace

CChip::CChip(const quarn::core::point2<float>& point)
    : _x(point.x)
    , _y(point.y)
    , _view(k_none, point.x, point.y, 0.0f)
    , _lock_view(k_none, point.x, point.y, 0.0f)
    , _target(point)
{
}

void CChip::Init(std::uint32_t type, FieldObjectState state, std::uint32_t locks, bool with_effects,
    std::uint32_t vertical_run)
{
    if (type == k_none) {
        QUARN_FAIL(quarn::core::assert_error, "chip_type != -1");
        return;
    }
    _desc = data::game::chips.avail() ? data::game::chips->GetChipDescEx(type) : nullptr;
    // The object may have been used before, so fading, scaling and rotation left on the view by
    // earlier effects are reset first.
    _view.Transparent(0.0f);
    _view.Scale(0.0f, 0.0f);
    _view.Rotate(0.0f);
    _view.SetType(type, state);
    SetState(state, with_effects);
    // The number of locks doubles as the type of the lock picture, so it is capped, and zero locks
    // map to k_none for no picture.
    _locks = std::min(locks, k_max_locks);
    _lock_view.SetType(_locks != 0 ? _locks : k_none, FOS_DEFAULT);
    _vertical_run = vertical_run;
}

void CChip::SetState(FieldObjectState state, bool with_effects)
{
    // Compared before the view takes the new state. Setting the same state again keeps the clock
    // running, so the time limit in IsStateAnimationDone still applies.
    if (state != _view.GetState()) {
        _state_time = 0.0f;
        _state_overrun_logged = false;
    }
    _view.SetState(state);
    if (with_effects)
        PlayFieldLook(_view.GetDesc(state), _view.GetX(), _view.GetY());
}

void CChip::BreakLock(bool with_effects)
{
    if (_locks == 0)
        return;
    if (with_effects) {
        _lock_view.SetState(FOS_EXPLOSION);
        PlayFieldLook(_lock_view.GetDesc(FOS_EXPLOSION), _view.GetX(), _view.GetY());
    }
    --_locks;
    _lock_view.SetType(_locks != 0 ? _locks : k_none, FOS_DEFAULT);
}

void CChip::MoveTo(float x, float y, float time)
{
    // The exact comparison of x works because a finished move snaps to its target. Three straight
    // falls without a pause give a vertical run of 3; a step to the side, or one to the same spot,
    // resets it to 0.
    if (x == _view.GetX() && y != _view.GetY()) {
        ++_vertical_run;
        _sideways_run = 0;
    } else {
        _vertical_run = 0;
        ++_sideways_run;
    }
    _moving = true;
    _target = { x, y };
    if (time > 0.0f) {
        _velocity = { (x - _view.GetX()) / time, (y - _view.GetY()) / time };
        _move_time = time;
    } else {
        _view.Move(x, y);
        _lock_view.Move(x, y);
    }
}

void CChip::Update(float dt)
{
    if (_move_time != 0.0f) {
        _move_time -= dt;
        if (_move_time > 0.0f) {
            _view.Move(_velocity.x * dt, _velocity.y * dt, true);
            _lock_view.Move(_velocity.x * dt, _velocity.y * dt, true);
        } else {
            // The last step goes to the exact target instead of adding the velocity, so rounding
            // errors do not pile up from move to move.
            _view.Move(_target.x, _target.y);
            _lock_view.Move(_target.x, _target.y);
            _velocity = {};
            _move_time = 0.0f;
        }
    } else if (dt != 0.0f) {
        // The counters outlive the frame of landing and are cleared by the next update with a
        // nonzero step. A fall that starts before then continues the same run.
        _vertical_run = 0;
        _sideways_run = 0;
        _moving = false;
    }
    _state_time += dt;
    _view.Update(dt);
    _lock_view.Update(dt);
}

// Asking can change the chip: past the time limit it sends the effects to their end and returns
// true. The flag keeps the error to one report per state.
bool CChip::IsStateAnimationDone()
{
    if (!_view.IsAnyPlaying())
        return true;
    if (_state_time < k_max_state_seconds)
        return false;
    if (!_state_overrun_logged) {
        _state_overrun_logged = true;
        QUARN_FAIL(quarn::core::assert_error,
            quarn::core::make_str("Game field: chip %u is stuck in state %d; its animation is cut short",
                GetType(), static_cast<int>(GetState())));
    }
    _view.Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Toend);
    return true;
}

void CChip::Render()
{
    RenderView();
    RenderLock();
}

void CChip::MoveBy(const quarn::core::vector2f& offset)
{
    _x += offset.x;
    _y += offset.y;
    // The target shifts as well, so a move in progress ends at the shifted spot.
    _target.x += offset.x;
    _target.y += offset.y;
    _view.Move(offset.x, offset.y, true);
    _lock_view.Move(offset.x, offset.y, true);
}

void CChip::GetSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const
{
    _view.GetSprites(out);
    if (_locks != 0)
        _lock_view.GetSprites(out);
}

void CChip::AttachEffect(const std::shared_ptr<quarn::AEffect>& effect, bool chip_only)
{
    _view.AttachEffect(effect);
    // The lock gets a copy because an effect keeps its own progress, as the bounce does with its
    // elapsed time, and cannot serve two views.
    if (!chip_only && _locks != 0)
        _lock_view.AttachEffect(effect->Clone());
}

void CChip::DetachEffects()
{
    _view.DetachEffects(false);
    _lock_view.DetachEffects(false);
}
