/*
 * Holds the board's tile cells and runs two shows over them: a light wave that crosses the field
 * by diagonals, and a glow on the last puzzle cells. Load builds one cell and one timer per board
 * index, and the wave relies on both lists having equal length. Update steps the cells, then the
 * wave, then the glow; the two shows meet in the cell's state, so a glowing cell drops out of the
 * wave. KillPuzzle and ResetPuzzle change the puzzle counts and keep the statistics that decide
 * when the glow starts.
 */
#include "velmora/board/gamefield/tiles_field.h"

#include "quarn/core/frame_due.h"
#include "quarn/core/random.h"
#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/statistics/tiles_field_statistic.h"

#include <algorithm>

std::uint32_t CTilesField::_s_lightwave_cell_delay = 100;
std::uint32_t CTilesField::_s_lightwave_period_max = 20000;
std::uint32_t CTilesField::_s_lightwave_period_min = 20000;
std::uint32_t CTilesField::_s_glowing_period = 10000;
std::uint32_t CTilesField::_s_start_glowing_delay = 5000;
std::uint32_t CTilesField::_s_n_puzzles_left_for_glow = 3;
// Indexed by puzzles left minus one; a cell with more puzzles than entries uses the last one.
std::vector<std::string> CTilesField::_s_glow_emitter_alias;

namespace {

// The change mark right after a load.
constexpr unsigned k_mark_loaded = 2;
// Bits that gather in _change_mark: a break after a load gives 3, which no longer equals
// k_mark_loaded.
constexpr unsigned k_mark_broken = 1;
constexpr unsigned k_mark_restored = 2;

// A time in seconds of the settings, held in whole milliseconds; the held value is the default.
void ReadMilliseconds(const quarn::CXmlNode& node, const char* attribute, std::uint32_t& held)
{
    const float seconds = node.GetAttrAsFloat(attribute, static_cast<float>(held) / 1000.0f);
    // Fractions of a millisecond are cut off, so 0.25 gives 250; a negative time becomes 0, as it
    // has no valid unsigned conversion.
    held = seconds > 0.0f ? static_cast<std::uint32_t>(seconds * 1000.0f) : 0;
}

} // namespace

CTilesField::CTilesField() = default;
CTilesField::~CTilesField() = default;

void CTilesField::LoadSettings(const quarn::CXmlNode& node)
{
    const quarn::CXmlNode wave = node.SelectFirstNode("Lightwave");
    ReadMilliseconds(wave, "cell_delay", _s_lightwave_cell_delay);
    ReadMilliseconds(wave, "period_max", _s_lightwave_period_max);
    ReadMilliseconds(wave, "period_min", _s_lightwave_period_min);
    const quarn::CXmlNode glow = node.SelectFirstNode("PuzzleLeftGlow");
    ReadMilliseconds(glow, "glow_period", _s_glowing_period);
    ReadMilliseconds(glow, "start_glow_delay", _s_start_glowing_delay);
    // Clamped before the cast, since -1 would turn into a huge unsigned limit. With 0 no cell
    // glows.
    _s_n_puzzles_left_for_glow = static_cast<std::uint32_t>(std::max(
        0, glow.GetAttrAsInt("n_puzzles_left_for_glow", static_cast<int>(_s_n_puzzles_left_for_glow))));
    // The list is replaced on each load, while the values above fall back to what they held.
    _s_glow_emitter_alias.clear();
    const quarn::CXmlNodeList emitters = glow.SelectFirstNode("Emitters").SelectNodes("Emitter");
    for (std::size_t i = 0; i < emitters.GetLength(); ++i)
        _s_glow_emitter_alias.push_back(emitters[i].GetAttrAsString("alias", ""));
}

// Cells are first created for the whole board in index order, so _cells[cell] is the cell of that
// index; the XML then fills the ones it names. Without a level the field stays empty.
void CTilesField::Load(const quarn::CXmlNode& field, bool count_statistics)
{
    _cells.clear();
    _glowing_cells.clear();
    if (data::game::level.avail()) {
        const CLevelDepot& depot = *data::game::level;
        _cells.reserve(depot._cell_count);
        for (std::uint32_t cell = 0; cell < depot._cell_count; ++cell)
            _cells.emplace_back(cell, depot.CellToScrCenter(cell));
        const quarn::CXmlNodeList cells = field.SelectNodes("Cell");
        for (std::size_t i = 0; i < cells.GetLength(); ++i) {
            const quarn::CXmlNode node = cells[i];
            const std::uint32_t cell = depot.PosToCell(node.GetAttrAsInt("x", 0), node.GetAttrAsInt("y", 0));
            if (cell == k_none)
                continue;
            _cells[cell].Load(node.SelectFirstNode("Tile"));
            // A cell with 3 puzzles adds 3 to n_puzzles but 1 to n_puzzle_cells.
            if (count_statistics && _statistics && _cells[cell].GetPuzzles() > 0) {
                _statistics->n_puzzles += _cells[cell].GetPuzzles();
                ++_statistics->n_puzzle_cells;
            }
        }
    }
    _cell_timers.assign(_cells.size(), {});
    ResetLightWaveDelay();
    _change_mark = k_mark_loaded;
}

