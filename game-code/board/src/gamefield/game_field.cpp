/*
 * Runs the playing board: turns presses and drags into swaps, lets chips fall, hits matched cells
 * and decides when the level ends. LoadLevel has to succeed first; after that DoUpdate drives
 * everything. In a frame it updates the parts, judges finished swaps, ends or starts a fall step
 * and then searches for matches, with all damage going through HitCell. Three members link these
 * steps: _dirty asks for a fall check, a positive _fall_delay means a fall step is running, and
 * _settled means nothing more could fall and a cascade search is due.
 */
#include "velmora/board/gamefield/game_field.h"

#include "level_file/level_writer.h"
#include "quarn/core/assert.h"
#include "quarn/core/random.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/mouse.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/bonuses/bonus_data.h"
#include "velmora/board/bonuses/bonus_depot.h"
#include "velmora/board/gamefield/bounce_effect.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/board/gamefield/game_field_scene.h"
#include "velmora/board/gamefield/level_check.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>
#include <cmath>

std::uint32_t CGameField::_s_hide_chips_time = 0;
std::uint32_t CGameField::_s_show_chips_time = 0;
std::string CGameField::_s_start_level_emitter_alias;
quarn::core::vector2f CGameField::_s_start_level_emitter_offset;
std::string CGameField::_s_start_level_sound_alias;
std::string CGameField::_s_selected_cell_sprite;
std::string CGameField::_s_mouse_over_sprite;
std::string CGameField::_s_bonus_over_sprite;
std::uint32_t CGameField::_s_no_moves_delay = 2;
std::uint32_t CGameField::_s_no_moves_n_kills = 2;
std::uint32_t CGameField::_s_min_moves_at_start = 3;
std::vector<ShapeCell> CGameField::_s_multichip_expl_shape;
std::vector<ShapeCell> CGameField::_s_bombchip_expl_shape;
std::vector<std::string> CGameField::_s_fall_sounds;

namespace {

// A flick: the finger travelled more than 10 pixels from the press.
constexpr float k_flick_distance_squared = 100.0f;

// Reads seconds and returns milliseconds, so 0.5 gives 500. A missing attribute keeps the held
// value; a negative one gives 0, since it could not be converted to an unsigned number.
std::uint32_t ReadMilliseconds(const quarn::CXmlNode& node, const char* attribute, std::uint32_t held)
{
    const float seconds = node.GetAttrAsFloat(attribute, static_cast<float>(held) / 1000.0f);
    return seconds > 0.0f ? static_cast<std::uint32_t>(seconds * 1000.0f) : 0;
}

} // namespace

CGameField::CGameField(IGameFieldScene* scene)
    : AWidget(quarn::keyboard_none, quarn::mouse_input_pointer, quarn::view_closed)
    , _mouse_over(_s_mouse_over_sprite, "")
    , _bonus_over(_s_bonus_over_sprite, "")
    , _selected(_s_selected_cell_sprite, "")
    , _bonus_manager(this)
    , _scene(scene)
    , _scoring(*this, _chips, _statistics)
    , _appearance(*this)
{
    _tiles.Init(&_statistics);
    _chips.Init(this);
    // Scoring gets the same pointer, which may be null. Without a scene bonus chips are credited
    // at once and no blitz time is added.
    _scoring.SetScene(scene);
}

CGameField::~CGameField()
{
    // The level data is global and holds a pointer to this field as its explosion container, so it
    // must not outlive the field.
    data::game::DestroyLevelData();
}

// Fills the static settings shared by all fields. The constructor hands the selection sprite names
// to its highlights, so load the settings before a field is built.
void CGameField::LoadSettings(const quarn::CXmlNode& node)
{
    CFieldAppearance::LoadSettings(node);
    const quarn::CXmlNode hiding = node.SelectFirstNode("ChipsHideMode");
    _s_hide_chips_time = ReadMilliseconds(hiding, "hide_time", _s_hide_chips_time);
    _s_show_chips_time = ReadMilliseconds(hiding, "show_time", _s_show_chips_time);
    const quarn::CXmlNode start = node.SelectFirstNode("LevelStart");
    _s_start_level_emitter_alias = start.GetAttrAsString("emitter", "");
    _s_start_level_emitter_offset = start.GetAttrAsVectorFloat("offset", {});
    _s_start_level_sound_alias = start.GetAttrAsString("sound", "");
    const quarn::CXmlNode selections = node.SelectFirstNode("Selections");
    _s_selected_cell_sprite = selections.GetAttrAsString("selected_cell_sprite", "");
    _s_mouse_over_sprite = selections.GetAttrAsString("mouse_over_sprite", "");
    _s_bonus_over_sprite = selections.GetAttrAsString("bonus_over_sprite", "");
    CFieldScoring::LoadSettings(node);
    const quarn::CXmlNode no_moves = node.SelectFirstNode("NoMoves");
    _s_no_moves_delay = ReadMilliseconds(no_moves, "delay", _s_no_moves_delay);
    // The clamp comes before the conversion to unsigned: -1 would otherwise become a huge number
    // of chips to kill.
    _s_no_moves_n_kills = static_cast<std::uint32_t>(
        std::max(0, no_moves.GetAttrAsInt("kill_chips", static_cast<int>(_s_no_moves_n_kills))));
    _s_min_moves_at_start = static_cast<std::uint32_t>(std::max(0,
        node.SelectFirstNode("NoMovesAtStart")
            .GetAttrAsInt("min_moves_count", static_cast<int>(_s_min_moves_at_start))));
    ParseShapeCellVector(node.SelectFirstNode("MultichipExplosion"), _s_multichip_expl_shape);
    ParseShapeCellVector(node.SelectFirstNode("BombchipExplosion"), _s_bombchip_expl_shape);
    // Cleared so that a second load replaces the sounds instead of adding to them. An empty alias
    // keeps its place in the list, because the position stands for the cascade step; DoUpdate then
    // plays nothing.
    _s_fall_sounds.clear();
    const quarn::CXmlNodeList sounds = node.SelectNodes("FallSounds/FallSound");
    for (std::size_t i = 0; i < sounds.GetLength(); ++i)
        _s_fall_sounds.push_back(sounds[i].GetAttrAsString("alias", ""));
    CTilesField::LoadSettings(node);
    CChipsField::LoadSettings(node);
    CBounceEffect::LoadSettings(node);
    CAvailableMoveHint::LoadSettings(node);
}

// Leaves the field without a level: the chips and tiles are loaded from empty nodes and the
// statistics are cleared for key -1.
void CGameField::ClearLevel()
{
    data::game::DestroyLevelData();
    _statistics.Clear(-1);
    _chips.LoadLevel(quarn::CXmlNode(), nullptr);
    _tiles.Load(quarn::CXmlNode(), false);
}

