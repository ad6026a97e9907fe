/*
 * Runs the grid of chips: it loads and saves cells, fills the board, lets chips fall, swaps and
 * kills them, and answers questions about cells. Cells are numbered column + row * width, with
 * k_none for no cell. The state of a place steers the rest: chips fall from occupied places into
 * empty ones, and Update ends delays and animations by changing states and telling the receiver.
 * MoveFinished turns moving places into occupied ones, so it must follow CompressAndFallChips
 * before the same chips can fall again.
 */
#include "velmora/board/gamefield/chips_field.h"

#include "quarn/core/assert.h"
#include "quarn/core/random.h"
#include "quarn/kernel/window.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/gamefield/bounce_effect.h"
#include "velmora/board/gamefield/chip_effect_finish.h"
#include "velmora/board/gamefield/scale_effect.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/statistics/chips_field_statistic.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::uint32_t CChipsField::_s_n_falls_for_kill_freeze = 3;
float CChipsField::_s_chip_fall_time = 1.0f;
float CChipsField::_s_chip_grow_time = 1.0f;
float CChipsField::_s_chip_die_time = 1.0f;
float CChipsField::_s_chip_mix_time = 1.0f;
float CChipsField::_s_delay_before_fall_chips = 0.1f;
float CChipsField::_s_chip_swap_time = 1.0f;
float CChipsField::_s_chip_back_swap_time = 1.0f;
std::string CChipsField::_s_swap_mismatch_sound;

namespace {

// The scale value of a quarter size, where dying and changing chips shrink to.
constexpr float k_shrunk_scale = -3.0f;

// Fractions of a millisecond are dropped, so 0.25 gives 250. Zero and negative times give 0,
// because a negative float must not be cast to an unsigned type.
std::uint32_t Milliseconds(float seconds)
{
    return seconds > 0.0f ? static_cast<std::uint32_t>(seconds * 1000.0f) : 0;
}

const std::vector<ChipDesc>& UsedChipTypes()
{
    // The static empty list lets the function return a reference even when no level is loaded.
    static const std::vector<ChipDesc> none;
    return data::game::level.avail() ? data::game::level->used_chip_types : none;
}

} // namespace

CChipsField::CChipsField() = default;

void CChipsField::LoadSettings(const quarn::CXmlNode& node)
{
    // A negative setting becomes 0 instead of wrapping to a huge count that no fall could reach.
    _s_n_falls_for_kill_freeze = static_cast<std::uint32_t>(std::max(
        0, node.GetAttrAsInt("n_falls_for_kill_freeze", static_cast<int>(_s_n_falls_for_kill_freeze))));
    _s_chip_fall_time = node.GetAttrAsFloat("ball_fall_time_per_cell", _s_chip_fall_time);
    _s_chip_grow_time = node.GetAttrAsFloat("ball_grow_time", _s_chip_grow_time);
    // The die time has no key of its own.
    _s_chip_die_time = node.GetAttrAsFloat("ball_grow_time", _s_chip_die_time);
    _s_chip_mix_time = node.GetAttrAsFloat("ball_mix_time", _s_chip_mix_time);
    _s_delay_before_fall_chips = node.GetAttrAsFloat("delay_before_fall", _s_delay_before_fall_chips);
    const quarn::CXmlNode swap = node.SelectFirstNode("SwapBalls");
    _s_chip_swap_time = swap.GetAttrAsFloat("time", _s_chip_swap_time);
    _s_chip_back_swap_time = swap.GetAttrAsFloat("back_time", _s_chip_back_swap_time);
    _s_swap_mismatch_sound = swap.GetAttrAsString("mismatch_sound", _s_swap_mismatch_sound.c_str());
    // The file gives seconds and the places keep milliseconds. The current value is converted to
    // seconds as the default, so a missing attribute leaves 100 as 0.1 and then 100 again.
    CChipPlace::_s_delay_after_break_freeze = Milliseconds(node.GetAttrAsFloat(
        "delay_after_break_freeze", static_cast<float>(CChipPlace::_s_delay_after_break_freeze) / 1000.0f));
    CChipPlace::_s_delay_after_break_lock = Milliseconds(node.GetAttrAsFloat(
        "delay_after_break_lock", static_cast<float>(CChipPlace::_s_delay_after_break_lock) / 1000.0f));
}

