// The blitz top panel and dialogs on the real engine with the player and the
// charts: the run's cup and place, the danger scale, the debug keys, the game
// over and restart contents, the cup presentation and a damaged difficulty.
#include "mode_panel_engine.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/observers.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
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

// The first "<Settings>" tag here is also the insertion point for the danger scale test, so it
// must stay spelled exactly so. The panel reports no cup as an empty string, while its page for
// that state has the id NONE; the tests translate between the two.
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

// The pages are out of cup order, with NONE second, so a page can be found by its id but not by
// counting cups. Gold is left out on purpose: the 20 win row of the game over test needs a cup
// that has no page.
const char* const k_blitz_over = R"(<BlitzGameOverDialog id="ID_OVER">
    <Settings><DifficultyStrings easy="bz_easy" normal="bz_normal" hard="bz_hard"/></Settings>
    <Control type="LABEL" id="ID_BLITZ_DIFFICULTY" string="md_name" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_LEVEL" string="indicator_count" style="text" left="0" top="40"/>
    <Control type="LABEL" id="ID_SCORE" string="indicator_count" style="text" left="0" top="80"/>
    <Control type="PAGECONTROL" id="ID_CUPS" left="0" top="0">
        <Page id="CUP_BRONZE"/><Page id="NONE"/><Page id="CUP_SILVER"/>
    </Control>
</BlitzGameOverDialog>)";

// The restart test compares bare page indices, so the order matters: SAVE_POINT is 0 and LEVEL_ONE
// is 1.
const char* const k_blitz_restart = R"(<BlitzRestartDialog id="ID_RESTART_DIALOG">
    <Control type="PAGECONTROL" id="ID_DESCR" left="0" top="0"><Page id="SAVE_POINT"/><Page id="LEVEL_ONE"/></Control>
</BlitzRestartDialog>)";

// %DELAY% is a placeholder that the test fills in before parsing. Both pages hold a control named
// ID_CUP, so a lookup has to start from the current page to reach the right one. CUP_SILVER must
// stay at index 1 for the last check of the test.
const char* const k_cup_gain = R"(<BlitzCupGainDialog id="ID_CUP_GAIN">
    <Settings cup_sound="cup" cup_delay="%DELAY%"/>
    <Control type="EMITTER" id="ID_CUP_EMITTER" emitter="sparkle_burst" left="100" top="100"/>
    <Control type="PAGECONTROL" id="ID_CUPS" left="0" top="0">
        <Page id="CUP_BRONZE"><Control type="IMAGE" id="ID_CUP" sprite="icon_star" left="0" top="0"/></Page>
        <Page id="CUP_SILVER"><Control type="IMAGE" id="ID_CUP" sprite="icon_star" left="0" top="0"/></Page>
    </Control>
</BlitzCupGainDialog>)";

// Adds to the engine fixture a way to select a blitz difficulty and a reading of the log's error
// count.
class BlitzPanels : public quarn::test::ModePanelEngine {
protected:
    // Selects the difficulty but writes no wins, level or score. A test must fill _blz_data at the
    // same difficulty itself, or the panel will read a different run.
    static void PlayBlitz(int difficulty)
    {
        data::user->SetGameMode(GM_BLITZ, difficulty);
        data::user->_blz_difficulty = difficulty;
    }
    // A running count, so a test has to take it before and after and compare the difference.
    static unsigned Errors() { return quarn::kernel::log->GetCount(2); }
};

// One panel is kept through all the rows, because whether a cup is new depends on the row before.
// The second row with 5 wins shows that an unchanged cup gives no burst, and the jump from 10 to
// 60 wins passes over the cups between with a single change.
TEST_F(BlitzPanels, TheBlitzPanelShowsTheRunsCupWithParticlesOnlyForANewOne)
{
    PlayBlitz(BD_NORMAL);
    const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
    const auto cups = Pages(*panel, "ID_CUPS");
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
    for (const auto& s : steps) {
        SCOPED_TRACE(s.wins);
        // Clears a burst left by the previous row, so that the emitter being alive afterwards can
        // only come from this UpdateCup.
        Kill(*panel, "ID_CUP_CHANGING");
        data::user->_blz_data[BD_NORMAL].n_wins = s.wins;
        panel->UpdateCup();
        EXPECT_EQ(panel->GetCup(), s.cup);
        // An empty cup string starts with the terminating zero, so the condition is false and the
        // NONE page is expected.
        EXPECT_EQ(cups->GetPageIndex(), cups->GetPageIndex(*s.cup ? s.cup : "NONE"));
        EXPECT_EQ(Alive(*panel, "ID_CUP_CHANGING"), s.particles);
    }
}

