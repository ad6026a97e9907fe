/*
 * Drives the typing effect from the target's side: it is attached, started with Play, and then
 * moved on by Update calls on the target. Results are read from both ends, as the label's visible
 * rate and as the effect's playing state and target. The cases cover a normal run, a forced end,
 * targets and durations that leave nothing to reveal, and cloning halfway.
 */
#include "fake_caches.h"
#include "quarn/objects/label_typing_effect.h"
#include "quarn/registry/rm.h"
#include "scoped_slot.h"
#include "test_objects.h"

#include <gtest/gtest.h>
#include <memory>

// The typing effect reveals a label's letters over its duration.
namespace quarn::test {
namespace {

class LabelTyping : public ::testing::Test {
protected:
    // Member initializers run before this body, so the slot already points to the locale when the
    // label is built.
    LabelTyping()
    {
        locale.fonts.push_back(BoxFont(texture_handle(new FakeTexture(64, 32, "font"))));
        label = std::make_shared<CLabel>("", LabelStyle(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        label->SetFormat("abcd");
    }

    FakeLocaleCache locale;
    ScopedSlot<engine::rm::layer, ILocaleCache> slot { engine::rm::locale_cache, &locale };
    std::shared_ptr<CLabel> label;
};

TEST_F(LabelTyping, RevealsTheTextOverItsDurationThenStopsAndLeaves)
{
    auto effect = std::make_shared<CLabelTypingEffect>(2.0f, false, true);
    ASSERT_EQ(label->AttachEffect(effect), 0);
    effect->Play();
    // Rates are elapsed time over the 2 second duration: 0.5 gives 0.25, 1.5 gives 0.75, and 2.1
    // is held at 1.
    const struct {
        float dt;
        float rate;
        bool playing;
    } steps[] = { { 0.5f, 0.25f, true }, { 1.0f, 0.75f, true }, { 0.6f, 1.0f, false } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.rate);
        label->Update(s.dt);
        EXPECT_FLOAT_EQ(label->GetVisibleRate(), s.rate);
        EXPECT_EQ(effect->IsPlaying(), s.playing);
    }
    EXPECT_EQ(label->GetEffect(0), nullptr) << "auto detach left the slot free";
    EXPECT_EQ(effect->GetTarget(), nullptr);
}

TEST_F(LabelTyping, ToendShowsTheWholeTextAtTheNextUpdate)
{
    auto effect = std::make_shared<CLabelTypingEffect>(2.0f, true, false);
    label->AttachEffect(effect);
    effect->Play();
    label->Update(0.5f);
    effect->Toend();
    // Only 0.51 of 2 seconds have passed, so a full rate must come from Toend.
    label->Update(0.01f);
    EXPECT_FLOAT_EQ(label->GetVisibleRate(), 1.0f);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(label->GetEffect(0), effect) << "without auto detach it stays";
}

TEST_F(LabelTyping, EndsOnATargetThatIsNoLabelAndOnADurationOfNothing)
{
    const struct {
        const char* name;
        float duration;
        bool on_label;
    } cases[] = { { "no label", 1.0f, false }, { "zero duration", 0.0f, true }, { "negative", -3.0f, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingObject other;
        auto effect = std::make_shared<CLabelTypingEffect>(c.duration, false, false);
        AGfxObject& target = c.on_label ? static_cast<AGfxObject&>(*label) : other;
        target.AttachEffect(effect);
        effect->Play();
        // Two steps make 1.2 seconds, enough to pass the longest duration in the table.
        target.Update(0.6f);
        target.Update(0.6f);
        EXPECT_FALSE(effect->IsPlaying());
        if (c.on_label) {
            EXPECT_FLOAT_EQ(label->GetVisibleRate(), 1.0f);
        }
        // The label is shared by the rounds, so the effect must go before the next one is
        // attached.
        target.DetachEffects(true);
    }
}

TEST_F(LabelTyping, ACopyHasTheSettingsAndNoneOfTheProgress)
{
    auto effect = std::make_shared<CLabelTypingEffect>(2.0f, true, true);
    label->AttachEffect(effect);
    effect->Play();
    // A quarter of the way in, so progress carried over to the copy would show as 0.5 seconds
    // elapsed.
    label->Update(0.5f);
    const auto copy = std::dynamic_pointer_cast<CLabelTypingEffect>(effect->Clone());
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->GetDuration(), 2.0f);
    EXPECT_FLOAT_EQ(copy->GetElapsed(), 0.0f);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_EQ(copy->GetTarget(), nullptr);
}

} // namespace
} // namespace quarn::test
