// The game's transparency effects on a real graphics object (the delay's own
// cases are with the tween effects).
#include "quarn/objects/sprite.h"
#include "velmora/widgets/effects/mouse_in_out_effect.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// An empty texture handle will do, as the sprite is updated but never drawn; only its transparency
// matters here.
std::shared_ptr<quarn::CSprite> MakeTarget()
{
    return std::make_shared<quarn::CSprite>(
        quarn::texture_handle(), quarn::core::rect2<float> { 0, 0, 8, 8 }, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

// The target's transparency after each frame.
std::vector<float> RunFrames(quarn::CSprite& target, const std::vector<float>& frames)
{
    std::vector<float> seen;
    for (float dt : frames) {
        // The effect has no update call of its own here: the sprite it is attached to drives it,
        // so the value read next already includes this frame.
        target.Update(dt);
        seen.push_back(target.GetTransparency());
    }
    return seen;
}

TEST(TransparencyEffect, WithoutDetachingItStaysAtItsEndValueAndStops)
{
    auto target = MakeTarget();
    auto effect = std::make_shared<CTransparencyEffect>(0.0f, 0.5f, 1.0f, 0.25f, true, false);
    target->AttachEffect(effect);
    // 0.6 s in all, past the fade's 0.5 s, so the value has to stop at 0.25 and not run on below
    // it.
    RunFrames(*target, { 0.3f, 0.3f });
    EXPECT_FLOAT_EQ(target->GetTransparency(), 0.25f);
    // Still attached although it has stopped: being finished and being detached are separate
    // states.
    EXPECT_NE(effect->GetTarget(), nullptr);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST(TransparencyEffect, AFadeOfNoLengthEndsAtOnce)
{
    auto target = MakeTarget();
    // A length of 0 must not be divided by; the first frame goes straight to the end value of 1.
    target->AttachEffect(std::make_shared<CTransparencyEffect>(0.0f, 0.0f, 0.0f, 1.0f, true, true));
    RunFrames(*target, { 0.016f });
    EXPECT_FLOAT_EQ(target->GetTransparency(), 1.0f);
}

TEST(MouseInOutEffect, RunsFromWhereAnInterruptedRunStood)
{
    // The duration is that of a full run between 0 and 1, so a run begun part-way is shorter:
    // falling from 0.25 at 1 s takes 0.25 s. Rising from 0.5 over 2 s gains 0.5 / 2 = 0.25 a
    // frame, so 0.75 and then 1. With a duration of 0 the first frame reaches the end.
    const struct {
        float start;
        bool falling;
        float duration;
        std::vector<float> frames;
        std::vector<float> seen;
        bool detached;
    } cases[] = {
        { 1.0f, true, 1.0f, { 0.5f, 0.5f }, { 0.5f, 0.0f }, true },
        { 0.25f, true, 1.0f, { 0.125f, 0.125f }, { 0.125f, 0.0f }, true },
        { 0.5f, false, 2.0f, { 0.5f, 0.5f }, { 0.75f, 1.0f }, true },
        { 0.0f, true, 0.0f, { 0.016f }, { 0.0f }, true },
        { 0.0f, false, 0.0f, { 0.016f }, { 1.0f }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.start) + (c.falling ? " falling " : " rising ") + std::to_string(c.duration));
        auto target = MakeTarget();
        // Held here as well, so that its target can still be asked for once the sprite has let it
        // go.
        auto effect = std::make_shared<CMouseInOutEffect>(c.start, c.falling, c.duration);
        target->AttachEffect(effect);
        const std::vector<float> seen = RunFrames(*target, c.frames);
        for (std::size_t i = 0; i < c.seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.seen[i], 1e-5f) << "frame " << i;
        EXPECT_EQ(effect->GetTarget() == nullptr, c.detached);
    }
}

} // namespace