// Starts a level afresh when saved is null, otherwise resumes one with the saved statistics. The
// level is checked before anything is touched, but a level that fails the check also clears the
// one held before, so after false there is nothing to play.
bool CGameField::LoadLevel(const quarn::CXmlNode& level, const LevelPlayStatistics* saved, int key)
{
    std::string reason;
    if (!CheckLevel(level, saved != nullptr, reason)) {
        QUARN_FAIL(quarn::core::assert_error, "GameField: level file not found or not valid: " + reason);
        ClearLevel();
        return false;
    }
    for (CTileFieldObject& border : CFieldAppearance::_s_appear_borders)
        border.SetState(FOS_DEFAULT);
    const quarn::CXmlNode settings = level.SelectFirstNode("Settings");
    const quarn::core::vector2f file_offset = settings.GetAttrAsVectorFloat("start_level_emitter_offset", {});

    data::game::DestroyLevelData();
    data::game::CreateLevelData(level);
    CLevelDepot& depot = *data::game::level;
    // PlayFieldLook finds the explosions through this pointer, so it is set before the tiles and
    // chips are loaded.
    depot._explosion_container = this;

    const quarn::core::point2<float> first = depot.CellToScrCenter(0);
    const quarn::core::point2<float> last = depot.CellToScrCenter(depot._cell_count - 1);
    SetPos(first.x, first.y);
    SetSize(last.x - first.x, last.y - first.y);

    const bool fresh = saved == nullptr;
    if (fresh) {
        _statistics.Clear(key);
        const bool first_level
            = data::CurrentGameMode() == GM_ADVENTURE && data::user->GetLevel(GM_ADVENTURE, 0) == 1;
        _hint.SetShortDelay(first_level);
        _hint.ResetTimer();
    } else {
        _statistics = *saved;
    }
    _tiles.Load(level.SelectFirstNode("Field"), fresh);
    _chips.LoadLevel(level, fresh ? &_statistics : nullptr);

    if (!fresh) {
        // A saved board may hold lines: they go silently, without credit.
        _chips.Matches().SearchMatches(k_none, k_none, _records, _matched_cells, _matches, _combos);
        // Power 0 lets HitCell use the number of matches through the cell as its strength.
        for (const std::uint32_t cell : _matched_cells)
            HitCell(cell, 0, &_records[cell], false, true);
        _scoring.BeginMove();
    }

    // Fills the empty cells first, because the count of moves below needs the complete board.
    _chips.CreateChipsAtStart();
    _tiles.StopLightwave();
    _mouse_over.SetSelectedCell(k_none);
    _bonus_over.SetSelectedCell(k_none);
    _selected.SetSelectedCell(k_none);
    _swap = {};
    _queued_swap = {};
    _bomb_cells.clear();
    _explosions.Clear();
    _hint.HideHint();
    _hint.ClearPossibleHints();
    _no_moves_timer.stop();

    const std::uint32_t moves = _chips.Matches().GetAvailableMovesCount();
    // Asks for just the missing moves: with a minimum of 3 and one move found, 2 more are made. If
    // the board still has none, the timer makes DoUpdate kill random chips later.
    if (moves < _s_min_moves_at_start) {
        _chips.Matches().AlterRandomChipsToMakeMoves(_s_min_moves_at_start - moves);
        if (_chips.Matches().GetAvailableMovesCount() == 0)
            _no_moves_timer.restart(_s_no_moves_delay);
    }

    _appearance.SetStartEmitterOffset(file_offset);
    _appearance.DropStartEmitter();
    if (fresh)
        _appearance.CreateStartEmitter();

    _cascade_counter = 0;
    _last_move = {};
    _moves_reported = 0;
    _score_reported = 0;
    _moves_enabled = true;
    _hint_enabled = true;
    // Makes the first updates search the whole board for matches as soon as no chip is being
    // created.
    _settled = true;
    _fall_delay = 0.0f;
    _dirty = false;
    _finish_code = LFT_NONE;
    _finished = false;
    _time_carry = 0.0f;
    ClearResult();
    return true;
}

// Writes the current board as level text and hands out the statistics with it. Without a level it
// returns false with an empty text and statistics for key -1, so old contents of the arguments do
// not survive.
bool CGameField::SaveLevel(std::string& text, LevelPlayStatistics& statistics) const
{
    if (!HasLevel() || !data::game::level.avail()) {
        text.clear();
        statistics = LevelPlayStatistics(-1);
        return false;
    }
    const CLevelDepot& depot = *data::game::level;
    level_file::LevelData data;
    data.settings.play_time = depot._play_time;
    data.settings.allow_ball_types = depot._allow_ball_types;
    data.settings.start_level_emitter_offset_x = _appearance.GetStartEmitterOffset().x;
    data.settings.start_level_emitter_offset_y = _appearance.GetStartEmitterOffset().y;
    data.settings.use_ball_types = _chips.GetUsedChipTypes();
    data.settings.puzzle_ball_power = depot._puzzle_ball_power;
    data.settings.puzzle_ball_probability = depot._puzzle_ball_probability;
    data.settings.puzzle_ball_probability_at_start = depot._puzzle_ball_probability_at_start;
    for (const PuzzleTileInfo& puzzle : depot._puzzles)
        data.puzzles.push_back({ puzzle.tile, puzzle.angle });
    data.width = depot._field_width;
    data.height = depot._field_height;
    data.pos_x = depot._pos_x;
    data.pos_y = depot._pos_y;
    for (std::uint32_t cell = 0; cell < _chips.GetCellCount(); ++cell) {
        // Cells without a tile view are left out, so each saved cell carries its own position.
        if (!_tiles.HasView(cell))
            continue;
        level_file::LevelData::Cell saved;
        depot.CellToPos(cell, saved.x, saved.y);
        _tiles.SaveCell(cell, saved.tile);
        _chips.SaveCell(cell, saved.ball);
        data.cells.push_back(saved);
    }
    text = level_file::WriteLevel(data);
    statistics = _statistics;
    return true;
}

// Ends a running closing animation at once, so that Open starts from a finished state. CloseEx
// does the same for a running opening.
void CGameField::OpenEx()
{
    if (GetViewState() == quarn::view_closing)
        FinishClosing();
    Open();
}

void CGameField::CloseEx()
{
    if (GetViewState() == quarn::view_opening)
        FinishOpening();
    Close();
}

bool CGameField::DoOpening()
{
    _appearance.StartSimpleAppearAnimation(CFieldAppearance::_s_field_appear_desc, true);
    DisableMoves(0);
    _finished = false;
    // Counts the full-time award as already given, so none is paid before the player's first
    // completed swap, which clears this flag in DoUpdate.
    _full_time_award = true;
    return true;
}

bool CGameField::DoClosing()
{
    _appearance.StartSimpleAppearAnimation(CFieldAppearance::_s_field_disappear_desc, false);
    DisableMoves(0);
    // Bonuses are only paused here, while explosions are dropped for good.
    _bonus_manager.PauseActiveBonuses();
    _explosions.Clear();
    return true;
}

void CGameField::EnableMoves()
{
    // Once the level has ended, or is waiting for the board to come to rest before it ends, moves
    // stay off. ReviveLevel is the way back, as it clears both marks.
    if (_finished || _finish_code != LFT_NONE)
        return;
    _moves_enabled = true;
    _hint_enabled = true;
}

// Blocks the player's input. Mode 0 also hides the hint and stops new ones; another mode leaves
// hints running.
void CGameField::DisableMoves(int mode)
{
    const std::uint32_t selected = _selected.GetSelectedCell();
    // The chip has to leave its selected look here, because ClearSelection only forgets the cell.
    if (selected != k_none && _chips.IsStable(selected))
        _chips.SetChipState(selected, FOS_DEFAULT, false);
    ClearSelection();
    _touch_held = false;
    _moves_enabled = false;
    if (mode == 0) {
        _hint.HideHint();
        _hint_enabled = false;
    } else {
        _hint_enabled = true;
    }
}

