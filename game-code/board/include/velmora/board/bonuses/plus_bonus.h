#pragma once

#include "velmora/board/bonuses/abonus.h"

// Breaks one chip and sends an emitter from it to the indicator of the resource the
// chip stands for; the player is credited that resource (or bonus) exactly once.
class CPlusBonus : public ABonus {
public:
    struct PlusAction {
        void LoadData(const quarn::CXmlNode& node);

        std::string emitter;
        std::string finish_emitter;
        std::string finish_sound;
        float emitter_time = 0.0f;
        int amount = 0;
    };

    CPlusBonus(const quarn::CXmlNode& node, ResourceType type);
    CPlusBonus(const CPlusBonus& prototype, IBonusDataSource* source);
    ~CPlusBonus() override;

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void InstantFinish() override;
    void Update(float dt) override;
    void Render() override;
    ResourceType GetPendingResource() const { return _pending; }

protected:
    bool DoCanActivate(std::uint32_t cell) const override { return cell != k_no_cell && IsRuleA(cell); }
    bool DoActivate(std::uint32_t cell) override;

private:
    const PlusAction& ActionFor(ResourceType resource) const;
    void Credit();
    void DoFinish();

    std::uint32_t _target = k_no_cell;
    std::string _explosion_alias;
    ResourceType _pending = RT_NONE;
    int _phase = 0; // 0 flying, 1 finishing
    PlusAction _resource_action;
    PlusAction _bonus_action;
    std::shared_ptr<quarn::AEmitter> _emitter;
};