void CTilesField::SaveCell(std::uint32_t cell, level_file::LevelData::Tile& out) const
{
    if (IsInside(cell))
        _cells[cell].Save(out);
}

bool CTilesField::HasView(std::uint32_t cell) const
{
    return IsInside(cell) && _cells[cell].HasView();
}

bool CTilesField::HasPuzzles(std::uint32_t cell) const
{
    return HasView(cell) && _cells[cell].GetPuzzles() > 0;
}

std::uint32_t CTilesField::GetPuzzlesLeft(std::uint32_t cell) const
{
    return HasView(cell) ? _cells[cell].GetPuzzles() : 0;
}

FieldObjectState CTilesField::GetState(std::uint32_t cell) const
{
    return HasView(cell) ? _cells[cell].GetState() : FOS_NONE;
}

void CTilesField::GetCellSprites(std::uint32_t cell, std::vector<std::shared_ptr<quarn::CSprite>>& out) const
{
    if (HasView(cell))
        _cells[cell].GetSprites(out);
}

// Takes one layer off the cell. False, changing nothing, when the cell is outside, has no view or
// has no puzzles, which also keeps the count from wrapping below 0.
bool CTilesField::KillPuzzle(std::uint32_t cell, bool with_effects)
{
    if (!HasPuzzles(cell))
        return false;
    CCell& target = _cells[cell];
    // Must be read before the state changes below overwrite it.
    const bool lit = _wave_running && target.GetState() == FOS_LIGHTWAVE;
    target.SetState(FOS_DEAD, with_effects);
    target.SetView(target.GetPuzzles() - 1, FOS_DEFAULT);
    // The layer beneath stays lit when it has a lit look.
    if (lit && target.IsValidState(FOS_LIGHTWAVE))
        target.SetState(FOS_LIGHTWAVE, false);
    if (_statistics) {
        ++_statistics->n_puzzles_broke;
        // The cell counts as broken with its last layer: from 2 puzzles, the first kill raises
        // n_puzzles_broke alone, the second raises both.
        if (target.GetPuzzles() == 0)
            ++_statistics->n_puzzle_cells_broke;
    }
    _change_mark |= k_mark_broken;
    return true;
}

int CTilesField::ResetPuzzle(std::uint32_t cell, std::uint32_t count)
{
    if (!HasView(cell) || count == _cells[cell].GetPuzzles())
        return 0;
    const std::uint32_t before = _cells[cell].GetPuzzles();
    const int change = _cells[cell].Reset(count);
    if (change != 0) {
        _change_mark |= k_mark_restored;
        if (_statistics) {
            // An emptied cell is already counted as broken, so it is counted anew: with 5 of 5
            // broken, one refilled cell gives 6 - 5 = 1 left.
            if (before == 0)
                ++_statistics->n_puzzle_cells;
            // Summed as int because the change may be negative: 10 with a change of -2 gives 8.
            _statistics->n_puzzles
                = static_cast<std::uint32_t>(static_cast<int>(_statistics->n_puzzles) + change);
        }
    }
    return change;
}

// Takes the first cell in index order with exactly this count; 0 matches a cell that has a view
// but no puzzles. No match gives an empty target.
HintTarget CTilesField::GetHintTargetToPuzzleTile(std::uint32_t count) const
{
    for (std::uint32_t cell = 0; cell < _cells.size(); ++cell) {
        if (HasView(cell) && _cells[cell].GetPuzzles() == count && data::game::level.avail())
            return data::game::level->CellToScrHintTarget(cell);
    }
    return {};
}

void CTilesField::Update(float dt)
{
    for (CCell& cell : _cells)
        cell.Update(dt);
    UpdateLightWave();
    UpdateLastPuzzlesGlow(dt);
}

