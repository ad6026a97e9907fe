/*
 * Manages one slot of the board: the chip in it, the ice or cover over it, and a state that tells
 * the field whether chips may enter or leave. A chip changes slots by SwapChips followed by
 * DockChip, which sends it to the centre of its new slot. Breaking a freeze or the last lock
 * starts a delay, and the field acts on its end in CChipsField::UpdatePlaceDelay.
 */
#include "velmora/board/gamefield/chip_place.h"

#include "quarn/objects/effect.h"
#include "velmora/board/gamefield/field_feedback.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"

std::uint32_t CChipPlace::_s_delay_after_break_freeze = 100;
std::uint32_t CChipPlace::_s_delay_after_break_lock = 100;

void CChipPlace::Init(std::uint32_t cell, bool active, bool enabled, bool generator, std::uint32_t freezes)
{
    _cell = cell;
    if (data::game::level.avail())
        data::game::level->CellToScrCenter(cell, _x, _y);
    _freeze_view.Move(_x, _y);
    _state = active ? PS_EMPTY : PS_INACTIVE;
    // An inactive place is never enabled here, whatever the caller passes.
    _enabled = active && enabled;
    _generator = generator;
    if (_chip)
        _chip->MoveTo(_x, _y, 0.0f);
    _freezes = freezes;
    // The cover type is the number of freeze layers. Type 0 covers an active but disabled place
    // without freezes, and k_none shows no cover.
    if (freezes > 0)
        SetFreezeLook(freezes);
    else
        SetFreezeLook(active && !_enabled ? 0 : k_none);
}

void CChipPlace::SetFreezeLook(std::uint32_t type)
{
    _freeze_view.SetType(type, FOS_DEFAULT);
}

void CChipPlace::CreateChip(
    std::uint32_t type, FieldObjectState state, std::uint32_t locks, std::uint32_t vertical_run)
{
    // An existing chip object is reused and keeps its position; Init only gives it a new type,
    // state and locks.
    if (!_chip)
        _chip = std::make_shared<CChip>(quarn::core::point2<float> { _x, _y });
    _chip->Init(type, state, locks, true, vertical_run);
    _state = PS_OCCUPIED;
    _had_chip = true;
}

// Only a place left without a chip gets a new state here. The state of a place that received one
// is up to DockChip or the caller.
void CChipPlace::SwapChips(CChipPlace& other)
{
    _chip.swap(other._chip);
    for (CChipPlace* place : { this, &other }) {
        if (!place->_chip) {
            place->_state = PS_EMPTY;
        } else if (!place->_had_chip) {
            // The first chip to arrive in a place that never held one breaks a type 0 cover; later
            // arrivals do not.
            place->BreakCatIce();
            place->_had_chip = true;
        }
    }
}

void CChipPlace::BreakCatIce()
{
    if (_freeze_view.GetType() != 0)
        return;
    PlayFieldLook(_freeze_view.GetDesc(FOS_EXPLOSION), _x, _y);
    SetFreezeLook(k_none);
}

void CChipPlace::DockChip(float time)
{
    if (!_chip)
        return;
    _chip->MoveTo(_x, _y, time);
    // A move without duration leaves the state as it was, because nothing would be under way.
    if (_chip->GetMoveTime() > 0.0f)
        _state = PS_MOVING;
}

void CChipPlace::BreakLock(bool with_effects)
{
    if (!_chip)
        return;
    _chip->BreakLock(with_effects);
    if (_chip->GetLocks() == 0)
        _delay.restart(_s_delay_after_break_lock);
}

// Takes off one layer. With 2 freezes the count and the cover type become 1 and the place stays in
// PS_FREEZE_BROKEN; the next hit brings the count to 0, and then a type 0 cover remains only if
// the place is not enabled.
void CChipPlace::BreakFreeze(bool with_effects)
{
    if (_freezes == 0)
        return;
    if (with_effects)
        PlayFieldLook(_freeze_view.GetDesc(FOS_EXPLOSION), _x, _y);
    _delay.restart(_s_delay_after_break_freeze);
    _state = PS_FREEZE_BROKEN;
    --_freezes;
    if (_freezes > 0)
        SetFreezeLook(_freezes);
    else
        SetFreezeLook(_enabled ? k_none : 0);
}

void CChipPlace::Update(float dt)
{
    if (_chip)
        _chip->Update(dt);
    _freeze_view.Update(dt);
}

void CChipPlace::Render()
{
    RenderChip();
    RenderCover();
}

void CChipPlace::RenderChip()
{
    if (_chip)
        _chip->RenderView();
}

// Separate from RenderChip so that the field can draw the chips of all places before their locks
// and covers.
void CChipPlace::RenderCover()
{
    if (_chip)
        _chip->RenderLock();
    if (_freeze_view.HasSprites())
        _freeze_view.Render();
}

void CChipPlace::GetCellSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const
{
    if (_chip)
        _chip->GetSprites(out);
    _freeze_view.GetSprites(out);
}

void CChipPlace::AttachEffect(const std::shared_ptr<quarn::AEffect>& effect, bool chip_only)
{
    if (_chip)
        _chip->AttachEffect(effect, chip_only);
    if (!chip_only && _freeze_view.HasSprites())
        _freeze_view.AttachEffect(effect->Clone());
}

void CChipPlace::DetachEffects()
{
    if (_chip)
        _chip->DetachEffects();
    _freeze_view.DetachEffects(false);
}

void CChipPlace::MoveBy(const quarn::core::vector2f& offset)
{
    if (_chip)
        _chip->MoveBy(offset);
    _freeze_view.Move(offset.x, offset.y, true);
    _x += offset.x;
    _y += offset.y;
}
