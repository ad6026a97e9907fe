/*
 * Plays two straight-line effects on a fake sprite and checks where it stands after a given time.
 * Each test attaches an effect, moves time on through Update alone, then reads the position and
 * the count of attached effects. The offset effect stays attached past its end, while the move
 * effect, as built here, detaches and stops.
 */
#include "fake_particles.h"
#include "velmora/widgets/effects/move_effect.h"
#include "velmora/widgets/effects/offset_effect.h"

#include <gtest/gtest.h>
#include <memory>

namespace quarn::test {
namespace {

struct GlideCase {
    const char* name;
    float speed;
    core::point2<float> to;
    float duration;
    float after; // seconds played
    core::point2<float> offset; // where the object stands from its place
};

// The offset effect glides at its speed along the dominant axis in whole pixels and
// holds its end; one that cannot move ends at once.
TEST(LinearMoveEffects, TheOffsetEffectGlidesAtItsSpeedAndHoldsItsEnd)
{
    // Durations count whole pixels on the longer axis: 300 at speed 150 takes 2 seconds, and 100.9
    // at speed 100 counts as 100 and takes 1, though the end is still the full 100.9.
    const GlideCase cases[] = {
        { "halfway", 150.0f, { 300.0f, 40.0f }, 2.0f, 1.0f, { 150.0f, 20.0f } },
        { "past the end it holds the end", 150.0f, { 300.0f, 40.0f }, 2.0f, 3.0f, { 300.0f, 40.0f } },
        { "the speed counts whole pixels", 100.0f, { 100.9f, 10.0f }, 1.0f, 1.0f, { 100.9f, 10.0f } },
        { "speed 0 stays at the start", 0.0f, { 300.0f, 40.0f }, 0.0f, 1.0f, { 0.0f, 0.0f } },
        { "under a pixel ends at once", 50.0f, { 0.5f, 0.5f }, 0.0f, 0.1f, { 0.0f, 0.0f } },
    };
    for (const GlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = std::make_shared<COffsetEffect>(c.speed, core::point2<float> {}, c.to, false, true);
        EXPECT_FLOAT_EQ(effect->GetDuration(), c.duration);
        FakeEmitter sprite("glide", 10.0f, 20.0f, 10.0f);
        sprite.AttachEffect(effect);
        sprite.Update(c.after);
        EXPECT_NEAR(sprite.GetX(), 10.0f + c.offset.x, 1e-3f);
        EXPECT_NEAR(sprite.GetY(), 20.0f + c.offset.y, 1e-3f);
        EXPECT_EQ(sprite.GetAttachedEffects(), 1) << "stays attached";
    }
}

TEST(LinearMoveEffects, TheMoveEffectShowsItsEndStopsAndDetaches)
{
    auto effect = std::make_shared<CMoveEffect>(
        100.0f, core::point2<float> { 0.0f, 0.0f }, core::point2<float> { 200.0f, 0.0f }, false, true, true);
    FakeEmitter sprite("move", 0.0f, 0.0f, 10.0f);
    sprite.AttachEffect(effect);
    sprite.Update(1.0f);
    EXPECT_NEAR(sprite.GetX(), 100.0f, 1e-3f);
    // The move lasts 200 / 100 = 2 seconds and the two updates add up to 2.5, so the sprite must
    // stop at 200 and not run on to 250.
    sprite.Update(1.5f);
    EXPECT_NEAR(sprite.GetX(), 200.0f, 1e-3f);
    EXPECT_EQ(sprite.GetAttachedEffects(), 0);
    EXPECT_FALSE(effect->IsPlaying());
}

} // namespace
} // namespace quarn::test
