// The tourney's top panel and level-complete dialog on the real engine with the
// player and the level's chart: the running time's medal, rival and place, the
// run's time and places in whole seconds, and the medal's delayed appearance.
#include "mode_panel_engine.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/scenes/common/panels/tourney_top_panel.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests read these ids back. ID_CHAMPION and ID_YOUR_BEST stand at the same place because the
// cases expect at most one of them to show at a time.
const char* const k_tourney_panel = R"(<TourneyTopPanel id="ID_TOP">
    <Settings medal_change_sound="medal_change"/>
    <Control type="LABEL" id="ID_TIME" string="md_time" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_CHAMPION" string="trn_champion" style="text" left="100" top="0"/>
    <Control type="LABEL" id="ID_YOUR_BEST" string="trn_your_best" style="text" left="100" top="0"/>
    <Control type="LABEL" id="ID_RIVAL_TIME" string="md_time" style="text" left="200" top="0"/>
    <Control type="LABEL" id="ID_PLACE" string="md_place" style="text" left="300" top="0"/>
    <Control type="EMITTER" id="ID_CUP_CHANGING" emitter="sparkle_burst" left="400" top="20"/>
</TourneyTopPanel>)";

// %DELAY% is filled in per case through WithDelay. The order of the pages matters, since the tests
// compare page indexes: OTHER and NEW are 0 and 1, GOLD to NONE are 0 to 3. ID_MEDAL names both
// the page control and the image inside a page, so the image has to be looked up from the current
// page.
const char* const k_tourney_complete = R"(<TourneyLevelCompleteDialog id="ID_COMPLETE">
    <Settings><MedalAppear delay="%DELAY%" sound="medal"/></Settings>
    <Control type="LABEL" id="ID_YOUR_TIME" string="md_time" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_YOUR_PLACE" string="md_place" style="text" left="100" top="0"/>
    <Control type="LABEL" id="ID_YOUR_BEST_TIME" string="md_time" style="text" left="0" top="40"/>
    <Control type="LABEL" id="ID_YOUR_BEST_PLACE" string="md_place" style="text" left="100" top="40"/>
    <Control type="PAGECONTROL" id="ID_RECORD" left="0" top="0">
        <Page id="OTHER">
            <Control type="LABEL" id="ID_BEST_TIME" string="md_time" style="text" left="0" top="80"/>
            <Control type="LABEL" id="ID_BEST_PLAYER" string="md_name" style="text" left="100" top="80"/>
        </Page>
        <Page id="NEW"/>
    </Control>
    <Control type="PAGECONTROL" id="ID_MEDAL" left="0" top="0">
        <Page id="GOLD">
            <Control type="IMAGE" id="ID_MEDAL" sprite="icon_star" left="0" top="120"/>
            <Control type="EMITTER" id="ID_MEDAL_APPEARING" emitter="sparkle_burst" left="20" top="140"/>
        </Page>
        <Page id="SILVER">
            <Control type="IMAGE" id="ID_MEDAL" sprite="icon_star" left="0" top="120"/>
            <Control type="EMITTER" id="ID_MEDAL_APPEARING" emitter="sparkle_burst" left="20" top="140"/>
        </Page>
        <Page id="BRONZE">
            <Control type="IMAGE" id="ID_MEDAL" sprite="icon_star" left="0" top="120"/>
            <Control type="EMITTER" id="ID_MEDAL_APPEARING" emitter="sparkle_burst" left="20" top="140"/>
        </Page>
        <Page id="NONE"/>
    </Control>
    <Control type="BUTTON" id="ID_REPLAY" kind="0" left="0" top="200"/>
</TourneyLevelCompleteDialog>)";

// A chart entry: another player's, or the current player's own.
struct Entry {
    // Seconds, with fractions, so that cases can tell cutting from rounding.
    float time;
    bool mine;
};

