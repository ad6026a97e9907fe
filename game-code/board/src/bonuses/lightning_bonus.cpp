/*
 * Runs the strikes inherited from AStrikeBonus until RunStrikes reports the end, with each blast
 * hitting just its own cell.
 */
#include "velmora/board/bonuses/lightning_bonus.h"

#include "velmora/board/gamefield/bonus_data_source.h"

std::shared_ptr<ABonus> CLightningBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CLightningBonus>(*this, source);
}

void CLightningBonus::Update(float dt)
{
    if (IsActive() && RunStrikes(dt))
        Finish();
}

void CLightningBonus::Blast(std::uint32_t cell)
{
    Source()->HitCell(cell, 1);
}
