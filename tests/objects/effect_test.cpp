#include "quarn/objects/effect.h"
#include "quarn/objects/effect_target.h"
#include "test_objects.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using quarn::AEffect;
using quarn::test::ScriptedEffect;

// A target that records what its effect tells it and holds one effect in slot 0.
class RecordingTarget : public quarn::IEffectTarget {
public:
    struct Update {
        bool was_playing;
        bool playing;
        int mask;
        bool operator==(const Update& other) const
        {
            return was_playing == other.was_playing && playing == other.playing && mask == other.mask;
        }
    };

    void OnEffectEvent(int, const quarn::core::param&, const quarn::core::param&) override { }
    int AttachEffect(std::shared_ptr<AEffect> effect) override
    {
        held = effect;
        effect->InnerAttach(this, 0);
        return 0;
    }
    void DetachEffect(std::shared_ptr<AEffect> effect) override
    {
        ++detach_calls;
        if (effect == held) {
            effect->InnerDetach();
            held.reset();
        }
    }
    void OnEffectUpdate(bool was_playing, bool playing, int change_mask) override
    {
        updates.push_back({ was_playing, playing, change_mask });
    }

    std::shared_ptr<AEffect> held;
    std::vector<Update> updates;
    int detach_calls = 0;
};

class EffectTest : public testing::Test {
protected:
    RecordingTarget target;
    std::shared_ptr<ScriptedEffect> effect = std::make_shared<ScriptedEffect>();
};

TEST_F(EffectTest, WithoutTargetNothingPlays)
{
    effect->Play();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->rewinds_to_start, 0);
    EXPECT_EQ(effect->GetSlot(), AEffect::no_slot);
}

TEST_F(EffectTest, PlayBreakResetToendTellTheTarget)
{
    target.AttachEffect(effect);
    EXPECT_EQ(effect->GetTarget(), &target);
    EXPECT_EQ(effect->GetSlot(), 0u);

    effect->Reset(); // stopped: nothing
    effect->Toend();
    effect->Break();
    EXPECT_TRUE(target.updates.empty());

    effect->Play();
    effect->Play(); // restarts from the start
    effect->Reset();
    effect->Toend();
    effect->Break();
    const std::vector<RecordingTarget::Update> expected = { { false, true, 255 }, { true, true, 255 },
        { true, true, 255 }, { true, true, 255 }, { true, false, 255 } };
    EXPECT_EQ(target.updates, expected);
    EXPECT_EQ(effect->rewinds_to_start, 3);
    EXPECT_EQ(effect->rewinds_to_end, 1);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(EffectTest, UpdateRunsOnlyWhilePlayingAndPausedPassesZero)
{
    target.AttachEffect(effect);
    quarn::EffectTargetSummator sums;
    effect->Update(0.5f, 255, sums);
    EXPECT_EQ(effect->updates, 0);

    effect->Play();
    effect->Update(0.5f, 8, sums);
    EXPECT_EQ(effect->updates, 1);
    EXPECT_FLOAT_EQ(effect->last_dt, 0.5f);
    EXPECT_EQ(effect->last_mask, 8);

    effect->SetPaused(true);
    effect->Update(0.5f, 255, sums);
    EXPECT_EQ(effect->updates, 2);
    EXPECT_FLOAT_EQ(effect->last_dt, 0.0f);
}

TEST_F(EffectTest, AttachAndDetachRunTheHooksInOrder)
{
    effect->InnerAttach(nullptr, 1);
    EXPECT_EQ(effect->GetTarget(), nullptr);

    effect->InnerAttach(&target, 2);
    EXPECT_EQ(effect->GetSlot(), 2u);
    EXPECT_EQ(effect->target_resets, 1);
    EXPECT_EQ(effect->attaches, 1);

    RecordingTarget other;
    effect->InnerAttach(&other, 0); // already attached: ignored
    EXPECT_EQ(effect->GetTarget(), &target);
    EXPECT_EQ(effect->attaches, 1);

    effect->Play();
    target.updates.clear();
    effect->InnerDetach();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(target.updates, (std::vector<RecordingTarget::Update> { { true, false, 255 } }));
    EXPECT_EQ(effect->detaches, 1);
    EXPECT_EQ(effect->target_resets, 2);
    EXPECT_EQ(effect->GetTarget(), nullptr);
    EXPECT_EQ(effect->GetSlot(), AEffect::no_slot);

    effect->InnerDetach(); // not attached: nothing
    EXPECT_EQ(effect->detaches, 1);
}

TEST_F(EffectTest, DetachGoesThroughTheTarget)
{
    target.AttachEffect(effect);
    effect->Detach();
    EXPECT_EQ(target.detach_calls, 1);
    EXPECT_EQ(target.held, nullptr);
    EXPECT_EQ(effect->GetTarget(), nullptr);

    // An effect not held by a shared pointer cannot sit in a slot; it just forgets the target.
    ScriptedEffect loose;
    loose.InnerAttach(&target, 1);
    loose.Detach();
    EXPECT_EQ(loose.GetTarget(), nullptr);
    EXPECT_EQ(target.detach_calls, 1);
}

TEST_F(EffectTest, CloneKeepsSettingsButStartsDetachedAndStopped)
{
    effect->channels.push_back({ quarn::change_transparency, false, 0.25f });
    target.AttachEffect(effect);
    effect->Play();
    const std::shared_ptr<AEffect> copy = effect->Clone();
    auto* scripted = dynamic_cast<ScriptedEffect*>(copy.get());
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(scripted->channels.size(), 1u);
    EXPECT_EQ(scripted->GetTarget(), nullptr);
    EXPECT_EQ(scripted->GetSlot(), AEffect::no_slot);
    EXPECT_FALSE(scripted->IsPlaying());
    EXPECT_NE(copy->weak_from_this().lock(), effect);
}

} // namespace
