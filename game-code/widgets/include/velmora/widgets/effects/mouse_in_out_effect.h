#pragma once

#include "quarn/objects/effect.h"

#include <memory>

// The mouse-over highlight: runs the transparency from 1 down to 0 when the
// mouse entered (falling) or from 0 up to 1 when it left, picking up where an
// interrupted run stood (start), and detaches itself at the end.
class CMouseInOutEffect : public quarn::AEffect {
public:
    CMouseInOutEffect(float start, bool falling, float duration);
    CMouseInOutEffect(const CMouseInOutEffect& other);
    ~CMouseInOutEffect() override;

    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void DoAttach() override;
    void DoRewind(Where where) override;
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;

private:
    float _elapsed = 0.0f;
    float _start;
    bool _falling;
    float _duration;
};
