#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/avail_move_desc.h"
#include "velmora/model/depots/hint_target.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace quarn {
class AEmitter;
}

// The move hint: a while after the player's last action it shows an emitter
// between the two cells of an available move near the finger.
class CAvailableMoveHint {
public:
    using MoveSet = std::set<AvailMoveDesc>;

    static float _s_delay[k_game_mode_count]; // seconds, by game mode
    static float _s_short_delay;
    static std::uint32_t _s_hint_area_dist;
    static std::string _s_hor_emitter_alias;
    static quarn::core::vector2f _s_hor_offset;
    static std::string _s_ver_emitter_alias;
    static quarn::core::vector2f _s_ver_offset;

    // Makes its two emitters; the countdown starts at the adventure's delay.
    CAvailableMoveHint();
    ~CAvailableMoveHint();
    CAvailableMoveHint(const CAvailableMoveHint&) = delete;
    CAvailableMoveHint& operator=(const CAvailableMoveHint&) = delete;

    static void LoadSettings(const quarn::CXmlNode& node);

    // The countdown of the player's mode (the short one until the first hint shows).
    void ResetTimer();
    void HideHint();
    // Shows one of the candidates nearest the finger, at random; nothing without any.
    void ActivateHint();
    void Update(float dt);
    void Render();
    bool IsActive() const;
    void Loop(bool loop) { _loop = loop; }
    void SetShortDelay(bool short_delay) { _short_delay = short_delay; }
    void SetPossibleHints(std::shared_ptr<MoveSet> moves) { _candidates = std::move(moves); }
    void ClearPossibleHints() { _candidates.reset(); }
    bool HasPossibleHints() const { return _candidates && !_candidates->empty(); }
    // The move on show spans the two cells' targets; all zero without one.
    HintTarget GetHintTarget() const;

    float GetCountdown() const { return _countdown; }
    std::uint32_t GetFirstCell() const { return _first_cell; }
    std::uint32_t GetSecondCell() const { return _second_cell; }

private:
    void PrepareHintEmitter();

    std::shared_ptr<quarn::AEmitter> _current;
    std::shared_ptr<quarn::AEmitter> _horizontal;
    std::shared_ptr<quarn::AEmitter> _vertical;
    std::uint32_t _first_cell = k_none;
    std::uint32_t _second_cell = k_none;
    std::shared_ptr<MoveSet> _candidates;
    float _countdown;
    bool _loop = false;
    bool _short_delay = false;
};
