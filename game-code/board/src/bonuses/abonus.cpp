/*
 * Holds what the bonuses share: settings read from XML, the activation gate, and helpers for
 * hitting cells, sounds, sprites and emitters. A prototype is built from XML; the second
 * constructor copies its settings into a working bonus bound to a data source. Activate asks
 * CanActivate, then DoActivate, and only then marks the bonus active, until Finish ends that
 * state. The helpers check that the service they need is present and otherwise do nothing or
 * return an empty result.
 */
#include "velmora/board/bonuses/abonus.h"

#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/explosion_container_interface.h"

#include <algorithm>

ABonus::ABonus(const quarn::CXmlNode& node, ResourceType type)
    : _sound(node.GetAttrAsString("sound", ""))
    , _cursor(node.GetAttrAsString("cursor", ""))
    , _dest_offset(node.GetAttrAsVectorFloat("dest_offset", {}))
    , _cursor_offset(node.GetAttrAsVectorFloat("cursor_offset", {}))
    , _resource_type(type)
{
}

// Only settings are copied. The active flag is left out, so a new bonus does not inherit it from
// the prototype.
ABonus::ABonus(const ABonus& prototype, IBonusDataSource* source)
    : IBonus()
    , _source(source)
    , _sound(prototype._sound)
    , _cursor(prototype._cursor)
    , _dest_offset(prototype._dest_offset)
    , _cursor_offset(prototype._cursor_offset)
    , _resource_type(prototype._resource_type)
{
}

bool ABonus::CanActivate(std::uint32_t cell) const
{
    if (!_source)
        return false;
    // k_no_cell skips the validity check and goes on to DoCanActivate, which lets a bonus that
    // needs no target start straight from its selection.
    if (cell != k_no_cell && !_source->IsValidCell(cell))
        return false;
    return DoCanActivate(cell);
}

bool ABonus::Activate(std::uint32_t cell)
{
    if (!CanActivate(cell) || _active || !DoActivate(cell))
        return false;
    PlaySample(_sound);
    // Set after DoActivate has returned, so a Finish called inside DoActivate would be undone
    // here; ending belongs in a later step.
    _active = true;
    return true;
}

void ABonus::PredictHittedCells(std::uint32_t, std::vector<std::uint32_t>& cells)
{
    cells.clear();
}

bool ABonus::IsRuleA(std::uint32_t cell) const
{
    // The source is tested first, which also covers IsRuleB and HitShape: they use _source only
    // after this has passed.
    return _source && cell != k_no_cell && _source->HasStableChip(cell) && !_source->HasFreeze(cell);
}

bool ABonus::IsRuleB(std::uint32_t cell) const
{
    return IsRuleA(cell) && !_source->HasBombChip(cell);
}

void ABonus::Finish()
{
    if (!_cursor.empty())
        ResetCursor();
    _active = false;
}

std::uint32_t ABonus::ShapeTarget(std::uint32_t center, const ShapeCell& shape)
{
    int column = 0;
    int row = 0;
    if (!data::game::level.avail() || !data::game::level->CellToPos(center, column, row))
        return k_no_cell;
    // With the centre at column 3, row 5 and a shape cell of dx -1, dy 2, the target is column 2,
    // row 7.
    return data::game::level->PosToCell(column + shape.dx, row + shape.dy);
}

void ABonus::HitShape(std::uint32_t center, const std::vector<ShapeCell>& shape, bool rule_b) const
{
    for (const ShapeCell& cell : shape) {
        const std::uint32_t target = ShapeTarget(center, cell);
        // Judged right before each hit, so a cell listed twice is tested again on the board the
        // first hit left. A negative power becomes 0; cast directly, -1 would turn into a huge
        // unsigned number.
        if (rule_b ? IsRuleB(target) : IsRuleA(target))
            _source->HitCell(target, static_cast<std::uint32_t>(std::max(0, cell.power)));
    }
}

// Appends without clearing or removing duplicates, and filters by rule A, so it matches a HitShape
// call with rule_b false.
void ABonus::AddShapeTargets(
    std::uint32_t center, const std::vector<ShapeCell>& shape, std::vector<std::uint32_t>& cells) const
{
    for (const ShapeCell& cell : shape) {
        const std::uint32_t target = ShapeTarget(center, cell);
        if (IsRuleA(target))
            cells.push_back(target);
    }
}

std::uint32_t ABonus::CellCount()
{
    return data::game::level.avail() ? data::game::level->_cell_count : 0;
}

void ABonus::AddExplosion(std::uint32_t cell, const std::string& alias)
{
    if (data::game::level.avail() && data::game::level->_explosion_container)
        data::game::level->_explosion_container->AddExplosion(cell, alias, 0.0f);
}

void ABonus::PlaySample(const std::string& alias)
{
    if (!alias.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(alias);
}

void ABonus::ResetCursor()
{
    if (quarn::engine::cursor.available())
        quarn::engine::cursor->SetDefault();
}

std::shared_ptr<quarn::AEmitter> ABonus::CreateEmitter(
    const std::string& name, const quarn::core::point2<float>& at)
{
    if (name.empty() || !quarn::engine::particles_system.available())
        return nullptr;
    return quarn::engine::particles_system->CreateEmitter(name, at.x, at.y, true);
}

quarn::core::point2<float> ABonus::CellCenter(std::uint32_t cell)
{
    return data::game::level.avail() ? data::game::level->CellToScrCenter(cell)
                                     : quarn::core::point2<float> {};
}

std::shared_ptr<quarn::CSprite> ABonus::MakeSprite(
    const std::string& alias, const quarn::core::point2<float>& at)
{
    if (alias.empty() || !quarn::engine::rm::sprite_cache.available()
        || !quarn::engine::rm::sprite_cache->Has(alias))
        return nullptr;
    return std::make_shared<quarn::CSprite>(quarn::engine::rm::sprite_cache->Get(alias.c_str()), at.x, at.y);
}
