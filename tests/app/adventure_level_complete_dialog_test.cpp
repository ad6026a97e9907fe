// The adventure's level tally on the loop clock the test moves: the steps one
// after another, the fast finish, the close by itself, the sounds, a re-opening
// and the time-left share.
#include "channel_media.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_winder.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Bars filling 20 a second; resources counted in one second; three bonus pages.
// No transformation, so the dialog is open as soon as it opens.
const char* const k_dialog = R"(<AdventureLevelCompleteDialog id="ID_ADV_LEVEL_COMPLETE">
    <Settings delay_before_start="0.5" fast_finish_speed_multiplier="4" delay_before_close="0.3">
        <Sound winding="winding" flush_water="flush_water" finish="tally_finish" finish_delay="0.2"
            winding_sound_period="0.4"/>
    </Settings>
    <Control type="LABEL" id="ID_BEST_TIME_S" string="adv_best_time" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_BEST_TIME_NAME_S" string="adv_best_time_name" style="text" left="0" top="30"/>
    <Control type="TIMEWINDER" id="ID_YOUR_TIME" string="adv_time_value" style="text" left="0" top="60" wind_speed="0"/>
    <Control type="TIMEWINDER" id="ID_REMAINS_TIME" string="adv_time_value" style="text" left="0" top="90" wind_speed="0"/>
    <Control type="PROGRESSBAR" id="ID_TIME_LEFT" kind="time_left" left="0" top="120"/>
    <Control type="PROGRESSBAR" id="ID_TIME_LEFT_1" kind="time_left" left="0" top="150"/>
    <Control type="WINDER" id="ID_RESOURCE_1" string="indicator_count" style="text" left="0" top="180" wind_speed="0" wind_max_time="1"/>
    <Control type="WINDER" id="ID_RESOURCE_2" string="indicator_count" style="text" left="100" top="180" wind_speed="0" wind_max_time="1"/>
    <Control type="WINDER" id="ID_RESOURCE_3" string="indicator_count" style="text" left="200" top="180" wind_speed="0" wind_max_time="1"/>
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">
        <Page id="MONEY"><Control type="WINDER" id="ID_ADD_RESOURCE" string="indicator_count" style="text" left="0" top="210" wind_speed="0"/></Page>
        <Page id="STUFF"><Control type="WINDER" id="ID_ADD_RESOURCE" string="indicator_count" style="text" left="0" top="240" wind_speed="0"/></Page>
        <Page id="FOOD"><Control type="WINDER" id="ID_ADD_RESOURCE" string="indicator_count" style="text" left="0" top="270" wind_speed="0"/></Page>
    </Control>
    <Control type="EMITTER" id="ID_BONUS_RES_EFFECT" emitter="sparkle" left="300" top="300"/>
    <Control type="BUTTON" id="ID_OK" kind="0" left="0" top="400"/>
    <Control type="BUTTON" id="ID_OTHER" kind="0" left="300" top="400"/>
</AdventureLevelCompleteDialog>)";

constexpr float k_bar_speed = 30.0f; // the "time_left" kind's fill speed
constexpr std::uint32_t k_frame_ms = 50;

