#pragma once

#include "quarn/objects/effect.h"

// Moves one value of a graphics object from one number to another over a
// duration, after an optional delay; it can start when attached and detach
// itself when done. A subclass writes the value into its channel.
class ATweenEffect : public quarn::AEffect {
public:
    ATweenEffect(
        float delay, float duration, float from, float to, bool play_on_attach, bool detach_when_done);

protected:
    void DoAttach() override;
    // The start or the end; a delay already spent stays spent.
    void DoRewind(Where where) override;
    void DoUpdate(float dt, int change_mask, quarn::EffectTargetSummator& sums) override;
    // Called each update past the delay with the value as it now stands.
    virtual void Write(float value, quarn::EffectTargetSummator& sums) const = 0;

    float _delay;
    float _duration;
    float _from;
    float _to;
    bool _play_on_attach;
    bool _detach_when_done;

private:
    float _elapsed = 0.0f;
};
