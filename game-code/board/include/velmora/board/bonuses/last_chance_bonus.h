#pragma once

#include "velmora/board/bonuses/astrike_bonus.h"

// Plays its splash, then strikes cells at random over the board, blasting its
// shape around each.
class CLastChanceBonus : public AStrikeBonus {
public:
    CLastChanceBonus(const quarn::CXmlNode& node, ResourceType type);
    CLastChanceBonus(const CLastChanceBonus& prototype, IBonusDataSource* source);

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void Update(float dt) override;
    void Render() override;

protected:
    bool DoActivate(std::uint32_t cell) override;
    void Blast(std::uint32_t cell) override;
    bool HoldsStrikes() const override { return _splash != nullptr; }

private:
    std::string _splash_name;
    quarn::core::point2<float> _splash_position;
    std::vector<ShapeCell> _shape;
    std::shared_ptr<quarn::AEmitter> _splash;
};
