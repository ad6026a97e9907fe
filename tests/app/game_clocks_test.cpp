// The game's waits counted in frame time change a still picture when they end:
// each asks the frame loop, which rests meanwhile, for a frame then.
#include "quarn/core/frame_due.h"
#include "quarn/objects/sprite.h"
#include "quarn/xml/xml_file.h"
#include "velmora/scenes/common/timeline.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace {

// A fade that waits 0.3 s before it starts, run 0.1 s and then dt more: the due
// time its last frame asked for.
std::uint32_t DelayedFadeAsks(float dt)
{
    auto target = std::make_shared<quarn::CSprite>(
        quarn::texture_handle(), quarn::core::rect2<float> { 0, 0, 8, 8 }, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    target->AttachEffect(std::make_shared<CTransparencyEffect>(0.3f, 0.5f, 1.0f, 0.0f, true, false));
    target->Update(0.1f);
    quarn::frame_due::take();
    target->Update(dt);
    return quarn::frame_due::take();
}

// The same for an intro whose one event comes at 0.5 s, after the given steps.
std::uint32_t IntroEventAsksAfter(std::initializer_list<float> steps)
{
    const quarn::CXmlFile file(
        R"(<Timeline><Event type="show" time="0.5"/></Timeline>)", quarn::CXmlFile::xml_text);
    CTimeline timeline(file.SelectFirstNode("Timeline"), nullptr);
    for (float step : steps) {
        quarn::frame_due::take();
        timeline.Update(step, false);
    }
    return quarn::frame_due::take();
}

std::uint32_t IntroEventAsks(float dt)
{
    return IntroEventAsksAfter({ 0.1f, dt });
}

// Its event begun a frame ago, and dt later.
std::uint32_t IntroEventOverAsks(float dt)
{
    return IntroEventAsksAfter({ 0.5f, 1.0f / 60.0f, dt });
}

// Its event begun, and dt later.
std::uint32_t IntroEventEndsAsks(float dt)
{
    return IntroEventAsksAfter({ 0.5f, dt });
}

TEST(GameClocks, AWaitInFrameTimeAsksForTheFrameItEndsIn)
{
    constexpr std::uint32_t none = quarn::frame_due::k_none;
    const struct {
        const char* name;
        std::uint32_t (*asks)(float dt);
        float dt;
        std::uint32_t due;
    } cases[] = {
        { "a fade's delay", DelayedFadeAsks, 0.0f, 200 },
        { "a fade's delay run out: it moves", DelayedFadeAsks, 0.25f, none },
        { "an intro event still to come", IntroEventAsks, 0.0f, 400 },
        { "the intro's last event begun: it ends, and the intro, a frame on", IntroEventAsks, 0.5f, 0 },
        { "the intro's last event ended: the dialog closes a frame on", IntroEventEndsAsks, 1.0f / 60.0f, 0 },
        { "the intro's last event over", IntroEventOverAsks, 1.0f / 60.0f, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.asks(c.dt), c.due);
    }
}

} // namespace
