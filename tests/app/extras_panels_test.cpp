// The extras top panel and level-complete dialog on the real engine with the
// player and the charts: the level shown and the best time beside the run's.
#include "mode_panel_engine.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/scenes/common/panels/extras_top_panel.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the extras dialog and top panel from small XML layouts and reads back the text their
// widgets show. The dialog tests first write the player's mode and level and a record into the
// shared `data` globals, then construct the dialog, pass it the run's statistics through Open and
// inspect the current page of ID_BOX. The panel test changes the player's level between updates to
// see when the label follows. Because the globals are shared, each test sets the mode and level it
// depends on before building anything.
const char* const k_extras_panel = R"(<ExtrasTopPanel id="ID_TOP">
    <Control type="LABEL" id="ID_LEVEL" string="indicator_count" style="text" left="0" top="0"/>
</ExtrasTopPanel>)";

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

// The shipped kind of the player's time: minutes and seconds.
const char* const k_extras_complete_shipped_time = R"(<ExtrasLevelCompleteDialog id="ID_COMPLETE">
    <Control type="PAGECONTROL" id="ID_BOX" left="0" top="0">
        <Page id="RESULTS">
            <Control type="LABEL" id="ID_BEST_TIME_S" string="md_time" style="text" left="0" top="0"/>
            <Control type="TIMEWINDER" id="ID_YOUR_TIME" string="md_time_text" style="text" left="0" top="40"/>
        </Page>
    </Control>
</ExtrasLevelCompleteDialog>)";

class ExtrasPanels : public quarn::test::ModePanelEngine { };

// A run that set the record shows the same time as the player's and as the best.
TEST_F(ExtrasPanels, TheExtrasCompleteRoundsThePlayersTimeAsTheBestTime)
{
    // Mode and level are set before the dialog is built, since the record it shows is looked up by
    // the extras level being played.
    data::user->SetGameMode(GM_EXTRAS, 0);
    data::user->_ext_level = 2;
    const std::uint32_t kept_as = data::game::common->ConverLevelIndex(2, GM_EXTRAS, GM_ADVENTURE);
    // The values fall on both sides of a half second, and 59.5 also crosses a minute, so a
    // player's time that was cut while the best time was rounded would differ in at least one
    // pass.
    for (const float time : { 8.4f, 8.6f, 59.5f }) {
        SCOPED_TRACE(time);
        // Assigning the whole chart clears the holder and time of the previous pass. The converted
        // level number counts from one, so a chart of kept_as entries ends exactly at the record,
        // at index kept_as - 1.
        data::hiscores->_adventure.assign(kept_as, UserTime {});
        data::hiscores->_adventure[kept_as - 1].user_id.name = "Ann";
        data::hiscores->_adventure[kept_as - 1].time = time;
        LevelPlayStatistics statistics;
        statistics.time = time;
        const auto dialog = std::make_shared<CExtrasLevelCompleteDialog>(
            Node(k_extras_complete_shipped_time, "ExtrasLevelCompleteDialog"), nullptr);
        dialog->Open(statistics);
        const auto box = Pages(*dialog, "ID_BOX")->GetCurrentPage();
        // Only agreement between the two labels is checked here; the exact texts of rounded best
        // times are pinned in the next test.
        EXPECT_EQ(Shown(*box, "ID_YOUR_TIME"), Shown(*box, "ID_BEST_TIME_S"));
    }
}

TEST_F(ExtrasPanels, TheExtrasCompleteShowsTheAdventuresBestTimeRoundedOrNone)
{
    // Rounding comes before the split into minutes and seconds: 125.6 becomes 126, shown as 2:06,
    // and 59.7 becomes 60, shown as 1:00 rather than 0:60. An empty holder name gives the name
    // None with a zero time.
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
    // Guards the premise of the test: a converted number of 40 or less would put the record among
    // the adventure's own levels.
    ASSERT_GT(kept_as, 40u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        data::hiscores->_adventure.assign(kept_as, UserTime {});
        data::hiscores->_adventure[kept_as - 1].user_id.name = c.holder;
        data::hiscores->_adventure[kept_as - 1].time = c.time;
        LevelPlayStatistics statistics;
        // The run's figures differ from every record in the table, so a label filled from the
        // wrong source cannot pass by chance.
        statistics.time = 95.0f;
        statistics.time_left = 25.0f;
        const auto dialog = std::make_shared<CExtrasLevelCompleteDialog>(
            Node(k_extras_complete, "ExtrasLevelCompleteDialog"), nullptr);
        dialog->Open(statistics);
        const auto box = Pages(*dialog, "ID_BOX")->GetCurrentPage();
        EXPECT_EQ(Shown(*box, "ID_BEST_TIME_S"), c.best);
        EXPECT_EQ(Shown(*box, "ID_BEST_TIME_NAME_S"), c.name);
        // Read straight after Open with no Update in between, so the winder must already hold its
        // final value.
        EXPECT_EQ(Shown(*box, "ID_YOUR_TIME"), "95") << "at once, no winding";
        EXPECT_EQ(Shown(*box, "ID_REMAINS_TIME"), "25");
    }
}

TEST_F(ExtrasPanels, TheExtrasPanelShowsOneUntilItsFirstUpdateThenTheLevel)
{
    data::user->SetGameMode(GM_EXTRAS, 0);
    data::user->_ext_level = 7;
    const auto panel = std::make_shared<CExtrasTopPanel>(Node(k_extras_panel, "ExtrasTopPanel"), nullptr);
    panel->InstantOpen();
    // The level is 7 already, yet opening alone leaves 1 in the label; the panel takes the level
    // from the player only in Update.
    EXPECT_EQ(Shown(*panel, "ID_LEVEL"), "1");
    panel->Update(0.016f);
    EXPECT_EQ(Shown(*panel, "ID_LEVEL"), "7");
    // A second change proves that the level is read again on later updates and not just on the
    // first one.
    data::user->_ext_level = 8;
    panel->Update(0.016f);
    EXPECT_EQ(Shown(*panel, "ID_LEVEL"), "8");
}

} // namespace