class AdventureLevelComplete : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        PanelEngine::SetUp();
        quarn::core::unique_interface<quarn::engine::layer, quarn::IMedia>::fill(
            { &media, &media.available });
        SetPlayTime(120.0f);
        dialog = std::make_shared<CAdventureLevelCompleteDialog>(
            Node(k_dialog, "AdventureLevelCompleteDialog"), nullptr);
        // A level of 120 s played in 59.5 s with 30 s left (a quarter); money,
        // stuff and food won; 300 stuff as the level bonus.
        statistics.time = 59.5f;
        statistics.time_left = 30.0f;
        statistics.resources[1] = 120;
        statistics.resources[2] = 45;
        statistics.resources[3] = 7;
        statistics.bonus_res_type = 2;
        statistics.bonus_res_amount = 300;
    }
    void TearDown() override
    {
        dialog.reset();
        data::game::DestroyLevelData();
        PanelEngine::TearDown();
    }

    void SetPlayTime(float seconds)
    {
        data::game::DestroyLevelData();
        data::game::CreateLevelData(Node("<Level><Field width=\"6\" height=\"6\"/><Settings play_time=\""
                + std::to_string(seconds) + "\"/></Level>",
            "Level"));
    }
    // One frame of the loop: the clock moves, then the dialog and its widgets update.
    void Frame()
    {
        _now += k_frame_ms;
        SetClocks(_now);
        dialog->Update(static_cast<float>(k_frame_ms) / 1000.0f);
    }
    float Seconds() const { return static_cast<float>(_now) / 1000.0f; }
    // Frames until the condition holds (at most the seconds given); the time it took.
    template <class F> float RunUntil(F done, float limit = 20.0f)
    {
        const float start = Seconds();
        while (!done() && Seconds() - start < limit)
            Frame();
        return Seconds() - start;
    }
    std::shared_ptr<quarn::CGuiWinder> Winder(const char* id) const
    {
        return dialog->GetWidget<quarn::CGuiWinder>(id);
    }
    std::shared_ptr<quarn::CGuiWinder> AddResource() const
    {
        return dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES")
            ->GetCurrentPage()
            ->GetWidget<quarn::CGuiWinder>("ID_ADD_RESOURCE");
    }
    std::shared_ptr<quarn::CGuiProgressBar> Bar(const char* id = "ID_TIME_LEFT") const
    {
        return dialog->GetWidget<quarn::CGuiProgressBar>(id);
    }
    void Click(const char* id) const
    {
        dialog->OnControlClick(dialog->GetWidget<quarn::CGuiControl>(id).get());
    }
    int Plays(const std::string& name) const
    {
        return static_cast<int>(std::count(media.played.begin(), media.played.end(), name)
            + std::count(media.played_ex.begin(), media.played_ex.end(), name));
    }

    quarn::test::ChannelMedia media;
    LevelPlayStatistics statistics;
    std::shared_ptr<CAdventureLevelCompleteDialog> dialog;

private:
    std::uint32_t _now = 0;
};