// Rebuilds the places from the level file. The level depot must be loaded before, since the board
// size, the cell numbers and the chip types come from it; without it the field stays empty with
// zero width.
void CChipsField::LoadLevel(const quarn::CXmlNode& level, ChipsFieldStatistic* statistics)
{
    _places.clear();
    _generator_cells.clear();
    _refill_cells.clear();
    _freeze_cells.clear();
    _bombs_on_field = 0;
    _puzzle_chips_on_field = 0;
    _width = 0;
    _height = 0;
    if (!data::game::level.avail())
        return;
    CLevelDepot& depot = *data::game::level;
    _width = depot._field_width;
    _height = depot._field_height;
    _places.resize(depot._cell_count);
    // Cells start out inactive, so those the file does not mention stay outside the playing area.
    for (std::uint32_t cell = 0; cell < depot._cell_count; ++cell)
        _places[cell].Init(cell, false, false, false, 0);

    // The chip types must be chosen before the cells are read, because MapLoadedType depends on
    // them. Without statistics the types already in the depot are used.
    if (statistics) {
        depot.SelectUsedChipTypes();
        QUARN_ASSERT(quarn::core::assert_error, !depot.used_chip_types.empty());
    }

    const quarn::CXmlNodeList cells = level.SelectFirstNode("Field").SelectNodes("Cell");
    for (std::size_t i = 0; i < cells.GetLength(); ++i) {
        const quarn::CXmlNode node = cells[i];
        const std::uint32_t cell = depot.PosToCell(node.GetAttrAsInt("x", 0), node.GetAttrAsInt("y", 0));
        if (cell == k_none)
            continue;
        const quarn::CXmlNode ball = node.SelectFirstNode("Ball");
        const bool generator = ball.GetAttrAsBool("generator", false);
        const bool active = ball.GetAttrAsBool("active", false);
        const bool disable = ball.GetAttrAsBool("disable", false);
        const auto freezes = static_cast<std::uint32_t>(std::max(0, ball.GetAttrAsInt("freeze", 0)));
        const int type = ball.GetAttrAsInt("type", -1);
        const auto locks = static_cast<std::uint32_t>(std::max(0, ball.GetAttrAsInt("lock", 0)));
        CChipPlace& place = _places[cell];
        // Has to come before CreateChip: it sets the position the new chip takes, and its PS_EMPTY
        // would overwrite the PS_OCCUPIED that CreateChip sets.
        place.Init(cell, active, !disable, generator, freezes);
        if (freezes > 0) {
            _freeze_cells.push_back(cell);
            // Counts layers, not cells: a cell with 3 freezes adds 3.
            if (statistics)
                statistics->n_freezes += freezes;
        }
        if (generator)
            _generator_cells.push_back(cell);
        if (type == -1)
            continue;
        const std::uint32_t mapped = MapLoadedType(static_cast<std::uint32_t>(type));
        if (mapped == k_none)
            continue;
        CreateChip(cell, mapped, locks, FOS_DEFAULT);
        // The locks are read back from the chip because Init may have capped the number in the
        // file.
        if (statistics && place.GetChip()->GetLocks() > 0) {
            statistics->n_locks += place.GetChip()->GetLocks();
            ++statistics->n_locked_chips;
        }
    }
    MarkMovesChanged();
}

// Turns a chip type of the level file into one that can be played in this level. The result is
// k_none only when no kinds are in play, and LoadLevel then leaves the place without a chip.
std::uint32_t CChipsField::MapLoadedType(std::uint32_t type) const
{
    // Special chips and kinds already in play keep their type.
    if (QueryChipByType(type))
        return type;
    // A resource chip takes the kind in play that credits the same resource; a chip
    // without a resource any kind in play that credits nothing. Where every kind in
    // play credits something, any of them: the cell (under its lock or ice) keeps a chip.
    const ResourceType resource
        = data::game::chips.avail() ? data::game::chips->GetResourceCredit(type).type : RT_NONE;
    std::vector<std::uint32_t> plain;
    std::vector<std::uint32_t> any;
    for (const ChipDesc& used : UsedChipTypes()) {
        if (resource != RT_NONE && static_cast<ResourceType>(used.credit.type) == resource)
            return used.type;
        if (used.credit.amount == 0)
            plain.push_back(used.type);
        any.push_back(used.type);
    }
    const std::vector<std::uint32_t>& pool = plain.empty() ? any : plain;
    if (pool.empty())
        return k_none;
    return pool[static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(pool.size()) - 1))];
}

void CChipsField::SaveCell(std::uint32_t cell, level_file::LevelData::Ball& out) const
{
    if (!IsInside(cell))
        return;
    const CChipPlace& place = _places[cell];
    const std::shared_ptr<CChip>& chip = place.GetChip();
    // A dying chip is not kept: the cell comes back empty.
    if (chip && chip->GetState() != FOS_DEAD)
        out.type = static_cast<int>(chip->GetType());
    out.generator = place.IsGenerator();
    out.active = place.IsActive();
    // An inactive place is also not enabled, but it is not saved as disabled; the flag is kept for
    // active places that are still closed.
    out.disable = place.IsActive() && !place.IsEnabled();
    out.freeze = static_cast<int>(place.GetFreezes());
    out.lock = chip ? static_cast<int>(chip->GetLocks()) : 0;
}

std::vector<std::uint32_t> CChipsField::GetUsedChipTypes() const
{
    std::vector<std::uint32_t> types;
    for (const ChipDesc& used : UsedChipTypes())
        types.push_back(used.type);
    return types;
}

