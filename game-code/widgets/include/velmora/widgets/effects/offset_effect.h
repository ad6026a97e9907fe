#pragma once

#include "velmora/widgets/effects/linear_move_effect.h"

#include <memory>

// Moves a graphics object's offset from a point to another at a constant speed and
// holds the end while it stays attached.
class COffsetEffect : public ALinearMoveEffect {
public:
    using ALinearMoveEffect::ALinearMoveEffect;

    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;
};
