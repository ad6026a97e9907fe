#pragma once

#include "quarn/objects/effect.h"

#include <memory>

// Makes its target blink: invisible at the start of each period, opaque at its
// middle. A period of 0 keeps the target visible.
class CBlinkEffect : public quarn::AEffect {
public:
    explicit CBlinkEffect(float period);

    // Not cloned: an empty pointer.
    std::shared_ptr<quarn::AEffect> Clone() const override { return nullptr; }

    float GetTime() const { return _time; }

protected:
    void DoAttach() override { _time = 0.0f; }
    void DoRewind(Where) override { _time = 0.0f; }
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;

private:
    float _time = 0.0f;
    float _period;
    float _half_period;
};
