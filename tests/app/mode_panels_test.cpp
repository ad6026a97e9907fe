// The tourney, blitz and extras top panels and result dialogs on the real engine
// with the player and the charts: what they show for the player's run, the
// medal and cup effects on the controllable clocks, and a damaged difficulty.
#include "mode_panel_engine.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/observers.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/extras_top_panel.h"
#include "velmora/scenes/common/panels/tourney_top_panel.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the panels and dialogs on small layouts with exact inputs and checks the texts, pages,
// sounds and emitters that result. The XML strings hold the widget ids and settings the tests rely
// on; each is parsed into a node from which a panel or dialog is built. What the objects show
// comes from global state: the player, the charts, the game data, the named values and the clocks.
// A test therefore writes that state first, then builds, opens or updates the object, and reads
// the result last.
const char* const k_tourney_panel = R"(<TourneyTopPanel id="ID_TOP">
    <Settings medal_change_sound="medal_change"/>
    <Control type="LABEL" id="ID_TIME" string="md_time" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_CHAMPION" string="trn_champion" style="text" left="100" top="0"/>
    <Control type="LABEL" id="ID_YOUR_BEST" string="trn_your_best" style="text" left="100" top="0"/>
    <Control type="LABEL" id="ID_RIVAL_TIME" string="md_time" style="text" left="200" top="0"/>
    <Control type="LABEL" id="ID_PLACE" string="md_place" style="text" left="300" top="0"/>
    <Control type="EMITTER" id="ID_CUP_CHANGING" emitter="sparkle_burst" left="400" top="20"/>
</TourneyTopPanel>)";

// The delay is filled in by WithDelay before the text is parsed. The pages of ID_MEDAL stand in
// the order of the medal numbers, from 0 for gold to 3 for none, so a test can compare page
// indices directly. The page NONE has no image, and the case without a medal checks for that.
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

// The danger test inserts a node right behind the opening Settings tag, so that tag has to keep
// this exact spelling without attributes.
const char* const k_blitz_panel = R"(<BlitzTopPanel id="ID_TOP">
    <Settings><DifficultyStrings easy="bz_easy" normal="bz_normal" hard="bz_hard"/></Settings>
    <Control type="LABEL" id="ID_BLITZ_DIFFICULTY" string="md_name" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_PLACE" string="md_place" style="text" left="100" top="0"/>
    <Control type="PAGECONTROL" id="ID_CUPS" left="0" top="0">
        <Page id="NONE"/><Page id="CUP_BRONZE"/><Page id="CUP_SILVER"/><Page id="CUP_GOLD"/>
        <Page id="CUP_PLATINUM"/><Page id="CUP_DIAMOND"/>
    </Control>
    <Control type="EMITTER" id="ID_CUP_CHANGING" emitter="sparkle_burst" left="400" top="20"/>
</BlitzTopPanel>)";

// NONE stands between two cups here, so a page picked by position instead of id would be the wrong
// one. There is no page for a cup above silver, which the last case of the game over test needs.
const char* const k_blitz_over = R"(<BlitzGameOverDialog id="ID_OVER">
    <Settings><DifficultyStrings easy="bz_easy" normal="bz_normal" hard="bz_hard"/></Settings>
    <Control type="LABEL" id="ID_BLITZ_DIFFICULTY" string="md_name" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_LEVEL" string="indicator_count" style="text" left="0" top="40"/>
    <Control type="LABEL" id="ID_SCORE" string="indicator_count" style="text" left="0" top="80"/>
    <Control type="PAGECONTROL" id="ID_CUPS" left="0" top="0">
        <Page id="CUP_BRONZE"/><Page id="NONE"/><Page id="CUP_SILVER"/>
    </Control>
</BlitzGameOverDialog>)";

// The order matters to the test: page 0 is for a run begun at a save point and page 1 for one
// begun at level one.
const char* const k_blitz_restart = R"(<BlitzRestartDialog id="ID_RESTART_DIALOG">
    <Control type="PAGECONTROL" id="ID_DESCR" left="0" top="0"><Page id="SAVE_POINT"/><Page id="LEVEL_ONE"/></Control>
</BlitzRestartDialog>)";

// Silver is page 1, the index that must remain when the dialog is opened with an id that has no
// page.
const char* const k_cup_gain = R"(<BlitzCupGainDialog id="ID_CUP_GAIN">
    <Settings cup_sound="cup" cup_delay="%DELAY%"/>
    <Control type="EMITTER" id="ID_CUP_EMITTER" emitter="sparkle_burst" left="100" top="100"/>
    <Control type="PAGECONTROL" id="ID_CUPS" left="0" top="0">
        <Page id="CUP_BRONZE"><Control type="IMAGE" id="ID_CUP" sprite="icon_star" left="0" top="0"/></Page>
        <Page id="CUP_SILVER"><Control type="IMAGE" id="ID_CUP" sprite="icon_star" left="0" top="0"/></Page>
    </Control>