// Only notes how the level ended. DoUpdate sets the result once IsFieldStable holds, so running
// falls, explosions and flights finish first. A later call replaces the code.
void CGameField::FinishLevel(int type)
{
    _tiles.StopLightwave();
    DisableMoves(0);
    if (_bonus_manager.HasSelectedBonus())
        _bonus_manager.UnSelectBonus(false);
    _finish_code = type;
}

void CGameField::ReviveLevel()
{
    _finish_code = LFT_NONE;
    _finished = false;
    _tiles.ResetLightWaveDelay();
    _moves_enabled = true;
    _hint_enabled = true;
}

// True only when nothing is moving or pending. A cascade search still due (_settled) counts as
// pending, and so do chips in the scene that have yet to deliver their amount. The end of a level
// and the stable-field event wait for this.
bool CGameField::IsFieldStable() const
{
    return _fall_delay == 0.0f && !_dirty && !_settled && _explosions.IsEmpty() && !_swap.InFlight()
        && !_queued_swap.InFlight() && !_bonus_manager.HasActiveBonuses() && !_chips.IsAnyChipCreating()
        && !_chips.IsAnyChipDying() && !_chips.IsAnyChipStopping() && !_chips.IsAnyFreezeDying()
        && !(_scene && _scene->HasFlyingChips());
}

void CGameField::HideChips()
{
    _appearance.HideChips();
}

void CGameField::ShowChips()
{
    _appearance.ShowChips();
}

void CGameField::RenderActiveBonuses()
{
    if (IsOpen())
        _bonus_manager.Render();
}

bool CGameField::SelectBonus(std::uint32_t index, const quarn::core::point2<float>& point)
{
    if (_bonus_manager.HasActiveBonuses())
        return false;
    _predicted_cells.clear();
    const bool selected = _bonus_manager.SelectBonus(index, point);
    // Selected, yet no bonus is held as selected: it acted at once without needing a cell, so its
    // use is counted here. A bonus that needs a target is counted when a press or release
    // activates it.
    if (selected && !_bonus_manager.HasSelectedBonus())
        _statistics.StatisticateUseBonus({ index + RT_BONUS_FIRST, _statistics.time });
    _hint.HideHint();
    ClearSelection();
    return selected;
}

bool CGameField::UnSelectBonus(bool play_sound)
{
    _bonus_manager.UnSelectBonus(play_sound);
    return true;
}

void CGameField::InstantUnselectBonus()
{
    _bonus_manager.InstantUnselectBonus();
}

void CGameField::ActivateLastChance()
{
    // Bonus indexes count from RT_BONUS_FIRST, hence the subtraction.
    _bonus_manager.SelectBonus(RT_LAST_CHANCE - RT_BONUS_FIRST, {});
}

