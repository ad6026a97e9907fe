#pragma once

#include "quarn/core/geometry.h"
#include "quarn/objects/effect.h"

// Moves a value of a graphics object in a straight line at a constant speed,
// measured in whole pixels along the dominant axis. Speed 0, or a move of less
// than a pixel, ends on the first update.
class ALinearMoveEffect : public quarn::AEffect {
public:
    ALinearMoveEffect(float speed, const quarn::core::point2<float>& from,
        const quarn::core::point2<float>& to, bool detach_at_end, bool play_on_attach);

    float GetDuration() const { return _duration; }
    float GetElapsed() const { return _elapsed; }

protected:
    void DoAttach() override;
    void DoRewind(Where where) override;
    // Advances the time; true at the end.
    bool Advance(float dt);
    quarn::core::point2<float> Current() const;

    float _elapsed = 0.0f;
    quarn::core::vector2f _velocity;
    float _duration = 0.0f;
    quarn::core::point2<float> _start;
    quarn::core::point2<float> _target;
    bool _play_on_attach;
    bool _detach_at_end;
};
