#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "velmora/board/bonuses/abonus.h"

// A bonus that needs no cell and strikes cells chosen at random over the board,
// each after its own random delay, puzzle cells first: the lightning and the last chance.
class AStrikeBonus : public ABonus {
public:
    // One strike: idle, waiting for its delay, striking (its emitter plays), done.
    struct Strike {
        enum State { idle, waiting, striking, done };
        std::uint32_t cell = k_no_cell;
        State state = idle;
        std::shared_ptr<quarn::AEmitter> emitter;
        quarn::core::elapse_timer<quarn::app_time> timer;
        std::uint32_t delay = 0; // milliseconds
    };

    AStrikeBonus(const quarn::CXmlNode& node, ResourceType type);
    AStrikeBonus(const AStrikeBonus& prototype, IBonusDataSource* source);

    bool IsSuitableForBonusCell(std::uint32_t cell) const { return IsRuleB(cell); }
    const std::vector<Strike>& GetStrikes() const { return _strikes; }

protected:
    bool DoCanActivate(std::uint32_t) const override { return true; }
    // Chooses and arms the strikes.
    bool DoActivate(std::uint32_t cell) override;
    // Arms the strike; a held strike waits for Release.
    void Arm(Strike& strike, std::uint32_t cell, bool held);
    // Runs the strikes, calling Blast for each that falls; true when all are over.
    bool RunStrikes(float dt);
    void RenderStrikes();
    void ReleaseStrikes();
    virtual void Blast(std::uint32_t cell) = 0;
    virtual bool HoldsStrikes() const { return false; }

private:
    std::string _explosion_alias;
    std::uint32_t _total_kills = 10;
    std::uint32_t _puzzle_kills = 1;
    float _start_disperse = 1.0f;
    quarn::core::vector2f _explosion_offset;
    std::vector<Strike> _strikes;
};
