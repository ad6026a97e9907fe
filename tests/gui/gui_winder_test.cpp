/*
 * Checks a label that counts toward a number: the texts it passes through, the speed it takes and
 * the frames it asks for. Tests first set a starting value with winding off, then a target with
 * winding on, and move time forward through Update. Wind gathers the shown text after each step.
 * The due times are read through frame_due::take, which also clears them, so it is called once
 * before the part being measured.
 */
#include "controls_rig.h"
#include "expect_due.h"
#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_winder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class Winder : public ::testing::Test {
protected:
    // The label shows its number through this format, as a whole number.
    void SetUp() override { rig.locale.AddString("count", "%d"); }
    // The speed is in units a second. The longest time is in seconds, and 0 means there is none.
    CGuiWinder Make(float speed, float max_time)
    {
        GuiLabelDesc desc;
        desc.string = "count";
        return CGuiWinder(desc, 10, 20, speed, max_time, 0);
    }
    // The label's text after each update of dt.
    static std::vector<std::string> Wind(CGuiWinder& winder, int updates, float dt)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < updates; ++i) {
            winder.Update(dt);
            shown.push_back(Shown(winder.GetLabel()));
        }
        return shown;
    }
    ControlsRig rig;
};

TEST_F(Winder, CountsTowardTheNumberAtItsSpeedWithinTheLongestTime)
{
    // Updates are 0.5 s apart, so 50 a second gives steps of 25 and 60 a second steps of 30. A
    // longest time of 0.5 s needs 100 / 0.5 = 200 a second, which arrives in the first update. The
    // updates left over show that the count stays on its target and does not run past it.
    const struct {
        const char* name;
        float speed;
        float max_time;
        int from;
        int to;
        std::vector<std::string> shown;
    } cases[] = {
        { "50 a second: 0 to 100 in 2 s", 50, 0, 0, 100, { "25", "50", "75", "100", "100" } },
        { "the longest time 0.5 s makes it 200 a second", 50, 0.5f, 0, 100,
            { "100", "100", "100", "100", "100" } },
        { "down from 100 to 40 with a negative rate", 60, 0, 100, 40, { "70", "40", "40", "40", "40" } },
        { "no speed and no longest time jumps", 0, 0, 0, 100, { "100", "100", "100", "100", "100" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGuiWinder winder = Make(c.speed, c.max_time);
        winder.SetValue(core::param(c.from), false, true);
        winder.SetValue(core::param(c.to), true, false);
        EXPECT_EQ(Wind(winder, 5, 0.5f), c.shown);
        EXPECT_EQ(winder.GetValue(), static_cast<float>(c.to));
    }
}

TEST_F(Winder, ShowsTruncatedIntegersOnTheWayAndTellsItsWinding)
{
    CGuiWinder winder = Make(3, 0);
    winder.SetValue(core::param(2), true, false);
    float duration = 0;
    float rate = 0;
    winder.GetCurrentWindParameters(duration, rate);
    EXPECT_FLOAT_EQ(duration, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(rate, 3.0f);
    // The count stands at 0.75, then 1.5, and would be at 2.25 but stops at 2. Rounding would have
    // shown 1 and 2 too early.
    EXPECT_EQ(Wind(winder, 3, 0.25f), (std::vector<std::string> { "0", "1", "2" }));
}

// A count slower than the frames leaves still frames between its steps, through
// which the frame loop rests: it is asked for the frame the number shown changes
// in next, and for nothing once the count has arrived.
TEST_F(Winder, AsksForTheFrameItsNumberChangesInNext)
{
    constexpr std::uint32_t none = frame_due::k_none;
    // At 50 a second a unit takes 20 ms, and after 10 ms the count has moved by 0.5, so the half
    // left takes another 10 ms. Zero is shown from just above -1 to just below 1, which is why the
    // row at -0.5 waits for -1. A new winding asks for a frame at once, with 0.
    const struct {
        const char* name;
        float speed;
        core::param from;
        core::param to;
        bool wind;
        float dt;
        std::uint32_t set_due; // asked for by the new number
        std::uint32_t due; // and by the update dt later
    } cases[] = {
        { "up 50 a second, at 0.5: 1 in 10 ms", 50, core::param(0), core::param(100), true, 0.01f, 0, 10 },
        { "down 50 a second, at 99.5: 98 just below 99", 50, core::param(100), core::param(0), true, 0.01f, 0,
            10 },
        { "below zero shown truncated, at -9.5: -8 just above -9", 50, core::param(-10), core::param(0), true,
            0.01f, 0, 10 },
        { "down through zero, at -0.5: -1 in 10 ms", 50, core::param(0), core::param(-10), true, 0.01f, 0,
            10 },
        { "a fraction shows every step", 1, core::param(0.0f), core::param(1.5f), true, 0.01f, 0, 0 },
        { "arrived", 50, core::param(0), core::param(10), true, 1.0f, 0, none },
        { "shown at once", 50, core::param(0), core::param(10), false, 0.01f, none, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGuiWinder winder = Make(c.speed, 0);
        winder.SetValue(c.from, false, true);
        // Drops whatever setting the starting value asked for.
        frame_due::take();
        winder.SetValue(c.to, c.wind, !c.wind);
        EXPECT_EQ(frame_due::take(), c.set_due);
        winder.Update(c.dt);
        ExpectDue(frame_due::take(), c.due);
    }
}

TEST_F(Winder, ANewSpeedRestartsARunningWindingAndAStringChangesNothing)
{
    CGuiWinder winder = Make(10, 0);
    winder.SetValue(core::param(100), true, false);
    Wind(winder, 1, 1.0f);
    // After one second at 10 the count is at 10. The remaining 90 at 90 a second take exactly one
    // second more; keeping the old rate would show 20.
    winder.SetWindSpeed(90);
    EXPECT_EQ(Wind(winder, 1, 1.0f), (std::vector<std::string> { "100" }));
    // Neither a string, even one that reads as a number, nor infinity is taken as a target, so 100
    // stays.
    winder.SetValue(core::param("7"), true, true);
    winder.SetValue(core::param(std::numeric_limits<float>::infinity()), true, true);
    EXPECT_EQ(winder.GetTarget(), 100.0f);
    winder.SetWindSpeed(-4);
    // With no speed the value is there without any Update. The fractional number also turns the
    // winder to floats.
    winder.SetValue(core::param(1.5f), true, true);
    EXPECT_TRUE(winder.IsFloat());
    EXPECT_EQ(winder.GetValue(), 1.5f) << "a negative speed is 0: no winding";
    const std::shared_ptr<CGuiWinder> copy = winder.Clone();
    // The copy has its own value, so setting it leaves the first winder at 1.5.
    copy->SetValue(core::param(9), false, true);
    EXPECT_EQ(winder.GetValue(), 1.5f);
}

} // namespace
} // namespace quarn::test