</BlitzCupGainDialog>)";

const char* const k_extras_panel = R"(<ExtrasTopPanel id="ID_TOP">
    <Control type="LABEL" id="ID_LEVEL" string="indicator_count" style="text" left="0" top="0"/>
</ExtrasTopPanel>)";

// The player's two times are winders and the record's time and holder are labels; Shown reads both
// kinds.
const char* const k_extras_complete = R"(<ExtrasLevelCompleteDialog id="ID_COMPLETE">
    <Control type="PAGECONTROL" id="ID_BOX" left="0" top="0">
        <Page id="RESULTS">
            <Control type="LABEL" id="ID_BEST_TIME_S" string="md_time" style="text" left="0" top="0"/>
            <Control type="LABEL" id="ID_BEST_TIME_NAME_S" string="md_name" style="text" left="100" top="0"/>
            <Control type="WINDER" id="ID_YOUR_TIME" string="indicator_count" style="text" left="0" top="40"/>
            <Control type="WINDER" id="ID_REMAINS_TIME" string="indicator_count" style="text" left="0" top="80"/>
        </Page>
    </Control>
</ExtrasLevelCompleteDialog>)";

std::string WithDelay(std::string xml, const char* delay)
{
    xml.replace(xml.find("%DELAY%"), 7, delay);
    return xml;
}

// A chart entry: another player's, or the current player's own.
struct Entry {
    float time;
    bool mine;
};

// Adds short ways to put the player into a mode and to fill a chart, so that a case can be written
// as one line of a table.
class ModePanels : public quarn::test::ModePanelEngine {
protected:
    // Stops a running effect, so that a later Alive can only be true because of a start after this
    // call. The id has to name an emitter, as the result of the cast is used unchecked.
    static void Kill(const quarn::AWidgetContainer& in, const char* id)
    {
        std::dynamic_pointer_cast<quarn::CGuiEmitter>(in.FindWidget(id))->Kill();
    }
    // Builds a chart in the order given; the tests list the fastest first. Own entries carry the
    // current player's uuid and name, and the others are numbered on their own: another's, mine,
    // another's becomes Rival 1, Ann, Rival 2.
    static std::vector<UserTime> Chart(const std::vector<Entry>& entries)
    {
        std::vector<UserTime> chart;
        int rival = 0;
        for (const Entry& entry : entries) {
            UserTime time;
            time.time = entry.time;
            if (entry.mine) {
                time.user_id.uuid = data::user->_uuid;
                time.user_id.name = "Ann";
            } else {
                time.user_id.name = "Rival " + std::to_string(++rival);
            }
            chart.push_back(time);
        }
        return chart;
    }
    static void PlayTourney(std::uint32_t level, const std::vector<Entry>& chart)
    {
        data::user->SetGameMode(GM_TOURNEY, 0);
        data::user->_trn_level = level;
        // Replaces the whole chart of the level, so nothing from an earlier case remains; an empty
        // list clears it.
        data::hiscores->_tourney[level] = Chart(chart);
    }
    // Sets the difficulty both through the mode and in the field that the panels take it from.
    static void PlayBlitz(int difficulty)
    {
        data::user->SetGameMode(GM_BLITZ, difficulty);
        data::user->_blz_difficulty = difficulty;
    }
    // Ends the opening and runs the first frame of the open dialog.
    static void OpenFully(quarn::CGuiDialog& dialog)
    {
        dialog.FinishOpening();
        ASSERT_TRUE(dialog.IsOpen());
        // The medal and the cup start their sound and particles in this first update and not in
        // Open, so the tests look for them only after it.
        dialog.Update(0.016f);
    }
    // Counts one log level over the whole run, so a caller compares two readings.
    unsigned Errors() const { return quarn::kernel::log->GetCount(2); }
};

// The rival shown is the champion until the running time reaches the champion's. From then on it
// is the player's own best, if that stands lower in the chart; otherwise the champion stays.
TEST_F(ModePanels, TheTourneyPanelsRivalCaptionAndPlaceFollowTheRunningTime)
{
    // The place is one more than the number of entries that are faster in whole seconds. At 31.4 s
    // the entry of 30.5 s counts as 30 and is ahead, while 31.0 s is a tie and is not, which gives
    // place 2. The player's own entry counts like the others: 70 s against 50 and 60 is place 3.
    const struct {
        const char* name;
        std::vector<Entry> chart;
        float time;
        const char* caption; // "champion", "best" or "" for none
        const char* rival;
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
        // Set before the panel is built, so its first update already works with the time of the
        // case.
        SetFloat("GV_LEVEL_TIME", c.time);
        const auto panel
            = std::make_shared<CTourneyTopPanel>(Node(k_tourney_panel, "TourneyTopPanel"), nullptr);
        panel->InstantOpen();
        panel->Update(0.016f);
        // Shown returns an empty text for a closed label, so the caption that is open names the
        // rival.
        const std::string caption = !Shown(*panel, "ID_CHAMPION").empty() ? "champion"
            : !Shown(*panel, "ID_YOUR_BEST").empty()                      ? "best"
                                                                          : "";
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(Shown(*panel, "ID_RIVAL_TIME"), c.rival);
        EXPECT_EQ(Shown(*panel, "ID_PLACE"), c.place);
    }
}