// A run counts one win fewer when it is being played and its level equals its wins. With 5 wins in
// level 5 the panel counts 4, which earns no cup; in level 6 it counts the full 5 and shows
// bronze. The row of zeros guards the unsigned count: 0 - 1 would wrap to a huge number and earn
// the best cup.
TEST_F(BlitzPanels, EnteringABlitzLevelInProgressShowsTheCupOfOneWinFewer)
{
    const struct {
        std::uint32_t wins;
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
        CUser::BlitzData& run = data::user->_blz_data[BD_EASY];
        run.n_wins = c.wins;
        run.level = c.level;
        run.playing_level_state = c.playing ? PLS_PLAYING : PLS_NONE;
        // A new panel for each row, so no cup carries over from the one before.
        const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
        panel->StartBlitz();
        EXPECT_EQ(panel->GetCup(), c.cup);
        EXPECT_EQ(Shown(*panel, "ID_BLITZ_DIFFICULTY"), "Easy");
    }
}

// The expected scale is the difficulty's longest time divided by the hard one's. If a difficulty
// had 1.5 times the hard clock, its danger would start at 30 s instead of 20 s.
TEST_F(BlitzPanels, TheBlitzDangerTimesScaleByTheDifficultysClockAgainstTheHardOne)
{
    // Kept because the loop overwrites this value in the shared game data. The assertion protects
    // the divisions in the table below.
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
    // The tag is 10 characters long, so find plus 10 is the spot just after it, and replacing 0
    // characters there inserts the Danger element as the first child of Settings. The position is
    // found in a second copy of the same text, so it holds for the first.
    const std::string node
        = std::string(k_blitz_panel)
              .replace(std::string(k_blitz_panel).find("<Settings>") + 10, 0,
                  R"(<Danger start_time="20" end_time="0" start_period="1" end_period="1"/>)");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.hard_max));
        // Set before the panel is built and opened, so that the panel meets this row's hard clock
        // from the start.
        data::game::blitz->_difficulties[BD_HARD].max_time = c.hard_max;
        PlayBlitz(c.difficulty);
        const auto panel = std::make_shared<CBlitzTopPanel>(Node(node, "BlitzTopPanel"), nullptr);
        panel->InstantOpen();
        EXPECT_FLOAT_EQ(panel->GetDangerTimeScale(), c.scale);
        // The threshold of 20 s moves with the scale.
        const float threshold = 20.0f * c.scale;
        // The danger is checked just above the threshold first and then exactly on it, which shows
        // that the threshold itself already counts as danger.
        panel->UpdateDanger(threshold + 0.01f);
        EXPECT_FALSE(panel->IsDangerOn());
        panel->UpdateDanger(threshold);
        EXPECT_TRUE(panel->IsDangerOn());
    }
    // The last row leaves the hard clock at 0, so the value must be put back.
    data::game::blitz->_difficulties[BD_HARD].max_time = hard;
}

// The debug aids' key of a frame.
class OneKey : public quarn::IKeyboard {
public:
    // A negative value means that no key is down. The key stays pressed until the field is
    // changed, so every broadcast made meanwhile sees it again.
    int key = -1;
    bool IsPressed(quarn::key::KeyType code) const override { return static_cast<int>(code) == key; }
    bool IsAnyPressed() const override { return key >= 0; }
    bool IsReleased(quarn::key::KeyType) const override { return false; }
    bool IsAnyReleased() const override { return false; }
    bool IsHeld(quarn::key::KeyType code) const override { return IsPressed(code); }
    bool IsAnyHeld() const override { return IsAnyPressed(); }
    bool IsCharPressed() override { return false; }
    unsigned GetChar() override { return 0; }
};

