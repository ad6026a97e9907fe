// The top panels' shared base: the low-time danger rhythm on the level clock and
// the debug buttons, on the real engine.
#include "panel_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/systems/observer.h"
#include "velmora/scenes/common/panels/game_top_panel.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the protected time scale to the tests and counts the two hooks. DoStartDanger runs once
// for every pulse, not just when the danger switches on, while DoStopDanger runs once when it
// switches off.
class DangerPanel : public AGameTopPanel {
public:
    using AGameTopPanel::AGameTopPanel;

    // The scale multiplies both configured times: 0.5 moves the danger range from 20 to 5 s to 10
    // to 2.5 s, and leaves the periods alone.
    void SetScale(float scale) { _danger_time_scale = scale; }

    int starts = 0;
    int stops = 0;

protected:
    void DoStartDanger() override { ++starts; }
    void DoStopDanger() override { ++stops; }
};

class KeyLog : public quarn::AObserver {
public:
    KeyLog()
        : AObserver(1001)
    {
    }
    void OnEvent(int, const quarn::core::param& first, const quarn::core::param& second) override
    {
        std::string text = std::to_string(first.as_int());
        // The second value is written only when it is an integer, so an event without one is
        // logged as the key alone.
        if (second.type() == quarn::core::param::kind_int)
            text += " " + std::to_string(second.as_int());
        keys.push_back(text);
    }
    std::vector<std::string> keys;
};

// The danger begins at 20 s left; its period falls from 2 s there to 0.5 s at 5 s.
const char* const k_panel = R"(<GameTopPanel id="ID_TOP">
    <Settings>
        <Danger start_time="20" end_time="5" start_period="2" end_period="0.5" sound="chime"
            delay_before_sound="0.3"/>
    </Settings>
    <Control type="BUTTON" id="ID_CHEAT_0" kind="0" left="0" top="700"/>
    <Control type="BUTTON" id="ID_CHEAT_2" kind="0" left="200" top="700"/>
    <Control type="BUTTON" id="ID_CHEAT_7" kind="0" left="400" top="700"/>
    <Control type="BUTTON" id="ID_CHEAT_19" kind="0" left="600" top="700"/>
</GameTopPanel>)";

class GameTopPanel : public quarn::test::PanelEngine {
protected:
    std::shared_ptr<DangerPanel> Make(const char* xml = k_panel)
    {
        return std::make_shared<DangerPanel>(Node(xml, "GameTopPanel"), nullptr);
    }
    // Moves the level clock on and updates the panel once.
    void Step(DangerPanel& panel, std::uint32_t ms)
    {
        // The level clock takes an absolute time, so the steps are summed here.
        _clock += ms;
        // Set before the update, because the panel measures its pulses on this clock. The fixed
        // frame time passed to Update does not move them.
        CLevelTime::set(_clock);
        panel.Update(0.016f);
    }

    std::uint32_t _clock = 0;
};

TEST_F(GameTopPanel, ThePeriodFallsFromTheThresholdToTheEndTime)
{
    const struct {
        float scale;
        float time_left;
        std::uint32_t period;
    } cases[] = {
        { 1.0f, 20.0f, 2000 },
        { 1.0f, 12.5f, 1250 },
        { 1.0f, 5.0f, 500 },
        { 1.0f, 2.0f, 500 },
        { 1.0f, 0.0f, 500 },
        { 0.5f, 10.0f, 2000 },
        { 0.5f, 6.25f, 1250 },
        { 0.5f, 2.5f, 500 },
    };
    const auto panel = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.time_left));
        panel->SetScale(c.scale);
        // Called again while the danger is already on; each call works the period out afresh from
        // the time given.
        panel->StartDanger(c.time_left);
        EXPECT_TRUE(panel->IsDangerOn());
        EXPECT_EQ(panel->GetDangerPeriod(), c.period);
    }
}

TEST_F(GameTopPanel, UpdateDangerStartsAtTheThresholdAndStopsAboveIt)
{
    const struct {
        float scale;
        float time_left;
        bool on;
        int starts;
        // Both counts are running totals, because all steps act on one panel in order.
        int stops;
    } steps[] = {
        { 1.0f, 20.01f, false, 0, 0 },
        { 1.0f, 20.0f, true, 1, 0 }, // exactly at the threshold
        { 1.0f, 19.0f, true, 1, 0 }, // on stays on without a new pulse
        { 1.0f, 25.0f, false, 1, 1 },
        { 1.0f, 30.0f, false, 1, 1 }, // off stays off: no second stop
        { 0.5f, 10.5f, false, 1, 1 }, // 20 s scaled by a half
        { 0.5f, 10.0f, true, 2, 1 },
    };
    const auto panel = Make();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.scale) + " " + std::to_string(s.time_left));
        panel->SetScale(s.scale);
        panel->UpdateDanger(s.time_left);
        EXPECT_EQ(panel->IsDangerOn(), s.on);
        EXPECT_EQ(panel->starts, s.starts);
        EXPECT_EQ(panel->stops, s.stops);
    }
    // The last step left the danger on, so the first call raises the stops from 1 to 2. The second
    // finds it off and must not run the hook again.
    panel->StopDanger();
    panel->StopDanger();
    EXPECT_EQ(panel->stops, 2);
}

