/*
 * Strikes one chosen cell. Activation just stores the cell, and the next update of the active
 * bonus hits it, adds the explosion and finishes, so the effect takes a single update.
 */
#include "velmora/board/bonuses/hammer_bonus.h"

#include "velmora/board/gamefield/bonus_data_source.h"

CHammerBonus::CHammerBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
{
}

CHammerBonus::CHammerBonus(const CHammerBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
{
}

std::shared_ptr<ABonus> CHammerBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CHammerBonus>(*this, source);
}

bool CHammerBonus::DoCanActivate(std::uint32_t cell) const
{
    // The sentinel is ruled out first, so IsRuleA is not asked about k_no_cell.
    return cell != k_no_cell && IsRuleA(cell);
}

bool CHammerBonus::DoActivate(std::uint32_t cell)
{
    _target = cell;
    return true;
}

void CHammerBonus::Update(float)
{
    if (!IsActive())
        return;
    Source()->HitCell(_target, 1);
    AddExplosion(_target, _explosion_alias);
    Finish();
}