// Pays the full-time score at most once until the next completed swap, which is what
// _full_time_award tracks.
void CGameField::OnBllitzFullTime()
{
    if (_full_time_award || !data::game::blitz.avail())
        return;
    const BlitzFullTimeScoreDesc& desc = data::game::blitz->GetFullTimeScoreDesc();
    const quarn::core::point2<float> at = GetTimeIndicatorPos();
    // The engine's scale value of the description's factor.
    const float factor = desc.scale;
    // A factor of 2 gives 1, a factor of 0.5 gives 1 - 1 / 0.5 = -1, and a factor of 1 gives 0.
    // Zero or less also gives 0, which avoids the division.
    const float scale = factor >= 1.0f ? factor - 1.0f : (factor > 0.0f ? 1.0f - 1.0f / factor : 0.0f);
    AddExplosion(at.x + desc.offset.x, at.y + desc.offset.y, desc.base_emitter, scale);
    const int digits = static_cast<int>(std::to_string(desc.score).size());
    float x
        = at.x + desc.first_digit_offset.x - static_cast<float>(digits - 1) * desc.next_digit_offset.x / 2.0f;
    float y = at.y + desc.first_digit_offset.y;
    for (const char c : std::to_string(desc.score)) {
        AddExplosion(x, y, desc.digit_emitters[c - '0'], scale);
        x += desc.next_digit_offset.x;
        y += desc.next_digit_offset.y;
    }
    if (!desc.sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(desc.sound);
    if (data::user.avail())
        data::user->IncreaseResource(RT_SCORE, desc.score);
    _full_time_award = true;
}

HintTarget CGameField::GetHintTargetToPuzzleTile(std::uint32_t count) const
{
    return _tiles.GetHintTargetToPuzzleTile(count);
}

HintTarget CGameField::GetHintTargetToLockedChip(std::uint32_t locks) const
{
    return _chips.GetHintTargetToLockedChip(locks);
}

HintTarget CGameField::GetHintTargetToLongerMatch(std::uint32_t length)
{
    const int width = _chips.GetWidth();
    // The search starts at the middle cell. On a board 9 wide and 8 high that is 4 * 9 + 4 = 40.
    const auto middle = static_cast<std::uint32_t>(_chips.GetHeight() / 2 * width + width / 2);
    AvailMoveDesc move;
    if (!data::game::level.avail()
        || !_chips.Matches().FindMoveLongerThan(middle, length, CMatchFinder::k_move_down, move))
        return {};
    return data::game::level->MoveToScrHintTarget(move.lower_cell, move.higher_cell);
}

std::uint32_t CGameField::ScrToCell(const quarn::core::point2<float>& at) const
{
    return data::game::level.avail() ? data::game::level->ScrToCell(at.x, at.y) : k_none;
}

void CGameField::InstantFinishActiveBonuses()
{
    _bonus_manager.InstantFinishActiveBonuses();
    // The bonuses may have changed the board, so the next update is made to look for matches.
    _settled = true;
}

bool CGameField::CanSelectedBonusActAt(const quarn::core::point2<float>& at) const
{
    return _bonus_manager.HasSelectedBonus() && _bonus_manager.CanActivateBonus(ScrToCell(BonusTouch(at)));
}

bool CGameField::IsBonusTouchOnField(const quarn::core::point2<float>& at) const
{
    return ScrToCell(BonusTouch(at)) != k_none;
}

// Shifts the touch by the configured offset to the point where the selected bonus acts.
// Prediction, hover and activation have to go through here alike, or the highlighted cells would
// differ from the ones hit. Without bonus data there is no shift.
quarn::core::point2<float> CGameField::BonusTouch(const quarn::core::point2<float>& at) const
{
    const quarn::core::vector2f offset
        = data::game::bonuses.avail() ? data::game::bonuses->selected_bonus_offset : quarn::core::vector2f {};
    return { at.x + offset.x, at.y + offset.y };
}

// While a bonus is at work, the cells predicted for it cannot be selected, so the player does not
// swap chips it is about to hit.
bool CGameField::IsSelectable(std::uint32_t cell) const
{
    return _chips.IsSelectable(cell)
        && !(_bonus_manager.HasActiveBonuses()
            && std::find(_predicted_cells.begin(), _predicted_cells.end(), cell) != _predicted_cells.end());
}

void CGameField::ClearSelection()
{
    _selected.SetSelectedCell(k_none);
}

void CGameField::SelectCell(std::uint32_t cell, const quarn::core::point2<float>& at)
{
    ClearSelection();
    _selected.SetSelectedCell(cell);
    _chips.SetChipState(cell, FOS_SELECT, true);
    // The starting point from which flicks and drags are measured.
    _press_pos = at;
}

void CGameField::DoPressMainButton()
{
    if (quarn::kernel::mouse.available())
        PressMainButton(quarn::kernel::mouse->GetPos());
}

void CGameField::DoReleaseMainButton()
{
    if (quarn::kernel::mouse.available())
        ReleaseMainButton(quarn::kernel::mouse->GetPos());
}

void CGameField::DoPressOtherButton()
{
    PressOtherButton();
}

// The checks run in order of priority: a selected bonus takes the press, then a second press on a
// selected bomb sets it off, then a neighbour of the selected cell starts a swap, and only then
// does the selection change. There are just two swap slots, so presses are refused while the
// second is in use.
void CGameField::PressMainButton(const quarn::core::point2<float>& at)
{
    if (_queued_swap.InFlight() || !_moves_enabled)
        return;
    _touch_held = true;
    _pressed_on_selected = false;
    _touch_pos = at;
    const std::uint32_t cell = ScrToCell(at);
    if (_bonus_manager.HasSelectedBonus()) {
        const std::uint32_t target = ScrToCell(BonusTouch(at));
        const std::uint32_t index = _bonus_manager.GetSelectedIndex();
        if (_bonus_manager.CanActivateBonus(target) && _bonus_manager.ActivateBonus(target))
            _statistics.StatisticateUseBonus({ index + RT_BONUS_FIRST, _statistics.time });
        return;
    }
    const std::uint32_t selected = _selected.GetSelectedCell();
    if (cell != k_none && cell == selected && _chips.HasBombChip(cell)) {
        _chips.SetChipState(cell, FOS_DEFAULT, false);
        ClearSelection();
        KillBombChip(cell);
        return;
    }
    if (selected != k_none && _chips.AreNeighbours(selected, cell) && IsSelectable(cell)) {
        StartSwap(cell);
        return;
    }
    if (selected != k_none) {
        if (selected == cell) {
            // Does not unselect yet, since this press may begin a drag. ReleaseMainButton
            // unselects if the finger comes up on the same cell.
            _pressed_on_selected = true;
            return;
        }
        if (_chips.HasChip(selected))
            _chips.SetChipState(selected, FOS_DEFAULT, false);
    }
    if (IsSelectable(cell))
        SelectCell(cell, at);
}

void CGameField::ReleaseMainButton(const quarn::core::point2<float>& at)
{
    _touch_held = false;
    _touch_pos = at;
    const std::uint32_t cell = ScrToCell(at);
    // Releasing over a valid target activates a bonus still held, so it can be dragged to its cell
    // as well as placed by a press.
    if (_bonus_manager.HasSelectedBonus()) {
        const std::uint32_t target = ScrToCell(BonusTouch(at));
        const std::uint32_t index = _bonus_manager.GetSelectedIndex();
        if (_bonus_manager.CanActivateBonus(target) && _bonus_manager.ActivateBonus(target))
            _statistics.StatisticateUseBonus({ index + RT_BONUS_FIRST, _statistics.time });
        return;
    }
    const std::uint32_t selected = _selected.GetSelectedCell();
    const float dx = at.x - _press_pos.x;
    const float dy = at.y - _press_pos.y;
    // Handles a quick flick that ends inside the selected cell. The longer direction wins: dx 12
    // and dy 3 give 153, more than 100, and pick the right neighbour. An exact diagonal picks no
    // target, and the chip stays selected.
    if (dx * dx + dy * dy > k_flick_distance_squared && selected != k_none && cell == selected) {
        std::uint32_t target = k_none;
        if (std::fabs(dx) > std::fabs(dy))
            target = _chips.Neighbour(selected, dx > 0.0f ? 1 : -1, 0);
        else if (std::fabs(dy) > std::fabs(dx))
            target = _chips.Neighbour(selected, 0, dy > 0.0f ? 1 : -1);
        if (target != k_none && IsValidCell(target) && IsSelectable(target))
            StartSwap(target);
        return;
    }
    if (_pressed_on_selected) {
        if (cell == selected) {
            if (_chips.HasChip(selected))
                _chips.SetChipState(selected, FOS_DEFAULT, false);
            ClearSelection();
        }
        _pressed_on_selected = false;
    }
}

void CGameField::PressOtherButton()
{
    const std::uint32_t selected = _selected.GetSelectedCell();
    if (selected != k_none && _chips.HasChip(selected))
        _chips.SetChipState(selected, FOS_DEFAULT, false);
    ClearSelection();
    _pressed_on_selected = false;
}

// Exchanges the chips at once and notes the pair as a forward swap. Whether it counts is judged
// later by UpdatePlayerMove, when both chips are at rest. Expects a selected cell; the selection
// is dropped at the end.
void CGameField::StartSwap(std::uint32_t cell)
{
    const std::uint32_t selected = _selected.GetSelectedCell();
    _chips.SwapChips(selected, cell, true);
    // A second swap may start while the first still moves; it goes into the queued slot.
    SwapChips& slot = _swap.InFlight() ? _queued_swap : _swap;
    slot = { selected, cell, true };
    _chips.SetChipState(selected, FOS_MOVE, true);
    _chips.SetChipState(cell, FOS_MOVE, true);
    ClearSelection();
}

// Runs each frame and does three things with the pointer: completes a drag into a swap, refreshes
// the possible hints near it, and sets the highlight for the cell or the predicted bonus hit.
void CGameField::ProcessTouchMovement()
{
    if (!data::game::level.avail())
        return;
    const std::uint32_t selected = _selected.GetSelectedCell();
    std::uint32_t drag = k_none;
    if (_touch_held && selected != k_none) {
        const quarn::core::point2<float> center = data::game::level->CellToScrCenter(selected);
        // Measures the drag as if the press had hit the centre of the cell. With a cell from 70 to
        // 130, a press at 75 and the finger now at 110, the result is 100 - 75 + 110 = 135:
        // already the next cell, though the finger has not left the first.
        drag = ScrToCell({ center.x - _press_pos.x + _touch_pos.x, center.y - _press_pos.y + _touch_pos.y });
    }
    const bool bonus = _bonus_manager.HasSelectedBonus();
    const std::uint32_t hover = ScrToCell(bonus ? BonusTouch(_touch_pos) : _touch_pos);
    std::uint32_t cell = hover;
    if (hover == selected && selected != k_none && drag != selected && IsValidCell(drag))
        cell = drag;

    if (IsValidCell(cell) && _touch_held && selected != k_none && _chips.AreNeighbours(selected, cell)
        && IsSelectable(cell)) {
        StartSwap(cell);
        _pressed_on_selected = false;
    }

    if (!_swap.InFlight()) {
        // The search for moves is repeated only when the pointer changes cell, no hints are held
        // or the moves have changed, and not while a hint is showing or chips are falling.
        const bool gather = _moves_enabled && _hint_enabled && !_finished && !bonus
            && !_bonus_manager.HasActiveBonuses() && _fall_delay == 0.0f && !_hint.IsActive()
            && (cell != _hint_reference_cell || !_hint.HasPossibleHints() || _chips.AreMovesChanged());
        if (gather) {
            _hint_reference_cell = cell;
            _hint.SetPossibleHints(_chips.Matches().FindNearestAvailableMoves(cell));
        }
    } else {
        _hint.HideHint();
    }

    if (IsValidCell(cell) && _chips.IsStable(cell)) {
        if (bonus) {
            PredictBonusCells(cell);
        } else if (IsSelectable(cell)) {
            _mouse_over.SetSelectedCell(cell);
        } else {
            _bonus_over.SetSelectedCell(k_none);
            _mouse_over.SetSelectedCell(k_none);
        }
    } else {
        _bonus_over.SetSelectedCell(k_none);
        _mouse_over.SetSelectedCell(k_none);
    }
}

// Marks the cells the selected bonus would hit at this cell. The list is emptied first, so a cell
// where the bonus cannot act leaves no old prediction behind.
void CGameField::PredictBonusCells(std::uint32_t cell)
{
    _predicted_cells.clear();
    if (!_bonus_manager.CanActivateBonus(cell))
        return;
    std::vector<std::uint32_t> cells;
    _bonus_manager.PredictHittedCellsForSelectedBonus(cell, cells);
    if (_bonus_over.GetSelectedCell() != k_none)
        _bonus_over.SetExtraCells(cells);
    _bonus_over.SetSelectedCell(cell);
    _predicted_cells = cells;
    // The target joins the list so that IsSelectable blocks it too while the bonus works.
    _predicted_cells.push_back(cell);
}

// The order matters: touch, parts, swaps, fall step, then matches, each using what the one before
// left. While chips are being hidden or the field is appearing, and after the level has finished,
// it returns early and the board stands still.
bool CGameField::DoUpdate(float dt)
{
    if (!HasLevel())
        return true;
    if (quarn::kernel::mouse.available())
        _touch_pos = quarn::kernel::mouse->GetPos();
    if (_appearance.UpdateChipsHiding())
        return true;
    // Read before UpdateAppearing, which may complete the opening. The first frame after it then
    // starts with _dirty set and checks for falls.
    const bool was_opening = GetViewState() == quarn::view_opening;
    if (_appearance.UpdateAppearing(dt))
        return true;
    _appearance.UpdateStartEmitter(dt);
    if (_finished)
        return true;

    // A frame never runs past the end of a fall step: the rest carries over.
    _time_carry += dt;
    float step = _time_carry;
    // With 0.03 left to fall and 0.05 gathered, this frame runs 0.03 and the other 0.02 go into
    // the next one.
    if (_fall_delay > 0.0f && _fall_delay < _time_carry) {
        step = _fall_delay;
        _time_carry -= _fall_delay;
    } else {
        _time_carry = 0.0f;
    }
    _dirty = was_opening;

    ProcessTouchMovement();
    _tiles.Update(step);
    _mouse_over.Update(step);
    _bonus_over.Update(step);
    _selected.Update(step);
    _chips.Update(step);
    // Compared before and after the update: when a bonus releases the chips in this frame, a fall
    // check has to be asked for here.
    const bool prohibited = _bonus_manager.IsChipsFallProhibited();
    _bonus_manager.Update(step);
    if (prohibited && !_bonus_manager.IsChipsFallProhibited())
        _dirty = true;
    _explosions.Update(step);
    if (_hint_enabled && !_bonus_manager.HasSelectedBonus() && !_bonus_manager.HasActiveBonuses())
        _hint.Update(step);

    SwapChips result = UpdatePlayerMove(_swap);
    if (_queued_swap.InFlight()) {
        const SwapChips queued_result = UpdatePlayerMove(_queued_swap);
        if (!_swap.InFlight()) {
            // The queued swap moves up as soon as the first slot is free, which opens the queue
            // for another press.
            _swap = _queued_swap;
            _queued_swap = {};
        }
        if (queued_result.InFlight())
            result = queued_result;
    }

    if (_fall_delay != 0.0f) {
        // Falling restarts the wait for a hint.
        _hint.ResetTimer();
        _fall_delay -= step;
        if (_fall_delay <= 0.0f)
            FinishFallStep(result);
    }

    if (_dirty && _fall_delay == 0.0f) {
        // The bomb cells were picked on the board as it stood before this fall, so the bombs are
        // made before new chips arrive and the others drop.
        _chips.CreateBombChips(_bomb_cells);
        if (!_bonus_manager.IsChipsFallProhibited()) {
            _chips.CreateChips();
            // One call covers one step of the fall. When nothing can fall any more, the board is
            // settled and may be searched for cascades.
            if (_chips.CompressAndFallChips())
                _fall_delay = CChipsField::_s_chip_fall_time;
            else
                _settled = true;
        }
    }

    // There is something to process when a swap has just succeeded, when the settled board awaits
    // its search, or when the no-moves wait has run out with no swap under way.
    bool process = result.InFlight() || (_settled && !_chips.IsAnyChipCreating());
    if (!process)
        process = _no_moves_timer.elapsed() && !_swap.InFlight();
    if (!process) {
        // Time-out is looked at only in frames with nothing to process, so the result of a move is
        // worked out first.
        if (_statistics.time_left <= 0.0f)
            FinishLevel(LFT_TIME_OUT);
    } else {
        const bool killed = ProcessResultsOfMoveOrNoMove(result);
        if (killed) {
            if (!_s_fall_sounds.empty() && quarn::engine::media.available()) {
                // Later cascades repeat the last sound: with three sounds, a counter of 5 still
                // gives index 2.
                const std::size_t index = std::min<std::size_t>(_cascade_counter, _s_fall_sounds.size() - 1);
                if (!_s_fall_sounds[index].empty())
                    quarn::engine::media->PlaySingle(_s_fall_sounds[index]);
            }
            // A kill on the settled board is one more link in the chain. A kill by the player's
            // swap alone only makes sure the chain counts at least 1.
            if (_settled)
                ++_cascade_counter;
            else if (_cascade_counter == 0)
                _cascade_counter = 1;
        }
        // A level without puzzle layers is not completed by collecting none of them.
        if (_statistics.n_puzzles > 0 && _statistics.n_puzzles_broke >= _statistics.n_puzzles)
            FinishLevel(LFT_PUZZLES);
        // The search has been used up; the next one needs another fall check that finds nothing to
        // drop.
        _settled = false;
        // The chain has ended: nothing was killed and nothing falls. Its length goes into the
        // statistics, and the counter is reset unless chips are still being created.
        if (_fall_delay == 0.0f && !killed) {
            if (!_chips.IsAnyChipCreating()) {
                _statistics.max_fall_len = std::max(_statistics.max_fall_len, _cascade_counter);
                _cascade_counter = 0;
            }
            if (_chips.Matches().GetAvailableMovesCount() == 0)
                StartNoMovesTimer();
        }
    }

    const std::uint32_t selected = _selected.GetSelectedCell();
    // A hit, ice or a working bonus may have made the selected cell unselectable since the press.
    if (selected != k_none && !IsSelectable(selected))
        ClearSelection();

    if (IsFieldStable()) {
        if (_chips.GetPuzzleChipsOnField() > 0)
            _statistics.had_puzzle_chip = true;
        if (_chips.GetBombsOnField() > 0)
            _statistics.had_bomb_chip = true;
        if (data::user_events.avail())
            data::user_events->ProcessFieldStable(_statistics);
        // The noted end takes effect only now, on a board at rest. Time-out gives the failed
        // result, the other codes the completed one.
        if (_finish_code != LFT_NONE) {
            SetResult(_finish_code == LFT_TIME_OUT ? k_result_failed : k_result_completed);
            _finished = true;
            _finish_code = LFT_NONE;
        }
    }
    if (result.InFlight())
        _full_time_award = false;
    return true;
}

void CGameField::FinishFallStep(const SwapChips& result)
{
    // Set to exactly 0, not left slightly below, because the code that starts the next step and
    // IsFieldStable compare it with 0.
    _fall_delay = 0.0f;
    std::uint32_t skip[4] = { k_none, k_none, k_none, k_none };
    // MoveFinished is given the cells of up to two swaps: the one just completed, if there is one,
    // and one from the slots.
    const SwapChips& mine = result.InFlight() ? result : _swap;
    const SwapChips& other = result.InFlight() && _swap.InFlight() ? _swap : _queued_swap;
    skip[0] = mine.first;
    skip[1] = mine.second;
    skip[2] = other.first;
    skip[3] = other.second;
    _chips.MoveFinished(skip[0], skip[1], skip[2], skip[3]);
    _chips.StartChipsBounce();
    // Lets DoUpdate try the next fall step in this same frame, so a long fall runs without a pause
    // between steps.
    _dirty = true;
    _statistics.n_freezes_broke += _chips.KillFreezes();
    // The chips under a resting pointer have changed, so the predicted hit is worked out again.
    if (_bonus_manager.HasSelectedBonus())
        PredictBonusCells(ScrToCell(BonusTouch(_touch_pos)));
}

void CGameField::StartNoMovesTimer()
{
    // Only a stopped timer is restarted. This can be reached again while it runs, and a restart
    // each time would keep pushing the end away.
    if (!_no_moves_timer.is_running())
        _no_moves_timer.restart(_s_no_moves_delay);
    else
        _no_moves_timer.set_delay(_s_no_moves_delay);
}

// Returns the swap in the one frame in which it succeeds, and an empty result otherwise. The slot
// stays taken until both chips are at rest.
CGameField::SwapChips CGameField::UpdatePlayerMove(SwapChips& swap)
{
    if (!swap.InFlight())
        return {};
    _hint.ResetTimer();
    for (const std::uint32_t cell : { swap.first, swap.second }) {
        if (_chips.HasChip(cell) && !_chips.GetPlace(cell).GetChip()->IsAtRest())
            return {};
    }
    for (const std::uint32_t cell : { swap.first, swap.second }) {
        _chips.SetChipStable(cell);
        if (_chips.HasChip(cell))
            _chips.SetChipState(cell, FOS_DEFAULT, false);
    }
    SwapChips result;
    if (swap.forward) {
        const CMatchFinder& matches = _chips.Matches();
        const bool matched = matches.HasMatch(swap.first) || matches.HasMatch(swap.second);
        const bool bomb = _chips.HasBombChip(swap.first) || _chips.HasBombChip(swap.second);
        // Without a match or a bomb the chips are sent back and the slot is kept with forward off.
        // When they come to rest again the forward branch is skipped, so the slot is freed and no
        // move is returned.
        if (!matched && !bomb) {
            _chips.SwapChips(swap.first, swap.second, false);
            swap.forward = false;
            GameMoveStatistics back;
            back.move_kind = GameMoveStatistics::MK_SWAP_BACK;
            ReportMove(back);
            return {};
        }
        result = swap;
    }
    swap = {};
    _dirty = true;
    return result;
}

void CGameField::ReportMove(const GameMoveStatistics& statistics)
{
    _last_move = statistics;
    ++_moves_reported;
    _score_reported += statistics.resources[RT_SCORE];
    if (data::user_events.avail())
        data::user_events->MakeMove(statistics);
}

// Handles the player's swap first, then a cascade on the settled board, and kills random chips
// only when neither hit anything and the no-moves wait has run out. Each outcome is reported as a
// move of its own.
bool CGameField::ProcessResultsOfMoveOrNoMove(const SwapChips& result)
{
    bool hit = false;
    bool cascade = false;
    if (result.InFlight()) {
        GameMoveStatistics statistics;
        const bool killed = KillMatchedChips(result, statistics);
        // Both bombs are tried in separate statements: inside one || expression, a hit by the
        // first would keep the second from going off.
        const bool first_bomb = KillBombChip(result.first);
        const bool second_bomb = KillBombChip(result.second);
        ReportMove(statistics);
        hit = killed || first_bomb || second_bomb;
    }
    if (_settled && !_chips.IsAnyChipCreating()) {
        GameMoveStatistics statistics;
        if (KillMatchedChips({}, statistics)) {
            statistics.cascade_index = _cascade_counter;
            ReportMove(statistics);
            cascade = true;
        }
    }
    if (!hit && !cascade) {
        if (!_no_moves_timer.elapsed() || result.InFlight())
            return false;
        GameMoveStatistics statistics;
        const bool killed = KillRandomChips(statistics, _s_no_moves_n_kills);
        ReportMove(statistics);
        return killed;
    }
    // A hit changes the board, so the no-moves wait and the gathered hints no longer apply.
    _no_moves_timer.stop();
    _hint.ClearPossibleHints();
    return true;
}

// Finds all matches first and hits the cells afterwards, so that removing one line does not break
// up another that shares a cell with it. Returns whether any cell was matched.
bool CGameField::KillMatchedChips(const SwapChips& swap, GameMoveStatistics& statistics)
{
    const bool player_move = swap.InFlight();
    statistics.time = _statistics.time;
    statistics.move_kind = player_move ? GameMoveStatistics::MK_KILL : GameMoveStatistics::MK_CASCADE;
    int resources[k_resource_count];
    // Remembers the totals before the hits; the difference afterwards is what this move earned. A
    // score of 500 before and 560 after is reported as 60.
    std::copy(std::begin(_statistics.resources), std::end(_statistics.resources), resources);
    const std::uint32_t puzzles = _statistics.n_puzzles_broke;

    _scoring.BeginMove();
    CMatchFinder& finder = _chips.Matches();
    finder.SearchMatches(swap.first, swap.second, _records, _matched_cells, _matches, _combos);
    finder.SelectCellsForBombChips(swap.first, swap.second, _records, _matches, _bomb_cells);
    for (std::uint32_t cell = 0; cell < _records.size(); ++cell) {
        if (_records[cell].count != 0)
            HitCell(cell, 0, &_records[cell], player_move, false);
    }

    _scoring.AddMatchTimes(_matches);
    for (const MatchDesc& match : _matches) {
        const auto length = static_cast<std::uint32_t>(match.cells.size());
        _statistics.StatisticateMatch(length);
        statistics.longest_match = std::max(statistics.longest_match, length);
        ++statistics.matches;
    }
    // A single combo is an ordinary move and is reported as 0; three are reported as 3.
    statistics.combos = _combos.size() >= 2 ? static_cast<std::uint32_t>(_combos.size()) : 0;
    if (player_move)
        _scoring.ShowMatchAndComboLabels(swap.first, swap.second, _records, _matches, _combos.size());
    for (std::uint32_t type = 0; type < k_resource_count; ++type)
        statistics.resources[type] = _statistics.resources[type] - resources[type];
    statistics.puzzles_broken = _statistics.n_puzzles_broke - puzzles;
    return !_matched_cells.empty();
}

// Hits up to n random chips to get a board without moves going again. Locked, frozen and multi
// chips are passed over, as are cells that are not stable. It stops early when no candidates are
// left.
bool CGameField::KillRandomChips(GameMoveStatistics& statistics, std::uint32_t n)
{
    statistics.move_kind = GameMoveStatistics::MK_NO_MOVES;
    statistics.time = _statistics.time;
    _no_moves_timer.stop();
    std::vector<std::uint32_t> plain;
    std::vector<std::uint32_t> with_puzzles;
    for (std::uint32_t cell = 0; cell < _chips.GetCellCount(); ++cell) {
        if (!_chips.IsStable(cell) || _chips.HasLock(cell) || _chips.HasFreeze(cell)
            || _chips.HasMultiChip(cell))
            continue;
        (_tiles.HasPuzzles(cell) ? with_puzzles : plain).push_back(cell);
    }
    bool hit = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Cells with puzzles are touched only after the plain ones have run out.
        if (plain.empty())
            plain.swap(with_puzzles);
        if (plain.empty())
            break;
        const auto pick
            = static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(plain.size()) - 1));
        hit |= HitCell(plain[pick], 1);
        // Removed from the list, so the same cell is not picked twice.
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return hit;
}

