#pragma once

#include "velmora/widgets/effects/linear_move_effect.h"

#include <memory>

// Moves a graphics object's position (its offset when relative) from a point to
// another at a constant speed; at the end it stops and can be played again.
class CMoveEffect : public ALinearMoveEffect {
public:
    CMoveEffect(float speed, const quarn::core::point2<float>& from, const quarn::core::point2<float>& to,
        bool relative, bool detach_at_end, bool play_on_attach);

    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;

private:
    bool _relative;
};
