#pragma once

#include "velmora/widgets/effects/tween_effect.h"

#include <memory>

// Changes a graphics object's scale value from start to end over a duration,
// after an optional delay; it can start when attached and detach itself when done.
class CScaleEffect : public ATweenEffect {
public:
    using ATweenEffect::ATweenEffect;

    // The same settings with the delay as it now stands; detached and stopped.
    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void Write(float value, quarn::EffectTargetSummator& sums) const override;
};