// One panel goes through all the steps, because a signal depends on the medal that the step before
// has left.
TEST_F(ModePanels, TheTourneyPanelSignalsEachMedalChangeOnceInWholeSeconds)
{
    // Level 1: gold below 65 s, silver below 96 s, bronze below 128 s.
    const struct {
        float time;
        int medal;
        bool signal;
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
    // Opening takes over the medal of the current time without starting the effect.
    EXPECT_FALSE(Alive(*panel, "ID_CUP_CHANGING"));
    // At 64.99 s the whole second is 64 and the medal is still gold. 65.0 s makes it silver with
    // one signal, and 65.5 s stays silver without another. 400 s is quiet because there was no
    // medal left from 128 s on.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time);
        // The sounds and the emitter are both reset in each step, so what is found after the
        // update was started by that update.
        _media.played.clear();
        Kill(*panel, "ID_CUP_CHANGING");
        SetFloat("GV_LEVEL_TIME", s.time);
        panel->Update(0.016f);
        EXPECT_EQ(panel->GetMedal(), s.medal);
        EXPECT_EQ(_media.played,
            s.signal ? std::vector<std::string> { "medal_change" } : std::vector<std::string> {});
        EXPECT_EQ(Alive(*panel, "ID_CUP_CHANGING"), s.signal);
        EXPECT_EQ(Shown(*panel, "ID_TIME"), s.shown);
    }
    // Opened again late in a level: the medal of that time, without a signal.
    panel->InstantClose();
    SetFloat("GV_LEVEL_TIME", 70.0f);
    panel->InstantOpen();
    // No update has run since the opening, so the medal comes from the opening itself: 70 s lies
    // between the gold limit of 65 s and the silver limit of 96 s.
    EXPECT_EQ(panel->GetMedal(), 1);
    // A level the tourney does not list earns no medal: nothing to signal.
    PlayTourney(99, {});
    SetFloat("GV_LEVEL_TIME", 0.0f);
    const auto unlisted
        = std::make_shared<CTourneyTopPanel>(Node(k_tourney_panel, "TourneyTopPanel"), nullptr);
    unlisted->InstantOpen();
    // Cleared after the opening, so that only the update is judged.
    _media.played.clear();
    unlisted->Update(0.016f);
    // The medal is none from the start, although at 0 s a listed level would still be at gold.
    EXPECT_EQ(unlisted->GetMedal(), 3);
    EXPECT_TRUE(_media.played.empty());
}

TEST_F(ModePanels, TheTourneyCompleteDialogShowsTheRunInWholeSecondsAgainstTheChart)
{
    // The chart as the scene leaves it after recording the run (level 1: gold below 65 s).
    const struct {
        // Places and times go by whole seconds. In the first case 83.7, 83.0 and 83.2 s are all
        // 83, so the run and the player's best both share place 1. In the second, 60, 62 and 90 s
        // are ahead of 100 s, which puts the run fourth, while the player's best of 62 s is
        // second.
        const char* name;
        std::vector<Entry> chart;
        float run;
        const char* time;
        const char* place;
        const char* best_time;
        const char* best_place;
        // 1 when the best time is the player's own, with an empty chart counting as that; 0 when
        // another player holds it.
        unsigned long record_page;
        const char* record; // time and holder on page 0
        // Follows the time of this run and not the player's best: 100 s earns bronze, 2, even
        // though the best of 62 s would be gold.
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
        // Open alone fills in the texts and picks the pages, so no frame is run before they are
        // read.
        dialog->Open(statistics);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_TIME"), c.time);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_PLACE"), c.place);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_BEST_TIME"), c.best_time);
        EXPECT_EQ(Shown(*dialog, "ID_YOUR_BEST_PLACE"), c.best_place);
        const auto record = Pages(*dialog, "ID_RECORD");
        EXPECT_EQ(record->GetPageIndex(), c.record_page);
        // The other page has no labels in this layout, so there is a time and a holder to read
        // only on page 0.
        if (c.record_page == 0) {
            EXPECT_EQ(Shown(*record->GetCurrentPage(), "ID_BEST_TIME") + " "
                    + Shown(*record->GetCurrentPage(), "ID_BEST_PLAYER"),
                c.record);
        }
        EXPECT_EQ(Pages(*dialog, "ID_MEDAL")->GetPageIndex(), c.medal_page);
    }
}

