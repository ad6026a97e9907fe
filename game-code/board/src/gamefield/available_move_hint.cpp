/*
 * Points the player to a possible move once a countdown has run out. Update drives it: at zero
 * ActivateHint picks a move from the candidate list, PrepareHintEmitter puts a particle emitter
 * between its two cells, and when the emitter dies HideHint clears the hint and restarts the
 * countdown. The settings are static and shared. LoadSettings must run before an object is built,
 * because the constructor creates both emitters from the aliases it finds then.
 */
#include "velmora/board/gamefield/available_move_hint.h"

#include "quarn/core/frame_due.h"
#include "quarn/core/random.h"
#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/particles.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"

float CAvailableMoveHint::_s_delay[k_game_mode_count] = { 5.0f, 5.0f, 5.0f, 5.0f, 5.0f };
float CAvailableMoveHint::_s_short_delay = 0.5f;
std::uint32_t CAvailableMoveHint::_s_hint_area_dist = 3;
std::string CAvailableMoveHint::_s_hor_emitter_alias;
quarn::core::vector2f CAvailableMoveHint::_s_hor_offset;
std::string CAvailableMoveHint::_s_ver_emitter_alias;
quarn::core::vector2f CAvailableMoveHint::_s_ver_offset;

namespace {

std::shared_ptr<quarn::AEmitter> MakeEmitter(const std::string& alias)
{
    if (alias.empty() || !quarn::engine::particles_system.available())
        return {};
    return quarn::engine::particles_system->CreateEmitter(alias, 0.0f, 0.0f, true);
}

} // namespace

CAvailableMoveHint::CAvailableMoveHint()
    : _horizontal(MakeEmitter(_s_hor_emitter_alias))
    , _vertical(MakeEmitter(_s_ver_emitter_alias))
    , _countdown(_s_delay[GM_ADVENTURE])
{
}

CAvailableMoveHint::~CAvailableMoveHint() = default;

void CAvailableMoveHint::LoadSettings(const quarn::CXmlNode& node)
{
    const quarn::CXmlNode hint = node.SelectFirstNode("AvailMoveHint");
    // The names are indexed by game mode, so their order must follow the mode values. The slot
    // with the null name has no attribute, which is why the loop starts at GM_ADVENTURE.
    const char* const delays[k_game_mode_count]
        = { nullptr, "adventure_delay", "tourney_delay", "blitz_delay", "extras_delay" };
    for (int mode = GM_ADVENTURE; mode < k_game_mode_count; ++mode)
        _s_delay[mode] = hint.GetAttrAsFloat(delays[mode], _s_delay[mode]);
    _s_short_delay = hint.GetAttrAsFloat("short_delay", _s_short_delay);
    // The clamp comes before the cast, because -1 would turn into a huge unsigned distance and
    // every candidate would count as near.
    _s_hint_area_dist = static_cast<std::uint32_t>(
        std::max(0, hint.GetAttrAsInt("hint_area_dist", static_cast<int>(_s_hint_area_dist))));
    _s_hor_emitter_alias = hint.GetAttrAsString("horizontal_emitter", _s_hor_emitter_alias.c_str());
    _s_hor_offset = hint.GetAttrAsVectorFloat("horizontal_offset", _s_hor_offset);
    _s_ver_emitter_alias = hint.GetAttrAsString("vertical_emitter", _s_ver_emitter_alias.c_str());
    _s_ver_offset = hint.GetAttrAsVectorFloat("vertical_offset", _s_ver_offset);
}

// The short delay takes precedence over the delay of the game mode and stays in force until
// ActivateHint finds a move. An out of range mode uses the GM_NONE slot.
void CAvailableMoveHint::ResetTimer()
{
    if (_short_delay) {
        _countdown = _s_short_delay;
        return;
    }
    int mode = data::CurrentGameMode();
    if (mode < 0 || mode >= k_game_mode_count)
        mode = GM_NONE;
    _countdown = _s_delay[mode];
}

void CAvailableMoveHint::HideHint()
{
    // Drops only this reference. The emitters stay in _horizontal and _vertical and are revived
    // for the next hint.
    _current.reset();
    _first_cell = k_none;
    _second_cell = k_none;
    ResetTimer();
}

void CAvailableMoveHint::ActivateHint()
{
    // Returning here leaves _short_delay set, so the next attempt also comes after the short
    // delay.
    if (!HasPossibleHints())
        return;
    _short_delay = false;
    // The candidates are ordered nearest first: pick among those close to the finger.
    std::size_t near = 0;
    for (const AvailMoveDesc& move : *_candidates) {
        if (move.distance > _s_hint_area_dist)
            break;
        ++near;
    }
    // When no move lies within the hint distance, the whole list takes part. With distances 1, 2,
    // 3 and 5 and a limit of 3, near is 3 and the draw is from index 0 to 2.
    if (near == 0)
        near = _candidates->size();
    auto pick = _candidates->begin();
    std::advance(pick, quarn::core::random_int(0, static_cast<int>(near) - 1));
    _first_cell = pick->lower_cell;
    _second_cell = pick->higher_cell;
    PrepareHintEmitter();
    // The cells have been copied by now, so the entry can go. A later hint then picks a different
    // move from the same list.
    _candidates->erase(pick);
}

void CAvailableMoveHint::PrepareHintEmitter()
{
    // Cells are numbered row by row, so side by side cells differ by 1 and stacked cells by the
    // board width: on a width of 8, cells 12 and 13 are horizontal, 12 and 20 vertical.
    const bool horizontal = _second_cell - _first_cell == 1;
    _current = horizontal ? _horizontal : _vertical;
    if (!_current || !data::game::level.avail())
        return;
    const CLevelDepot& level = *data::game::level;
    const quarn::core::point2<float> a = level.CellToScrCenter(_first_cell);
    const quarn::core::point2<float> b = level.CellToScrCenter(_second_cell);
    const quarn::core::vector2f offset = horizontal ? _s_hor_offset : _s_ver_offset;
    _current->Move((a.x + b.x) / 2.0f + offset.x, (a.y + b.y) / 2.0f + offset.y);
    _current->Revive(true);
}

void CAvailableMoveHint::Update(float dt)
{
    if (_countdown > 0.0f) {
        _countdown -= dt;
        if (_countdown <= 0.0f) {
            ActivateHint();
            if (data::user_events.avail())
                data::user_events->ShowMoveHint();
        } else {
            quarn::frame_due::within_seconds(_countdown);
        }
    }
    if (_current) {
        _current->Update(dt);
        // While the emitter plays, _countdown rests at zero or below, so no second hint starts on
        // top of it. HideHint is what sets it running again.
        if (!_current->IsAlive()) {
            if (_loop)
                _current->Revive(true);
            else
                HideHint();
        }
    } else if (_countdown <= 0.0f) {
        // A hint that found no move tries again after the delay.
        ResetTimer();
    }
}

void CAvailableMoveHint::Render()
{
    if (_current)
        _current->Render();
}

bool CAvailableMoveHint::IsActive() const
{
    return _current && _current->IsAlive();
}

HintTarget CAvailableMoveHint::GetHintTarget() const
{
    if (!_current || !data::game::level.avail())
        return {};
    return data::game::level->MoveToScrHintTarget(_first_cell, _second_cell);
}
