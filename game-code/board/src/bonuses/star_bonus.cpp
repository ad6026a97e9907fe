/*
 * Hits the cells that pass IsRuleB and hold the same chip type as the chosen one. Activation
 * gathers them in _marked and shows the explosions at once, while the hits wait for the delay in
 * Update. PredictHittedCells uses the same CollectKind, so the preview follows the same selection.
 */
#include "velmora/board/bonuses/star_bonus.h"

#include "velmora/board/gamefield/bonus_data_source.h"

#include <algorithm>

CStarBonus::CStarBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
    , _explosion_delay(
          static_cast<std::uint32_t>(std::max(0.0f, node.GetAttrAsFloat("expl_delay", 1.0f)) * 1000.0f))
{
}

CStarBonus::CStarBonus(const CStarBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _explosion_delay(prototype._explosion_delay)
{
}

std::shared_ptr<ABonus> CStarBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CStarBonus>(*this, source);
}

void CStarBonus::CollectKind(std::uint32_t cell, std::vector<std::uint32_t>& cells) const
{
    const std::uint32_t type = Source()->GetChipType(cell);
    const std::uint32_t count = CellCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Source()->GetChipType(i) == type && IsRuleB(i))
            cells.push_back(i);
    }
}

bool CStarBonus::DoActivate(std::uint32_t cell)
{
    _target = cell;
    _marked.clear();
    // The list is fixed here and not rebuilt when the delay ends, so the hits land on these cells
    // whatever chips they hold by then.
    CollectKind(cell, _marked);
    for (const std::uint32_t marked : _marked)
        AddExplosion(marked, _explosion_alias);
    _timer.restart();
    _current_delay = _explosion_delay;
    ResetCursor();
    return true;
}

void CStarBonus::PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells)
{
    cells.clear();
    // The caller's list is emptied even when activation is not possible, so no earlier prediction
    // remains in it.
    if (CanActivate(cell))
        CollectKind(cell, cells);
}

void CStarBonus::Update(float)
{
    if (!IsActive() || _timer.is_stopped() || _timer.time() < _current_delay)
        return;
    for (const std::uint32_t marked : _marked)
        Source()->HitCell(marked, 1);
    // A stopped timer also makes Update return early, which keeps the marked cells from being hit
    // again.
    _timer.stop();
    Finish();
}
