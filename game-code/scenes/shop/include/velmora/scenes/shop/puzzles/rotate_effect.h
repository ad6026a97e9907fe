#pragma once

#include "velmora/widgets/effects/tween_effect.h"

#include <memory>

// Turns a graphics object from one absolute angle to another over a duration;
// the end angle is kept as written (360 stays 360), so the object rests there
// once the effect is gone.
class CRotateEffect : public ATweenEffect {
public:
    CRotateEffect(float duration, float from_angle, float to_angle, bool play_on_attach, bool detach_at_end)
        : ATweenEffect(0.0f, duration, from_angle, to_angle, play_on_attach, detach_at_end)
    {
    }

    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void Write(float value, quarn::EffectTargetSummator& sums) const override;
};