bool CGameField::KillBombChip(std::uint32_t cell)
{
    if (!_chips.IsStable(cell) || !_chips.HasBombChip(cell))
        return false;
    return HitCell(cell, 1);
}

bool CGameField::HitCell(std::uint32_t cell, std::uint32_t power)
{
    return HitCell(cell, power, nullptr, false, false);
}

// Spends the power of a hit from the outside in: first on ice, then on locks, and only what is
// left reaches the chip and the puzzle below. A cell in two matches is hit with 2: with one layer
// of ice, 1 goes on the ice and the other kills the chip. True means the hit was dealt, not that
// the chip died.
bool CGameField::HitCell(
    std::uint32_t cell, std::uint32_t power, const MatchedCellDesc* record, bool player_move, bool silent)
{
    if (!_chips.IsInside(cell))
        return false;
    if (power == 0 && record)
        power = record->count;
    if (power == 0)
        return false;
    // Kind and score are read now, because the chip may be gone by the time they are needed.
    const ChipKind kind = _chips.HasChip(cell) ? _chips.GetChipKind(cell) : CK_BALL;
    const std::uint32_t chip_score = _chips.HasChip(cell) && _chips.GetChipDescFromCell(cell)
        ? static_cast<std::uint32_t>(std::max(0, _chips.GetChipDescFromCell(cell)->score))
        : 0;

    // Whether the chip stood settled when the hit came: a hit strong enough to break
    // through all of its ice kills it too.
    const bool stable = _chips.IsStable(cell);
    bool met = false;
    for (bool first = true; _chips.HasFreeze(cell) && power > 0; first = false) {
        _chips.BreakFreeze(cell, first && !silent);
        ++_statistics.n_freezes_broke;
        --power;
        met = true;
    }
    while (power > 0 && _chips.HasLock(cell)) {
        _chips.BreakLock(cell, !silent);
        ++_statistics.n_locks_broke;
        if (!_chips.HasLock(cell)) {
            // With the last lock gone the chip may be able to fall.
            _dirty = true;
            ++_statistics.n_locked_chips_broke;
        }
        --power;
        met = true;
    }
    // Ice or locks used up the whole hit, so the chip survives.
    const bool absorbed = met && power == 0;

    CFieldScoring::Credit credit;
    // Hits from bombs, bonuses and random kills carry no record: they add blitz time for the chip
    // but no credit. Matched cells are credited through their record, unless silent.
    if (!record) {
        if (_chips.HasChip(cell))
            _scoring.AddKillTime(chip_score);
    } else if (!silent) {
        credit = _scoring.CreditMatchedCell(cell, *record, power > 0);
    }

    if (!absorbed && stable && _chips.HasChip(cell)) {
        _chips.SettleBrokenFreeze(cell);
        if (silent) {
            _chips.KillChip(cell);
        } else if (credit.flies) {
            // Set before the flight starts, because FlyBonusChip takes its sprite from the look
            // the chip has at that moment.
            _chips.SetChipState(cell, FOS_FLIGHT, true);
            _scoring.FlyBonusChip(cell, credit.fly_amount);
        } else {
            _chips.SetChipState(cell, FOS_DEAD, true);
        }
        const std::uint32_t layers = _tiles.GetPuzzlesLeft(cell);
        // A hit cannot break more layers than there are: power 3 on 2 layers breaks 2.
        const std::uint32_t broken = _tiles.HasPuzzles(cell) ? std::min(power, layers) : 0;
        const std::uint32_t added = kind == CK_PUZZLE_BALL && player_move && data::game::level.avail()
            ? static_cast<std::uint32_t>(std::max(0, data::game::level->_puzzle_ball_power))
            : 0;
        if (added < broken) {
            for (std::uint32_t k = 0; k < broken; ++k)
                _tiles.KillPuzzle(cell, k == 0 && !silent);
        } else if (added > broken) {
            // A puzzle ball matched by the player puts on more layers than the hit breaks: 1 layer
            // with 3 added and 1 broken leaves 3. When both are equal the tile stays as it is.
            _tiles.ResetPuzzle(cell, layers + added - broken);
        }
        // The chip is already marked dead when its shape is hit. HitShape calls back into HitCell,
        // so one such chip can set off others in its reach.
        if (!silent && kind == CK_MULTI_BALL) {
            HitShape(cell, _s_multichip_expl_shape);
        } else if (!silent && kind == CK_BOMB_BALL) {
            _scoring.AddBombKillTime();
            HitShape(cell, _s_bombchip_expl_shape);
        }
    }
    if (credit.label != 0 && !silent)
        _scoring.ShowChipLabel(cell, credit.label);
    return true;
}

