/*
 * Declares a bonus that needs a chosen cell: activation is open only to cells passing rule A, so a
 * stable chip without ice will do, and a bomb chip is not ruled out as it would be under rule B.
 */
#pragma once

#include "velmora/board/bonuses/abonus.h"

// Hits its shape of cells around the chosen cell in the update after its activation.
class CBombBonus : public ABonus {
public:
    CBombBonus(const quarn::CXmlNode& node, ResourceType type);
    CBombBonus(const CBombBonus& prototype, IBonusDataSource* source);

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells) override;
    void Update(float dt) override;
    void Render() override { }
    bool IsSuitableForBonusCell(std::uint32_t cell) const { return IsRuleA(cell); }

protected:
    bool DoCanActivate(std::uint32_t cell) const override { return IsSuitableForBonusCell(cell); }
    bool DoActivate(std::uint32_t cell) override;

private:
    // Starts as k_no_cell, the mark for no target, since cell 0 is a real cell.
    std::uint32_t _target = k_no_cell;
    std::string _explosion_alias;
    std::vector<ShapeCell> _shape;
};
