#pragma once

#include "velmora/board/bonuses/abonus.h"

// Breaks the chip of one cell in the update after its activation.
class CHammerBonus : public ABonus {
public:
    CHammerBonus(const quarn::CXmlNode& node, ResourceType type);
    CHammerBonus(const CHammerBonus& prototype, IBonusDataSource* source);

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void Update(float dt) override;
    void Render() override { }

protected:
    bool DoCanActivate(std::uint32_t cell) const override;
    bool DoActivate(std::uint32_t cell) override;

private:
    std::uint32_t _target = k_no_cell;
    std::string _explosion_alias;
};