// Works in two steps: falls are played through on the states until a whole pass moves nothing,
// then the occupied places that lack a chip get one. Generators count as filled at once during the
// first step, so chips appear to have poured in from them.
void CChipsField::CreateChipsAtStart()
{
    // Without animation the falls move states (and chips) only: this works out which
    // places hold a chip once everything has settled.
    for (bool moved = true; moved;) {
        moved = false;
        _refill_cells.clear();
        for (int column = 0; column < _width; ++column)
            moved |= FallChipsDownward(column, false);
        for (int column = 0; column < _width; ++column) {
            if (FallChipsSideward(column, false)) {
                moved = true;
                FallChipsDownward(column, false);
            }
        }
        for (CChipPlace& place : _places) {
            // Moving places become occupied again, otherwise CanLeave would hold their contents
            // back in the next pass.
            if (place.GetState() == CChipPlace::PS_OCCUPIED || place.GetState() == CChipPlace::PS_MOVING)
                place.SetState(CChipPlace::PS_OCCUPIED);
        }
    }

    const float puzzle_probability
        = data::game::level.avail() ? data::game::level->_puzzle_ball_probability_at_start : 0.0f;
    const std::uint32_t puzzle_type
        = data::game::chips.avail() ? data::game::chips->_puzzle_chip.type : k_none;
    std::vector<std::uint32_t> taken;
    for (std::uint32_t cell = 0; cell < _places.size(); ++cell) {
        CChipPlace& place = _places[cell];
        // A place whose chip has type 0 is filled like one without a chip; chips of other types
        // from the level file stay.
        if (place.GetState() != CChipPlace::PS_OCCUPIED
            || (place.HasChip() && place.GetChip()->GetType() != 0))
            continue;
        taken.clear();
        // Collects the types above, left, right and below, so that the new chip differs from its
        // direct neighbours and no match lies ready at the start. Places not yet filled add
        // nothing; they look back at this cell when their turn comes.
        for (const auto& [dx, dy] : { std::pair { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 } }) {
            const std::uint32_t next = Neighbour(cell, dx, dy);
            if (next != k_none && _places[next].GetState() == CChipPlace::PS_OCCUPIED
                && _places[next].IsEnabled() && _places[next].HasChip())
                taken.push_back(_places[next].GetChip()->GetType());
        }
        std::uint32_t type = SelectChipType(taken);
        // The probability is a percentage. A puzzle chip is not placed directly next to another
        // one.
        if (quarn::core::random_float(0.0f, 100.0f) < puzzle_probability && puzzle_type != k_none
            && std::find(taken.begin(), taken.end(), puzzle_type) == taken.end())
            type = puzzle_type;
        // The neighbours can use up the kinds in play, and then a repeated kind is accepted rather
        // than a hole.
        if (type == k_none)
            type = RandomUsedType();
        if (type != k_none)
            CreateChip(cell, type, 0, FOS_DEFAULT);
    }
    MarkMovesChanged();
}

// Draws evenly from the kinds that are not taken: with kinds 1 to 5 in play and 2 and 4 taken,
// from 1, 3 and 5. The result is k_none when nothing is left, and the caller has to handle that.
std::uint32_t CChipsField::SelectChipType(const std::vector<std::uint32_t>& taken) const
{
    std::vector<std::uint32_t> free;
    for (const ChipDesc& used : UsedChipTypes()) {
        if (std::find(taken.begin(), taken.end(), used.type) == taken.end())
            free.push_back(used.type);
    }
    if (free.empty())
        return k_none;
    return free[static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(free.size()) - 1))];
}

std::uint32_t CChipsField::RandomUsedType() const
{
    const std::vector<ChipDesc>& used = UsedChipTypes();
    // An empty list must be caught here, because the upper bound of the draw would be -1.
    if (used.empty())
        return k_none;
    return used[static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(used.size()) - 1))].type;
}

void CChipsField::CreateChip(
    std::uint32_t cell, std::uint32_t type, std::uint32_t locks, FieldObjectState state)
{
    if (IsInside(cell))
        _places[cell].CreateChip(type, state, locks, 0);
}

void CChipsField::CreateRandomChip(std::uint32_t cell)
{
    if (!IsInside(cell))
        return;
    const float puzzle_probability
        = data::game::level.avail() ? data::game::level->_puzzle_ball_probability : 0.0f;
    // The ordinary kind is drawn first and kept unless the puzzle draw succeeds. A probability of
    // 0 never gives a puzzle chip, and 100 always does while the chip data is loaded.
    std::uint32_t type = RandomUsedType();
    if (quarn::core::random_float(0.0f, 99.0f) < puzzle_probability && data::game::chips.avail())
        type = data::game::chips->_puzzle_chip.type;
    if (type == k_none)
        return;
    CChipPlace& place = _places[cell];
    place.CreateChip(type, FOS_CREATE, 0, 0);
    place.GetChip()->AttachEffect(
        std::make_shared<CTransparencyEffect>(0.0f, _s_chip_grow_time, 1.0f, 0.0f, true, true), true);
    // A step of zero lets the new effect act on the view before the first draw, without advancing
    // any time.
    place.GetChip()->Update(0.0f);
    place.SetState(CChipPlace::PS_OCCUPIED);
}

// Fills the generators whose place is empty. The result tells the caller whether a new chip has to
// grow in before play goes on.
bool CChipsField::CreateChips()
{
    bool created = false;
    for (const std::uint32_t cell : _generator_cells) {
        if (_places[cell].GetState() == CChipPlace::PS_EMPTY) {
            CreateRandomChip(cell);
            created = true;
        }
    }
    return created;
}

