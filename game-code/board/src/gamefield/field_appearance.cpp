/*
 * Drives a field's opening and closing by staggering an effect on the cells' sprites row by row,
 * then telling the field that the change is over. StartSimpleAppearAnimation collects the sprites
 * and sets AP_SPRITES, and UpdateAppearing advances them until the last one is done. On opening,
 * FinishOpening then either ends the level or enables moves, and an emitter prepared by
 * CreateStartEmitter plays on under AP_START_EMITTER. Independently of _phase, HideChips and
 * ShowChips run a stopwatch from which GetHidingAlpha derives the chips' fade.
 */
#include "velmora/board/gamefield/field_appearance.h"

#include "quarn/core/assert.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/gamefield/scale_effect.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/rules_variant.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>

// These settings are static, so one LoadSettings call serves every instance.
FieldAppearDesc CFieldAppearance::_s_field_appear_desc;
FieldAppearDesc CFieldAppearance::_s_field_disappear_desc;
CTileFieldObject CFieldAppearance::_s_appear_borders[5];

namespace {

// Scale values: a quarter size, and so small it is not drawn.
constexpr float k_quarter_scale = -3.0f;
constexpr float k_gone_scale = -100.0f;
constexpr float k_gone_time = 0.01f;
// Sprites shrunk below this scale value are not drawn while the rows animate.
constexpr float k_visible_scale = -2.0f;
// Seconds the rows' grow is spread over, before the settings' correction.
constexpr float k_rows_spread = 2.5f;

void PlaySample(const std::string& alias)
{
    if (!alias.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(alias);
}

} // namespace

CFieldAppearance::CFieldAppearance(CGameField& field)
    : _field(field)
{
}

CFieldAppearance::~CFieldAppearance() = default;

void CFieldAppearance::LoadSettings(const quarn::CXmlNode& node)
{
    const quarn::CXmlNode appear = node.SelectFirstNode("FieldAppear");
    _s_field_appear_desc.Load(appear.SelectFirstNode("Appear"));
    _s_field_disappear_desc.Load(appear.SelectFirstNode("Disappear"));
    const quarn::CXmlNode fill = appear.SelectFirstNode("FillTiles");
    // The order of these names fixes the index of each border in _s_appear_borders, from the left
    // side over the top to the right.
    const char* const borders[] = { "LeftTile", "LeftTopTile", "TopTile", "RightTopTile", "RightTile" };
    for (int i = 0; i < 5; ++i) {
        const quarn::CXmlNode border = fill.SelectFirstNode(borders[i]);
        _s_appear_borders[i].SetType(static_cast<std::uint32_t>(border.GetAttrAsInt("type", 0)), FOS_NONE);
        _s_appear_borders[i].Rotate(border.GetAttrAsFloat("angle", 0.0f));
    }
}

// Finds the first and last rows that hold a tile view. With a width of 8 and views in cells 17 to
// 30, the rows are 17 / 8 = 2 and 30 / 8 = 3. Without any view both stay 0, the same result as for
// a field with views in row 0 alone.
void CFieldAppearance::GetBoundingRows(int& first, int& last) const
{
    first = 0;
    last = 0;
    const CTilesField& tiles = _field._tiles;
    const int width = _field._chips.GetWidth();
    bool found = false;
    for (std::uint32_t cell = 0; cell < tiles.GetCellCount(); ++cell) {
        if (!tiles.HasView(cell))
            continue;
        const int row = static_cast<int>(cell) / width;
        if (!found)
            first = row;
        last = row;
        found = true;
    }
}

void CFieldAppearance::GetBoundingColumns(
    int first, int last, std::vector<ColumnRange>& rows, int& left, int& right) const
{
    const CTilesField& tiles = _field._tiles;
    const CChipsField& chips = _field._chips;
    const int width = std::max(chips.GetWidth(), 1);
    left = width - 1;
    right = 0;
    rows.clear();
    for (int row = first; row <= last; ++row) {
        // The first and last rows span their tiles; the rows between reach one
        // column past their active places on either side, where the frame stands.
        const bool outer = row == first || row == last;
        // This range is empty because its first column exceeds its last. A row without matching
        // cells is still pushed like this, so rows[i] always describes row first + i, but it does
        // not affect left and right.
        ColumnRange range { width, -1 };
        for (int column = 0; column < width; ++column) {
            const auto cell = static_cast<std::uint32_t>(row * width + column);
            if (outer ? !tiles.HasView(cell) : !chips.IsActive(cell))
                continue;
            range.first = std::min(range.first, column);
            range.second = std::max(range.second, column);
        }
        // Active columns 2 to 5 become 1 to 6. A place active in column 0 gives -1, so a range may
        // reach one column outside the grid and must not be used as a cell index unchecked.
        if (!outer && range.first <= range.second) {
            --range.first;
            ++range.second;
        }
        rows.push_back(range);
        if (range.first <= range.second) {
            left = std::min(left, range.first);
            right = std::max(right, range.second);
        }
    }
}

// Restarts the row animation from scratch for either direction. A start emitter that is prepared
// but not yet playing is kept, so that UpdateAppearing can play it once the opening ends.
void CFieldAppearance::StartSimpleAppearAnimation(const FieldAppearDesc& desc, bool appearing)
{
    _field._mouse_over.SetSelectedCell(k_none);
    _field._selected.SetSelectedCell(k_none);
    _field._hint.HideHint();
    _field._tiles.StopLightwave();
    // A start's emitter still playing ends with the open field it played on.
    if (_phase == AP_START_EMITTER)
        _start_emitter.reset();

    int first = 0;
    int last = 0;
    GetBoundingRows(first, last);
    const float grow = _field.GetViewState() == quarn::view_opening ? CChipsField::_s_chip_grow_time
                                                                    : CChipsField::_s_chip_die_time;
    const float time = appearing ? CChipsField::_s_chip_die_time : CChipsField::_s_chip_grow_time;
    // A field of one row has no rows to spread over: everything starts at once.
    const float row_step = last > first
        ? (k_rows_spread - grow + desc.chips_time_correction) / static_cast<float>(last - first)
        : 0.0f;
    const bool fade = IsVlm1();

    _animated_sprites.clear();
    const int width = std::max(_field._chips.GetWidth(), 1);
    std::vector<std::shared_ptr<quarn::CSprite>> sprites;
    // Cells are visited in ascending order, so _animated_sprites runs from the top row to the
    // bottom one. UpdateAppearing relies on this to know which sprite finishes last.
    for (std::uint32_t cell = 0; cell < _field._tiles.GetCellCount(); ++cell) {
        sprites.clear();
        _field._tiles.GetCellSprites(cell, sprites);
        _field._chips.GetCellSprites(cell, sprites);
        const int row = static_cast<int>(cell) / width;
        // Rows appear from the top down and disappear from the bottom up. With a step of 0.4 and
        // rows 2 to 7 appearing, row 3 has r = 1 and a delay of 0, and row 7 has r = 5 and a delay
        // of 1.6; row 2 comes out one step below zero.
        const int r = appearing ? row - first : last - row;
        const float delay = row_step * static_cast<float>(r - 1);
        for (const std::shared_ptr<quarn::CSprite>& sprite : sprites) {
            // Old effects go first, since UpdateAppearing takes a sprite with no playing effects
            // as finished and one left over would hold back the end.
            sprite->DetachEffects(false);
            if (fade) {
                sprite->AttachEffect(std::make_shared<CTransparencyEffect>(
                    delay, time, appearing ? 1.0f : 0.0f, appearing ? 0.0f : 1.0f, true, false));
                // The start state is set at once, because the effect may wait out its delay and
                // the sprite would otherwise show at full opacity until then.
                if (appearing)
                    sprite->Transparent(1.0f);
            } else {
                sprite->AttachEffect(std::make_shared<CScaleEffect>(delay, time,
                    appearing ? k_quarter_scale : 0.0f, appearing ? 0.0f : k_quarter_scale, true, false));
                // An appearing sprite starts far below k_visible_scale, so RenderAppearing skips
                // it until its effect has raised the scale. A disappearing one gets a second
                // effect, timed to begin when the first ends, that takes it from quarter size to
                // gone.
                if (appearing)
                    sprite->Scale(k_gone_scale, k_gone_scale);
                else
                    sprite->AttachEffect(std::make_shared<CScaleEffect>(
                        delay + time, k_gone_time, k_quarter_scale, k_gone_scale, true, false));
            }
            _animated_sprites.push_back(sprite);
        }
    }
    PlaySample(desc.sound);
    _phase = AP_SPRITES;
}

// Returns true while the field is still opening or closing. The result is false in the very call
// that completes the opening, and also when no change is under way.
bool CFieldAppearance::UpdateAppearing(float dt)
{
    const quarn::WidgetViewState state = _field.GetViewState();
    if (state != quarn::view_opening && state != quarn::view_closing)
        return false;
    auto ended
        = [](const std::shared_ptr<quarn::CSprite>& sprite) { return sprite->GetPlayingEffects() == 0; };
    if (_phase == AP_SPRITES) {
        for (const std::shared_ptr<quarn::CSprite>& sprite : _animated_sprites)
            sprite->Update(dt);
        if (state == quarn::view_closing) {
            // On closing the top row has the longest delay, so the front sprite ends last; on
            // opening it is the bottom row and the back sprite. Testing that one sprite stands for
            // testing them all.
            if (_animated_sprites.empty() || ended(_animated_sprites.front())) {
                _phase = AP_NONE;
                _field.FinishClosing();
            }
        } else if (_animated_sprites.empty() || ended(_animated_sprites.back())) {
            // The field is whole: it takes moves now, and the start's emitter
            // plays over it rather than holding them back.
            FinishOpening();
            // The phase is set after FinishOpening, which resets it to AP_NONE; in the other order
            // the emitter would never be updated or drawn.
            if (_start_emitter) {
                PlaySample(CGameField::_s_start_level_sound_alias);
                _start_emitter_age = 0.0f;
                _phase = AP_START_EMITTER;
            }
        }
    } else {
        // Nothing animates (the field opened or closed without rows): the change ends now.
        if (state == quarn::view_closing)
            _field.FinishClosing();
        else
            FinishOpening();
    }
    // The frame in which the opening ends goes on with the field's update.
    const quarn::WidgetViewState now = _field.GetViewState();
    return now == quarn::view_opening || now == quarn::view_closing;
}

void CFieldAppearance::FinishOpening()
{
    _phase = AP_NONE;
    _field.FinishOpening();
    // With 12 of 12 puzzles broken the level finishes here, and the early return leaves moves
    // disabled. With 0 of 0 the count is ignored and play begins.
    const LevelPlayStatistics& statistics = _field._statistics;
    // A level with nothing to collect is not completed by having collected nothing.
    if (statistics.n_puzzles > 0 && statistics.n_puzzles_broke >= statistics.n_puzzles) {
        _field.FinishLevel(CGameField::LFT_PUZZLES);
        _field._bonus_manager.InstantFinishActiveBonuses();
        _field._dirty = true;
        return;
    }
    _field._bonus_manager.ResumeActiveBonuses();
    if (!_field._finished && _field._finish_code == CGameField::LFT_NONE)
        _field.EnableMoves();
    _field._tiles.ResetLightWaveDelay();
}

// Runs the emitter until it dies or reaches k_max_start_emitter_seconds, then releases it and
// returns to AP_NONE. The failure is reported only if it is still alive at the limit.
void CFieldAppearance::UpdateStartEmitter(float dt)
{
    if (_phase != AP_START_EMITTER)
        return;
    if (_start_emitter) {
        _start_emitter->Update(dt);
        _start_emitter_age += dt;
        if (_start_emitter_age >= k_max_start_emitter_seconds && _start_emitter->IsAlive())
            QUARN_FAIL(
                quarn::core::assert_error, "Game field: the start-of-level emitter plays on; it is dropped");
        if (_start_emitter->IsAlive() && _start_emitter_age < k_max_start_emitter_seconds)
            return;
    }
    _start_emitter.reset();
    _phase = AP_NONE;
}

void CFieldAppearance::RenderStartEmitter()
{
    if (_phase == AP_START_EMITTER && _start_emitter)
        _start_emitter->Render();
}

bool CFieldAppearance::RenderAppearing()
{
    const quarn::WidgetViewState state = _field.GetViewState();
    if (state != quarn::view_opening && state != quarn::view_closing)
        return false;
    // Returning true even when nothing was drawn tells the caller that the field is in transition.
    for (const std::shared_ptr<quarn::CSprite>& sprite : _animated_sprites) {
        if (sprite->GetScaleX() > k_visible_scale)
            sprite->Render();
    }
    return true;
}

// The sum is read when CreateStartEmitter places the emitter, so a later call does not move one
// that already exists.
void CFieldAppearance::SetStartEmitterOffset(const quarn::core::vector2f& file_offset)
{
    _start_emitter_offset = { file_offset.x + CGameField::_s_start_level_emitter_offset.x,
        file_offset.y + CGameField::_s_start_level_emitter_offset.y };
}

void CFieldAppearance::CreateStartEmitter()
{
    // The old emitter goes before the checks, so an early return leaves none and UpdateAppearing
    // then skips the start effect.
    _start_emitter.reset();
    if (CGameField::_s_start_level_emitter_alias.empty() || !quarn::engine::particles_system.available()
        || !data::game::level.avail())
        return;
    // The centre of the cells' bounding box.
    const quarn::core::rect2<float> box = DesignModeGetRect();
    const float x = (box.left + box.right) / 2.0f + _start_emitter_offset.x;
    const float y = (box.top + box.bottom) / 2.0f + _start_emitter_offset.y;
    _start_emitter = quarn::engine::particles_system->CreateEmitter(
        CGameField::_s_start_level_emitter_alias, x, y, true);
}

// The phase is reset only if the emitter was playing, so dropping a prepared one does not
// interrupt the row animation.
void CFieldAppearance::DropStartEmitter()
{
    _start_emitter.reset();
    if (_phase == AP_START_EMITTER)
        _phase = AP_NONE;
}

// Starts the fade-out, after which the chips stay hidden with moves disabled until ShowChips is
// called. A repeated call while hiding returns early and does not restart the stopwatch.
void CFieldAppearance::HideChips()
{
    if (_hiding_in_progress && _hiding)
        return;
    _field.DisableMoves(0);
    _hiding_stopwatch.restart(CGameField::_s_hide_chips_time);
    // A time of zero or less gives a rate of 0, which avoids the division and makes GetHidingAlpha
    // jump straight to the end value.
    _hiding_rate = CGameField::_s_hide_chips_time > 0
        ? 1.0f / static_cast<float>(CGameField::_s_hide_chips_time)
        : 0.0f;
    _hiding_in_progress = true;
    _hiding = true;
}

// Turns a hide into a fade-in. It leaves _hiding_in_progress alone, so without an earlier
// HideChips the alpha stays 1 and UpdateChipsHiding has nothing to finish.
void CFieldAppearance::ShowChips()
{
    if (_hiding_in_progress && !_hiding)
        return;
    _hiding_stopwatch.restart(CGameField::_s_show_chips_time);
    _hiding_rate = CGameField::_s_show_chips_time > 0
        ? 1.0f / static_cast<float>(CGameField::_s_show_chips_time)
        : 0.0f;
    _hiding = false;
}

bool CFieldAppearance::UpdateChipsHiding()
{
    if (!_hiding_in_progress)
        return false;
    // The hidden state has no end of its own: while _hiding is set this returns true even after
    // the time has run out. Only an elapsed show goes on to enable moves, and that last call still
    // returns true.
    if (_hiding || _hiding_stopwatch.is_stopped() || !_hiding_stopwatch.elapsed())
        return true;
    if (!_field._finished && _field._finish_code == CGameField::LFT_NONE)
        _field.EnableMoves();
    _hiding_in_progress = false;
    _hiding_stopwatch.stop();
    return true;
}

float CFieldAppearance::GetHidingAlpha() const
{
    if (!_hiding_in_progress)
        return 1.0f;
    if (_hiding_stopwatch.elapsed() || _hiding_rate == 0.0f)
        return _hiding ? 0.0f : 1.0f;
    const auto elapsed = static_cast<float>(_hiding_stopwatch.time());
    const auto duration = static_cast<float>(_hiding_stopwatch.delay());
    // With a duration of 400 and 100 elapsed, hiding gives (400 - 100) / 400 = 0.75 and showing
    // gives 100 / 400 = 0.25.
    return std::clamp(_hiding ? (duration - elapsed) * _hiding_rate : elapsed * _hiding_rate, 0.0f, 1.0f);
}

// Gives the box around the field's cells, or a default rect when no level is available.
quarn::core::rect2<float> CFieldAppearance::DesignModeGetRect() const
{
    if (!data::game::level.avail())
        return {};
    const CLevelDepot& level = *data::game::level;
    int first = 0;
    int last = 0;
    int left = 0;
    int right = 0;
    GetBoundingRows(first, last);
    std::vector<ColumnRange> rows;
    GetBoundingColumns(first, last, rows, left, right);
    const float w = level._cell_width;
    const float h = level._cell_height;
    const quarn::core::point2<float> p = _field.GetPos();
    quarn::core::rect2<float> rect;
    // The field's position is the centre of cell 0, hence the half cell taken off. At x = 100 with
    // cells 40 wide and columns 1 to 6, left is 100 + 40 - 20 = 120 and right is 120 + 6 * 40 =
    // 360.
    rect.left = p.x + static_cast<float>(left) * w - w / 2.0f;
    rect.top = p.y + static_cast<float>(first) * h - h / 2.0f;
    rect.right = rect.left + static_cast<float>(right + 1 - left) * w;
    rect.bottom = rect.top + static_cast<float>(last + 1 - first) * h;
    return rect;
}