// The helpers write to the global player and charts, so a case calls PlayTourney before it builds
// its panel or dialog.
class TourneyPanels : public quarn::test::ModePanelEngine {
protected:
    // Keeps the entries in the order given and does not sort them, so a case lists them from
    // fastest to slowest. Rivals are numbered apart from the player: 60 rival, 62 mine, 90 rival
    // becomes "Rival 1", "Ann", "Rival 2".
    static std::vector<UserTime> Chart(const std::vector<Entry>& entries)
    {
        std::vector<UserTime> chart;
        int rival = 0;
        for (const Entry& entry : entries) {
            UserTime time;
            time.time = entry.time;
            if (entry.mine) {
                // The player's entry carries the current player's uuid; a rival's entry gets a
                // name alone.
                time.user_id.uuid = data::user->_uuid;
                time.user_id.name = "Ann";
            } else {
                time.user_id.name = "Rival " + std::to_string(++rival);
            }
            chart.push_back(time);
        }
        return chart;
    }
    // The chart is replaced as a whole, so nothing of the previous case stays in it, and an empty
    // list leaves the level without entries.
    static void PlayTourney(std::uint32_t level, const std::vector<Entry>& chart)
    {
        data::user->SetGameMode(GM_TOURNEY, 0);
        data::user->_trn_level = level;
        data::hiscores->_tourney[level] = Chart(chart);
    }
};

// Each case builds a new panel, opens it at once and runs a single frame, so no caption or place
// carries over from the case before.
TEST_F(TourneyPanels, TheTourneyPanelsRivalCaptionAndPlaceFollowTheRunningTime)
{
    const struct {
        const char* name;
        std::vector<Entry> chart;
        // With entries of 55, 58 and the player's 62, the top entry is the rival at 40 s; at 55 s
        // it can no longer be beaten and the player's 62 takes over. Where the player has no
        // slower entry of their own, the top entry stays even after it is passed, as with 55 s
        // against 50.
        float time;
        const char* caption; // "champion", "best" or "" for none
        // Fractions are cut, not rounded: 125.9 reads 2:05 and 30.5 reads 0:30. An empty chart has
        // no rival and the label shows nothing.
        const char* rival;
        // One more than the number of entries with fewer whole seconds. 31.4 against 30.5 and 31.0
        // is place 2, because 31 ties with 31 and only 30 is ahead.
        const char* place;
    } cases[] = {
        { "empty chart", {}, 12.0f, "", "", "Place 1" },
        { "no entry of mine", { { 50.0f, false }, { 60.0f, false } }, 55.0f, "champion", "0:50", "Place 2" },
        { "mine is the top", { { 50.0f, true }, { 60.0f, false } }, 70.0f, "champion", "0:50", "Place 3" },
        { "third, still ahead of the best", { { 55.0f, false }, { 58.0f, false }, { 62.0f, true } }, 40.0f,
            "champion", "0:55", "Place 1" },
        { "third, the best passed", { { 55.0f, false }, { 58.0f, false }, { 62.0f, true } }, 55.0f, "best",
            "1:02", "Place 1" },
        { "whole seconds decide the place", { { 30.5f, false }, { 31.0f, false } }, 31.4f, "champion", "0:30",
            "Place 2" },
        { "minutes and seconds", { { 125.9f, false } }, 130.0f, "champion", "2:05", "Place 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTourney(1, c.chart);
        // Set before the panel opens, so that both the opening and the frame after it see this
        // case's time.
        SetFloat("GV_LEVEL_TIME", c.time);
        const auto panel
            = std::make_shared<CTourneyTopPanel>(Node(k_tourney_panel, "TourneyTopPanel"), nullptr);
        panel->InstantOpen();
        panel->Update(0.016f);
        // The caption is told from which of the two labels has text on show; neither gives the
        // empty string.
        const std::string caption = !Shown(*panel, "ID_CHAMPION").empty() ? "champion"
            : !Shown(*panel, "ID_YOUR_BEST").empty()                      ? "best"
                                                                          : "";
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(Shown(*panel, "ID_RIVAL_TIME"), c.rival);
        EXPECT_EQ(Shown(*panel, "ID_PLACE"), c.place);
    }
}

// A single panel goes through all the steps in rising time, because a signal depends on the medal
// of the step before: 65.0 and 65.5 both mean medal 1, and only the first of them signals.
TEST_F(TourneyPanels, TheTourneyPanelSignalsEachMedalChangeOnceInWholeSeconds)
{
    // Level 1: gold below 65 s, silver below 96 s, bronze below 128 s.
    const struct {
        float time;
        // 0 is gold, 1 silver, 2 bronze and 3 no medal, the same order as the dialog's medal
        // pages.
        int medal;
        bool signal;
        // The text and the medal must agree on the second: 64.99 reads 1:04 and is still gold,
        // while 65.0 reads 1:05 and is silver.
        const char* shown;
    } steps[] = {
        { 0.0f, 0, false, "0:00" },
        { 64.99f, 0, false, "1:04" },
        { 65.0f, 1, true, "1:05" },
        { 65.5f, 1, false, "1:05" },
        { 95.9f, 1, false, "1:35" },
        { 96.0f, 2, true, "1:36" },
        { 128.0f, 3, true, "2:08" },
        { 400.0f, 3, false, "6:40" },
    };
    PlayTourney(1, {});
    const auto panel = std::make_shared<CTourneyTopPanel>(Node(k_tourney_panel, "TourneyTopPanel"), nullptr);
    panel->InstantOpen();
    // Opening alone must not start the emitter.
    EXPECT_FALSE(Alive(*panel, "ID_CUP_CHANGING"));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time);
        // The sounds and the emitter of the step before are removed, so that what is found after
        // Update comes from this step's frame. Otherwise the sound of 65.0 would still be in the
        // list at 65.5.
        _media.played.clear();
        Kill(*panel, "ID_CUP_CHANGING");
        SetFloat("GV_LEVEL_TIME", s.time);
        panel->Update(0.016f);
        EXPECT_EQ(panel->GetMedal(), s.medal);
        // The whole list is compared, so a sound played twice in the frame fails as well.
        EXPECT_EQ(_media.played,
            s.signal ? std::vector<std::string> { "medal_change" } : std::vector<std::string> {});
        EXPECT_EQ(Alive(*panel, "ID_CUP_CHANGING"), s.signal);
        EXPECT_EQ(Shown(*panel, "ID_TIME"), s.shown);
    }
    // Opened again late in a level: the medal of that time, without a signal.
    panel->InstantClose();
    // The panel was closed with medal 3. Opening has to work the medal out afresh, before any
    // Update: 70 lies between 65 and 96, hence 1.
    SetFloat("GV_LEVEL_TIME", 70.0f);
    panel->InstantOpen();
    EXPECT_EQ(panel->GetMedal(), 1);
    // A level the tourney does not list earns no medal: nothing to signal.
    PlayTourney(99, {});
    // On level 1 a time of zero is gold, so medal 3 here comes from the level and not from the
    // time.
    SetFloat("GV_LEVEL_TIME", 0.0f);
    const auto unlisted
        = std::make_shared<CTourneyTopPanel>(Node(k_tourney_panel, "TourneyTopPanel"), nullptr);
    unlisted->InstantOpen();
    // Cleared after the opening, so the check covers the sounds of the frame alone.
    _media.played.clear();
    unlisted->Update(0.016f);
    EXPECT_EQ(unlisted->GetMedal(), 3);
    EXPECT_TRUE(_media.played.empty());
}

