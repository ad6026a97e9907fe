#pragma once

#include "quarn/objects/effect.h"

#include <memory>

// Changes a graphics object's scale value from start to end over a duration,
// after an optional delay; it can start when attached and detach itself when done.
class CScaleEffect : public quarn::AEffect {
public:
    CScaleEffect(float delay, float duration, float start_scale, float end_scale, bool play_on_attach,
        bool detach_when_done);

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
    float _start_scale;
    float _end_scale;
    bool _play_on_attach;
    bool _detach_when_done;
};
