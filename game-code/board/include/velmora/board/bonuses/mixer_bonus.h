#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "velmora/board/bonuses/abonus.h"

#include <set>

// Needs no cell: stage by stage, a stage delay apart, turns every chip of one kind
// in play into other kinds at random; chips wait for it.
class CMixerBonus : public ABonus {
public:
    CMixerBonus(const quarn::CXmlNode& node, ResourceType type);
    CMixerBonus(const CMixerBonus& prototype, IBonusDataSource* source);

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    bool IsChipsFallProhibited() override { return IsActive(); }
    void Pause() override;
    void Resume() override;
    void Update(float dt) override;
    void Render() override { }
    bool IsSuitableForBonusCell(std::uint32_t cell) const { return IsRuleB(cell); }
    // Changes the next kind present on the board; false when no kind is left.
    bool StartNextStage();

protected:
    bool DoCanActivate(std::uint32_t) const override { return true; }
    bool DoActivate(std::uint32_t cell) override;

private:
    std::string _explosion_alias;
    std::string _stage_sound;
    std::uint32_t _stage_delay = 0; // milliseconds
    int _stage = -1;
    std::set<std::uint32_t> _changed;
    quarn::core::elapse_timer<quarn::app_time> _timer;
    std::uint32_t _current_delay = 0;
};