// Follows the medal from Open, where it is still hidden, through the first open frame with its
// sound and particles to the moment the image is shown.
TEST_F(ModePanels, TheTourneyMedalAppearsOnceOpenWithItsSoundAndThenItsImageAfterTheDelay)
{
    const struct {
        const char* delay;
        float run;
        std::uint32_t image_at; // ms after the dialog is open; 0 in the same frame
        // False for a run beyond the bronze limit: 200 s against 128 s on level 1.
        bool medal;
    } cases[] = {
        { "0.5", 70.0f, 500, true },
        { "0", 70.0f, 0, true },
        { "0.5", 200.0f, 0, false },
    };
    PlayTourney(1, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.delay) + " " + std::to_string(c.run));
        // Put back to the same start for each case before the dialog is made, so the expected
        // moments are counted from 1000.
        SetClocks(1000);
        _media.played.clear();
        LevelPlayStatistics statistics;
        statistics.time = c.run;
        const auto dialog = std::make_shared<CTourneyLevelCompleteDialog>(
            Node(WithDelay(k_tourney_complete, c.delay), "TourneyLevelCompleteDialog"), nullptr);
        dialog->Open(statistics);
        const auto page = Pages(*dialog, "ID_MEDAL")->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        const auto image = page->FindWidget("ID_MEDAL");
        if (!c.medal) {
            // Must be judged before the checks below, which use the image without testing it for
            // null.
            EXPECT_EQ(image, nullptr) << "the page without a medal";
            OpenFully(*dialog);
            // A second frame, so that a sound starting one update late would be noticed too.
            dialog->Update(0.016f);
            EXPECT_TRUE(_media.played.empty());
            continue;
        }
        // The image starts closed even with a delay of 0, since it is the first open frame that
        // shows it.
        EXPECT_TRUE(image->IsClosed()) << "hidden until it appears";
        EXPECT_FALSE(Alive(*page, "ID_MEDAL_APPEARING"));
        OpenFully(*dialog);
        EXPECT_EQ(_media.played, std::vector<std::string> { "medal" }) << "in the frame it is open";
        EXPECT_TRUE(Alive(*page, "ID_MEDAL_APPEARING"));
        // Without a delay the image comes in the same frame as the sound; otherwise it has to wait
        // for the clocks.
        EXPECT_EQ(image->IsClosed(), c.image_at > 0);
        if (c.image_at > 0) {
            // Tests both sides of the limit: with 500 ms the image is hidden at 1499 and shown at
            // 1500.
            SetClocks(1000 + c.image_at - 1);
            dialog->Update(0.016f);
            EXPECT_TRUE(image->IsClosed());
            SetClocks(1000 + c.image_at);
            dialog->Update(0.016f);
            EXPECT_FALSE(image->IsClosed());
        }
        // One more frame once the image is there: the list of sounds must not grow.
        dialog->Update(0.016f);
        EXPECT_EQ(_media.played.size(), 1u) << "one appearance per opening";
    }
}

// The particles belong to a change of cup, not to having one, so the same number of wins given
// twice must stay quiet the second time.
TEST_F(ModePanels, TheBlitzPanelShowsTheRunsCupWithParticlesOnlyForANewOne)
{
    PlayBlitz(BD_NORMAL);
    const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
    const auto cups = Pages(*panel, "ID_CUPS");
    // Read before the panel is opened: building it is enough to set the page and the place.
    EXPECT_EQ(cups->GetPageIndex(), cups->GetPageIndex("NONE"));
    EXPECT_EQ(Shown(*panel, "ID_PLACE"), "Place 1");
    panel->InstantOpen();
    const struct {
        std::uint32_t wins;
        const char* cup;
        bool particles;
    } steps[] = {
        { 0, "", false },
        { 4, "", false },
        { 5, "CUP_BRONZE", true },
        { 5, "CUP_BRONZE", false },
        { 9, "CUP_BRONZE", false },
        { 10, "CUP_SILVER", true },
        { 60, "CUP_DIAMOND", true },
    };
    // Bronze begins at 5 wins and silver at 10. The jump from 10 to 60 passes over gold and
    // platinum and goes straight to diamond with a single start of the particles.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.wins);
        Kill(*panel, "ID_CUP_CHANGING");
        // Written before UpdateCup, which takes the wins from the player's run.
        data::user->_blz_data[BD_NORMAL].n_wins = s.wins;
        panel->UpdateCup();
        EXPECT_EQ(panel->GetCup(), s.cup);
        // An empty cup id stands for the page NONE.
        EXPECT_EQ(cups->GetPageIndex(), cups->GetPageIndex(*s.cup ? s.cup : "NONE"));
        EXPECT_EQ(Alive(*panel, "ID_CUP_CHANGING"), s.particles);
    }
}

