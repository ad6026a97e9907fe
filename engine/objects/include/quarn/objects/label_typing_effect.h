#pragma once

#include "quarn/objects/label_effect.h"

namespace quarn {

// Reveals a label's text letter by letter over a duration, as if it were being
// typed. It acts on the label directly and adds nothing to the target's sums; on
// a target that is no label it shows nothing and still ends after its duration.
class CLabelTypingEffect : public ALabelEffect {
public:
    // duration in seconds; smooth fades in the letter at the boundary;
    // auto_detach leaves the label when the whole text shows.
    CLabelTypingEffect(float duration, bool smooth, bool auto_detach);
    CLabelTypingEffect(const CLabelTypingEffect& other);

    std::shared_ptr<AEffect> Clone() const override;

    float GetDuration() const { return _duration; }
    float GetElapsed() const { return _elapsed; }

protected:
    void DoAttach() override { }
    void DoDetach() override { }
    void DoRewind(Where where) override;
    // A duration of 0 or less shows the whole text at the first update.
    void DoUpdate(float dt, int change_mask, EffectTargetSummator& sums) override;

private:
    float _duration;
    bool _smooth;
    bool _auto_detach;
    float _elapsed = 0.0f;
};

} // namespace quarn
