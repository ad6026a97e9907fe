/*
 * Declares a board bonus that works in two steps: activation settles which cells are meant, and a
 * timed wait across updates comes before the hits.
 */
#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "velmora/board/bonuses/abonus.h"

// Marks every chip of the chosen chip's kind and hits them all after its delay;
// chips wait for it.
class CStarBonus : public ABonus {
public:
    CStarBonus(const quarn::CXmlNode& node, ResourceType type);
    CStarBonus(const CStarBonus& prototype, IBonusDataSource* source);

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells) override;
    // Marks are cell indexes, not chips, so a fall during the wait would bring other chips under
    // them.
    bool IsChipsFallProhibited() override { return IsActive(); }
    void Update(float dt) override;
    void Render() override { }
    bool IsSuitableForBonusCell(std::uint32_t cell) const { return IsRuleB(cell); }

protected:
    // Shares its rule with the public query, so both give the same answer for a cell.
    bool DoCanActivate(std::uint32_t cell) const override { return IsSuitableForBonusCell(cell); }
    bool DoActivate(std::uint32_t cell) override;

private:
    // Const, so gathering a kind cannot alter _marked.
    void CollectKind(std::uint32_t cell, std::vector<std::uint32_t>& cells) const;

    std::string _explosion_alias;
    std::uint32_t _explosion_delay = 1000; // milliseconds
    std::uint32_t _target = k_no_cell;
    quarn::core::elapse_timer<quarn::app_time> _timer;
    std::uint32_t _current_delay = 0;
    std::vector<std::uint32_t> _marked;
};