// When the level being played has the same number as the wins, StartBlitz counts one win fewer.
// With 5 wins in level 5 the cup is that of 4 wins, none, and with 11 in level 11 it is that of
// 10, silver. In level 6 the 5 wins count in full.
TEST_F(ModePanels, EnteringABlitzLevelInProgressShowsTheCupOfOneWinFewer)
{
    const struct {
        std::uint32_t wins;
        // Compared with the wins: only the same number takes a win off. At 0 and 0 the count has
        // to stay at 0, since an unsigned value stepping below it would wrap to a huge number of
        // wins.
        std::uint32_t level;
        bool playing;
        const char* cup;
    } cases[] = {
        { 5, 5, true, "" }, // a saved game resumed in its level: the fifth win is not in yet
        { 5, 5, false, "CUP_BRONZE" },
        { 5, 6, true, "CUP_BRONZE" },
        { 0, 0, true, "" }, // one fewer than none is still no cup
        { 11, 11, true, "CUP_SILVER" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.wins) + " " + std::to_string(c.level) + " " + std::to_string(c.playing));
        PlayBlitz(BD_EASY);
        // The run is shared by all the cases, so each case writes all three fields.
        CUser::BlitzData& run = data::user->_blz_data[BD_EASY];
        run.n_wins = c.wins;
        run.level = c.level;
        run.playing_level_state = c.playing ? PLS_PLAYING : PLS_NONE;
        const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
        panel->StartBlitz();
        EXPECT_EQ(panel->GetCup(), c.cup);
        EXPECT_EQ(Shown(*panel, "ID_BLITZ_DIFFICULTY"), "Easy");
    }
}

// The scale is the maximum time of the difficulty divided by that of the hard one, and it
// stretches the danger threshold written in the layout.
TEST_F(ModePanels, TheBlitzDangerTimesScaleByTheDifficultysClockAgainstTheHardOne)
{
    // Read before the cases overwrite it; the expected scales and the restoring at the end depend
    // on this value.
    const float hard = data::game::blitz->GetMaxTime(BD_HARD);
    ASSERT_GT(hard, 0.0f);
    const struct {
        int difficulty;
        float hard_max; // 0 disables the scaling
        float scale;
    } cases[] = {
        { BD_EASY, hard, data::game::blitz->GetMaxTime(BD_EASY) / hard },
        { BD_NORMAL, hard, data::game::blitz->GetMaxTime(BD_NORMAL) / hard },
        { BD_HARD, hard, 1.0f },
        { BD_EASY, 0.0f, 1.0f },
    };
    // The 10 is the length of the Settings tag, so the danger node becomes the first child inside
    // it. The position is found in one copy of the layout and used in another with the same text.
    const std::string node
        = std::string(k_blitz_panel)
              .replace(std::string(k_blitz_panel).find("<Settings>") + 10, 0,
                  R"(<Danger start_time="20" end_time="0" start_period="1" end_period="1"/>)");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.hard_max));
        // Changes the shared game data, so it comes before the panel is built and is undone after
        // the loop. With 0 there is nothing to divide by and the scale has to be 1.
        data::game::blitz->_difficulties[BD_HARD].max_time = c.hard_max;
        PlayBlitz(c.difficulty);
        const auto panel = std::make_shared<CBlitzTopPanel>(Node(node, "BlitzTopPanel"), nullptr);
        panel->InstantOpen();
        EXPECT_FLOAT_EQ(panel->GetDangerTimeScale(), c.scale);
        // The threshold of 20 s moves with the scale.
        const float threshold = 20.0f * c.scale;
        // Danger covers the threshold itself: at a scale of 1 it is off at 20.01 s and on at 20 s.
        // A scale of 1.5 would move the limit to 30 s.
        panel->UpdateDanger(threshold + 0.01f);
        EXPECT_FALSE(panel->IsDangerOn());
        panel->UpdateDanger(threshold);
        EXPECT_TRUE(panel->IsDangerOn());
    }
    // The last case leaves a 0 here, which would go on switching off the scaling for later users
    // of the same data.
    data::game::blitz->_difficulties[BD_HARD].max_time = hard;
}

// The debug aids' key of a frame.
class OneKey : public quarn::IKeyboard {
public:
    // The one key that is down, or -1 for none, which IsAnyPressed tells by the sign.
    int key = -1;
    bool IsPressed(quarn::key::KeyType code) const override { return static_cast<int>(code) == key; }
    bool IsAnyPressed() const override { return key >= 0; }
    bool IsReleased(quarn::key::KeyType) const override { return false; }
    bool IsAnyReleased() const override { return false; }
    // Held means the same as pressed, and a release is never reported. The key therefore counts as
    // newly pressed at each query until the test changes it.
    bool IsHeld(quarn::key::KeyType code) const override { return IsPressed(code); }
    bool IsAnyHeld() const override { return IsAnyPressed(); }
    bool IsCharPressed() override { return false; }
    unsigned GetChar() override { return 0; }
};

