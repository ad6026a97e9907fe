/*
 * Plays sprite frame animations with a clock step as long as a frame and compares the frames shown
 * with written-out sequences. Kind builds a description whose frames sit 10 units apart in the
 * texture, Shown turns the sprite's texture rectangle back into a frame number, and Play collects
 * those numbers over several updates. The checks thus see what would be drawn as well as the
 * animation's own state. Further cases cover long and degenerate steps, wake-up requests, mode
 * changes, wrapping, ownership and stopping.
 */
#include "expect_due.h"
#include "quarn/core/frame_due.h"
#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/resources/sprite_desc.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using quarn::CSprite;
using quarn::CSpriteFrameAnimation;
using quarn::SpriteDesc;

// Bit flags: the tests join them with | into one mode.
constexpr int BACKWARD = quarn::ani_backward;
constexpr int PINGPONG = quarn::ani_pingpong;
constexpr int FINITELOOP = quarn::ani_finite_loop;
constexpr int LOOP = quarn::ani_loop;
constexpr int FIXEDSTART = quarn::ani_fixed_start;
constexpr int RANDOMSTART = quarn::ani_random_start;
constexpr int AUTOSTART = quarn::ani_autostart;

// A frame lasts a quarter second, a step of the clock too (both exact in binary).
constexpr float k_frame = 0.25f;

// count frames, frame i at texture x = 10 i, each lasting duration.
SpriteDesc Kind(int count, int mode, std::uint32_t loops, std::uint32_t start = 0, float duration = k_frame)
{
    SpriteDesc kind;
    kind.rect = { 0, 0, 10, 10 };
    for (int i = 0; i < count; ++i) {
        // Ten units per frame is what Shown relies on: frame 3 starts at x = 30, and 30 / 10 gives
        // 3 again.
        const auto x = static_cast<float>(10 * i);
        kind.frames.push_back({ x, 0, x + 10, 10, 0, 0, duration });
    }
    kind.ani_mode = mode;
    kind.loops = loops;
    kind.start_frame = start;
    return kind;
}

// The frame the sprite shows, read from its texture rectangle.
int Shown(const CSprite& sprite)
{
    return static_cast<int>(sprite.GetTexRect().left / 10.0f);
}

// The frames shown at the start and after each of steps clock steps.
std::vector<int> Play(CSprite& sprite, int steps, float dt = k_frame)
{
    // The list starts with the frame before any update, so it has steps + 1 entries.
    std::vector<int> shown { Shown(sprite) };
    for (int i = 0; i < steps; ++i) {
        sprite.Update(dt);
        shown.push_back(Shown(sprite));
    }
    return shown;
}

