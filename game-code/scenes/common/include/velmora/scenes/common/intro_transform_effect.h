#pragma once

#include "quarn/systems/transform_effect.h"

#include <memory>

namespace quarn {
class CXmlNode;
}

// The transform effect of the intro's pictures, controls and default skip
// transition: the engine's own, cloned as its own kind.
class CIntroTransformEffect : public quarn::CTransformEffect {
public:
    CIntroTransformEffect() = default;
    explicit CIntroTransformEffect(const quarn::CXmlNode& node);
    CIntroTransformEffect(const CIntroTransformEffect& other) = default;

    std::shared_ptr<quarn::AEffect> Clone() const override;

    // The elapsed time of the current pass, in seconds.
    float GetElapsed() const { return GetTime(); }
    // Moves the effect on by dt and adds its values to the sums, as a target
    // would; the intro drives its transforms without one (0 only evaluates).
    void Advance(float dt, int change_mask, quarn::EffectTargetSummator& sums)
    {
        DoUpdate(dt, change_mask, sums);
    }

protected:
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;
};
