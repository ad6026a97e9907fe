#include "controls_rig.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/values.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

// One value, "coins", that a test changes between frames.
class OneValue : public IValues {
public:
    CGameValue coins { "coins", nullptr, core::param(0), core::param(0), core::param(50) };

    bool Create(const std::string&, CGameValue::updater, const core::param&, const core::param&,
        const core::param&) override
    {
        return false;
    }
    bool Create(const std::string&, const core::param&) override { return false; }
    CGameValue* Get(const std::string& name) override { return Find(name); }
    CGameValue* Find(const std::string& name) override { return name == "coins" ? &coins : nullptr; }
};

// State 0: the count as a label, hidden at zero; state 1: a bar; state 2: a winder.
const char k_indicator[] = R"(<Control type='INDICATOR' id='I' value='coins' left='10' top='20'>
    <State index='0' visible_when_zero='false'><Text string='count'/></State>
    <State index='1'><ProgressBar kind='bar' width='100' height='10'/></State>
    <State index='2'><Text string='count' wind_speed='10'/></State>
</Control>)";

class Indicator : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.locale.AddString("count", "%d");
        kinds.progress_bars["bar"].discretes.push_back({ "fill", 100, 10, {} });
    }
    // The next loop frame with the value changed as the mask says.
    void Frame(CGuiIndicator& indicator, int mask)
    {
        ++rig.loop.frame;
        values.coins._changed = mask;
        values.coins._frame = rig.loop.frame;
        indicator.Update(0.5f);
    }
    ControlsRig rig;
    OneValue values;
    FakeGuiCache kinds;
    ScopedSlot<engine::layer, IValues> _values_slot { engine::values, &values };
    ScopedSlot<engine::rm::layer, IGuiCache> _kinds_slot { engine::rm::gui_cache, &kinds };
};

TEST_F(Indicator, TheShownStateFollowsTheValueAndCatchesUpOnWhatItMissed)
{
    CGuiIndicator indicator(Xml(k_indicator, "Control"), nullptr);
    ASSERT_EQ(indicator.GetStates().size(), 3u);
    const auto& zero = *indicator.GetStates()[0];
    EXPECT_EQ(indicator.GetCurrentState(), indicator.GetStates()[0]);
    EXPECT_TRUE(zero.IsHiddenByZero()) << "the integer 0, not visible when zero";

    values.coins._value = core::param(5);
    Frame(indicator, CGameValue::changed_value);
    EXPECT_FALSE(zero.IsHiddenByZero());
    EXPECT_EQ(Shown(*zero.GetLabel()), "5");

    values.coins._state = 1;
    Frame(indicator, CGameValue::changed_state);
    ASSERT_EQ(indicator.GetCurrentState(), indicator.GetStates()[1]);
    const auto& bar = *indicator.GetStates()[1]->GetProgressBar();
    EXPECT_EQ(bar.GetMax(), 50.0f) << "the range from the value's extra numbers";

    values.coins._value = core::param(7);
    Frame(indicator, CGameValue::changed_value);
    values.coins._state = 0;
    Frame(indicator, CGameValue::changed_state);
    EXPECT_EQ(Shown(*zero.GetLabel()), "7") << "the change made while hidden";
}

TEST_F(Indicator, ASkippedFrameRedrawsEverything)
{
    CGuiIndicator indicator(Xml(k_indicator, "Control"), nullptr);
    values.coins._value = core::param(9);
    ++rig.loop.frame; // skipped: nothing reported for it
    Frame(indicator, 0);
    EXPECT_EQ(Shown(*indicator.GetStates()[0]->GetLabel()), "9");
}

TEST_F(Indicator, AWinderCountsAndFinishWindingJumps)
{
    values.coins._state = 2;
    CGuiIndicator indicator(Xml(k_indicator, "Control"), nullptr);
    ASSERT_EQ(indicator.GetCurrentState(), indicator.GetStates()[2]);
    values.coins._value = core::param(10);
    Frame(indicator, CGameValue::changed_value);
    const CGuiWinder& winder = *indicator.GetStates()[2]->GetWinder();
    EXPECT_EQ(winder.GetValue(), 5.0f);
    indicator.GetStates()[2]->FinishWinding();
    EXPECT_EQ(winder.GetValue(), 10.0f);
}

