#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/channel.h"
#include "quarn/objects/effect.h"

#include <memory>

struct FireworkDesc;

// Flies a rocket from its launch point to its destination in the kind's flight
// time, with the flight sound, and plays the explosion sound on arrival.
class CFireworkEffect : public quarn::AEffect {
public:
    // The kind lives in its widget's list for as long as the rocket flies.
    CFireworkEffect(const FireworkDesc& desc, const quarn::core::point2<float>& start,
        const quarn::core::point2<float>& destination, bool detach_at_end);
    CFireworkEffect(const CFireworkEffect& other);
    ~CFireworkEffect() override;

    std::shared_ptr<quarn::AEffect> Clone() const override;

    float GetTime() const { return _time; }

protected:
    void DoAttach() override;
    void DoRewind(Where) override { }
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;

private:
    float _time = 0.0f;
    const FireworkDesc* _desc;
    bool _play_on_attach = true;
    bool _detach_at_end;
    quarn::core::point2<float> _start;
    quarn::core::vector2f _delta;
    quarn::channel_handle _flight_channel;
};