TEST_F(TourneyPanels, TheTourneyCompleteDialogShowsTheRunInWholeSecondsAgainstTheChart)
{
    // The chart as the scene leaves it after recording the run (level 1: gold below 65 s).
    const struct {
        const char* name;
        std::vector<Entry> chart;
        float run;
        const char* time;
        // Counted against the chart in whole seconds: 100 is behind 60, 62 and 90, hence place 4.
        // A run of 83.7 ties with 83.0 and 83.2 and stays first.
        const char* place;
        // Taken from the player's entry in the chart, or from the run itself when there is none:
        // 80.5 then reads 1:20 in both places.
        const char* best_time;
        const char* best_place;
        // 1 is the page for a new record, expected when no entry has fewer whole seconds than the
        // run, and so also for an empty chart.
        unsigned long record_page;
        const char* record; // time and holder on page 0
        // Follows from the run's time and not from its place: 64 s is gold (0) though second in
        // the chart, and 100 s is bronze (2).
        unsigned long medal_page;
    } cases[] = {
        { "a record by whole seconds", { { 83.0f, true }, { 83.2f, false } }, 83.7f, "1:23", "Place 1",
            "1:23", "Place 1", 1, "", 1 },
        { "slower than the player's best", { { 60.0f, false }, { 62.0f, true }, { 90.0f, false } }, 100.0f,
            "1:40", "Place 4", "1:02", "Place 2", 0, "1:00 Rival 1", 2 },
        { "gold behind another's record", { { 50.0f, false }, { 64.0f, true } }, 64.0f, "1:04", "Place 2",
            "1:04", "Place 2", 0, "0:50 Rival 1", 0 },
        // Mended: no entry of the player's (a level the charts do not keep) reads nothing outside
        // the chart; this run is the best.
        { "no entry of the player's", { { 70.0f, false } }, 80.5f, "1:20", "Place 2", "1:20", "Place 2", 0,
            "1:10 Rival 1", 1 },
        { "no entry and an empty chart", {}, 30.0f, "0:30", "Place 1", "0:30", "Place 1", 1, "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTourney(1, c.chart);
        LevelPlayStatistics statistics;
        statistics.time = c.run;
        const auto dialog = std::make_shared<CTourneyLevelCompleteDialog>(
            Node(WithDelay(k_tourney_complete, "0.5"), "TourneyLevelCompleteDialog"), nullptr);
        // No frame is run after this call, so the texts and pages checked below have to be set by
        // Open itself.
        dialog->Open(statistics);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_TIME"), c.time);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_PLACE"), c.place);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_BEST_TIME"), c.best_time);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_BEST_PLACE"), c.best_place);
        const auto record = Pages(*dialog, "ID_RECORD");
        EXPECT_EQ(record->GetPageIndex(), c.record_page);
        // The labels for the record's time and holder exist on page 0 alone.
        if (c.record_page == 0) {
            EXPECT_EQ(Shown(*record->GetCurrentPage(), "ID_BEST_TIME") + " "
                    + Shown(*record->GetCurrentPage(), "ID_BEST_PLAYER"),
                c.record);
        }
        EXPECT_EQ(Pages(*dialog, "ID_MEDAL")->GetPageIndex(), c.medal_page);
    }
}

