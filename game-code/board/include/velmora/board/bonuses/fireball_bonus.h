#pragma once

#include "quarn/kernel/channel.h"
#include "velmora/board/bonuses/abonus.h"

#include <array>
#include <set>

// Hits the chosen cell and sends balls of fire along its row (and its column when
// configured) to the last chip each way, hitting every chip they pass; chips wait for it.
class CFireBallBonus : public ABonus {
public:
    enum Direction { left, right, up, down, direction_count };

    struct DirectionEmitters {
        std::string tail;
        std::string ball;
        quarn::core::vector2f tail_offset;
        quarn::core::vector2f ball_offset;
    };

    struct FireBall {
        std::shared_ptr<quarn::AEmitter> tail;
        std::shared_ptr<quarn::AEmitter> ball;
        std::set<std::uint32_t> hit; // hit already, or never to be hit
        quarn::core::vector2f kill_vector;
        quarn::core::point2<float> end;
    };

    CFireBallBonus(const quarn::CXmlNode& node, ResourceType type);
    CFireBallBonus(const CFireBallBonus& prototype, IBonusDataSource* source);
    ~CFireBallBonus() override;

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells) override;
    bool IsChipsFallProhibited() override { return IsActive(); }
    void Update(float dt) override;
    void Render() override;
    bool IsSuitableForBonusCell(std::uint32_t cell) const { return IsRuleA(cell); }
    // The last cell a walk from the cell reaches; the cell itself when the first step fails.
    std::uint32_t GetEndCell(std::uint32_t cell, Direction direction) const;
    void AddHittedCells(Direction direction, std::uint32_t cell, std::vector<std::uint32_t>& cells) const;

protected:
    bool DoCanActivate(std::uint32_t cell) const override { return IsSuitableForBonusCell(cell); }
    bool DoActivate(std::uint32_t cell) override;

private:
    // The next cell of a walk; -1 when the step leaves the field, its row, or meets
    // a cell without a chip or with ice.
    std::uint32_t Step(std::uint32_t cell, Direction direction) const;
    bool IsVerticalConfigured(Direction direction) const;
    void CreateFireBall(Direction direction, std::uint32_t cell);

    std::uint32_t _target = k_no_cell;
    std::string _explosion_alias;
    int _power = 10;
    std::string _move_sound;
    float _move_speed = 250.0f;
    std::array<DirectionEmitters, direction_count> _emitters;
    float _kill_offset = 0.0f;
    std::string _finish_alias;
    quarn::core::vector2f _finish_offset;
    std::vector<FireBall> _balls;
    quarn::channel_handle _channel;
};
