#pragma once

#include "quarn/objects/effect.h"

#include <memory>

// Moves its target's transparency in a straight line from one value to another
// over a duration, after an optional delay; may detach itself at the end.
class CTransparencyEffect : public quarn::AEffect {
public:
    CTransparencyEffect(
        float delay, float duration, float from, float to, bool play_on_attach, bool detach_when_done);
    // The settings with the delay as far as it is spent, from the start.
    CTransparencyEffect(const CTransparencyEffect& other);
    ~CTransparencyEffect() override;

    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void DoAttach() override;
    // A spent delay stays spent.
    void DoRewind(Where where) override;
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;

private:
    float _delay;
    float _elapsed = 0.0f;
    float _duration;
    float _from;
    float _to;
    bool _play_on_attach;
    bool _detach_when_done;
};