// Key 199 moves the panel to the first win count of the next cup, and key 207 to one win below the
// start of the current cup. From 10 wins, 207 gives 9 (still bronze, which starts at 5), then 4,
// then 0. The rows run on from one another, so their order matters.
TEST_F(BlitzPanels, TheDebugKeysStepTheShownCupWithinNoneToTwoHundredWins)
{
    OneKey keyboard;
    bool available = true;
    // The engine's own keyboard is held here to be put back at the end.
    const quarn::core::static_interface<quarn::IKeyboard> engine_keyboard = quarn::kernel::keyboard.handle();
    // The registry receives pointers to two locals of this test, so both must outlive every use of
    // the keyboard until the engine's is restored.
    quarn::core::unique_interface<quarn::kernel::layer, quarn::IKeyboard>::fill({ &keyboard, &available });
    PlayBlitz(BD_EASY);
    data::user->_blz_data[BD_EASY].n_wins = 3;
    const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
    // Brings the run's 3 wins into the panel, the count from which the keys then step.
    panel->UpdateCup();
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
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.key) + " to " + std::to_string(s.wins));
        Kill(*panel, "ID_CUP_CHANGING");
        keyboard.key = s.key;
        // The panel is reached through the observers and not called directly, so this also checks
        // that it listens.
        quarn::engine::observers->Broadcast(1001);
        EXPECT_EQ(panel->GetWins(), s.wins);
        EXPECT_EQ(panel->GetCup(), s.cup);
        EXPECT_EQ(Alive(*panel, "ID_CUP_CHANGING"), s.particles);
    }
    EXPECT_EQ(data::user->_blz_data[BD_EASY].n_wins, 3u) << "the player's run is untouched";
    // A closed panel takes no key.
    panel->InstantClose();
    // On an open panel this key would step from 200 to 49, just below the diamond cup, so an
    // unchanged 200 proves that the key was ignored.
    keyboard.key = 207;
    quarn::engine::observers->Broadcast(1001);
    EXPECT_EQ(panel->GetWins(), 200u);
    // Without this the registry would keep pointing at locals that end with the test.
    quarn::core::unique_interface<quarn::kernel::layer, quarn::IKeyboard>::fill(engine_keyboard);
}

// The place is one more than the number of results ahead of the run, compared by wins and then by
// score. With 10 wins and 4000 points, the results of 20 wins and of 10 wins with 5000 stand
// ahead, which gives place 3.
TEST_F(BlitzPanels, TheBlitzPanelsPlaceIsWhereTheRunWouldStandInTheChart)
{
    PlayBlitz(BD_HARD);
    data::hiscores->_blitz[BD_HARD].clear();
    // Listed best first, since the entries are pushed straight into the chart and nothing here
    // sorts them.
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
    for (const auto& s : steps) {
        SCOPED_TRACE(s.place);
        data::user->_blz_data[BD_HARD].n_wins = s.wins;
        // The call adds to the score, so the difference is passed: going from 4000 to 6000 adds
        // 2000, and the last row takes 6000 away.
        data::user->IncreaseResource(RT_SCORE, s.score - data::user->GetResource(RT_SCORE));
        panel->Update(0.016f);
        EXPECT_EQ(Shown(*panel, "ID_PLACE"), s.place);
    }
}

TEST_F(BlitzPanels, ADifficultyOutsideTheThreeIsNamedByNothingAndLogged)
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
        // Written straight to the field, so the bad value does not pass through SetGameMode on the
        // way.
        data::user->_blz_difficulty = c.difficulty;
        const auto panel = std::make_shared<CBlitzTopPanel>(Node(k_blitz_panel, "BlitzTopPanel"), nullptr);
        const auto over
            = std::make_shared<CBlitzGameOverDialog>(Node(k_blitz_over, "BlitzGameOverDialog"), nullptr);
        // Taken after both objects are built, so the two errors expected for a bad value come from
        // StartBlitz and Tune alone.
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