// Hits the cells at the given offsets with power 1. Offsets that lead off the board and cells
// without a settled chip are skipped.
void CGameField::HitShape(std::uint32_t cell, const std::vector<ShapeCell>& shape)
{
    if (!data::game::level.avail())
        return;
    const CLevelDepot& level = *data::game::level;
    const quarn::core::point2<int> at = level.CellToPos(cell);
    for (const ShapeCell& offset : shape) {
        const std::uint32_t target = level.PosToCell(at.x + offset.dx, at.y + offset.dy);
        if (target != k_none && _chips.IsStable(target))
            HitCell(target, 1);
    }
}

void CGameField::OnChipDieFinish(std::uint32_t)
{
    // The dead chip leaves a hole, so this frame has to check whether others can fall into it.
    _dirty = true;
}

void CGameField::AddExplosion(std::uint32_t cell, const std::string& alias, float scale)
{
    if (alias.empty() || !data::game::level.avail() || cell >= data::game::level->_cell_count)
        return;
    const quarn::core::point2<float> center = data::game::level->CellToScrCenter(cell);
    _explosions.AddExplosion(center.x, center.y, alias, scale);
}

void CGameField::AddExplosion(float x, float y, const std::string& alias, float scale)
{
    _explosions.AddExplosion(x, y, alias, scale);
}