void CTilesField::Render(bool with_glow)
{
    for (CCell& cell : _cells)
        cell.Render();
    if (!with_glow)
        return;
    // Emitters draw after all the cells, so no neighbouring tile covers a glow.
    for (const GlowingCell& glowing : _glowing_cells) {
        if (glowing.emitter)
            glowing.emitter->Render();
    }
}

void CTilesField::MoveBy(const quarn::core::vector2f& offset)
{
    for (CCell& cell : _cells)
        cell.MoveBy(offset);
    for (const GlowingCell& glowing : _glowing_cells) {
        if (glowing.emitter) {
            glowing.emitter->Offset(offset.x, offset.y, true);
            glowing.emitter->Update(0.0f);
        }
    }
}

void CTilesField::ChooseWavePeriod()
{
    // Sorted so that the range stays in order even if the settings swap the two; equal values, as
    // in the defaults, give a fixed period.
    const auto low = static_cast<int>(std::min(_s_lightwave_period_min, _s_lightwave_period_max));
    const auto high = static_cast<int>(std::max(_s_lightwave_period_min, _s_lightwave_period_max));
    _wave_period = static_cast<std::uint32_t>(quarn::core::random_int(low, high));
}

void CTilesField::ResetLightWaveDelay()
{
    ChooseWavePeriod();
    _wave_stopwatch.restart();
    _wave_running = false;
}

// Puts lit cells out at once. The stopped stopwatch keeps UpdateLightWave from arming another wave
// until ResetLightWaveDelay, which Load also calls, restarts it.
void CTilesField::StopLightwave()
{
    _wave_stopwatch.stop();
    if (_wave_running) {
        for (std::uint32_t cell = 0; cell < _cells.size(); ++cell) {
            if (_cells[cell].HasView() && _cells[cell].GetState() == FOS_LIGHTWAVE) {
                _cells[cell].SetState(FOS_DEFAULT, false);
                _cell_timers[cell].stop();
            }
        }
    }
    _wave_running = false;
}

// Cells with equal x + y light together. A field 3 wide and 2 high has 4 diagonals, so with a cell
// delay of 100 ms the corner (2, 1) lights after 300 ms.
void CTilesField::ArmLightWave()
{
    if (!data::game::level.avail())
        return;
    const CLevelDepot& depot = *data::game::level;
    const int diagonals = depot._field_width + depot._field_height - 1;
    for (int d = 0; d < diagonals; ++d) {
        for (int i = 0; i <= d; ++i) {
            // Part of a diagonal can lie off the field, such as (0, 3) in that example, hence the
            // k_none check.
            const std::uint32_t cell = depot.PosToCell(i, d - i);
            if (cell != k_none && HasView(cell))
                _cell_timers[cell].restart(static_cast<std::uint32_t>(d) * _s_lightwave_cell_delay);
        }
    }
}

// A cell's timer has two roles: in the default state it counts down to lighting, in the lit state
// to going out. The wave ends in the first frame that finds no cell lit or waiting, and a new
// period is then chosen.
void CTilesField::UpdateLightWave()
{
    if (_wave_stopwatch.is_stopped() || _wave_stopwatch.time() < _wave_period) {
        if (!_wave_running) {
            // The board may stand still until the wave sets off.
            quarn::frame_due::when(_wave_stopwatch, _wave_period);
            return;
        }
    } else if (!_wave_running) {
        ArmLightWave();
        _wave_running = true;
    }
    bool done = true;
    for (std::uint32_t cell = 0; cell < _cells.size(); ++cell) {
        CCell& target = _cells[cell];
        auto& timer = _cell_timers[cell];
        if (!target.HasView()) {
            timer.stop();
            continue;
        }
        const FieldObjectState state = target.GetState();
        if (state == FOS_LIGHTWAVE) {
            done = false;
            // Lighting a cell stops its timer, so a stopped one here means the lit time has yet to
            // begin.
            if (timer.is_stopped()) {
                timer.restart(_s_lightwave_cell_delay);
            } else if (timer.elapsed()) {
                target.SetState(FOS_DEFAULT, false);
                timer.stop();
            }
        } else if (state == FOS_DEFAULT) {
            if (timer.is_stopped())
                continue;
            done = false;
            if (timer.elapsed()) {
                if (target.IsValidState(FOS_LIGHTWAVE))
                    target.SetState(FOS_LIGHTWAVE, false);
                // Stopped even when the cell has no lit look, so that it does not hold up the end
                // of the wave.
                timer.stop();
            }
        } else {
            timer.stop();
        }
    }
    if (done)
        ResetLightWaveDelay();
}

