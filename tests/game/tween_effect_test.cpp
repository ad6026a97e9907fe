/*
 * Steps fade and scale effects through time without drawing, and checks after each update the
 * value written and whether the effect still plays. Each update writes into a fresh summator, from
 * which Written picks the channel under test.
 */
#include "quarn/objects/effect_target.h"
#include "quarn/objects/effect_target_summator.h"
#include "velmora/board/gamefield/scale_effect.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// Holds an effect without drawing anything.
class NullTarget : public IEffectTarget {
public:
    int AttachEffect(std::shared_ptr<AEffect> effect) override
    {
        // Only the effect learns of the attachment; the target keeps no reference, so the test
        // itself must update and detach it.
        effect->InnerAttach(this, 0);
        return 0;
    }
    void DetachEffect(std::shared_ptr<AEffect>) override { }
    void OnEffectUpdate(bool, bool, int) override { }
    void OnEffectEvent(int, const core::param&, const core::param&) override { }
};

// The value an effect writes in one update, and whether it still plays.
struct Step {
    float dt;
    float value; // -1: nothing written
    bool playing;
};

float Written(const std::shared_ptr<AEffect>& effect, float dt, bool scale)
{
    // A new summator for each update, so that a value left from an earlier step can't pass for a
    // new one.
    EffectTargetSummator sums;
    effect->Update(dt, 0, sums);
    // An empty mask means the effect wrote nothing, as during its delay; -1 lies outside the 0 to
    // 1 range of these tweens.
    if (sums.mask == 0)
        return -1.0f;
    return scale ? sums.base_scale_x : sums.base_transparency;
}

TEST(TweenEffects, WaitTheDelayThenMoveTheirChannelToTheEnd)
{
    struct TweenCase {
        const char* name;
        bool scale;
        float delay;
        float duration;
        std::vector<Step> steps;
    };
    // The frame that ends the delay counts in full. With delay 0.3 and duration 1, a first step of
    // 0.5 gives 0.5, not 0.2. Steps past the end stop at 1, as 1.0 + 1.5 over a duration of 2
    // does.
    const TweenCase cases[] = {
        { "a fade after a delay", false, 0.5f, 1.0f,
            { { 0.25f, -1.0f, true }, { 0.5f, 0.5f, true }, { 0.25f, 0.75f, true }, { 0.5f, 1.0f, false } } },
        { "a grow starting in the frame its delay ends", true, 0.3f, 1.0f,
            { { 0.5f, 0.5f, true }, { 0.5f, 1.0f, false } } },
        { "a shrink without delay", true, 0.0f, 2.0f, { { 1.0f, 0.5f, true }, { 1.5f, 1.0f, false } } },
        { "no length is at its end at once", false, 0.0f, 0.0f, { { 0.01f, 1.0f, false } } },
    };
    for (const TweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<AEffect> effect;
        if (c.scale)
            effect = std::make_shared<CScaleEffect>(c.delay, c.duration, 0.0f, 1.0f, false, false);
        else
            effect = std::make_shared<CTransparencyEffect>(c.delay, c.duration, 0.0f, 1.0f, false, false);
        NullTarget target;
        target.AttachEffect(effect);
        effect->Play();
        // The steps share one effect, so their times add up and their order matters.
        for (const Step& step : c.steps) {
            EXPECT_FLOAT_EQ(Written(effect, step.dt, c.scale), step.value);
            EXPECT_EQ(effect->IsPlaying(), step.playing);
        }
        // A copy keeps the settings, stopped.
        const std::shared_ptr<AEffect> copy = effect->Clone();
        EXPECT_FALSE(copy->IsPlaying());
        // The target is declared after the effect and so destroyed first; the effect is detached
        // while its target still exists.
        effect->InnerDetach();
    }
}

} // namespace
} // namespace quarn::test