TEST_F(TourneyPanels, TheTourneyMedalAppearsOnceOpenWithItsSoundAndThenItsImageAfterTheDelay)
{
    const struct {
        const char* delay;
        // On level 1, 70 s earns silver, while 200 s is past the bronze limit of 128 s and leads
        // to the page without an image.
        float run;
        std::uint32_t image_at; // ms after the dialog is open; 0 in the same frame
        bool medal;
    } cases[] = {
        { "0.5", 70.0f, 500, true },
        { "0", 70.0f, 0, true },
        { "0.5", 200.0f, 0, false },
    };
    PlayTourney(1, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.delay) + " " + std::to_string(c.run));
        // The delay is counted from this instant: with 500 ms the image is still hidden at 1499
        // and shown at 1500.
        SetClocks(1000);
        _media.played.clear();
        LevelPlayStatistics statistics;
        statistics.time = c.run;
        const auto dialog = std::make_shared<CTourneyLevelCompleteDialog>(
            Node(WithDelay(k_tourney_complete, c.delay), "TourneyLevelCompleteDialog"), nullptr);
        dialog->Open(statistics);
        // Open has already chosen the page. The image is searched for inside it, because the page
        // control has the same id.
        const auto page = Pages(*dialog, "ID_MEDAL")->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        const auto image = page->FindWidget("ID_MEDAL");
        if (!c.medal) {
            EXPECT_EQ(image, nullptr) << "the page without a medal";
            OpenFully(*dialog);
            dialog->Update(0.016f);
            EXPECT_TRUE(_media.played.empty());
            continue;
        }
        EXPECT_TRUE(image->IsClosed()) << "hidden until it appears";
        EXPECT_FALSE(Alive(*page, "ID_MEDAL_APPEARING"));
        OpenFully(*dialog);
        // The sound and the emitter wait for the dialog to be open but not for the delay, which
        // holds back the image alone.
        EXPECT_EQ(_media.played, std::vector<std::string> { "medal" }) << "in the frame it is open";
        EXPECT_TRUE(Alive(*page, "ID_MEDAL_APPEARING"));
        EXPECT_EQ(image->IsClosed(), c.image_at > 0);
        if (c.image_at > 0) {
            // One millisecond short of the delay the image must still be hidden; the delay's own
            // instant already shows it.
            SetClocks(1000 + c.image_at - 1);
            dialog->Update(0.016f);
            EXPECT_TRUE(image->IsClosed());
            SetClocks(1000 + c.image_at);
            dialog->Update(0.016f);
            EXPECT_FALSE(image->IsClosed());
        }
        // A further frame after the image has appeared must not start the appearance again.
        dialog->Update(0.016f);
        EXPECT_EQ(_media.played.size(), 1u) << "one appearance per opening";
    }
}

} // namespace