CTilesField::GlowingCell CTilesField::CreateGlowingCell(std::uint32_t cell) const
{
    GlowingCell glowing { cell, 0, {} };
    if (_s_glow_emitter_alias.empty())
        return glowing;
    const auto last = static_cast<std::uint32_t>(_s_glow_emitter_alias.size()) - 1;
    const std::uint32_t puzzles = GetPuzzlesLeft(cell);
    // With 2 aliases, 1 puzzle gives index 0, while 2 and 5 both give 1.
    glowing.emitter_index = std::min(puzzles > 0 ? puzzles - 1 : k_none, last);
    if (quarn::engine::particles_system.available() && IsInside(cell)) {
        const quarn::core::point2<float> center = _cells[cell].GetCenter();
        glowing.emitter = quarn::engine::particles_system->CreateEmitter(
            _s_glow_emitter_alias[glowing.emitter_index], center.x, center.y, true);
    }
    return glowing;
}

void CTilesField::UpdateLastPuzzlesGlow(float dt)
{
    const std::uint32_t left
        = _statistics ? _statistics->n_puzzle_cells - _statistics->n_puzzle_cells_broke : 0;
    // Cells count here, not layers: 10 puzzle cells with 7 broken leave 3, which is within a limit
    // of 3. Without statistics the result is 0 and nothing glows.
    if (left == 0 || left > _s_n_puzzles_left_for_glow) {
        _glow_stopwatch.stop();
        for (const GlowingCell& glowing : _glowing_cells) {
            if (_cells[glowing.cell].GetState() == FOS_GLOW)
                _cells[glowing.cell].SetState(FOS_DEFAULT, false);
        }
        _change_mark = 0;
        _glowing_cells.clear();
        return;
    }

    std::uint32_t alive = 0;
    const auto last = static_cast<std::uint32_t>(_s_glow_emitter_alias.size()) - 1;
    for (auto it = _glowing_cells.begin(); it != _glowing_cells.end();) {
        const std::uint32_t puzzles = GetPuzzlesLeft(it->cell);
        if (puzzles == 0) {
            if (_cells[it->cell].GetState() == FOS_GLOW)
                _cells[it->cell].SetState(FOS_DEFAULT, false);
            it = _glowing_cells.erase(it);
            continue;
        }
        // A changed layer count can call for another emitter. The emptiness check comes first
        // because last has wrapped around when there are no aliases.
        if (!_s_glow_emitter_alias.empty() && std::min(puzzles - 1, last) != it->emitter_index)
            *it = CreateGlowingCell(it->cell);
        if (it->emitter) {
            it->emitter->Update(dt);
            alive += it->emitter->IsAlive() ? 1 : 0;
        }
        ++it;
    }

    // Waits for the timer and for the last living emitter, so that all glows restart together.
    if (_glow_stopwatch.elapsed() && alive == 0) {
        for (const GlowingCell& glowing : _glowing_cells) {
            if (glowing.emitter)
                glowing.emitter->Revive(true);
        }
        _glow_stopwatch.restart(_s_glowing_period);
    }

    if (_glowing_cells.empty() || _change_mark == k_mark_loaded) {
        // Taken before the loop fills the list; asked inside it, only the first new emitter would
        // be killed.
        const bool was_empty = _glowing_cells.empty();
        if (was_empty)
            _glow_stopwatch.restart(_s_start_glowing_delay);
        for (std::uint32_t cell = 0; cell < _cells.size(); ++cell) {
            if (!HasPuzzles(cell)
                || std::find(_glowing_cells.begin(), _glowing_cells.end(), GlowingCell { cell, 0, {} })
                    != _glowing_cells.end())
                continue;
            GlowingCell glowing = CreateGlowingCell(cell);
            // The first glow shows only after the start delay.
            if (was_empty && glowing.emitter)
                glowing.emitter->Kill();
            _glowing_cells.push_back(std::move(glowing));
        }
    }

    // Repeated in each update because KillPuzzle and the wave put cells back to the default state.
    for (const GlowingCell& glowing : _glowing_cells) {
        CCell& target = _cells[glowing.cell];
        if (target.GetState() == FOS_DEFAULT && target.IsValidState(FOS_GLOW))
            target.SetState(FOS_GLOW, false);
    }
}
