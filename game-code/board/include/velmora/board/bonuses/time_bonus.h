#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "velmora/board/bonuses/abonus.h"

namespace quarn {
class CTransformEffect;
}

// Adds its seconds to the level clock exactly once: a picture flies to the time
// indicator and pours time into it (or, under the "vlm1" rules, an emitter plays).
class CTimeBonus : public ABonus {
public:
    enum Stage { flight, waiting_to_pour, pouring, time_added };

    CTimeBonus(const quarn::CXmlNode& node, ResourceType type);
    CTimeBonus(const CTimeBonus& prototype, IBonusDataSource* source);
    ~CTimeBonus() override;

    std::shared_ptr<ABonus> New(IBonusDataSource* source) const override;
    void InstantFinish() override;
    // Ends the bonus at once, its time credited.
    void Pause() override { InstantFinish(); }
    void Update(float dt) override;
    void Render() override;
    Stage GetStage() const { return _stage; }

protected:
    bool DoCanActivate(std::uint32_t) const override { return true; }
    bool DoActivate(std::uint32_t cell) override;

private:
    void DoFinish();
    void UpdateOtherRules();
    void UpdateDefaultRules();

    float _bonus_time = 0.0f;
    quarn::core::vector2f _start_offset;
    quarn::core::vector2f _end_offset;
    std::string _sprite_alias;
    std::string _emitter_name;
    quarn::core::vector2f _emitter_offset;
    std::shared_ptr<quarn::CTransformEffect> _flight_effect;
    std::uint32_t _pour_delay = 0; // milliseconds
    std::string _pour_sound;
    std::uint32_t _add_time_delay = 0; // milliseconds
    Stage _stage = flight;
    std::shared_ptr<quarn::CSprite> _sprite;
    std::shared_ptr<quarn::AEmitter> _emitter;
    quarn::core::elapse_timer<quarn::app_time> _first_timer;
    std::uint32_t _first_delay = 0;
    quarn::core::elapse_timer<quarn::app_time> _second_timer;
    std::uint32_t _second_delay = 0;
};