// Works on the panel's own count of wins, which starts from the player's 3 and is then moved by
// the keys alone.
TEST_F(ModePanels, TheDebugKeysStepTheShownCupWithinNoneToTwoHundredWins)
{
    OneKey keyboard;
    bool available = true;
    // Saved before the next line replaces the keyboard, so that it can be put back at the end.
    const quarn::core::static_interface<quarn::IKeyboard> engine_keyboard = quarn::kernel::keyboard.handle();
    // Hands over the addresses of two locals, so both have to stay alive for as long as this
    // keyboard is in place.
    quarn::core::unique_interface<quarn::kernel::layer, quarn::IKeyboard>::fill({ &keyboard, &available });
    PlayBlitz(BD_EASY);
    data::user->_blz_data[BD_EASY].n_wins = 3;
    const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
    panel->UpdateCup();
    // The panel has to be open to take keys, as the last check shows from the other side.
    panel->InstantOpen();
    const struct {
        int key;
        std::uint32_t wins; // the panel's, after the key
        const char* cup;
        bool particles;
    } steps[] = {
        { 62, 3, "", true }, // particles only
        { 199, 5, "CUP_BRONZE", true },
        { 199, 10, "CUP_SILVER", true },
        { 207, 9, "CUP_BRONZE", true },
        { 207, 4, "", true },
        { 207, 0, "", false }, // no cup below: the step ends at 0 with no change
        { 207, 0, "", false },
        { 199, 5, "CUP_BRONZE", true },
        { 199, 10, "CUP_SILVER", true },
        { 199, 20, "CUP_GOLD", true },
        { 199, 35, "CUP_PLATINUM", true },
        { 199, 50, "CUP_DIAMOND", true },
        { 199, 200, "CUP_DIAMOND", false }, // none better: the step ends at 200
        { 199, 200, "CUP_DIAMOND", false },
    };
    // Key 199 goes up to the wins that the next cup needs: 3, 5, 10 and later 20, 35, 50. Key 207
    // goes down to one win short of the present cup: from 10 with silver to 9, then from bronze to
    // 4. Beyond the last cup the steps end at 0 and 200, without particles because the cup stays
    // the same.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.key) + " to " + std::to_string(s.wins));
        Kill(*panel, "ID_CUP_CHANGING");
        keyboard.key = s.key;
        // The panel looks at the keyboard when this message arrives, so the key is set before it.
        quarn::engine::observers->Broadcast(1001);
        EXPECT_EQ(panel->GetWins(), s.wins);
        EXPECT_EQ(panel->GetCup(), s.cup);
        EXPECT_EQ(Alive(*panel, "ID_CUP_CHANGING"), s.particles);
    }
    EXPECT_EQ(data::user->_blz_data[BD_EASY].n_wins, 3u) << "the player's run is untouched";
    // A closed panel takes no key.
    panel->InstantClose();
    // On an open panel this key would lower the count, so the 200 left from the last step shows
    // that the closed panel ignored it.
    keyboard.key = 207;
    quarn::engine::observers->Broadcast(1001);
    EXPECT_EQ(panel->GetWins(), 200u);
    // Has to happen before the local keyboard goes out of scope, or the engine would keep a
    // pointer to it. The checks after the exchange are EXPECTs for that reason: an ASSERT would
    // return past this line.
    quarn::core::unique_interface<quarn::kernel::layer, quarn::IKeyboard>::fill(engine_keyboard);
}

TEST_F(ModePanels, TheBlitzPanelsPlaceIsWhereTheRunWouldStandInTheChart)
{
    PlayBlitz(BD_HARD);
    // Emptied first, so that the three entries below make up the whole chart.
    data::hiscores->_blitz[BD_HARD].clear();
    // Wins decide the order and the score decides between equal wins. The list is already sorted
    // that way, and the entries are added as they stand.
    const std::pair<std::uint32_t, int> chart[] = { { 20, 9000 }, { 10, 5000 }, { 10, 3000 } };
    for (const auto& [wins, score] : chart) {
        UserBlitzResult result;
        result.n_wins = wins;
        result.score = score;
        result.user_id.name = "Rival";
        data::hiscores->_blitz[BD_HARD].push_back(result);
    }
    const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
    panel->InstantOpen();
    const struct {
        std::uint32_t wins;
        int score;
        const char* place;
    } steps[] = {
        { 0, 0, "Place 4" },
        { 10, 4000, "Place 3" },
        { 10, 6000, "Place 2" },
        { 25, 0, "Place 1" },
    };
    // With 10 wins, 4000 points beat only the entry of 3000 and give place 3, while 6000 beat the
    // one of 5000 as well and give place 2. With 25 wins the run comes first even without a single
    // point.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.place);
        data::user->_blz_data[BD_HARD].n_wins = s.wins;
        // The score can only be changed by an amount, so the difference to the present one is
        // passed: the last step goes from 6000 to 0 with -6000.
        data::user->IncreaseResource(RT_SCORE, s.score - data::user->GetResource(RT_SCORE));
        panel->Update(0.016f);
        EXPECT_EQ(Shown(*panel, "ID_PLACE"), s.place);
    }
}

