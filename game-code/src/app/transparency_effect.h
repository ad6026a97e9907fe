#pragma once

#include "quarn/objects/effect.h"

#include <memory>

// Moves a graphics object's transparency from one value to another over a
// duration, after an optional delay; it can start when attached and detach
// itself when done.
class CTransparencyEffect : public quarn::AEffect {
public:
    CTransparencyEffect(
        float delay, float duration, float from, float to, bool play_on_attach, bool detach_when_done);

    // The same settings with the delay as it now stands; detached and stopped.
    std::shared_ptr<quarn::AEffect> Clone() const override;

protected:
    void DoAttach() override;
    // The start or the end; a delay already spent stays spent.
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
