#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/objects/scale_value.h"
#include "test_objects.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using quarn::AEffect;
using quarn::AGfxObject;
using quarn::test::CountingObject;
using quarn::test::RecordingPostEffecter;
using quarn::test::ScriptedEffect;
using Channel = ScriptedEffect::Channel;

std::shared_ptr<ScriptedEffect> MakeEffect(std::vector<Channel> channels = {})
{
    return std::make_shared<ScriptedEffect>(std::move(channels));
}

TEST(ScaleValue, ConvertsBetweenValuesAndFactors)
{
    struct Case {
        float value;
        float factor;
    };
    const Case cases[] = { { 0.0f, 1.0f }, { 1.0f, 2.0f }, { -1.0f, 0.5f }, { -3.0f, 0.25f }, { 0.5f, 1.5f },
        { 3.0f, 4.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_FLOAT_EQ(quarn::ScaleFactor(c.value), c.factor);
        EXPECT_FLOAT_EQ(quarn::ScaleValue(c.factor), c.value);
    }
    EXPECT_TRUE(std::isinf(quarn::ScaleValue(0.0f)) && quarn::ScaleValue(0.0f) < 0.0f);
    EXPECT_TRUE(std::isinf(quarn::ScaleValue(-2.0f)) && quarn::ScaleValue(-2.0f) < 0.0f);
    EXPECT_FLOAT_EQ(quarn::ScaleFactor(quarn::ScaleValue(0.0f)), 0.0f);
}

TEST(GfxObject, SlotsFillInOrderAndAFourthEffectIsRefused)
{
    CountingObject object;
    EXPECT_EQ(object.AttachEffect(nullptr), -1);
    EXPECT_EQ(object.GetEffectSums(), nullptr);

    auto first = MakeEffect(), second = MakeEffect(), third = MakeEffect(), fourth = MakeEffect();
    EXPECT_EQ(object.AttachEffect(first), 0);
    EXPECT_EQ(object.AttachEffect(second), 1);
    EXPECT_EQ(object.AttachEffect(third), 2);
    EXPECT_EQ(object.AttachEffect(fourth), -1);
    EXPECT_EQ(fourth->GetTarget(), nullptr);
    EXPECT_EQ(object.GetAttachedEffects(), 3);
    EXPECT_EQ(second->GetSlot(), 1u);
    EXPECT_EQ(second->GetTarget(), &object);

    object.DetachEffect(1u);
    EXPECT_EQ(second->GetTarget(), nullptr);
    EXPECT_EQ(object.GetEffect(1), nullptr);
    EXPECT_EQ(object.AttachEffect(fourth), 1);
    EXPECT_EQ(object.GetEffect(1), fourth);
}

TEST(GfxObject, AttachingAnEffectOfAnotherObjectMovesIt)
{
    CountingObject first;
    CountingObject second;
    auto effect = MakeEffect();
    ASSERT_EQ(first.AttachEffect(effect), 0);
    effect->Play();
    EXPECT_EQ(first.GetPlayingEffects(), 1);

    EXPECT_EQ(second.AttachEffect(effect), 0);
    EXPECT_EQ(first.GetEffect(0), nullptr);
    EXPECT_EQ(first.GetAttachedEffects(), 0);
    EXPECT_EQ(first.GetPlayingEffects(), 0);
    EXPECT_EQ(effect->GetTarget(), &second);
    EXPECT_FALSE(effect->IsPlaying()); // leaving its target stopped it
}

TEST(GfxObject, EmptySlotsAndForeignEffectsAreIgnored)
{
    CountingObject object;
    object.DetachEffect(0u); // no record yet
    object.Execute(0, &AEffect::Play);
    object.Execute(AGfxObject::all_slots, &AEffect::Play);
    EXPECT_FALSE(object.IsEffectPlaying(0));

    auto effect = MakeEffect();
    object.AttachEffect(effect);
    object.DetachEffect(2u); // empty slot
    object.DetachEffect(7u); // no such slot
    object.Execute(2, &AEffect::Play);
    object.Execute(5, &AEffect::Play);
    EXPECT_FALSE(object.IsEffectPlaying(2));
    EXPECT_FALSE(effect->IsPlaying());

    CountingObject other;
    auto foreign = MakeEffect();
    other.AttachEffect(foreign);
    object.DetachEffect(foreign); // sits in slot 0 of another object
    EXPECT_EQ(foreign->GetTarget(), &other);
    EXPECT_EQ(object.GetEffect(0), effect);
    object.DetachEffect(std::shared_ptr<AEffect>());
    EXPECT_EQ(object.GetAttachedEffects(), 1);
}

TEST(GfxObject, ExecuteAndPlayingCounts)
{
    CountingObject object;
    auto first = MakeEffect();
    auto second = MakeEffect();
    object.AttachEffect(first);
    object.AttachEffect(second);
    EXPECT_FALSE(object.IsAnyPlaying());

    object.Execute(AGfxObject::all_slots, &AEffect::Play);
    EXPECT_EQ(object.GetPlayingEffects(), 2);
    EXPECT_TRUE(object.IsEffectPlaying(0));
    EXPECT_TRUE(object.IsAnyPlaying());

    second->SetPaused(true);
    EXPECT_FALSE(object.IsEffectPlaying(1));

    object.Execute(0, &AEffect::Break);
    EXPECT_EQ(object.GetPlayingEffects(), 1);
    object.Execute(0, &AEffect::Break); // already stopped: the count stays
    EXPECT_EQ(object.GetPlayingEffects(), 1);
    object.Execute(1, &AEffect::Break);
    EXPECT_FALSE(object.IsAnyPlaying());

    object.own_animation = true;
    EXPECT_TRUE(object.IsAnyPlaying());
}

struct Transform {
    float x, y, transparency, scale, angle;
};

// The object's base is (100, 100), transparency 0.5, scale 0, angle 10; the effects fill
// slots 0, 1, 2 in order and play.
struct SumCase {
    const char* name;
    std::vector<std::vector<Channel>> effects;
    Transform expected;
    int moves, offsets;
};

TEST(GfxObject, EffectContributionsAreSummedPerChannel)
{
    using namespace quarn;
    const SumCase cases[] = {
        { "relative moves add", { { { change_move, false, 10, 0 } }, { { change_move, false, 5, 2 } } },
            { 115, 102, 0.5f, 0, 10 }, 1, 0 },
        { "offsets call DoOffset", { { { change_offset, false, 10, 0 } } }, { 110, 100, 0.5f, 0, 10 }, 0, 1 },
        { "the highest absolute slot wins",
            { { { change_move, true, 10, 20 } }, { { change_move, true, 30, 40 } } }, { 30, 40, 0.5f, 0, 10 },
            1, 0 },
        { "relative on top of absolute",
            { { { change_move, true, 10, 20 } }, { { change_move, false, 5, 5 } } }, { 15, 25, 0.5f, 0, 10 },
            1, 0 },
        { "transparency",
            { { { change_transparency, false, 0.25f } }, { { change_transparency, false, 0.125f } } },
            { 100, 100, 0.875f, 0, 10 }, 0, 0 },
        { "scale values add",
            { { { change_scale, false, 1, 1 } }, { { change_scale, false, -0.5f, -0.5f } } },
            { 100, 100, 0.5f, 0.5f, 10 }, 0, 0 },
        { "rotation", { { { change_rotation, false, 30 } }, { { change_rotation, true, 90 } } },
            { 100, 100, 0.5f, 0, 120 }, 0, 0 },
        { "untouched channels keep their values", { {} }, { 100, 100, 0.5f, 0, 10 }, 0, 0 },
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountingObject object;
        object.MoveTo(100, 100);
        object.TransparentTo(0.5f);
        object.Rotate(10);
        std::vector<std::shared_ptr<ScriptedEffect>> effects;
        for (const auto& channels : c.effects) {
            effects.push_back(MakeEffect(channels));
            object.AttachEffect(effects.back());
        }
        object.Execute(AGfxObject::all_slots, &AEffect::Play);
        object.counts = {};
        object.Update(0.1f);

        EXPECT_FLOAT_EQ(object.GetX(), c.expected.x);
        EXPECT_FLOAT_EQ(object.GetY(), c.expected.y);
        EXPECT_FLOAT_EQ(object.GetTransparency(), c.expected.transparency);
        EXPECT_FLOAT_EQ(object.GetScaleX(), c.expected.scale);
        EXPECT_FLOAT_EQ(object.GetScaleY(), c.expected.scale);
        EXPECT_FLOAT_EQ(object.GetAngle(), c.expected.angle);
        EXPECT_EQ(object.counts.move, c.moves);
        EXPECT_EQ(object.counts.offset, c.offsets);
        for (const auto& effect : effects)
            EXPECT_FLOAT_EQ(effect->last_dt, 0.1f);
    }
}

TEST(GfxObject, ChangeMaskLimitsTheChannelsRecalculated)
{
    using namespace quarn;
    CountingObject object(10, 10);
    RecordingPostEffecter post;
    object.SetPostEffect(&post);
    auto effect = MakeEffect({ { change_move, false, 5, 5 }, { change_transparency, false, 0.5f } });
    object.AttachEffect(effect);
    effect->Play();
    ASSERT_FLOAT_EQ(object.GetX(), 15);
    ASSERT_FLOAT_EQ(object.GetTransparency(), 0.5f);

    effect->channels = { { change_move, false, 1, 1 }, { change_transparency, false, 0.25f } };
    post.calls.clear();
    object.counts = {};
    object.RecalcEffects(0.0f, change_move);
    EXPECT_EQ(effect->last_mask, change_move);
    EXPECT_FLOAT_EQ(object.GetX(), 11);
    EXPECT_FLOAT_EQ(object.GetTransparency(), 0.5f); // not recalculated
    EXPECT_EQ(object.counts.transparent, 0);
    ASSERT_EQ(post.calls.size(), 1u);
    EXPECT_EQ(post.calls[0].mask, change_move);
    EXPECT_EQ(post.calls[0].object, &object);
    EXPECT_FLOAT_EQ(post.calls[0].sums.add_x, 1);
}

TEST(GfxObject, RelativeContributionsVanishWhenTheEffectStopsAbsoluteOnesStay)
{
    using namespace quarn;
    CountingObject object(100, 50);
    auto relative = MakeEffect({ { change_move, false, 50, 0 }, { change_scale, false, 1, 1 } });
    auto absolute = MakeEffect({ { change_transparency, true, 0.3f }, { change_rotation, true, 45 } });
    object.AttachEffect(relative);
    object.AttachEffect(absolute);
    object.Execute(AGfxObject::all_slots, &AEffect::Play);
    object.Update(0.1f);
    EXPECT_FLOAT_EQ(object.GetX(), 150);
    EXPECT_FLOAT_EQ(object.GetScaleX(), 1);

    object.Execute(AGfxObject::all_slots, &AEffect::Break);
    object.Update(0.1f);
    EXPECT_FLOAT_EQ(object.GetX(), 100);
    EXPECT_FLOAT_EQ(object.GetY(), 50);
    EXPECT_FLOAT_EQ(object.GetScaleX(), 0);
    EXPECT_FLOAT_EQ(object.GetTransparency(), 0.3f);
    EXPECT_FLOAT_EQ(object.GetAngle(), 45);
}

TEST(GfxObject, AnEffectStoppingItselfStillShowsItsLastValuesThatFrame)
{
    // Like an effect at the end of its pass: it saves the sums, stops (which recalculates
    // without it) and restores them, so the frame shows its final contribution.
    using namespace quarn;
    CountingObject object(0, 0);
    auto effect = MakeEffect({ { change_move, false, 20, 0 } });
    effect->on_update = [](ScriptedEffect& self, EffectTargetSummator& sums) {
        if (self.last_dt <= 0.0f)
            return; // the recalculation that Play triggers
        const EffectTargetSummator saved = sums;
        self.Break();
        sums = saved;
    };
    object.AttachEffect(effect);
    effect->Play();
    object.Update(0.1f);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FLOAT_EQ(object.GetX(), 20);
    object.Update(0.1f);
    EXPECT_FLOAT_EQ(object.GetX(), 0);
}

TEST(GfxObject, EffectsThatLeaveDuringTheirUpdateAreSafe)
{
    using namespace quarn;
    CountingObject object(0, 0);
    {
        auto leaving = MakeEffect({ { change_move, false, 20, 0 } });
        leaving->on_update = [](ScriptedEffect& self, EffectTargetSummator&) {
            if (self.last_dt > 0.0f)
                self.Detach();
        };
        object.AttachEffect(leaving);
        leaving->Play();
    } // the slot holds the only reference when the effect detaches itself
    EXPECT_EQ(object.GetAttachedEffects(), 1);
    object.Update(0.1f);
    EXPECT_EQ(object.GetAttachedEffects(), 0);
    EXPECT_EQ(object.GetPlayingEffects(), 0);

    auto dropping = MakeEffect({ { change_move, false, 20, 0 } });
    dropping->on_update = [&object](ScriptedEffect& self, EffectTargetSummator&) {
        if (self.last_dt > 0.0f)
            object.DetachEffects(true);
    };
    object.AttachEffect(dropping);
    dropping->Play();
    ASSERT_NE(object.GetEffectSums(), nullptr);
    object.Update(0.1f);
    EXPECT_EQ(object.GetEffectSums(), nullptr);
    EXPECT_EQ(dropping->GetTarget(), nullptr);
}

TEST(GfxObject, NegativeEffectScaleKeepsTheBaseScaledSize)
{
    using namespace quarn;
    CountingObject object;
    object.SetBaseSize(100, 50, true);
    object.Scale(1, 1); // factor 2
    ASSERT_FLOAT_EQ(object.GetWidth(), 200);

    auto shrink = MakeEffect({ { change_scale, false, -0.5f, -0.5f } });
    object.AttachEffect(shrink);
    shrink->Play();
    EXPECT_FLOAT_EQ(object.GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(object.GetWidth(), 200);
    EXPECT_FLOAT_EQ(object.GetHeight(), 100);

    shrink->channels = { { change_scale, false, 1, 1 } };
    object.Update(0.1f);
    EXPECT_FLOAT_EQ(object.GetScaleX(), 2);
    EXPECT_FLOAT_EQ(object.GetWidth(), 300);
    EXPECT_FLOAT_EQ(object.GetHeight(), 150);
}

TEST(GfxObject, SizeFollowsScaleAndResize)
{
    CountingObject object;
    object.Resize(10, 10); // no base size: nothing, no hook
    EXPECT_EQ(object.counts.scale, 0);
    EXPECT_FLOAT_EQ(object.GetWidth(), 0);

    object.SetBaseSize(100, 50, true);
    EXPECT_FLOAT_EQ(object.GetWidth(), 100);
    object.Resize(50, 25);
    EXPECT_FLOAT_EQ(object.GetScaleX(), -1);
    EXPECT_FLOAT_EQ(object.GetScaleY(), -1);
    EXPECT_FLOAT_EQ(object.GetWidth(), 50);
    EXPECT_EQ(object.counts.scale, 1);
    object.Resize(50, 25, true);
    EXPECT_FLOAT_EQ(object.GetScaleX(), 0);
    EXPECT_FLOAT_EQ(object.GetHeight(), 50);

    object.Scale(1, -1);
    EXPECT_FLOAT_EQ(object.GetWidth(), 200);
    EXPECT_FLOAT_EQ(object.GetHeight(), 25);
    object.SetBaseSize(10, 10, false);
    EXPECT_FLOAT_EQ(object.GetWidth(), 20);
    EXPECT_FLOAT_EQ(object.GetHeight(), 5);
    EXPECT_FLOAT_EQ(object.GetScaleX(), 1);
}

TEST(GfxObject, SizeChangesWithEffectsGoThroughTheSums)
{
    using namespace quarn;
    CountingObject object;
    object.SetBaseSize(100, 50, true);
    RecordingPostEffecter post;
    object.SetPostEffect(&post);

    object.Resize(50, 100);
    const EffectTargetSummator* sums = object.GetEffectSums();
    ASSERT_NE(sums, nullptr);
    EXPECT_FLOAT_EQ(sums->base_width, 50);
    EXPECT_FLOAT_EQ(sums->base_scale_x, -1);
    EXPECT_FLOAT_EQ(sums->base_scale_y, 1);
    EXPECT_FLOAT_EQ(object.GetWidth(), 50);
    EXPECT_FLOAT_EQ(object.GetHeight(), 100);
    ASSERT_FALSE(post.calls.empty());
    EXPECT_EQ(post.calls.back().mask, change_size);

    object.SetBaseSize(10, 10, true);
    EXPECT_EQ(post.calls.back().mask, change_scale | change_size);
    EXPECT_FLOAT_EQ(object.GetScaleX(), 0);
    EXPECT_FLOAT_EQ(object.GetWidth(), 10);

    // An effect that sets the size: the base scale follows it.
    auto sizing = MakeEffect({ { change_size, true, 40, 5 } });
    object.AttachEffect(sizing);
    sizing->Play();
    EXPECT_FLOAT_EQ(object.GetScaleX(), 3);
    EXPECT_FLOAT_EQ(object.GetScaleY(), -1);
    EXPECT_FLOAT_EQ(object.GetWidth(), 40);
    EXPECT_FLOAT_EQ(object.GetHeight(), 5);
}

TEST(GfxObject, SettersWriteTheBaseWhileEffectsAreAttached)
{
    using namespace quarn;
    CountingObject object(10, 20);
    auto effect = MakeEffect({ { change_move, false, 5, 5 }, { change_transparency, false, 0.25f } });
    object.AttachEffect(effect);
    effect->Play();

    object.Move(1, 2, true);
    EXPECT_FLOAT_EQ(object.GetEffectSums()->base_x, 11);
    EXPECT_FLOAT_EQ(object.GetX(), 16);
    object.MoveTo(0, 0);
    EXPECT_FLOAT_EQ(object.GetX(), 5);
    object.Transparent(0.5f, false);
    EXPECT_FLOAT_EQ(object.GetTransparency(), 0.75f);
    object.Transparent(0.125f, true);
    EXPECT_FLOAT_EQ(object.GetTransparency(), 0.875f);
    object.Rotate(30);
    object.Rotate(15, true);
    EXPECT_FLOAT_EQ(object.GetAngle(), 45);
}

TEST(GfxObject, VisibilityAndTransparency)
{
    CountingObject object;
    EXPECT_TRUE(object.IsVisible());
    object.SetVisible(true);
    EXPECT_EQ(object.counts.visible, 0);
    object.Render();
    EXPECT_EQ(object.counts.render, 1);

    object.SetVisible(false);
    EXPECT_EQ(object.counts.visible, 1);
    object.Render();
    EXPECT_EQ(object.counts.render, 1);
    object.SetVisible(true);
    object.Render();
    EXPECT_EQ(object.counts.render, 2);

    object.TransparentTo(0.5f);
    object.Transparent(0.25f, true);
    EXPECT_FLOAT_EQ(object.GetTransparency(), 0.75f);
    EXPECT_EQ(object.counts.transparent, 2);
}

TEST(GfxObject, UpdateRecalculatesOnlyWithEffectsOrAPostEffecter)
{
    CountingObject object;
    object.Update(0.1f);
    EXPECT_EQ(object.counts.update, 1);
    EXPECT_EQ(object.counts.update_after, 1);

    RecordingPostEffecter post;
    object.SetPostEffect(&post);
    object.Update(0.1f);
    object.Update(0.1f);
    ASSERT_EQ(post.calls.size(), 2u);
    EXPECT_EQ(post.calls[0].mask, 0);

    object.UpdatePostEffect();
    EXPECT_EQ(post.calls.size(), 3u);
    object.SetPostEffect(nullptr);
    EXPECT_EQ(object.GetEffectSums(), nullptr);
    object.Update(0.1f);
    object.UpdatePostEffect();
    EXPECT_EQ(post.calls.size(), 3u);
}

TEST(GfxObject, PostEffectOperationsAddToTheObjectsOwnTransform)
{
    CountingObject object(10, 20);
    object.SetBaseSize(100, 100, true);
    object.MovePostEffect(5, 5); // no record: nothing
    EXPECT_FLOAT_EQ(object.GetX(), 10);

    RecordingPostEffecter post;
    object.SetPostEffect(&post);
    object.MovePostEffect(100, 200);
    EXPECT_FLOAT_EQ(object.GetX(), 110);
    EXPECT_FLOAT_EQ(object.GetY(), 220);
    object.ScalePostEffect(1, -1);
    EXPECT_FLOAT_EQ(object.GetWidth(), 200);
    EXPECT_FLOAT_EQ(object.GetHeight(), 50);
    EXPECT_TRUE(post.calls.empty());
}

TEST(GfxObject, DetachEffectsFreesTheRecordUnlessAPostEffecterIsSet)
{
    using namespace quarn;
    CountingObject object;
    auto effect = MakeEffect({ { change_move, true, 7, 8 } });
    object.AttachEffect(effect);
    effect->Play();
    object.DetachEffects(true);
    EXPECT_EQ(object.GetEffectSums(), nullptr);
    EXPECT_FLOAT_EQ(object.GetX(), 7); // the absolute write stays
    EXPECT_EQ(effect->GetTarget(), nullptr);
    EXPECT_FALSE(effect->IsPlaying());

    RecordingPostEffecter post;
    object.SetPostEffect(&post);
    object.AttachEffect(effect);
    object.DetachEffects(true);
    EXPECT_NE(object.GetEffectSums(), nullptr);
    EXPECT_EQ(object.GetAttachedEffects(), 0);
}

TEST(GfxObject, CopiesCloneEffectsIntoTheFirstSlots)
{
    CountingObject object(3, 4);
    object.SetBaseSize(10, 20, true);
    RecordingPostEffecter post;
    object.SetPostEffect(&post);
    auto first = MakeEffect();
    auto second = MakeEffect();
    object.AttachEffect(first);
    object.AttachEffect(MakeEffect());
    object.AttachEffect(second);
    object.DetachEffect(1u);
    first->Play();

    const std::shared_ptr<AGfxObject> copy = object.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetX(), 3);
    EXPECT_FLOAT_EQ(copy->GetHeight(), 20);
    EXPECT_EQ(copy->GetAttachedEffects(), 2);
    EXPECT_EQ(copy->GetPlayingEffects(), 0);
    ASSERT_NE(copy->GetEffect(0), nullptr);
    ASSERT_NE(copy->GetEffect(1), nullptr);
    EXPECT_NE(copy->GetEffect(0), first);
    EXPECT_EQ(copy->GetEffect(0)->GetTarget(), copy.get());
    EXPECT_FALSE(copy->GetEffect(0)->IsPlaying());

    post.calls.clear();
    copy->MoveTo(1, 1);
    ASSERT_EQ(post.calls.size(), 1u);
    EXPECT_EQ(post.calls[0].object, copy.get());
}

TEST(GfxObject, DestructionStopsAndReleasesEffectsWithoutTellingThePostEffecter)
{
    auto effect = MakeEffect({ { quarn::change_move, false, 1, 1 } });
    RecordingPostEffecter post;
    {
        CountingObject object;
        object.SetPostEffect(&post);
        object.AttachEffect(effect);
        effect->Play();
        post.calls.clear();
    }
    EXPECT_TRUE(post.calls.empty());
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->GetTarget(), nullptr);
    EXPECT_EQ(effect->detaches, 1);
}

TEST(GfxObject, ResetAllResetsEffectsThenTheObject)
{
    CountingObject object;
    auto effect = MakeEffect();
    object.AttachEffect(effect);
    effect->Play();
    object.ResetAll();
    EXPECT_EQ(effect->rewinds_to_start, 2);
    EXPECT_EQ(object.counts.reset_all, 1);
}

class RecordingObserver : public quarn::IEffectObserver {
public:
    void OnEffectEvent(int event, const quarn::core::param& param, const quarn::core::param&) override
    {
        events.push_back(event);
        last_text = param.as_string();
    }
    std::vector<int> events;
    std::string last_text;
};

TEST(GfxObject, EffectEventsGoToTheObserver)
{
    CountingObject object;
    object.OnEffectEvent(1, "ignored", 0); // no observer yet
    RecordingObserver observer;
    object.SetEffectObserver(&observer);
    object.OnEffectEvent(7, "sparkle", 0);
    EXPECT_EQ(observer.events, std::vector<int> { 7 });
    EXPECT_EQ(observer.last_text, "sparkle");
}

} // namespace