// Both users of the three difficulty names are tested side by side: the panel through StartBlitz
// and the game over dialog through Tune.
TEST_F(ModePanels, ADifficultyOutsideTheThreeIsNamedByNothingAndLogged)
{
    // Mended: a damaged profile's difficulty never indexes the three names.
    const struct {
        int difficulty;
        const char* name;
        bool logged;
    } cases[] = {
        { BD_EASY, "Easy", false },
        { BD_NORMAL, "Normal", false },
        { BD_HARD, "Hard", false },
        { 0, "", true },
        { 4, "", true },
        { -7, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // Written straight to the field, without SetGameMode, so that the bad value reaches the
        // panel and the dialog as it is.
        data::user->_blz_difficulty = c.difficulty;
        const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
        const auto over
            = std::make_shared<CBlitzGameOverDialog>(Node(k_blitz_over, "BlitzGameOverDialog"), nullptr);
        // Read after both objects are built, so the difference covers StartBlitz and Tune alone. A
        // bad difficulty gives one message from each, two in all.
        const unsigned before = Errors();
        panel->StartBlitz();
        over->Tune();
        EXPECT_EQ(Shown(*panel, "ID_BLITZ_DIFFICULTY"), c.name);
        EXPECT_EQ(Shown(*over, "ID_BLITZ_DIFFICULTY"), c.name);
        EXPECT_EQ(Errors() - before, c.logged ? 2u : 0u);
        if (c.logged) {
            // No chart to stand in: the place stays the first.
            panel->InstantOpen();
            panel->Update(0.016f);
            EXPECT_EQ(Shown(*panel, "ID_PLACE"), "Place 1");
        }
    }
}

TEST_F(ModePanels, TheBlitzGameOverShowsTheRunAndItsCupAndTheRestartWhereItBegan)
{
    const struct {
        std::uint32_t wins;
        int score;
        const char* cup; // page id
    } cases[] = {
        { 0, 0, "NONE" }, { 4, 1200, "NONE" }, { 5, 2500, "CUP_BRONZE" }, { 12, 8000, "CUP_SILVER" },
        { 20, 9000, "CUP_SILVER" }, // a cup without a page leaves the page as it was
    };
    PlayBlitz(BD_NORMAL);
    const auto over
        = std::make_shared<CBlitzGameOverDialog>(Node(k_blitz_over, "BlitzGameOverDialog"), nullptr);
    // One dialog serves all the cases, and the last one needs that: 20 wins earn a cup without a
    // page here, so silver must remain from the case of 12 wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wins);
        data::user->_blz_data[BD_NORMAL].n_wins = c.wins;
        data::user->IncreaseResource(RT_SCORE, c.score - data::user->GetResource(RT_SCORE));
        // Tune reads the run afresh at each call, so the wins and the score are set before it and
        // the dialog need not be opened.
        over->Tune();
        EXPECT_EQ(Shown(*over, "ID_BLITZ_DIFFICULTY"), "Normal");
        EXPECT_EQ(Shown(*over, "ID_LEVEL"), std::to_string(c.wins));
        EXPECT_EQ(Shown(*over, "ID_SCORE"), std::to_string(c.score));
        const auto cups = Pages(*over, "ID_CUPS");
        EXPECT_EQ(cups->GetPageIndex(), cups->GetPageIndex(c.cup));
    }

    const auto restart
        = std::make_shared<CBlitzRestartDialog>(Node(k_blitz_restart, "BlitzRestartDialog"), nullptr);
    // Pairs of the level a run starts from and the page expected: only a start at level 1 shows
    // the page LEVEL_ONE, which is page 1.
    const std::pair<std::uint32_t, unsigned long> starts[] = { { 1, 1 }, { 6, 0 }, { 36, 0 } };
    for (const auto& [start, page] : starts) {
        SCOPED_TRACE(start);
        data::user->_blz_data[BD_NORMAL].start_level = start;
        // Closed first, so that each pass is a real opening, in which the description is chosen
        // anew.
        restart->InstantClose();
        restart->InstantOpen();
        EXPECT_EQ(Pages(*restart, "ID_DESCR")->GetPageIndex(), page);
    }
}

