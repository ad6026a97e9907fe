/*
 * Hits the cells of a shape around one target. DoActivate only remembers the target; the hits, the
 * explosion and the finish all come in the next Update, so the bonus is over after one update.
 * PredictHittedCells uses the same shape and the same rule A as that hit, and the two must change
 * together.
 */
#include "velmora/board/bonuses/bomb_bonus.h"

#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>

CBombBonus::CBombBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
{
    ParseShapeCellVector(node.SelectFirstNode("Shape"), _shape);
}

CBombBonus::CBombBonus(const CBombBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _shape(prototype._shape)
{
}

std::shared_ptr<ABonus> CBombBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CBombBonus>(*this, source);
}

bool CBombBonus::DoActivate(std::uint32_t cell)
{
    _target = cell;
    return true;
}

void CBombBonus::PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells)
{
    cells.clear();
    if (CanActivate(cell))
        AddShapeTargets(cell, _shape, cells);
}

void CBombBonus::Update(float)
{
    if (!IsActive())
        return;
    HitShape(_target, _shape, false);
    AddExplosion(_target, _explosion_alias);
    Finish();
}