TEST(SpriteFrameAnimation, FrameSequencesPerMode)
{
    struct Case {
        const char* name;
        int frames;
        int mode;
        std::uint32_t loops;
        std::uint32_t start;
        std::vector<int> shown; // at the start, then after each step
        bool playing_after;
    };
    // Without a fixed start, a forward run begins at frame 0 and a backward one at the last. A
    // ping-pong turn does not repeat the end frame, so four frames make a round of six steps. A
    // finite run rests on the last frame it played: started at 1 of 3 it shows 1, 2, 0 and stays
    // on 0. A start beyond the end wraps, 7 of 4 becoming 3. With no loop flag the loop count
    // still decides: one loop plays once, none does not play.
    const Case cases[] = {
        { "finite loop twice", 4, FINITELOOP | AUTOSTART, 2, 0, { 0, 1, 2, 3, 0, 1, 2, 3, 3, 3 }, false },
        { "ping-pong loop", 4, PINGPONG | LOOP | AUTOSTART, 1, 0, { 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2 }, true },
        { "backward loop", 4, BACKWARD | LOOP | AUTOSTART, 1, 0, { 3, 2, 1, 0, 3, 2, 1 }, true },
        { "backward ping-pong loop", 4, BACKWARD | PINGPONG | LOOP | AUTOSTART, 1, 0,
            { 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1 }, true },
        { "backward finite loop once", 4, BACKWARD | FINITELOOP | AUTOSTART, 1, 0, { 3, 2, 1, 0, 0 }, false },
        { "ping-pong finite loop once", 4, PINGPONG | FINITELOOP | AUTOSTART, 1, 0,
            { 0, 1, 2, 3, 2, 1, 0, 0 }, false },
        { "fixed start 0, one loop", 3, FIXEDSTART | FINITELOOP | AUTOSTART, 1, 0, { 0, 1, 2, 2 }, false },
        { "fixed start 1, one loop", 3, FIXEDSTART | FINITELOOP | AUTOSTART, 1, 1, { 1, 2, 0, 0 }, false },
        { "fixed start 7 of 4", 4, FIXEDSTART | LOOP | AUTOSTART, 1, 7, { 3, 0, 1, 2, 3, 0 }, true },
        { "fixed start 2, backward loop", 4, FIXEDSTART | BACKWARD | LOOP | AUTOSTART, 1, 2,
            { 2, 1, 0, 3, 2, 1, 0 }, true },
        { "fixed start 1, ping-pong loop", 4, FIXEDSTART | PINGPONG | LOOP | AUTOSTART, 1, 1,
            { 1, 2, 3, 2, 1, 0, 1, 2 }, true },
        { "no loop flag, one loop", 4, AUTOSTART, 1, 0, { 0, 1, 2, 3, 3 }, false },
        { "no loop flag, no loops: not playable", 4, AUTOSTART, 0, 0, { 0, 0, 0 }, false },
        { "no autostart: shows the start frame", 4, LOOP, 1, 0, { 0, 0, 0 }, false },
        { "no autostart, backward", 4, BACKWARD | LOOP, 1, 0, { 3, 3 }, false },
        { "one frame ping-pong", 1, PINGPONG | LOOP | AUTOSTART, 1, 0, { 0, 0, 0, 0 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(Kind(c.frames, c.mode, c.loops, c.start), 0, 0);
        // The first entry is taken without an update, so the number of steps is one less than the
        // list's length.
        EXPECT_EQ(Play(sprite, static_cast<int>(c.shown.size()) - 1), c.shown);
        // Stops the test before the pointer is used below.
        ASSERT_NE(sprite.GetFrameAnimation(), nullptr);
        EXPECT_EQ(sprite.GetFrameAnimation()->IsPlaying(), c.playing_after);
        EXPECT_EQ(sprite.IsAnyPlaying(), c.playing_after);
        EXPECT_EQ(static_cast<int>(sprite.GetFrameAnimation()->GetFrame()), c.shown.back());
    }
}

TEST(SpriteFrameAnimation, RandomStartDrawsFromTheEngineGenerator)
{
    for (int seed : { 1, 7, 12345, 99999 }) {
        SCOPED_TRACE(seed);
        quarn::core::random_seed(seed);
        const int expected = quarn::core::random_int(0, 4);
        // Seeding again rewinds the generator, so the sprite's own draw repeats the one above.
        // This works as long as building the sprite draws nothing else before its start frame.
        quarn::core::random_seed(seed);
        CSprite sprite(Kind(5, RANDOMSTART | LOOP | AUTOSTART, 1), 0, 0);
        EXPECT_EQ(Play(sprite, 5),
            (std::vector<int> { expected, (expected + 1) % 5, (expected + 2) % 5, (expected + 3) % 5,
                (expected + 4) % 5, expected }));
        // The drawn number is kept as the start frame, which the run comes back to after five
        // steps.
        EXPECT_EQ(sprite.GetFrameAnimation()->GetStartFrame(), static_cast<std::uint32_t>(expected));
    }
}

TEST(SpriteFrameAnimation, ALongStepSkipsFramesAndCountsLoops)
{
    CSprite sprite(Kind(4, FINITELOOP | AUTOSTART, 3), 0, 0);
    CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    // Nine frames from frame 0 are two full rounds of four and one more, so frame 1 with two loops
    // done.
    sprite.Update(9 * k_frame);
    EXPECT_EQ(animation->GetFrame(), 1u);
    EXPECT_EQ(animation->GetLoopsDone(), 2u);
    EXPECT_TRUE(animation->IsPlaying());
    // Far more time than the third loop has left: the surplus is dropped and the last frame stays.
    sprite.Update(100 * k_frame);
    EXPECT_EQ(animation->GetFrame(), 3u);
    EXPECT_FALSE(animation->IsPlaying());

    // Half a frame at a time, at double speed: one frame per step.
    CSprite fast(Kind(4, LOOP | AUTOSTART, 1), 0, 0);
    fast.GetAnimation()->SetSpeedFactor(2.0f);
    EXPECT_EQ(Play(fast, 4, k_frame / 2), (std::vector<int> { 0, 1, 2, 3, 0 }));
}

// Frames slower than the loop's leave still frames between them, through which
// the frame loop rests: a playing animation asks for the frame its shown one ends in.
TEST(SpriteFrameAnimation, AsksForTheFrameItsShownFrameEndsIn)
{
    // Stands for no request: nothing will change on screen by itself.
    constexpr std::uint32_t none = quarn::frame_due::k_none;
    const struct {
        const char* name;
        int mode;
        float speed;
        bool pause;
        float dt;
        // Milliseconds until the shown frame ends. At normal speed 0.25 - 0.1 leaves 0.15 s, so
        // 150. At double speed 0.2 s of the frame are used up, and the remaining 0.05 s pass in
        // half the time, so 25. A step of 0.6 s passes two frames and leaves 0.1 s spent in the
        // third, so 150 again.
        std::uint32_t due;
    } cases[] = {
        { "0.1 s into a quarter-second frame", LOOP | AUTOSTART, 1.0f, false, 0.1f, 150 },
        { "at double speed", LOOP | AUTOSTART, 2.0f, false, 0.1f, 25 },
        { "a step past two frames", LOOP | AUTOSTART, 1.0f, false, 0.6f, 150 },
        { "paused", LOOP | AUTOSTART, 1.0f, true, 0.1f, none },
        { "never started", LOOP, 1.0f, false, 0.1f, none },
        { "at speed 0", LOOP | AUTOSTART, 0.0f, false, 0.1f, none },
        { "ended on its last frame", FINITELOOP | AUTOSTART, 1.0f, false, 1.0f, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(Kind(4, c.mode, 1), 0, 0);
        sprite.GetAnimation()->SetSpeedFactor(c.speed);
        sprite.GetAnimation()->SetPaused(c.pause);
        // Clears requests made before the update, so the second take() reports that update alone.
        quarn::frame_due::take();
        sprite.Update(c.dt);
        quarn::test::ExpectDue(quarn::frame_due::take(), c.due);
    }
}

TEST(SpriteFrameAnimation, DurationsOfNothingNeverHangAnUpdate)
{
    struct Case {
        const char* name;
        float duration;
        float dt;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // These inputs would trap a loop that subtracts frame durations until the time is used up.
    // Taking 1e-30 from 1.0f, or 0.25f from 1e30f, changes nothing in float; infinity stays
    // infinite; and comparisons with a NaN are false. Durations of zero or less use up no time at
    // all.
    const Case cases[] = {
        { "zero durations", 0.0f, k_frame },
        { "negative durations", -1.0f, k_frame },
        { "zero durations, zero step", 0.0f, 0.0f },
        { "durations below float precision", 1e-30f, 1.0f },
        { "a huge step", k_frame, 1e30f },
        { "an endless step", k_frame, inf },
        { "not a number", k_frame, std::nanf("") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(Kind(3, LOOP | AUTOSTART, 1, 0, c.duration), 0, 0);
        for (int i = 0; i < 5; ++i) {
            sprite.Update(c.dt);
            // Whichever frame such a step lands on, it must be a valid index, and an endless loop
            // must still be playing.
            EXPECT_LT(sprite.GetFrameAnimation()->GetFrame(), 3u);
            EXPECT_TRUE(sprite.GetFrameAnimation()->IsPlaying());
        }
    }

    // A frame of no duration is stepped past once per update.
    CSprite zero(Kind(3, LOOP | AUTOSTART, 1, 0, 0.0f), 0, 0);
    // The step length does not matter here: 0.01 s moves on by one frame, just as a longer step
    // would not skip several.
    EXPECT_EQ(Play(zero, 4, 0.01f), (std::vector<int> { 0, 1, 2, 0, 1 }));
    // A finite loop of empty frames still ends.
    CSprite finite(Kind(3, FINITELOOP | AUTOSTART, 1, 0, 0.0f), 0, 0);
    EXPECT_EQ(Play(finite, 4, 0.01f), (std::vector<int> { 0, 1, 2, 2, 2 }));
    EXPECT_FALSE(finite.GetFrameAnimation()->IsPlaying());
}

TEST(SpriteFrameAnimation, WithoutFramesNothingPlays)
{
    // An empty frame list, with flags that would otherwise start the animation at once.
    SpriteDesc kind = Kind(0, LOOP | AUTOSTART, 1);
    CSpriteFrameAnimation animation(kind);
    EXPECT_FALSE(animation.IsPlayable());
    animation.Start();
    EXPECT_FALSE(animation.IsPlaying());
    // Wrapping a frame number by a count of 0 would divide by zero, so these calls have to leave
    // the frame at 0.
    animation.SetFrame(2);
    animation.SetStartFrame(2);
    animation.ResetToStart();
    EXPECT_FALSE(animation.AdvanceFrame());
    EXPECT_EQ(animation.GetFrame(), 0u);
    EXPECT_EQ(animation.GetLoopSize(), 0u);
    EXPECT_EQ(animation.GetLoopTime(), 0.0f);
    // A sprite animates only kinds with frames.
    CSprite sprite(kind, 0, 0);
    EXPECT_EQ(sprite.GetAnimation(), nullptr);
}

TEST(SpriteFrameAnimation, SetModeStartsResetsOrTurns)
{
    // No autostart, so the sprite begins stopped and the first SetMode meets an animation at rest.
    CSprite sprite(Kind(4, LOOP, 1), 0, 0);
    CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    EXPECT_FALSE(animation->IsPlaying());

    animation->SetMode(LOOP | BACKWARD);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(Shown(sprite), 3) << "stopped: shows the new start frame";

    // Starts from the new mode's start frame: with the backward bit gone that is 0, not the 3
    // shown before.
    animation->SetMode(LOOP | AUTOSTART);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(Play(sprite, 2), (std::vector<int> { 0, 1, 2 }));

    animation->SetMode(LOOP | AUTOSTART | BACKWARD);
    EXPECT_EQ(animation->GetDirection(), -1) << "playing: the backward bit turns it";
    // The turn happens in place: it goes on from frame 2 down to 0 and then wraps to 3, without
    // jumping to the backward start frame first.
    EXPECT_EQ(Play(sprite, 3), (std::vector<int> { 2, 1, 0, 3 }));
    animation->SetMode(LOOP | AUTOSTART | BACKWARD | PINGPONG);
    EXPECT_EQ(animation->GetDirection(), -1) << "other bits leave the direction";

    // No loop flag and no loops: there is nothing to play, so the autostart bit cannot start it.
    CSprite unplayable(Kind(4, 0, 0), 0, 0);
    unplayable.GetFrameAnimation()->SetMode(AUTOSTART);
    EXPECT_FALSE(unplayable.GetFrameAnimation()->IsPlaying());
}

TEST(SpriteFrameAnimation, FramesAndStartFramesWrap)
{
    CSprite sprite(Kind(4, LOOP | AUTOSTART, 1), 0, 0);
    CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    sprite.Update(k_frame / 2);
    // Wraps by the frame count: 6 of 4 is 2.
    animation->SetFrame(6);
    EXPECT_EQ(animation->GetFrame(), 2u);
    EXPECT_EQ(Shown(sprite), 2);
    EXPECT_FLOAT_EQ(animation->GetFrameTime(), k_frame / 2) << "the time in the frame stays";

    // 5 of 4 wraps to 1. The number is stored even while playing, but the frame on screen is left
    // alone.
    animation->SetStartFrame(5);
    EXPECT_EQ(animation->GetStartFrame(), 1u);
    EXPECT_EQ(Shown(sprite), 2) << "playing: not shown";

    CSprite stopped(Kind(4, FIXEDSTART | LOOP, 1), 0, 0);
    stopped.GetFrameAnimation()->SetStartFrame(3);
    EXPECT_EQ(Shown(stopped), 3) << "stopped with a fixed start: shown";
    // The start frame counts only with a fixed or random start; a plain forward mode begins at 0
    // whatever was set.
    CSprite plain(Kind(4, LOOP, 1), 0, 0);
    plain.GetFrameAnimation()->SetStartFrame(3);
    EXPECT_EQ(Shown(plain), 0) << "no fixed or random start: not shown";

    // ResetAll of the sprite goes back to the start frame.
    sprite.Update(k_frame);
    sprite.ResetAll();
    // Frame 0 and not the 1 set above, because this sprite's mode has no fixed start.
    EXPECT_EQ(Shown(sprite), 0);
    EXPECT_EQ(animation->GetFrameTime(), 0.0f);
}

TEST(SpriteFrameAnimation, LoopSizeAndTime)
{
    struct Case {
        int mode;
        float speed;
        std::uint32_t size;
        float time;
    };
    // Four frames lasting 1, 2, 3 and 4 quarter seconds.
    const Case cases[] = {
        { LOOP, 1.0f, 4, 10 * k_frame },
        { LOOP | PINGPONG, 1.0f, 6, 15 * k_frame },
        { LOOP, 2.0f, 4, 20 * k_frame },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SpriteDesc kind = Kind(4, c.mode, 1);
        // Unequal durations make the sum show which frames were counted twice; with equal ones
        // just their number would count.
        for (std::size_t i = 0; i < kind.frames.size(); ++i)
            kind.frames[i].duration = static_cast<float>(i + 1) * k_frame;
        CSpriteFrameAnimation animation(kind);
        animation.SetSpeedFactor(c.speed);
        EXPECT_EQ(animation.GetLoopSize(), c.size);
        EXPECT_FLOAT_EQ(animation.GetLoopTime(), c.time);
    }
}

TEST(SpriteFrameAnimation, CopiesAreUnboundAndSpritesCloneTheirs)
{
    CSprite sprite(Kind(4, LOOP | AUTOSTART, 1), 0, 0);
    // Moves the source to frame 2, which tells a copied state from a fresh start in the checks
    // below.
    sprite.Update(2 * k_frame);
    // Cloning the animation itself keeps its frame and playing state but not its owner, unlike
    // copying the whole sprite.
    std::unique_ptr<quarn::AAnimation<CSprite>> clone = sprite.GetAnimation()->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetOwner(), nullptr);
    EXPECT_EQ(clone->GetFrame(), 2u);
    EXPECT_TRUE(clone->IsPlaying());

    // The copy's own animation, applied anew: it starts over.
    CSprite copy(sprite);
    ASSERT_NE(copy.GetAnimation(), nullptr);
    EXPECT_NE(copy.GetAnimation(), sprite.GetAnimation());
    EXPECT_EQ(copy.GetAnimation()->GetOwner(), &copy);
    EXPECT_EQ(Play(copy, 1), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(Shown(sprite), 2) << "the source runs on its own";

    // An animation that has an owner is bound as a clone; the owner keeps its own.
    CSprite other(Kind(4, LOOP, 1), 0, 0);
    // The cast to a pointer to const selects the overload that leaves the source with its owner,
    // as opposed to the one that takes over a unique_ptr.
    other.BindAnimation(static_cast<const quarn::AAnimation<CSprite>*>(sprite.GetAnimation()));
    EXPECT_NE(other.GetAnimation(), sprite.GetAnimation());
    EXPECT_EQ(sprite.GetAnimation()->GetOwner(), &sprite);
    // An empty pointer unbinds: the sprite is left with no animation, and so with nothing playing.
    other.BindAnimation(std::unique_ptr<quarn::AAnimation<CSprite>>());
    EXPECT_EQ(other.GetAnimation(), nullptr);
    EXPECT_FALSE(other.IsAnyPlaying());
}

TEST(SpriteFrameAnimation, FinishStopsAtTheLoopEnd)
{
    CSprite sprite(Kind(3, LOOP | AUTOSTART, 1), 0, 0);
    sprite.Update(k_frame);
    // Called on frame 1, yet the loop is still played out: frame 2 follows, and the animation
    // rests there instead of wrapping to 0.
    sprite.GetAnimation()->Finish();
    EXPECT_EQ(Play(sprite, 3), (std::vector<int> { 1, 2, 2, 2 }));
    EXPECT_FALSE(sprite.IsAnyPlaying());

    CSprite paused(Kind(3, LOOP | AUTOSTART, 1), 0, 0);
    // Unlike Finish, a pause holds the current frame at once, so full frame steps leave it on 0.
    paused.GetAnimation()->SetPaused(true);
    EXPECT_EQ(Play(paused, 2), (std::vector<int> { 0, 0, 0 }));
    EXPECT_FALSE(paused.IsAnyPlaying()) << "paused counts as not playing";
}

} // namespace
