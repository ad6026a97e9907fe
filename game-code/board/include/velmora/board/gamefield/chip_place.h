#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/core/geometry.h"
#include "velmora/board/gamefield/chip.h"
#include "velmora/board/gamefield/freeze_field_object.h"

#include <cstdint>
#include <memory>
#include <vector>

// One cell of the chips layer: at most one chip, the ice layers over the cell,
// and the cell's flags.
class CChipPlace {
public:
    enum State : int {
        PS_INACTIVE = 0, // a hole
        PS_EMPTY = 1, // active, no chip
        PS_FREEZE_BROKEN = 2, // an ice layer broke; waits
        PS_DYING = 3, // the chip dies or flew away; waits
        PS_OCCUPIED = 4, // holds a settled chip (in the start-up fill: will be filled)
        PS_MOVING = 6, // a chip travels into the place (in the start-up fill: will be)
    };

    static std::uint32_t _s_delay_after_break_freeze; // ms
    static std::uint32_t _s_delay_after_break_lock; // ms

    // The cell, its screen centre, the flags and the ice; a chip already here moves to the centre.
    void Init(std::uint32_t cell, bool active, bool enabled, bool generator, std::uint32_t freezes);
    // Makes the chip (or reuses the one here) and settles it here.
    void CreateChip(
        std::uint32_t type, FieldObjectState state, std::uint32_t locks, std::uint32_t vertical_run);
    // Exchanges the chips; a place left without a chip is empty, one that gets its
    // first chip breaks its thin ice.
    void SwapChips(CChipPlace& other);
    // Only over the thin ice of a place no chip has entered: it breaks.
    void BreakCatIce();
    // The chip moves to the centre over time; Moving while it travels.
    void DockChip(float time);
    void BreakLock(bool with_effects);
    // One ice layer breaks; the place waits before it counts again.
    void BreakFreeze(bool with_effects);
    void Update(float dt);
    void Render();
    // Render in two layers: the chip, then what covers it (its lock, the ice).
    void RenderChip();
    void RenderCover();
    void GetCellSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const;
    // On the chip; unless chip_only, copies on its lock and the ice too.
    void AttachEffect(const std::shared_ptr<quarn::AEffect>& effect, bool chip_only);
    void DetachEffects();
    void MoveBy(const quarn::core::vector2f& offset);
    // The chip goes (with its picture).
    void DropChip() { _chip.reset(); }
    // Puts a chip here as it stands, state and flags untouched (the move search).
    void SetChip(std::shared_ptr<CChip> chip) { _chip = std::move(chip); }

    std::uint32_t GetCell() const { return _cell; }
    quarn::core::point2<float> GetCenter() const { return { _x, _y }; }
    State GetState() const { return _state; }
    void SetState(State state) { _state = state; }
    bool IsActive() const { return _state != PS_INACTIVE; }
    bool IsEnabled() const { return _enabled; }
    void Enable() { _enabled = true; }
    bool IsGenerator() const { return _generator; }
    bool HadChip() const { return _had_chip; }
    const std::shared_ptr<CChip>& GetChip() const { return _chip; }
    bool HasChip() const { return static_cast<bool>(_chip); }
    std::uint32_t GetFreezes() const { return _freezes; }
    const CFreezeFieldObject& FreezeView() const { return _freeze_view; }
    quarn::core::delay_timer<quarn::app_time>& Delay() { return _delay; }
    const quarn::core::delay_timer<quarn::app_time>& Delay() const { return _delay; }

private:
    void SetFreezeLook(std::uint32_t type);

    std::uint32_t _cell = k_none;
    float _x = 0.0f;
    float _y = 0.0f;
    State _state = PS_INACTIVE;
    bool _enabled = false;
    bool _generator = false;
    std::shared_ptr<CChip> _chip;
    bool _had_chip = false;
    CFreezeFieldObject _freeze_view;
    std::uint32_t _freezes = 0;
    quarn::core::delay_timer<quarn::app_time> _delay;
};