quarn::core::point2<float> CGameField::GetResourceIndicatorPos(ResourceType type)
{
    return _scene ? _scene->GetResourceIndicatorPos(type) : quarn::core::point2<float> {};
}

quarn::core::point2<float> CGameField::GetTimeIndicatorPos()
{
    return _scene ? _scene->GetTimeIndicatorPos() : quarn::core::point2<float> {};
}

void CGameField::StartTimeWaterFall()
{
    if (_scene)
        _scene->StartTimeWaterFall();
}

void CGameField::StopTimeWaterFall()
{
    if (_scene)
        _scene->StopTimeWaterFall();
}

bool CGameField::IsTimeWaterFallAlive()
{
    return _scene && _scene->IsTimeWaterFallAlive();
}

void CGameField::AddBonusTime(float seconds)
{
    if (_scene)
        _scene->AddLevelTime(seconds);
}

bool CGameField::IsValidCell(std::uint32_t cell)
{
    return _chips.IsActive(cell);
}

bool CGameField::HasPuzzle(std::uint32_t cell)
{
    return _tiles.HasPuzzles(cell);
}

bool CGameField::WasChip(std::uint32_t cell)
{
    return _chips.WasChip(cell);
}

bool CGameField::HasStableChip(std::uint32_t cell)
{
    return _chips.IsStable(cell);
}