// One dialog is opened again and again for each delay, so state left from the opening before would
// show up as a cup visible too early or a missing sound.
TEST_F(ModePanels, EachOpeningOfTheCupGainReplaysParticlesSoundAndTheDelayedCup)
{
    for (const char* delay : { "0.6", "0" }) {
        SCOPED_TRACE(delay);
        const auto dialog = std::make_shared<CBlitzCupGainDialog>(
            Node(WithDelay(k_cup_gain, delay), "BlitzCupGainDialog"), nullptr);
        // The layout gives the delay in seconds and the clocks count in milliseconds, so 0.6
        // becomes 600.
        const std::uint32_t wait = std::string(delay) == "0" ? 0 : 600;
        // Silver comes twice in a row: the second time the page does not change, yet the sound,
        // the particles and the delay must all run again.
        for (const char* cup : { "CUP_BRONZE", "CUP_SILVER", "CUP_SILVER" }) {
            SCOPED_TRACE(cup);
            // Set back before each opening, so the delay is measured from 5000 every time.
            SetClocks(5000);
            _media.played.clear();
            dialog->InstantClose();
            dialog->Open(std::string(cup));
            const auto pages = Pages(*dialog, "ID_CUPS");
            EXPECT_EQ(pages->GetPageIndex(), pages->GetPageIndex(cup));
            const auto shown = pages->GetCurrentPage()->FindWidget("ID_CUP");
            // The opening before has shown this cup when silver is repeated, so Open has to hide
            // it again.
            EXPECT_TRUE(shown->IsClosed());
            EXPECT_FALSE(Alive(*dialog, "ID_CUP_EMITTER"));
            OpenFully(*dialog);
            EXPECT_EQ(_media.played, std::vector<std::string> { "cup" });
            EXPECT_TRUE(Alive(*dialog, "ID_CUP_EMITTER"));
            EXPECT_EQ(shown->IsClosed(), wait > 0);
            if (wait > 0) {
                // With a delay of 600 ms the cup is still hidden at 5599 and shown at 5600.
                SetClocks(5000 + wait - 1);
                dialog->Update(0.016f);
                EXPECT_TRUE(shown->IsClosed());
                SetClocks(5000 + wait);
                dialog->Update(0.016f);
                EXPECT_FALSE(shown->IsClosed());
            }
        }
        // An id without a page keeps the page shown.
        dialog->InstantClose();
        dialog->Open(std::string("CUP_UNKNOWN"));
        // Page 1 is silver, the last cup opened in the loop above.
        EXPECT_EQ(Pages(*dialog, "ID_CUPS")->GetPageIndex(), 1u);
    }
}

TEST_F(ModePanels, TheExtrasCompleteShowsTheAdventuresBestTimeRoundedOrNone)
{
    const struct {
        const char* holder; // "" for no record
        float time;
        const char* best;
        const char* name;
    } cases[] = {
        { "", 0.0f, "0:00", "None" },
        { "Bob", 125.2f, "2:05", "Bob" },
        { "Bob", 125.6f, "2:06", "Bob" },
        // Mended: rounded as a whole, never to 60 seconds.
        { "Cy", 59.7f, "1:00", "Cy" },
        { "Cy", 119.5f, "2:00", "Cy" },
    };
    // The extras levels keep their best times in the adventure's chart, past its own levels.
    data::user->SetGameMode(GM_EXTRAS, 0);
    data::user->_ext_level = 2;
    const std::uint32_t kept_as = data::game::common->ConverLevelIndex(2, GM_EXTRAS, GM_ADVENTURE);
    // An ASSERT, because kept_as - 1 is used as an index below and would wrap round if the number
    // were 0.
    ASSERT_GT(kept_as, 40u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Starts each case from blank entries, so no holder remains from the case before, and
        // makes the chart just long enough for the last entry to be the one that is read.
        data::hiscores->_adventure.assign(kept_as, UserTime {});
        data::hiscores->_adventure[kept_as - 1].user_id.name = c.holder;
        data::hiscores->_adventure[kept_as - 1].time = c.time;
        LevelPlayStatistics statistics;
        // Differs from the record in every case, so the player's own time cannot be mistaken for
        // the best one.
        statistics.time = 95.0f;
        statistics.time_left = 25.0f;
        const auto dialog = std::make_shared<CExtrasLevelCompleteDialog>(
            Node(k_extras_complete, "ExtrasLevelCompleteDialog"), nullptr);
        dialog->Open(statistics);
        const auto box = Pages(*dialog, "ID_BOX")->GetCurrentPage();
        EXPECT_EQ(Shown(*box, "ID_BEST_TIME_S"), c.best);
        EXPECT_EQ(Shown(*box, "ID_BEST_TIME_NAME_S"), c.name);
        // The player's times appear as a plain count of seconds, 95 and not 1:35, unlike the best
        // time above.
        EXPECT_EQ(Shown(*box, "ID_YOUR_TIME"), "95") << "at once, no winding";
        EXPECT_EQ(Shown(*box, "ID_REMAINS_TIME"), "25");
    }
}

TEST_F(ModePanels, TheExtrasPanelShowsOneUntilItsFirstUpdateThenTheLevel)
{
    data::user->SetGameMode(GM_EXTRAS, 0);
    data::user->_ext_level = 7;
    const auto panel = std::make_shared<CExtrasTopPanel>(Node(k_extras_panel, "ExtrasTopPanel"), nullptr);
    panel->InstantOpen();
    // Opening does not read the player's level yet, so the label still has its starting number.
    EXPECT_EQ(Shown(*panel, "ID_LEVEL"), "1");
    panel->Update(0.016f);
    EXPECT_EQ(Shown(*panel, "ID_LEVEL"), "7");
    // Changed while the panel stays open: the next update picks up the new level without another
    // opening.
    data::user->_ext_level = 8;
    panel->Update(0.016f);
    EXPECT_EQ(Shown(*panel, "ID_LEVEL"), "8");
}

} // namespace
