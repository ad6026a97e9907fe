#pragma once

#include "quarn/core/geometry.h"
#include "velmora/board/gamefield/chip_field_object.h"
#include "velmora/board/gamefield/lock_field_object.h"
#include "velmora/model/depots/chip_desc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarn {
class AEffect;
}

// One chip (ball) on the board: its kind, its picture and lock picture, its
// locks, and its move towards a target point.
class CChip {
public:
    // The most locks a chip carries.
    static constexpr std::uint32_t k_max_locks = 2;

    // At the point, without a kind, both pictures typeless, no locks, at rest.
    explicit CChip(const quarn::core::point2<float>& point);

    // Takes the kind of the chips table and shows it in the state; with effects the
    // state's sound and explosion play.
    void Init(std::uint32_t type, FieldObjectState state, std::uint32_t locks, bool with_effects,
        std::uint32_t vertical_run);
    void SetState(FieldObjectState state, bool with_effects);
    // One lock less; nothing without locks.
    void BreakLock(bool with_effects);
    // Moves to the point over time (at once for time 0 or less).
    void MoveTo(float x, float y, float time);
    void Update(float dt);
    void Render();
    // Render in two layers: the chip's picture, then its lock.
    void RenderView() { _view.Render(); }
    void RenderLock() { _lock_view.Render(); }
    void MoveBy(const quarn::core::vector2f& offset);
    // The picture's sprites, then the lock's while the chip has locks.
    void GetSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const;
    // The lock picture gets a copy of the effect unless chip_only or without locks.
    void AttachEffect(const std::shared_ptr<quarn::AEffect>& effect, bool chip_only);
    void DetachEffects();

    // The picture's state animation (its effects or frames) has run out, or has run
    // for longer than any state animation may, which is logged once.
    bool IsStateAnimationDone();

    std::uint32_t GetType() const { return _view.GetType(); }
    FieldObjectState GetState() const { return _view.GetState(); }
    const ChipDescEx* GetDesc() const { return _desc; }
    ChipKind GetKind() const { return _desc ? _desc->kind : CK_BALL; }
    std::uint32_t GetLocks() const { return _locks; }
    float GetMoveTime() const { return _move_time; }
    bool IsAtRest() const { return _move_time == 0.0f; }
    bool IsMoving() const { return _moving; }
    std::uint32_t GetVerticalRun() const { return _vertical_run; }
    std::uint32_t GetSidewaysRun() const { return _sideways_run; }
    quarn::core::point2<float> GetPos() const { return { _view.GetX(), _view.GetY() }; }
    CChipFieldObject& View() { return _view; }
    const CChipFieldObject& View() const { return _view; }
    const CLockFieldObject& LockView() const { return _lock_view; }

private:
    float _x;
    float _y;
    const ChipDescEx* _desc = nullptr;
    CChipFieldObject _view;
    CLockFieldObject _lock_view;
    std::uint32_t _locks = 0;
    quarn::core::vector2f _velocity;
    quarn::core::point2<float> _target;
    float _move_time = 0.0f;
    bool _moving = false;
    std::uint32_t _vertical_run = 0;
    std::uint32_t _sideways_run = 0;
    float _state_time = 0.0f; // seconds in the current state
    bool _state_overrun_logged = false;
};