bool CGameField::HasMultiChip(std::uint32_t cell)
{
    return _chips.HasMultiChip(cell);
}

bool CGameField::HasBombChip(std::uint32_t cell)
{
    return _chips.HasBombChip(cell);
}

bool CGameField::HasLock(std::uint32_t cell)
{
    return _chips.HasLock(cell);
}

bool CGameField::HasFreeze(std::uint32_t cell)
{
    return _chips.HasFreeze(cell);
}

bool CGameField::ChangeChip(std::uint32_t cell, std::uint32_t type)
{
    return _chips.ChangeChip(cell, type);
}

std::uint32_t CGameField::GetChipType(std::uint32_t cell)
{
    return _chips.GetChipType(cell);
}

// Takes the spent bonus from the user and resets it in the scene. In blitz, using a bonus also
// earns time, scaled by difficulty in AddBlitzTime.
void CGameField::BonusActivated(std::uint32_t index)
{
    if (data::user.avail())
        data::user->ClearBonus(index);
    if (_scene)
        _scene->ResetBonus(index);
    if (data::CurrentGameMode() == GM_BLITZ && data::game::blitz.avail())
        _scoring.AddBlitzTime(data::game::blitz->GetUseBonusTime(0));
}

void CGameField::StartChipFlight(const std::shared_ptr<CFlyingChip>& chip)
{
    if (_scene)
        _scene->StartChipFlight(chip);
    else if (chip)
        chip->Credit();
}

bool CGameField::DoMove(float& x, float& y)
{
    // Chips, tiles and the level data are moved by the same offset. If the level data stayed
    // behind, touches would be matched to the wrong cells.
    const quarn::core::vector2f offset { x - GetLeft(), y - GetTop() };
    _chips.MoveBy(offset);
    _tiles.MoveBy(offset);
    if (data::game::level.avail())
        data::game::level->MoveBy(offset);
    return true;
}

bool CGameField::DoContains(float x, float y) const
{
    if (!data::game::level.avail())
        return AWidget::DoContains(x, y);
    // The widget spans the cells' centres; a press on the outer half of an edge
    // cell is still on the board.
    const float w = data::game::level->_cell_width / 2.0f;
    const float h = data::game::level->_cell_height / 2.0f;
    return GetLeft() - w <= x && x <= GetLeft() + GetWidth() + w && GetTop() - h <= y
        && y <= GetTop() + GetHeight() + h;
}

quarn::core::rect2<float> CGameField::DesignModeGetRect() const
{
    return _appearance.DesignModeGetRect();
}

// Draws from the bottom up: tiles, lower highlights, chips, upper highlights, hint, explosions and
// last the start emitter. While the field is appearing, RenderAppearing draws instead of all this.
void CGameField::DoRender()
{
    if (_appearance.RenderAppearing())
        return;
    const bool hiding = _appearance.IsHidingInProgress();
    _tiles.Render(!hiding);
    if (_moves_enabled) {
        if (_bonus_manager.HasSelectedBonus())
            _bonus_over.RenderBottomHighlight();
        else
            _mouse_over.RenderBottomHighlight();
        _selected.RenderBottomHighlight();
    }
    quarn::IGraphics* graphics
        = quarn::kernel::graphics.available() ? quarn::kernel::graphics.get() : nullptr;
    // Fades everything drawn from here to the explosions. The tiles are already drawn and keep
    // their full strength.
    if (hiding && graphics)
        graphics->SetAlphaFactor(_appearance.GetHidingAlpha());
    _chips.Render();
    if (_moves_enabled) {
        if (_bonus_manager.HasSelectedBonus())
            _bonus_over.RenderTopHighlight();
        else
            _mouse_over.RenderTopHighlight();
    }
    if (_hint_enabled)
        _hint.Render();
    _explosions.Render();
    // The factor belongs to the shared graphics object, so it has to be put back or whatever is
    // drawn next would be faded too.
    if (hiding && graphics)
        graphics->SetAlphaFactor(1.0f);
    _appearance.RenderStartEmitter();
}

// Builds short-lived objects just to collect their sprites. The vector shares ownership, so the
// sprites are still alive for the final call after those objects are gone.
void CGameField::DoPrecacheResources()
{
    std::vector<std::shared_ptr<quarn::CSprite>> sprites;
    if (data::game::level.avail()) {
        for (const PuzzleTileInfo& puzzle : data::game::level->_puzzles) {
            CTileFieldObject look(static_cast<std::uint32_t>(puzzle.tile));
            look.SetState(FOS_DEAD);
            look.GetSprites(sprites);
        }
    }
    if (data::game::chips.avail()) {
        CChipFieldObject bomb(data::game::chips->_bomb_chip.type);
        bomb.SetState(FOS_DEFAULT);
        bomb.GetSprites(sprites);
    }
    for (std::uint32_t cell = 0; cell < _chips.GetCellCount() / 2; ++cell) {
        _tiles.GetCellSprites(cell, sprites);
        _chips.GetCellSprites(cell, sprites);
    }
    for (std::uint32_t count = 1; count <= 2; ++count) {
        CLockFieldObject lock(count);
        lock.SetState(FOS_DEFAULT);
        lock.GetSprites(sprites);
        CFreezeFieldObject freeze(count);
        freeze.SetState(FOS_DEFAULT);
        freeze.GetSprites(sprites);
    }
    quarn::PrecacheResources(sprites);
}