TEST_F(AdventureLevelComplete, TheStepsRunOneAfterAnotherForAsLongAsTheBarsTake)
{
    dialog->Open(statistics);
    ASSERT_TRUE(dialog->IsOpen());
    // The start delay, then the time used, the time left, the resources and the bonus.
    const struct {
        unsigned long step;
        float seconds; // how long the step runs
        const char* settled; // the winder that has reached its target when the next step starts
        float target;
    } steps[] = {
        { 0, 0.5f, nullptr, 0.0f },
        { 1, 75.0f / k_bar_speed, "ID_YOUR_TIME", 60.0f }, // 59.5 s rounds up to 60
        { 2, 25.0f / k_bar_speed, "ID_REMAINS_TIME", 30.0f },
        { 3, 1.0f, "ID_RESOURCE_3", 7.0f },
        { 4, 25.0f / k_bar_speed, nullptr, 0.0f },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(dialog->GetStep(), s.step);
        const float took = RunUntil([&] { return dialog->GetStep() != s.step || dialog->IsFinished(); });
        EXPECT_NEAR(took, s.seconds, 0.11f);
        if (s.settled) {
            EXPECT_FLOAT_EQ(Winder(s.settled)->GetValue(), s.target);
        }
    }
    EXPECT_TRUE(dialog->IsFinished());
    EXPECT_FLOAT_EQ(Winder("ID_RESOURCE_1")->GetValue(), 120.0f);
    EXPECT_FLOAT_EQ(Winder("ID_RESOURCE_2")->GetValue(), 45.0f);
    EXPECT_FLOAT_EQ(AddResource()->GetValue(), 300.0f);
    EXPECT_FLOAT_EQ(Bar()->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(Bar("ID_TIME_LEFT_1")->GetValue(), 0.0f);
    EXPECT_TRUE(dialog->GetWidget<quarn::CGuiEmitter>("ID_BONUS_RES_EFFECT")->IsAlive());
    EXPECT_EQ(Plays("flush_water"), 1);
    // Without "ID_OK" it waits; "ID_OK" now reports 2 at once.
    RunUntil([] { return false; }, 2.0f);
    EXPECT_EQ(dialog->GetResult(), 0);
    Click("ID_OK");
    EXPECT_EQ(dialog->GetResult(), 2);
}

TEST_F(AdventureLevelComplete, AClickFinishesEveryStepAtOnceFasterAndOkClosesByItself)
{
    const struct {
        const char* name;
        std::vector<const char*> clicks;
        float click_at; // seconds after the opening
        float left_after_click; // the tally's end, seconds after the click
        bool closes_itself;
    } cases[] = {
        // During the start delay: all four steps from nothing, the time used the longest.
        { "other during the delay, x4", { "ID_OTHER" }, 0.2f, 75.0f / k_bar_speed / 4.0f, false },
        { "ok during the delay, x8", { "ID_OK" }, 0.2f, 75.0f / k_bar_speed / 8.0f, true },
        // Ok after another control: the speed stays x4, the close still follows.
        { "other then ok", { "ID_OTHER", "ID_OK" }, 0.2f, 75.0f / k_bar_speed / 4.0f, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->ClearResult();
        dialog->Open(statistics);
        RunUntil([] { return false; }, c.click_at);
        for (const char* id : c.clicks)
            Click(id);
        EXPECT_TRUE(dialog->IsFastFinish());
        EXPECT_TRUE(dialog->IsStarted());
        const float took = RunUntil([&] { return dialog->IsFinished(); });
        EXPECT_NEAR(took, c.left_after_click, 0.11f);
        EXPECT_FLOAT_EQ(Winder("ID_YOUR_TIME")->GetValue(), 60.0f);
        EXPECT_FLOAT_EQ(Winder("ID_REMAINS_TIME")->GetValue(), 30.0f);
        EXPECT_FLOAT_EQ(AddResource()->GetValue(), 300.0f);
        EXPECT_EQ(dialog->GetResult(), 0) << "the close waits its delay";
        const float closed = RunUntil([&] { return dialog->GetResult() != 0; }, 1.0f);
        if (c.closes_itself) {
            EXPECT_EQ(dialog->GetResult(), 2);
            EXPECT_NEAR(closed, 0.3f, 0.06f);
        } else {
            EXPECT_EQ(dialog->GetResult(), 0);
        }
        dialog->Close();
    }
}

TEST_F(AdventureLevelComplete, TheWindingRepeatsAndTheFinishFollowsItsDelay)
{
    dialog->Open(statistics);
    RunUntil([&] { return dialog->IsStarted(); });
    Frame();
    ASSERT_EQ(Plays("winding"), 1);
    // The period restarts it (stopping the one before), and so does a sample that ended.
    RunUntil([&] { return Plays("winding") == 2; }, 1.0f);
    EXPECT_EQ(Plays("winding"), 2);
    EXPECT_EQ(media.channels[0]->stops, 1);
    media.Last()->playing = false;
    Frame();
    EXPECT_EQ(Plays("winding"), 3);

    RunUntil([&] { return dialog->IsFinished(); });
    const int windings = Plays("winding");
    EXPECT_EQ(Plays("tally_finish"), 0);
    const float delay = RunUntil([&] { return Plays("tally_finish") > 0; }, 1.0f);
    EXPECT_NEAR(delay, 0.2f, 0.06f);
    RunUntil([] { return false; }, 1.0f);
    EXPECT_EQ(Plays("tally_finish"), 1) << "once";
    EXPECT_EQ(Plays("winding"), windings) << "no winding after the tally";
}

TEST_F(AdventureLevelComplete, OpeningAgainStartsFromNothing)
{
    dialog->Open(statistics);
    Click("ID_OK");
    RunUntil([&] { return dialog->GetResult() != 0; });
    ASSERT_EQ(dialog->GetResult(), 2);
    dialog->ClearResult();
    dialog->Close();

    LevelPlayStatistics next;
    next.time = 80.0f;
    next.time_left = 60.0f;
    next.bonus_res_type = 1;
    next.bonus_res_amount = 50;
    dialog->Open(next);
    EXPECT_EQ(dialog->GetStep(), 0u);
    EXPECT_FALSE(dialog->IsStarted());
    EXPECT_FALSE(dialog->IsFinished());
    EXPECT_FALSE(dialog->IsFastFinish());
    for (const char* id :
        { "ID_YOUR_TIME", "ID_REMAINS_TIME", "ID_RESOURCE_1", "ID_RESOURCE_2", "ID_RESOURCE_3" }) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(Winder(id)->GetValue(), 0.0f);
    }
    for (const char* id : { "ID_RESOURCE_1", "ID_RESOURCE_2", "ID_RESOURCE_3" }) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(Winder(id)->GetWindSpeed(), 0.0f) << "the fast finish's speed is gone";
        EXPECT_FLOAT_EQ(Winder(id)->GetWindMaxTime(), 1.0f);
    }
    EXPECT_EQ(dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES")->GetPageIndex(), 0u);
    EXPECT_FLOAT_EQ(AddResource()->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(Bar()->GetFillSpeed(), k_bar_speed);
    EXPECT_FLOAT_EQ(Bar()->GetValue(), 50.0f);
    EXPECT_FALSE(dialog->GetWidget<quarn::CGuiEmitter>("ID_BONUS_RES_EFFECT")->IsAlive());
    // And the tally runs again to the new figures, waiting for "ID_OK" this time.
    RunUntil([&] { return dialog->IsFinished(); });
    EXPECT_FLOAT_EQ(Winder("ID_YOUR_TIME")->GetValue(), 80.0f);
    EXPECT_FLOAT_EQ(AddResource()->GetValue(), 50.0f);
    RunUntil([] { return false; }, 1.0f);
    EXPECT_EQ(dialog->GetResult(), 0);
}

TEST_F(AdventureLevelComplete, TheShareOfTimeLeftDecidesTheBarsAndCounters)
{
    const struct {
        const char* name;
        float play_time;
        float time_left;
        float share; // percent shown on the bars
    } cases[] = {
        { "a quarter left", 120.0f, 30.0f, 25.0f },
        { "nothing left", 120.0f, 0.0f, 0.0f },
        { "more than the level's time", 120.0f, 150.0f, 100.0f },
        // A level without a play time has no share left rather than a division by zero.
        { "play time 0", 0.0f, 30.0f, 0.0f },
        { "play time below 0", -10.0f, 30.0f, 0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPlayTime(c.play_time);
        statistics.time_left = c.time_left;
        dialog->Close();
        dialog->Open(statistics);
        EXPECT_FLOAT_EQ(Bar()->GetValue(), c.share);
        EXPECT_FLOAT_EQ(Bar("ID_TIME_LEFT_1")->GetValue(), c.share);
        const float unclamped = c.play_time > 0.0f ? c.time_left / c.play_time * 100.0f : 0.0f;
        EXPECT_FLOAT_EQ(dialog->GetTimeBarDuration(), unclamped / k_bar_speed);
        // The time left and the bonus take the bars' drain; with none they jump.
        RunUntil([&] { return dialog->GetStep() == 2; });
        const float remains = RunUntil([&] { return dialog->GetStep() != 2; });
        EXPECT_NEAR(remains, unclamped / k_bar_speed, 0.06f);
        EXPECT_FLOAT_EQ(Winder("ID_REMAINS_TIME")->GetValue(), c.time_left);
    }
}

TEST_F(AdventureLevelComplete, TheUsedTimeTakesTheWholeBarWhenNothingIsLeft)
{
    statistics.time_left = 0.0f;
    statistics.time = 120.0f;
    dialog->Open(statistics);
    RunUntil([&] { return dialog->GetStep() == 1; });
    const float used = RunUntil([&] { return dialog->GetStep() != 1; });
    EXPECT_NEAR(used, 100.0f / k_bar_speed, 0.06f);
    RunUntil([&] { return dialog->GetStep() == 4; });
    EXPECT_EQ(AddResource()->GetValue(), 300.0f) << "the bonus jumps with no drain";
}

TEST_F(AdventureLevelComplete, TimesAreShownInWholeSeconds)
{
    const struct {
        float time;
        const char* best; // the best time's label with no record
        float counted; // what the time used counts to
    } cases[] = {
        { 59.4f, "Best time: 0:59", 59.0f },
        { 59.5f, "Best time: 1:00", 60.0f }, // never 0:60
        { 61.0f, "Best time: 1:01", 61.0f },
        { 125.5f, "Best time: 2:06", 126.0f },
        { 0.0f, "Best time: 0:00", 0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        statistics.time = c.time;
        dialog->Close();
        dialog->Open(statistics);
        const auto label = dialog->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_S");
        label->GetLabel().GetBound();
        EXPECT_EQ(label->GetLabel().GetFormattedText().str(), c.best);
        dialog->StartWinding(1);
        EXPECT_FLOAT_EQ(Winder("ID_YOUR_TIME")->GetTarget(), c.counted);
    }
}

// A best time this very run set (the level's record the player's own at this
// time, or no record at all) shows once "Your time" has counted up to it, in
// the tally one step after another and in the fast one; a record standing
// from before shows from the start.
TEST_F(AdventureLevelComplete, ABestTimeThisRunSetShowsOnceYourTimeHasCountedUpToIt)
{
    // The charts, and a current player "Ann" whose own records they hold.
    InitProfilesStage();
    InitHiscoresStage();
    ASSERT_TRUE(data::hiscores.avail());
    ASSERT_TRUE(data::profiles->AddUser("Ann", false));
    data::profiles->SetCurUser("Ann");
    const std::uint32_t level = data::user->GetLevel(0, 0);
    ASSERT_GE(level, 1u);
    const auto record = [&](const char* name, float time) {
        data::hiscores->_adventure.assign(level, UserTime());
        if (!name)
            return;
        if (*name == '\0') {
            data::hiscores->SetAdventureRecord(level, time);
            return;
        }
        UserTime& entry = data::hiscores->_adventure[level - 1];
        entry.user_id.name = name;
        entry.time = time;
    };
    const struct {
        const char* name;
        const char* holder; // null: no record; "": the player's own
        float record;
        bool click; // a click speeds the tally up while it counts
        bool waits;
    } cases[] = {
        { "no record yet", nullptr, 0.0f, false, true },
        { "the record this run set", "", 59.5f, false, true },
        { "the record this run set, the tally sped up", "", 59.5f, true, true },
        { "another's record", "Bea", 42.0f, false, false },
        { "the player's own older record", "", 31.0f, false, false },
    };
    const auto shown = [&] { return dialog->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_S")->IsOpen(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record(c.holder, c.record);
        dialog->Close();
        dialog->Open(statistics);
        EXPECT_EQ(dialog->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_NAME_S")->IsOpen(), !c.waits);
        RunUntil([&] { return dialog->GetStep() == 1; });
        if (c.click)
            Click("ID_OTHER");
        // Until the time used has counted up, the best time shows only when it
        // was there before the run.
        while (Winder("ID_YOUR_TIME")->GetValue() != Winder("ID_YOUR_TIME")->GetTarget()) {
            ASSERT_EQ(shown(), !c.waits) << Winder("ID_YOUR_TIME")->GetValue();
            Frame();
        }
        Frame();
        EXPECT_TRUE(shown());
    }
}

} // namespace