// The list holds requests. A cell that gets its bomb is erased from it, while one that is
// occupied, disabled or outside stays in the list, so the caller can try again later.
void CChipsField::CreateBombChips(std::vector<std::uint32_t>& cells)
{
    if (!data::game::chips.avail())
        return;
    const std::uint32_t bomb_type = data::game::chips->_bomb_chip.type;
    for (auto it = cells.begin(); it != cells.end();) {
        CChipPlace* place = IsInside(*it) ? &_places[*it] : nullptr;
        if (place && place->GetState() == CChipPlace::PS_EMPTY && place->IsEnabled()) {
            place->CreateChip(bomb_type, FOS_CREATE, 0, 0);
            MarkMovesChanged();
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
}

void CChipsField::ReplaceMixedChip(std::uint32_t cell)
{
    if (!HasChip(cell))
        return;
    const std::uint32_t type = RandomUsedType();
    if (type == k_none)
        return;
    CChipPlace& place = _places[cell];
    // Read before CreateChip sets the chip up anew, so that a locked chip keeps its locks when its
    // kind changes.
    const std::uint32_t locks = place.GetChip()->GetLocks();
    place.CreateChip(type, FOS_CREATE, locks, 0);
    place.GetChip()->AttachEffect(
        std::make_shared<CTransparencyEffect>(0.0f, _s_chip_mix_time, 1.0f, 0.0f, true, true), true);
    place.SetState(CChipPlace::PS_OCCUPIED);
    MarkMovesChanged();
}

// Starts the change only; ReplaceMixedChip draws the new kind at random when the animation has
// ended. False means that the place is inactive, frozen or not settled, and nothing was changed.
bool CChipsField::ChangeChip(std::uint32_t cell, std::uint32_t)
{
    if (!IsActive(cell) || !IsStable(cell) || HasFreeze(cell))
        return false;
    SetChipState(cell, FOS_CHANGING, true);
    return true;
}

bool CChipsField::IsFreeForFall(std::uint32_t cell) const
{
    if (!IsInside(cell))
        return false;
    const CChipPlace& place = _places[cell];
    // An empty state alone is not enough, since a place can be empty and still be closed or
    // covered by ice.
    return place.GetState() == CChipPlace::PS_EMPTY && place.IsEnabled() && place.GetFreezes() == 0;
}

// An occupied place without a chip may also leave, because CreateChipsAtStart moves bare states
// around. A running delay holds the chip, so one whose last lock just broke waits before it falls.
bool CChipsField::CanLeave(const CChipPlace& place) const
{
    return place.GetState() == CChipPlace::PS_OCCUPIED
        && (!place.HasChip() || place.GetChip()->GetLocks() == 0) && place.GetFreezes() == 0
        && !place.Delay().is_running();
}

void CChipsField::FallInto(std::uint32_t from, std::uint32_t to, bool animate)
{
    CChipPlace& upper = _places[from];
    CChipPlace& lower = _places[to];
    if (animate) {
        // The state is reset before the swap, while the chip can still be reached through the
        // upper place.
        if (upper.HasChip())
            upper.GetChip()->SetState(FOS_DEFAULT, false);
        // The target was empty, so the swap marks the upper place as PS_EMPTY, and DockChip then
        // marks the lower one as PS_MOVING.
        lower.SwapChips(upper);
        lower.DockChip(_s_chip_fall_time);
        return;
    }
    // The chip goes along, so that a chip of the level file ends where it settles.
    lower.SwapChips(upper);
    // Both states are set by hand, because the swap would mark the lower place as empty when the
    // upper one holds no chip.
    upper.SetState(CChipPlace::PS_EMPTY);
    lower.SetState(CChipPlace::PS_MOVING);
}

bool CChipsField::FallChipsDownward(int column, bool animate)
{
    bool happened = false;
    // Going from the bottom up lets a whole column step down in one pass: if row 7 is empty, it
    // takes the chip of row 6, then row 6 takes that of row 5. A chip that has moved is in
    // PS_MOVING and cannot leave again, so it goes down one cell per pass.
    for (int row = _height - 1; row >= 0; --row) {
        const auto cell = static_cast<std::uint32_t>(column + row * _width);
        CChipPlace& place = _places[cell];
        if (!IsFreeForFall(cell))
            continue;
        if (place.IsGenerator()) {
            // The list takes a cell once, although CompressAndFallChips visits a column several
            // times. IsAnyChipCreating reads it later.
            if (std::find(_refill_cells.begin(), _refill_cells.end(), cell) == _refill_cells.end())
                _refill_cells.push_back(cell);
            // Without animation the generator fills itself and the chip above is not asked. With
            // animation the place stays empty here and may still take a chip from above; new chips
            // come from CreateChips or MoveFinished.
            if (!animate) {
                place.SetState(CChipPlace::PS_OCCUPIED);
                if (place.HasChip())
                    place.GetChip()->SetState(FOS_DEFAULT, false);
                happened = true;
                continue;
            }
        }
        const std::uint32_t above = Neighbour(cell, 0, -1);
        if (above == k_none || !CanLeave(_places[above]))
            continue;
        FallInto(above, cell, animate);
        happened = true;
    }
    return happened;
}

// Moves at most one chip of the column, the lowest that can slide, diagonally down by one row. The
// callers then run FallChipsDownward on the column so that chips above close the gap.
bool CChipsField::FallChipsSideward(int column, bool animate)
{
    for (int row = _height - 1; row >= 0; --row) {
        const auto cell = static_cast<std::uint32_t>(column + row * _width);
        if (!CanLeave(_places[cell]))
            continue;
        const int side = SelectFallSide(cell);
        if (side == 0)
            continue;
        const std::uint32_t target = Neighbour(cell, side, 1);
        if (!IsFreeForFall(target))
            continue;
        FallInto(cell, target, animate);
        return true;
    }
    return false;
}

// Returns -1 for left, 1 for right and 0 for staying. The longer diagonal run wins, so 2 free
// cells on the left against 1 on the right give -1, and equal runs are decided at random.
int CChipsField::SelectFallSide(std::uint32_t cell) const
{
    auto run = [this, cell](int side) -> std::uint32_t {
        const std::uint32_t target = Neighbour(cell, side, 1);
        // A side is ruled out while a chip is moving or dying in or above the target, because that
        // column may still fill the cell from above.
        if (target == k_none || HasMoveChipsUponCell(target))
            return 0;
        return GetFallLength(cell, side);
    };
    const std::uint32_t left = run(-1);
    const std::uint32_t right = run(1);
    if (left > right)
        return -1;
    if (right > left)
        return 1;
    if (left == 0)
        return 0;
    return quarn::core::random_int(0, 1) == 0 ? 1 : -1;
}

// Walks up from the cell, starting with the cell itself. The first occupied or inactive place ends
// the search with false, since it shields the cell from what lies higher; empty places are passed.
bool CChipsField::HasMoveChipsUponCell(std::uint32_t cell) const
{
    for (std::uint32_t next = cell; next != k_none; next = Neighbour(next, 0, -1)) {
        switch (_places[next].GetState()) {
        case CChipPlace::PS_DYING:
        case CChipPlace::PS_MOVING:
            return true;
        case CChipPlace::PS_INACTIVE:
        case CChipPlace::PS_OCCUPIED:
            return false;
        default:
            break;
        }
    }
    return false;
}

// Counts the empty, enabled places along the diagonal from the cell. The walk ends at the first
// other place or at the edge of the board.
std::uint32_t CChipsField::GetFallLength(std::uint32_t cell, int direction) const
{
    std::uint32_t length = 0;
    for (std::uint32_t next = Neighbour(cell, direction, 1); next != k_none;
         next = Neighbour(next, direction, 1)) {
        const CChipPlace& place = _places[next];
        if (place.GetState() != CChipPlace::PS_EMPTY || !place.IsEnabled())
            break;
        ++length;
    }
    return length;
}

// Starts one step of falling. Straight falls come first and so win over slides, and the second
// round from right to left uses the gaps that the first one opened. False means that the board has
// settled.
bool CChipsField::CompressAndFallChips()
{
    _refill_cells.clear();
    bool moved = false;
    auto sideward = [this, &moved](int column) {
        if (FallChipsSideward(column, true)) {
            moved = true;
            FallChipsDownward(column, true);
        }
    };
    for (int column = 0; column < _width; ++column)
        moved |= FallChipsDownward(column, true);
    for (int column = 0; column < _width; ++column)
        sideward(column);
    for (int column = _width - 1; column >= 0; --column)
        moved |= FallChipsDownward(column, true);
    for (int column = _width - 1; column >= 0; --column)
        sideward(column);
    if (moved)
        MarkMovesChanged();
    return moved;
}

void CChipsField::MoveFinished(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    for (std::uint32_t cell = 0; cell < _places.size(); ++cell) {
        // The given cells are left alone, so places that take part in a swap keep their own state
        // until that swap is handled.
        if (cell == a || cell == b || cell == c || cell == d)
            continue;
        CChipPlace& place = _places[cell];
        // Makes the landed chips available to CanLeave and to matching again.
        if (place.GetState() == CChipPlace::PS_MOVING && place.HasChip())
            place.SetState(CChipPlace::PS_OCCUPIED);
        else if (place.IsGenerator() && !place.HasChip() && place.GetState() == CChipPlace::PS_EMPTY
            && place.GetFreezes() == 0)
            CreateRandomChip(cell);
    }
    MarkMovesChanged();
}

bool CChipsField::SwapChips(std::uint32_t a, std::uint32_t b, bool forward)
{
    if (!IsInside(a) || !IsInside(b))
        return false;
    // The swap comes first, because DockChip moves the chip that a place holds now to the centre
    // of that place.
    _places[a].SwapChips(_places[b]);
    const float time = forward ? _s_chip_swap_time : _s_chip_back_swap_time;
    _places[a].DockChip(time);
    _places[b].DockChip(time);
    // The sound belongs to the way back, when the swap gave no match.
    if (!forward && !_s_swap_mismatch_sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(_s_swap_mismatch_sound);
    MarkMovesChanged();
    return true;
}

// Exchanges the chips without touching positions, states or the moves, so nothing is seen on
// screen. A second call with the same cells restores the first arrangement.
void CChipsField::ExchangeChipsInPlace(std::uint32_t a, std::uint32_t b)
{
    if (!IsInside(a) || !IsInside(b))
        return;
    // Copies keep both chips alive while the places are overwritten one after the other.
    std::shared_ptr<CChip> first = _places[a].GetChip();
    std::shared_ptr<CChip> second = _places[b].GetChip();
    _places[a].SetChip(second);
    _places[b].SetChip(first);
}

void CChipsField::SetChipState(std::uint32_t cell, FieldObjectState state, bool with_effects)
{
    if (!IsInside(cell))
        return;
    if (!HasChip(cell))
        QUARN_FAIL(quarn::core::assert_error, "HasChip(cell_index)");
    else
        _places[cell].GetChip()->SetState(state, with_effects);
    // The effect also sets the state of the place, which is how a dying chip blocks falls into its
    // cell.
    SetChipEffect(cell, state);
}

void CChipsField::SetChipEffect(std::uint32_t cell, FieldObjectState state)
{
    CChipPlace& place = _places[cell];
    if (state == FOS_CHANGING) {
        // The place stays occupied while the chip shrinks, so nothing falls into it before
        // ReplaceMixedChip has put the new chip there. The effect is for the chip alone and its
        // lock keeps its size.
        place.SetState(CChipPlace::PS_OCCUPIED);
        if (place.HasChip())
            place.AttachEffect(
                std::make_shared<CScaleEffect>(0.0f, _s_chip_mix_time, 0.0f, k_shrunk_scale, true, false),
                true);
    } else if (state == FOS_DEAD) {
        // Here the lock and the cover shrink along with the chip.
        if (place.HasChip())
            place.AttachEffect(
                std::make_shared<CScaleEffect>(0.0f, _s_chip_die_time, 0.0f, k_shrunk_scale, true, false),
                false);
        place.SetState(CChipPlace::PS_DYING);
    }
}

void CChipsField::SetChipStable(std::uint32_t cell)
{
    if (IsInside(cell))
        _places[cell].SetState(CChipPlace::PS_OCCUPIED);
}

void CChipsField::KillChip(std::uint32_t cell)
{
    if (!IsInside(cell))
        return;
    _places[cell].DropChip();
    _places[cell].SetState(CChipPlace::PS_EMPTY);
    MarkMovesChanged();
}

// Lets go of the chip at once but keeps the place in PS_DYING for the delay, 100 milliseconds by
// default. Chips above cannot fall in until UpdatePlaceDelay has made the place empty.
void CChipsField::KillChipToFlyAway(std::uint32_t cell)
{
    if (!IsInside(cell))
        return;
    CChipPlace& place = _places[cell];
    place.DropChip();
    place.SetState(CChipPlace::PS_DYING);
    place.Delay().restart(Milliseconds(_s_delay_before_fall_chips));
    MarkMovesChanged();
}

void CChipsField::StartChipsBounce()
{
    if (IsVlm1())
        return;
    int base_row = -1;
    // Scanning from the last cell makes the first match the lowest row, and that row becomes the
    // base. On a width of 8, cell 45 gives row 5; later matches lie in the same row or higher, so
    // no start delay is based on a negative row difference.
    for (std::uint32_t cell = static_cast<std::uint32_t>(_places.size()); cell-- > 0;) {
        CChipPlace& place = _places[cell];
        // Only chips that have just moved take part, as shown by their run counters, and a chip
        // already in FOS_STOP is not started again.
        const std::shared_ptr<CChip>& chip = place.GetChip();
        if (!chip || place.GetState() != CChipPlace::PS_OCCUPIED || !place.IsEnabled()
            || chip->GetState() == FOS_STOP || (chip->GetVerticalRun() == 0 && chip->GetSidewaysRun() == 0))
            continue;
        if (base_row < 0)
            base_row = static_cast<int>(cell) / _width;
        chip->SetState(FOS_STOP, true);
        chip->AttachEffect(std::make_shared<CBounceEffect>(cell, base_row), true);
    }
}

void CChipsField::BreakFreeze(std::uint32_t cell, bool with_effects)
{
    if (IsInside(cell))
        _places[cell].BreakFreeze(with_effects);
}

void CChipsField::BreakLock(std::uint32_t cell, bool with_effects)
{
    if (IsInside(cell))
        _places[cell].BreakLock(with_effects);
}

// Returns the number of layers broken in this call. A cell leaves the list when its last layer is
// gone; a cell with layers left stays for later hits.
std::uint32_t CChipsField::KillFreezes()
{
    std::uint32_t broken = 0;
    for (auto it = _freeze_cells.begin(); it != _freeze_cells.end();) {
        if (HitFreezeByOverChip(*it)) {
            ++broken;
            if (_places[*it].GetFreezes() == 0) {
                it = _freeze_cells.erase(it);
                continue;
            }
        }
        ++it;
    }
    return broken;
}

// Breaks a layer when the chip directly above rests after a long enough straight fall, by default
// 3 cells. The next update of the chip clears its run, so this has to be asked right after the
// landing.
bool CChipsField::HitFreezeByOverChip(std::uint32_t cell)
{
    if (!IsInside(cell) || _places[cell].GetFreezes() == 0)
        return false;
    const std::uint32_t above = Neighbour(cell, 0, -1);
    if (above == k_none || !_places[above].HasChip())
        return false;
    const CChip& chip = *_places[above].GetChip();
    if (!chip.IsAtRest() || chip.GetVerticalRun() < _s_n_falls_for_kill_freeze)
        return false;
    _places[cell].BreakFreeze(true);
    return true;
}

bool CChipsField::IsStable(std::uint32_t cell) const
{
    if (!HasChip(cell))
        return false;
    const CChipPlace& place = _places[cell];
    return place.GetState() == CChipPlace::PS_OCCUPIED && place.IsEnabled();
}

// Stricter than IsSuitableForMatch: a locked chip can be part of a match but cannot be picked up,
// and a chip still in motion cannot be picked up either.
bool CChipsField::IsSelectable(std::uint32_t cell) const
{
    return IsStable(cell) && _places[cell].GetChip()->GetLocks() == 0 && _places[cell].GetFreezes() == 0
        && _places[cell].GetChip()->IsAtRest();
}

bool CChipsField::IsSuitableForMatch(std::uint32_t cell) const
{
    return IsStable(cell) && _places[cell].GetFreezes() == 0;
}

// The 0 for a cell without a chip can also be the type of a chip, so callers that care must ask
// HasChip too.
std::uint32_t CChipsField::GetChipType(std::uint32_t cell) const
{
    return HasChip(cell) ? _places[cell].GetChip()->GetType() : 0;
}

ChipKind CChipsField::GetChipKind(std::uint32_t cell) const
{
    return HasChip(cell) ? _places[cell].GetChip()->GetKind() : CK_BALL;
}

std::uint32_t CChipsField::GetLocks(std::uint32_t cell) const
{
    return HasChip(cell) ? _places[cell].GetChip()->GetLocks() : 0;
}

std::uint32_t CChipsField::GetFreezes(std::uint32_t cell) const
{
    return IsInside(cell) ? _places[cell].GetFreezes() : 0;
}

FieldObjectState CChipsField::GetChipState(std::uint32_t cell) const
{
    return HasChip(cell) ? _places[cell].GetChip()->GetState() : FOS_NONE;
}

const ChipDescEx* CChipsField::GetChipDescFromCell(std::uint32_t cell) const
{
    return HasChip(cell) ? _places[cell].GetChip()->GetDesc() : nullptr;
}

ResourceType CChipsField::GetBonusType() const
{
    for (const ChipDesc& used : UsedChipTypes()) {
        if (used.kind == CK_BONUS_BALL)
            return used.credit.type;
    }
    return RT_NONE;
}

// Looks among the special chips first, then among the kinds of the level. The pointer leads into
// the depots, so it must not be kept after they are reloaded or destroyed.
const ChipDesc* CChipsField::QueryChipByType(std::uint32_t type) const
{
    if (data::game::chips.avail()) {
        const CChipsDepot& chips = *data::game::chips;
        // The special chips are in play wherever a level places them.
        for (const ChipDescEx* special : { &chips._puzzle_chip, &chips._bomb_chip, &chips._multi_chip }) {
            if (special->type == type)
                return special;
        }
    }
    for (const ChipDesc& used : UsedChipTypes()) {
        if (used.type == type)
            return &used;
    }
    return nullptr;
}

bool CChipsField::IsAnyChipDying() const
{
    return std::any_of(_places.begin(), _places.end(),
        [](const CChipPlace& place) { return place.HasChip() && place.GetChip()->GetState() == FOS_DEAD; });
}

// Looks only at the generator cells that the latest fall pass listed for a refill, not at the
// whole board.
bool CChipsField::IsAnyChipCreating() const
{
    return std::any_of(_refill_cells.begin(), _refill_cells.end(), [this](std::uint32_t cell) {
        const FieldObjectState state = GetChipState(cell);
        return state == FOS_CREATE || state == FOS_CHANGING;
    });
}

bool CChipsField::IsAnyFreezeDying() const
{
    return std::any_of(_freeze_cells.begin(), _freeze_cells.end(), [this](std::uint32_t cell) {
        const auto& delay = _places[cell].Delay();
        // An elapsed delay no longer counts, even if UpdatePlaceDelay has not stopped it yet.
        return delay.is_running() && !delay.elapsed();
    });
}

bool CChipsField::IsAnyChipStopping() const
{
    return std::any_of(_places.begin(), _places.end(),
        [](const CChipPlace& place) { return place.HasChip() && place.GetChip()->GetState() == FOS_STOP; });
}

// Checks column and row separately, so a step does not wrap into the next row: on a width of 8,
// cell 7 with dx 1 gives column 8 and thus k_none, not cell 8.
std::uint32_t CChipsField::Neighbour(std::uint32_t cell, int dx, int dy) const
{
    if (!IsInside(cell) || _width <= 0)
        return k_none;
    const int column = static_cast<int>(cell % static_cast<std::uint32_t>(_width)) + dx;
    const int row = static_cast<int>(cell / static_cast<std::uint32_t>(_width)) + dy;
    if (column < 0 || column >= _width || row < 0 || row >= _height)
        return k_none;
    return static_cast<std::uint32_t>(column + row * _width);
}

std::uint32_t CChipsField::Step(std::uint32_t cell, int step) const
{
    // On a narrower board the three values of dx overlap with those of the next row, and a step
    // could not be taken apart.
    if (_width < 3)
        return k_none;
    // step = dx + dy * width with dx and dy in -1..1.
    const int shifted = step + _width + 1;
    return Neighbour(cell, shifted % _width - 1, shifted / _width - 1);
}

bool CChipsField::AreNeighbours(std::uint32_t a, std::uint32_t b) const
{
    return a != k_none
        && (b == Neighbour(a, 1, 0) || b == Neighbour(a, -1, 0) || b == Neighbour(a, 0, 1)
            || b == Neighbour(a, 0, -1));
}

// Chooses the chip of this type nearest to the middle of the window, or to the origin when there
// is no window. An empty target means that no such chip is on the board.
HintTarget CChipsField::GetHintTargetToChip(std::uint32_t type) const
{
    if (!data::game::level.avail())
        return {};
    float center_x = 0.0f;
    float center_y = 0.0f;
    if (quarn::kernel::window.available()) {
        center_x
            = static_cast<float>(quarn::kernel::window->GetClientWidth(quarn::window_state_current)) / 2.0f;
        center_y
            = static_cast<float>(quarn::kernel::window->GetClientHeight(quarn::window_state_current)) / 2.0f;
    }
    std::uint32_t nearest = k_none;
    float best = std::numeric_limits<float>::max();
    for (std::uint32_t cell = 0; cell < _places.size(); ++cell) {
        // HasChip is needed as well, because an empty cell reports type 0.
        if (GetChipType(cell) != type || !HasChip(cell))
            continue;
        const quarn::core::point2<float> at = _places[cell].GetCenter();
        const float distance = std::hypot(at.x - center_x, at.y - center_y);
        if (distance < best) {
            best = distance;
            nearest = cell;
        }
    }
    return nearest == k_none ? HintTarget {} : data::game::level->CellToScrHintTarget(nearest);
}

// Takes the first chip in cell order with exactly this number of locks, so a chip with 2 locks
// does not answer for 1.
HintTarget CChipsField::GetHintTargetToLockedChip(std::uint32_t locks) const
{
    for (std::uint32_t cell = 0; cell < _places.size(); ++cell) {
        if (HasChip(cell) && GetLocks(cell) == locks && data::game::level.avail())
            return data::game::level->CellToScrHintTarget(cell);
    }
    return {};
}

HintTarget CChipsField::GetHintTargetToFreeze() const
{
    for (std::uint32_t cell = 0; cell < _places.size(); ++cell) {
        if (_places[cell].GetFreezes() > 0 && data::game::level.avail())
            return data::game::level->CellToScrHintTarget(cell);
    }
    return {};
}

void CChipsField::Update(float dt)
{
    // Both counts are rebuilt on each update. They are taken after the delays and animations of a
    // place have been handled, and from occupied places only, so dying chips are not counted.
    _bombs_on_field = 0;
    _puzzle_chips_on_field = 0;
    const std::uint32_t puzzle_type
        = data::game::chips.avail() ? data::game::chips->_puzzle_chip.type : k_none;
    for (std::uint32_t cell = 0; cell < _places.size(); ++cell) {
        CChipPlace& place = _places[cell];
        place.Update(dt);
        // Ends the bounce: IsAnyChipStopping reports true until the chip is back in its default
        // state.
        if (place.HasChip() && place.GetChip()->GetState() == FOS_STOP
            && place.GetChip()->IsStateAnimationDone())
            place.GetChip()->SetState(FOS_DEFAULT, false);
        UpdatePlaceDelay(place);
        UpdateChipAnimation(place);
        if (place.GetState() == CChipPlace::PS_OCCUPIED && place.HasChip()) {
            if (place.GetChip()->GetKind() == CK_BOMB_BALL)
                ++_bombs_on_field;
            if (place.GetChip()->GetType() == puzzle_type)
                ++_puzzle_chips_on_field;
        }
    }
}

void CChipsField::UpdatePlaceDelay(CChipPlace& place)
{
    auto& delay = place.Delay();
    if (!delay.elapsed())
        return;
    const std::uint32_t cell = place.GetCell();
    // Stopped before the receiver is told, so that a delay started in response is not cancelled
    // here.
    delay.stop();
    if (place.GetState() != CChipPlace::PS_FREEZE_BROKEN) {
        // This is the end of KillChipToFlyAway. After a broken lock the place is normally still
        // occupied and keeps its state, but the receiver is told in both cases.
        if (place.GetState() == CChipPlace::PS_DYING)
            place.SetState(CChipPlace::PS_EMPTY);
        if (_receiver)
            _receiver->OnChipDieFinish(cell);
        return;
    }
    // A frozen place never matches nor moves, so it waits until its last layer is gone.
    if (place.GetFreezes() > 0)
        return;
    // A chip may have been held under the ice, so the state depends on whether one is there.
    place.SetState(place.HasChip() ? CChipPlace::PS_OCCUPIED : CChipPlace::PS_EMPTY);
    if (_receiver)
        _receiver->OnChipDieFinish(cell);
    place.Enable();
    EnableColumnBelow(cell);
    MarkMovesChanged();
}

// Brings about at once what UpdatePlaceDelay does after the last layer of ice, but without waiting
// for the delay and without telling the receiver.
void CChipsField::SettleBrokenFreeze(std::uint32_t cell)
{
    if (!IsInside(cell))
        return;
    CChipPlace& place = _places[cell];
    if (place.GetState() != CChipPlace::PS_FREEZE_BROKEN || place.GetFreezes() > 0)
        return;
    place.Delay().stop();
    place.SetState(place.HasChip() ? CChipPlace::PS_OCCUPIED : CChipPlace::PS_EMPTY);
    place.Enable();
    EnableColumnBelow(cell);
    MarkMovesChanged();
}

// Opens the closed places under a freed one. Inactive gaps are skipped and the first place already
// enabled ends the walk: with row 3 closed, row 4 inactive, row 5 closed and row 6 enabled, rows 3
// and 5 are opened.
void CChipsField::EnableColumnBelow(std::uint32_t cell)
{
    for (std::uint32_t next = Neighbour(cell, 0, 1); next != k_none; next = Neighbour(next, 0, 1)) {
        CChipPlace& place = _places[next];
        if (!place.IsActive())
            continue;
        if (place.IsEnabled())
            break;
        place.Enable();
    }
}

void CChipsField::UpdateChipAnimation(CChipPlace& place)
{
    // A copy of the pointer, because KillChip and its callees drop the place's own reference while
    // the chip is still in use here.
    const std::shared_ptr<CChip> chip = place.GetChip();
    if (!chip)
        return;
    const FieldObjectState state = chip->GetState();
    if (state != FOS_CHANGING && state != FOS_DEAD && state != FOS_CREATE)
        return;
    if (!chip->IsStateAnimationDone())
        return;
    const std::uint32_t cell = place.GetCell();
    if (state == FOS_CHANGING) {
        ReplaceMixedChip(cell);
    } else if (state == FOS_DEAD) {
        // The place is emptied before the receiver hears of it, so the receiver finds the cell
        // ready for a new chip.
        KillChip(cell);
        if (_receiver)
            _receiver->OnChipDieFinish(cell);
    } else {
        // A new chip has finished growing. Leaving FOS_CREATE is what makes IsAnyChipCreating stop
        // reporting it.
        chip->SetState(FOS_DEFAULT, false);
        MarkMovesChanged();
    }
}

void CChipsField::Render()
{
    // Layer by layer (chips, their locks, the ice) rather than place by place: the
    // chips and the locks and ice come from two textures, which alternating per
    // place would bind twice a place. Places do not overlap, so the picture is the same.
    for (CChipPlace& place : _places)
        place.RenderChip();
    for (CChipPlace& place : _places)
        place.RenderCover();
}

void CChipsField::MoveBy(const quarn::core::vector2f& offset)
{
    for (CChipPlace& place : _places)
        place.MoveBy(offset);
}

void CChipsField::GetCellSprites(std::uint32_t cell, std::vector<std::shared_ptr<quarn::CSprite>>& out) const
{
    if (IsInside(cell))
        _places[cell].GetCellSprites(out);
}
