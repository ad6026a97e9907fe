/*
 * Keeps the one selected bonus and the list of bonuses at work. SelectBonus creates a bonus and
 * either starts it at once, if it needs no cell, or hangs it on the cursor until ActivateBonus
 * gets a cell or UnSelectBonus sends its picture back to the indicator. Activation moves the bonus
 * into the active list, where Update runs it and drops it once it is no longer active. The active
 * list and the list of working times run in parallel and must be changed together.
 */
#include "velmora/board/bonuses/bonus_manager.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/media.h"
#include "quarn/systems/transform_effect.h"
#include "velmora/board/bonuses/abonus.h"
#include "velmora/board/bonuses/bonus_data.h"
#include "velmora/board/bonuses/bonus_depot.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/effects/offset_effect.h"

#include <algorithm>
#include <cmath>

namespace {

// The factor a sprite's scale value stands for.
float ScaleFactor(float value)
{
    // 0 gives 1, 1 gives 2, and -1 gives 1/2, so opposite values are inverse factors.
    return value >= 0.0f ? value + 1.0f : 1.0f / (1.0f - value);
}

} // namespace

CBonusManager::CBonusManager(IBonusDataSource* data_source)
    : _data_source(data_source)
{
}

CBonusManager::~CBonusManager() = default;

bool CBonusManager::SelectBonus(std::uint32_t index, const quarn::core::point2<float>& point)
{
    if (!data::game::bonuses.avail())
        return false;
    std::shared_ptr<IBonus> bonus = data::game::bonuses->CreateBonus(index, _data_source);
    // A second selection is refused, not swapped in: the caller has to unselect the first bonus
    // before.
    if (!bonus || _selected_index != k_none)
        return false;
    // Set before the immediate start below, because ActivateBonus reports this index.
    _selected_index = index;
    _selected = std::move(bonus);
    if (_selected->CanActivate(ABonus::k_no_cell)) {
        ActivateBonus(ABonus::k_no_cell);
        return true;
    }
    if (quarn::engine::cursor.available()) {
        // The cursor is set first, since GlideCursor works on the sprite the cursor then holds.
        quarn::engine::cursor->Set(_selected->GetCursor());
        GlideCursor(*_selected, point);
    }
    return true;
}

// Expects the cursor and the bonus depot to be present, which SelectBonus has checked.
void CBonusManager::GlideCursor(const IBonus& bonus, const quarn::core::point2<float>& point) const
{
    const std::shared_ptr<quarn::CSprite> sprite = quarn::engine::cursor->GetSprite();
    if (!sprite)
        return;
    const float factor = ScaleFactor(sprite->GetScaleX());
    const quarn::core::point2<float> pointer
        = quarn::kernel::mouse.available() ? quarn::kernel::mouse->GetPos() : quarn::core::point2<float> {};
    const quarn::core::vector2f offset = bonus.GetCursorOffset();
    // Solves for the offset at which the picture's top left corner appears at the given point,
    // though the sprite follows the pointer. With point (100, 200), a hot spot of (20, 20), factor
    // 1, pointer (130, 230) and no cursor offset, the glide starts at (-10, -10).
    const quarn::core::point2<float> from { point.x + sprite->GetHotSpot().x * factor - pointer.x - offset.x,
        point.y + sprite->GetHotSpot().y * factor - pointer.y - offset.y };
    const float speed = data::game::bonuses->selected_bonus_to_cursor_speed;
    const quarn::core::vector2f to = data::game::bonuses->selected_bonus_offset;
    sprite->AttachEffect(
        std::make_shared<COffsetEffect>(speed, from, quarn::core::point2<float> { to.x, to.y }, false, true));
    if (const std::shared_ptr<quarn::AEmitter> emitter = quarn::engine::cursor->GetEmitter())
        emitter->AttachEffect(
            std::make_shared<COffsetEffect>(speed, from, quarn::core::point2<float> {}, true, true));
}

bool CBonusManager::ActivateBonus(std::uint32_t cell)
{
    if (!_selected || !_selected->Activate(cell))
        return false;
    const std::string level = analytics_utils::CurrentLevel();
    const std::string bonus = analytics_utils::BonusToString(_selected_index);
    analytics_utils::LogEvent(
        "Actvate bonus", { { "level", level }, { "bonus", bonus }, { "Level-Bonus", level + bonus } });
    _active.push_back(std::move(_selected));
    _active_seconds.push_back(0.0f);
    _selected.reset();
    const std::uint32_t index = _selected_index;
    // By now the bonus is in the active list and _selected is empty, but the selected index is
    // cleared only after this call returns.
    _data_source->BonusActivated(index);
    _selected_index = k_none;
    return true;
}