// The dialog is reused from row to row. The 20 win row depends on the one before it: gold has no
// page in this layout, so silver must still be showing.
TEST_F(BlitzPanels, TheBlitzGameOverShowsTheRunAndItsCupAndTheRestartWhereItBegan)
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wins);
        data::user->_blz_data[BD_NORMAL].n_wins = c.wins;
        data::user->IncreaseResource(RT_SCORE, c.score - data::user->GetResource(RT_SCORE));
        over->Tune();
        EXPECT_EQ(Shown(*over, "ID_BLITZ_DIFFICULTY"), "Normal");
        EXPECT_EQ(Shown(*over, "ID_LEVEL"), std::to_string(c.wins));
        EXPECT_EQ(Shown(*over, "ID_SCORE"), std::to_string(c.score));
        const auto cups = Pages(*over, "ID_CUPS");
        EXPECT_EQ(cups->GetPageIndex(), cups->GetPageIndex(c.cup));
    }

    const auto restart
        = std::make_shared<CBlitzRestartDialog>(Node(k_blitz_restart, "BlitzRestartDialog"), nullptr);
    // Pairs of start level and expected page index: a run begun at level 1 shows LEVEL_ONE, and
    // one begun later shows SAVE_POINT.
    const std::pair<std::uint32_t, unsigned long> starts[] = { { 1, 1 }, { 6, 0 }, { 36, 0 } };
    for (const auto& [start, page] : starts) {
        SCOPED_TRACE(start);
        data::user->_blz_data[BD_NORMAL].start_level = start;
        // Closing first makes the next call a real opening, at which the page is expected to
        // follow the new start level.
        restart->InstantClose();
        restart->InstantOpen();
        EXPECT_EQ(Pages(*restart, "ID_DESCR")->GetPageIndex(), page);
    }
}

TEST_F(BlitzPanels, EachOpeningOfTheCupGainReplaysParticlesSoundAndTheDelayedCup)
{
    for (const char* delay : { "0.6", "0" }) {
        SCOPED_TRACE(delay);
        const auto dialog = std::make_shared<CBlitzCupGainDialog>(
            Node(WithDelay(k_cup_gain, delay), "BlitzCupGainDialog"), nullptr);
        // The layout gives the delay in seconds and the clocks count milliseconds, so 0.6 becomes
        // 600.
        const std::uint32_t wait = std::string(delay) == "0" ? 0 : 600;
        // Silver comes twice so that opening again with the same cup is seen to replay everything.
        for (const char* cup : { "CUP_BRONZE", "CUP_SILVER", "CUP_SILVER" }) {
            SCOPED_TRACE(cup);
            // Every opening starts from the same clock reading, so the moment at which the cup is
            // due can be computed exactly.
            SetClocks(5000);
            // Emptied so that the comparison below demands exactly one sound for this opening.
            _media.played.clear();
            dialog->InstantClose();
            // The page is chosen at once, while the cup, the particles and the sound wait for the
            // opening to finish.
            dialog->Open(std::string(cup));
            const auto pages = Pages(*dialog, "ID_CUPS");
            EXPECT_EQ(pages->GetPageIndex(), pages->GetPageIndex(cup));
            const auto shown = pages->GetCurrentPage()->FindWidget("ID_CUP");
            EXPECT_TRUE(shown->IsClosed());
            EXPECT_FALSE(Alive(*dialog, "ID_CUP_EMITTER"));
            OpenFully(*dialog);
            EXPECT_EQ(_media.played, std::vector<std::string> { "cup" });
            EXPECT_TRUE(Alive(*dialog, "ID_CUP_EMITTER"));
            // With no delay the cup is already showing when the opening ends, without a further
            // Update.
            EXPECT_EQ(shown->IsClosed(), wait > 0);
            if (wait > 0) {
                // At 5599 the cup is still hidden and at 5600 it appears, so the delay ends on its
                // last millisecond and not after it.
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
        // The loop ended on silver, whose index is 1, so that is the page expected to remain.
        dialog->Open(std::string("CUP_UNKNOWN"));
        EXPECT_EQ(Pages(*dialog, "ID_CUPS")->GetPageIndex(), 1u);
    }
}

} // namespace