TEST_F(GameTopPanel, PulsesFollowTheLevelClockAndTheTimeLeftAtEachEnd)
{
    const auto panel = Make();
    panel->InstantOpen();
    panel->UpdateDanger(10.0f); // period 500 + 5 * 100 = 1000 ms
    ASSERT_EQ(panel->GetDangerPeriod(), 1000u);
    const struct {
        std::uint32_t advance;
        float time_left; // "GV_LEVEL_TIME_LEFT" when the panel updates
        // The count is 1 from the first row on, because UpdateDanger has already begun a pulse
        // before the loop.
        int starts;
        int stops;
        std::uint32_t period;
        std::size_t sounds;
    } steps[] = {
        { 0, 9.0f, 1, 0, 1000, 0 }, // the level clock stands still: nothing moves
        { 299, 9.0f, 1, 0, 1000, 0 },
        { 1, 9.0f, 1, 0, 1000, 1 }, // the warning 0.3 s into the pulse
        { 500, 9.0f, 1, 0, 1000, 1 },
        { 199, 9.0f, 1, 0, 1000, 1 },
        { 1, 9.0f, 2, 0, 900, 1 }, // the next pulse, its period from the new time left
        { 300, 4.0f, 2, 0, 900, 2 },
        { 600, 4.0f, 3, 0, 500, 2 },
        { 100, 4.0f, 3, 0, 500, 2 },
        { 400, 20.0f, 3, 1, 500, 2 }, // at the threshold when a pulse ends: off, its sound dropped
        { 5000, 1.0f, 3, 1, 500, 2 },
    };
    // The rows form one timeline. The first pulse lasts 1000 ms and sounds at 300. The second
    // takes its period from 9 s left, 500 + 4 * 100 = 900 ms, and the third from 4 s left, 500 ms.
    // The third jumps from 100 to 500 ms in one step, passing its sound time and its end together,
    // so no sound is played.
    for (std::size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const auto& s = steps[i];
        SCOPED_TRACE(i);
        // Written before the step, since the panel reads the time left when a pulse ends within
        // that update. In between, a changed value leaves the current period as it is.
        SetFloat("GV_LEVEL_TIME_LEFT", s.time_left);
        Step(*panel, s.advance);
        EXPECT_EQ(panel->starts, s.starts);
        EXPECT_EQ(panel->stops, s.stops);
        EXPECT_EQ(panel->GetDangerPeriod(), s.period);
        EXPECT_EQ(_media.played.size(), s.sounds);
    }
    // The last row had 1 s left and 5000 ms of clock time, and nothing restarted: Update carries
    // on a running danger, but only UpdateDanger or StartDanger switches it on.
    EXPECT_FALSE(panel->IsDangerOn());
    EXPECT_EQ(_media.played.front(), "chime");
}

// The panel is never opened. Five seconds of level time would hold several pulses, yet the start
// count stays at 1 and no sound plays. Switching does not depend on being open, so 21 s left still
// stops the danger.
TEST_F(GameTopPanel, AClosedPanelHoldsItsPulsesButUpdateDangerStillSwitches)
{
    const auto panel = Make();
    panel->UpdateDanger(10.0f);
    SetFloat("GV_LEVEL_TIME_LEFT", 9.0f);
    Step(*panel, 5000);
    EXPECT_EQ(panel->starts, 1);
    EXPECT_TRUE(_media.played.empty());
    panel->UpdateDanger(21.0f);
    EXPECT_FALSE(panel->IsDangerOn());
    EXPECT_EQ(panel->stops, 1);
}

// With no settings the threshold acts as zero, so 0.1 s is still above it and 0 s switches the
// danger on with a period of 0.
TEST_F(GameTopPanel, WithoutSettingsTheDangerComesOnlyAtZeroAndEndsAtTheNextUpdate)
{
    const auto panel = Make(R"(<GameTopPanel id="ID_TOP"/>)");
    panel->InstantOpen();
    panel->UpdateDanger(0.1f);
    EXPECT_FALSE(panel->IsDangerOn());
    panel->UpdateDanger(0.0f);
    EXPECT_TRUE(panel->IsDangerOn());
    EXPECT_EQ(panel->GetDangerPeriod(), 0u);
    SetFloat("GV_LEVEL_TIME_LEFT", 0.0f);
    // A pulse of zero length is over even though the clock has not moved. The time left then sits
    // at the threshold, which ends the danger at a pulse's end although the same value starts it
    // in UpdateDanger.
    Step(*panel, 0);
    EXPECT_FALSE(panel->IsDangerOn());
    EXPECT_EQ(panel->stops, 1);
    EXPECT_TRUE(_media.played.empty()) << "no sound is named";
}

TEST_F(GameTopPanel, DebugButtonsShowOnlyWithTheDebugAidsAndSendTheirKeys)
{
    for (const int cheats : { 0, 1 }) {
        SCOPED_TRACE(cheats);
        SetValue("use_cheats", cheats);
        // A new panel is made for each setting, after the value is in place.
        const auto panel = Make();
        panel->InstantOpen();
        for (const char* id : { "ID_CHEAT_0", "ID_CHEAT_2", "ID_CHEAT_7", "ID_CHEAT_19" }) {
            SCOPED_TRACE(id);
            EXPECT_EQ(panel->GetWidget(id)->IsClosed(), cheats == 0);
        }
    }
    KeyLog log;
    // The loop ended with the debug aids switched on, and this panel depends on that.
    const auto panel = Make();
    const int money = data::user->GetResource(RT_MONEY);
    for (const char* id : { "ID_CHEAT_2", "ID_CHEAT_7", "ID_CHEAT_0" })
        panel->OnControlClick(panel->GetWidget<quarn::CGuiControl>(id).get());
    // Three clicks leave two log entries, so one of these buttons sends no key. Money is compared
    // as well, to show that no click changed it.
    EXPECT_EQ(log.keys, (std::vector<std::string> { "67 1", "67 10" }));
    EXPECT_EQ(data::user->GetResource(RT_MONEY), money);
}

} // namespace