bool CBonusManager::UnSelectBonus(bool play_sound)
{
    if (!_selected)
        return false;
    // Must come before the cursor is reset, because the flight takes over the sprite the cursor
    // still holds.
    FlyBack(*_selected);
    if (quarn::engine::cursor.available())
        quarn::engine::cursor->SetDefault();
    if (play_sound && data::game::bonuses.avail() && !data::game::bonuses->unselect_sound.empty()
        && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(data::game::bonuses->unselect_sound);
    _selected.reset();
    _selected_index = k_none;
    return true;
}

void CBonusManager::FlyBack(const IBonus& bonus) const
{
    // Without a cursor picture there is nothing to fly back.
    if (!quarn::engine::cursor.available() || !data::game::bonuses.avail())
        return;
    const std::shared_ptr<quarn::CSprite> sprite = quarn::engine::cursor->GetSprite();
    if (!sprite)
        return;
    const quarn::core::point2<float> at { sprite->GetX(), sprite->GetY() };
    sprite->DetachEffects(false);
    const quarn::core::vector2f hot = sprite->GetHotSpot();
    const float half_w = sprite->GetBaseWidth() / 2.0f;
    const float half_h = sprite->GetBaseHeight() / 2.0f;
    // The hot spot moves to the middle of the picture, and the start is shifted to match so that
    // the picture does not jump. At (100, 100) with hot spot (10, 10) and a 64 by 64 picture, the
    // corner is at (90, 90) and the start becomes (122, 122).
    const quarn::core::point2<float> start { at.x - hot.x + half_w, at.y - hot.y + half_h };
    sprite->SetHotSpot({ half_w, half_h });
    quarn::core::point2<float> end = _data_source->GetResourceIndicatorPos(bonus.GetResourceType());
    end.x += bonus.GetChipFlightDestOffset().x;
    end.y += bonus.GetChipFlightDestOffset().y;

    const BonusFlightDesc& flight = data::game::bonuses->unselect_flight;
    auto movement = std::make_shared<quarn::CTransformEffect>();
    float duration = 0.0f;
    float short_speed = 0.0f;
    if (flight.movement.IsValid()) {
        movement->Load(flight.movement);
        duration = flight.movement.GetAttrAsFloat("duration", 0.0f);
        short_speed = flight.movement.GetAttrAsFloat("short_distance_speed", 0.0f);
    }
    if (short_speed != 0.0f) {
        // The longer of the two axis distances, in whole pixels, stands for the length of the way.
        // With duration 1 and short speed 400, a distance of 200 takes 0.5, while 800 would take 2
        // and stays at 1.
        const float distance = std::max(std::fabs(std::trunc(end.x) - std::trunc(start.x)),
            std::fabs(std::trunc(end.y) - std::trunc(start.y)));
        duration = std::min(duration, distance / short_speed);
    }
    movement->SetPath(quarn::effect_change_absolute, flight.Path(start, end), false);
    movement->SetDuration(duration);
    sprite->AttachEffect(movement);
    auto chip = std::make_shared<CFlyingChip>();
    chip->Start(sprite, 0, bonus.GetResourceType(), flight.tail);
    _data_source->StartChipFlight(chip);
}

// Drops the selection without the flight or the sound, and resets the cursor even if nothing was
// selected.
void CBonusManager::InstantUnselectBonus()
{
    _selected.reset();
    _selected_index = k_none;
    if (quarn::engine::cursor.available())
        quarn::engine::cursor->SetDefault();
}

bool CBonusManager::CanActivateBonus(std::uint32_t cell) const
{
    return _selected && _selected->CanActivate(cell);
}

void CBonusManager::PredictHittedCellsForSelectedBonus(
    std::uint32_t cell, std::vector<std::uint32_t>& cells) const
{
    // With nothing selected the list is left as it came, not cleared.
    if (_selected)
        _selected->PredictHittedCells(cell, cells);
}

void CBonusManager::Update(float dt)
{
    for (std::size_t i = 0; i < _active.size(); ++i) {
        _active[i]->Update(dt);
        _active_seconds[i] += dt;
        // A limit on working time, so that a bonus that never finishes cannot stay in the list for
        // good. It is checked after the update, so one that ends in this very step is not
        // reported.
        if (_active[i]->IsActive() && _active_seconds[i] > k_max_work_seconds) {
            QUARN_FAIL(quarn::core::assert_error,
                quarn::core::make_str("Bonus %u still at work after %g seconds: ended",
                    static_cast<unsigned>(_active[i]->GetResourceType()),
                    static_cast<double>(k_max_work_seconds)));
            _active[i]->InstantFinish();
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _active.size(); ++i) {
        if (!_active[i]->IsActive())
            continue;
        // Survivors move down over the gaps and keep their order. While nothing has been dropped
        // this moves an entry onto itself, which a shared_ptr survives with its pointer intact.
        _active[kept] = std::move(_active[i]);
        _active_seconds[kept] = _active_seconds[i];
        ++kept;
    }
    _active.resize(kept);
    _active_seconds.resize(kept);
}

void CBonusManager::Render()
{
    for (const std::shared_ptr<IBonus>& bonus : _active)
        bonus->Render();
}

bool CBonusManager::IsChipsFallProhibited() const
{
    // One bonus asking for it is enough; with none active the chips may fall.
    return std::any_of(_active.begin(), _active.end(),
        [](const std::shared_ptr<IBonus>& bonus) { return bonus->IsChipsFallProhibited(); });
}

void CBonusManager::PauseActiveBonuses()
{
    for (const std::shared_ptr<IBonus>& bonus : _active)
        bonus->Pause();
}

void CBonusManager::ResumeActiveBonuses()
{
    for (const std::shared_ptr<IBonus>& bonus : _active)
        bonus->Resume();
}

void CBonusManager::InstantFinishActiveBonuses()
{
    for (const std::shared_ptr<IBonus>& bonus : _active)
        bonus->InstantFinish();
    // Cleared without waiting for the next Update, whatever state the bonuses report.
    _active.clear();
    _active_seconds.clear();
}