// A counter with a plain look and a lit one (the shop's red for what the
// player cannot pay), each a winder of its own: a change of look while the
// count runs, or after it ended, shows the number the other look showed and
// counts on to the value, never a number the lit look was last left with.
TEST_F(Indicator, ANewLookCountsOnFromTheNumberOnScreen)
{
    const char two_looks[] = R"(<Control type='INDICATOR' id='I' value='coins'>
        <State index='0'><Text string='count' wind_speed='10'/></State>
        <State index='1'><Text string='count' wind_speed='10'/></State>
    </Control>)";
    struct Case {
        const char* name;
        int first; // the look the count starts in
        float before; // seconds counted before the change of look
        float shown_after; // the number on screen after the frame of the change
    };
    // 92 to 112 at ten a second, half a second a frame: 97 after the first
    // frame, 102 after the frame that changes the look.
    const Case cases[] = {
        { "lit mid-count", 0, 0.5f, 102.0f },
        { "lit after the count", 0, 2.0f, 112.0f },
        { "plain again mid-count", 1, 0.5f, 102.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.coins._state = 1 - c.first;
        values.coins._value = core::param(92);
        CGuiIndicator indicator(Xml(two_looks, "Control"), nullptr);
        Frame(indicator, CGameValue::changed_value);
        indicator.GetCurrentState()->FinishWinding();
        values.coins._state = c.first;
        Frame(indicator, CGameValue::changed_state);
        indicator.GetCurrentState()->FinishWinding();
        ASSERT_EQ(indicator.GetCurrentState()->GetWinder()->GetValue(), 92.0f);

        values.coins._value = core::param(112);
        Frame(indicator, CGameValue::changed_value);
        for (float t = 0.5f; t < c.before; t += 0.5f)
            Frame(indicator, 0);
        values.coins._state = 1 - c.first;
        Frame(indicator, CGameValue::changed_state);
        const auto& now = *indicator.GetCurrentState();
        ASSERT_EQ(&now, indicator.GetStates()[static_cast<std::size_t>(1 - c.first)].get());
        EXPECT_EQ(now.GetWinder()->GetValue(), c.shown_after);
        EXPECT_EQ(Shown(now.GetWinder()->GetLabel()), std::to_string(static_cast<int>(c.shown_after)));
        for (int i = 0; i < 8; ++i)
            Frame(indicator, 0);
        EXPECT_EQ(now.GetWinder()->GetValue(), 112.0f) << "the count ends at the value";
    }
}

TEST_F(Indicator, BadContentIsLoggedAndShowsNothing)
{
    const struct {
        const char* node;
        const char* message;
        std::size_t states;
    } cases[] = {
        { "<Control type='INDICATOR' id='A' value='gold'><State><Text string='count'/></State></Control>",
            "Indicator 'A': no game value 'gold'. Control ignored.", 0 },
        { "<Control type='INDICATOR' id='B' value='coins'><State index='-1'/><State index='99999'/>"
          "<State index='1'><Text string='count'/></State></Control>",
            "state index 99999 is out of 0..255; skipped.", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CGuiIndicator indicator(Xml(c.node, "Control"), nullptr);
        EXPECT_TRUE(rig.log.Contains(c.message));
        EXPECT_EQ(indicator.GetStates().size(), c.states);
        indicator.Update(0.1f);
    }
}

TEST_F(Indicator, ACopySharesTheValueAndOwnsItsParts)
{
    values.coins._value = core::param(3);
    CGuiIndicator indicator(Xml(k_indicator, "Control"), nullptr);
    const auto copy = std::dynamic_pointer_cast<CGuiIndicator>(indicator.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetGameValue(), indicator.GetGameValue());
    EXPECT_NE(copy->GetStates()[0]->GetLabel(), indicator.GetStates()[0]->GetLabel());
}

} // namespace
} // namespace quarn::test
