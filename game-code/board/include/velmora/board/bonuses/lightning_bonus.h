#pragma once

#include "velmora/board/bonuses/astrike_bonus.h"

// Strikes cells at random over the board, each once.
class CLightningBonus : public AStrikeBonus {
public:
    using AStrikeBonus::AStrikeBonus;

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void Update(float dt) override;
    void Render() override { RenderStrikes(); }

protected:
    void Blast(std::uint32_t cell) override;
};
