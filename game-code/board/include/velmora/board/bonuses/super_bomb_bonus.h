#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "velmora/board/bonuses/abonus.h"
#include "velmora/board/bonuses/bonus_flight_desc.h"

namespace quarn {
class CTransformEffect;
}
class CFlyingChip;

// Blasts a shape around the chosen cell, throws bombs to cells around it after a
// delay, and blasts a second shape where each lands; chips wait for it.
class CSuperBombBonus : public ABonus {
public:
    // How long the second blast waits for a landing cell to hold a stable chip.
    static constexpr float k_landing_wait = 5.0f;

    struct FlyingBomb {
        std::uint32_t cell = k_no_cell; // -1 once it landed without effect
        std::shared_ptr<CFlyingChip> chip;
        std::shared_ptr<quarn::AEmitter> trail;
        std::shared_ptr<quarn::AEmitter> finish;
        bool in_flight = false;
    };

    CSuperBombBonus(const quarn::CXmlNode& node, ResourceType type);
    CSuperBombBonus(const CSuperBombBonus& prototype, IBonusDataSource* source);
    ~CSuperBombBonus() override;

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells) override;
    bool IsChipsFallProhibited() override { return IsActive(); }
    void Update(float dt) override;
    void Render() override;
    bool IsSuitableForBonusCell(std::uint32_t cell) const { return IsRuleA(cell); }
    void AddShapeCells(
        std::vector<std::uint32_t>& cells, const std::vector<ShapeCell>& shape, std::uint32_t center) const;
    const std::vector<FlyingBomb>& GetBombs() const { return _bombs; }

protected:
    bool DoCanActivate(std::uint32_t cell) const override { return IsSuitableForBonusCell(cell); }
    bool DoActivate(std::uint32_t cell) override;

private:
    void Launch();
    bool FlyBombs(float dt);

    std::uint32_t _target = k_no_cell;
    std::string _explosion_alias;
    std::string _secondary_alias;
    std::vector<ShapeCell> _primary;
    std::vector<ShapeCell> _secondary;
    std::vector<ShapeCell> _flight_targets;
    std::uint32_t _flying_ball = 0;
    BonusFlightDesc _flight;
    std::shared_ptr<quarn::CTransformEffect> _flight_effect;
    std::vector<FlyingBomb> _bombs;
    quarn::core::elapse_timer<quarn::app_time> _launch_timer;
    std::uint32_t _launch_delay = 0; // milliseconds
    std::shared_ptr<quarn::AEmitter> _main_emitter;
    float _landing_wait = 0.0f;
};
