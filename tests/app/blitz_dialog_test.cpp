// The blitz menu on the real engine over the built pak: shortened scores, the
// charts with the player's run ranked in, the cups and their upgrade on the
// loop clock, and the alternation of the chart columns.
#include "menu_engine.h"
#include "quarn/core/app_time.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/xml/xml_file.h"
#include "recording_ios.h"
#include "scripted_keyboard.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/menu/blitz_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the blitz dialog against player data and charts written directly by each test, then reads
// its labels, pages, emitters and colours. Shipped builds the dialog from the game's own markup,
// while Digits builds a bare one that has only score settings. A test sets up records, runs and
// stored cups first and opens the dialog afterwards, because opening is what fills the charts and
// cups. Timed behaviour is driven by setting the application clock and then calling Update with
// zero elapsed time.
class BlitzDialog : public quarn::test::MenuEngine {
protected:
    BlitzDialog()
        : MenuEngine(true)
    {
    }
    void SetUp() override
    {
        MenuEngine::SetUp();
        data::user->_blz_difficulty = BD_EASY;
        // The cup bursts, as the menu makes its particle script current.
        ASSERT_TRUE(quarn::engine::particles::magic.available());
        quarn::engine::particles::magic->UseScript("settings/particles_blitz.xml");
        // The timed tests count from this moment, so their tables start at 1000.
        quarn::app_time::set(1000);
    }
    void TearDown() override
    {
        // The dialog goes before the markup it was built from, and both go before the engine. The
        // clock is put back to 0 so that the next test does not inherit a late time.
        _dialog.reset();
        _file.reset();
        _inline.reset();
        quarn::app_time::set(0);
        MenuEngine::TearDown();
    }

    // Makes a new dialog on each call but leaves it closed. The file handle is kept in the fixture
    // for as long as the dialog is in use.
    std::shared_ptr<CBlitzDialog> Shipped()
    {
        _file = quarn::engine::rm::xml_cache->Get("settings/scenes/menu/menu_blitz_gui.xml");
        EXPECT_TRUE(_file);
        _dialog = std::make_shared<CBlitzDialog>(
            _file->SelectFirstNode("BlitzDialogs").SelectFirstNode("BlitzDialog"));
        return _dialog;
    }
    // Builds a dialog without widgets, enough for the score conversion. The text and the parsed
    // file are fixture members, so they stay alive after the return until the next call replaces
    // them.
    CBlitzDialog Digits(const std::string& n_digits)
    {
        _xml = R"(<BlitzDialog><Settings><ScoreAbbr kilo="bz_kilo" mega="bz_mega" giga="bz_giga" n_digits=")"
            + n_digits + R"(" decimal_point="bz_decimal_point"/></Settings></BlitzDialog>)";
        _inline = std::make_unique<quarn::CXmlFile>(_xml.c_str(), quarn::CXmlFile::xml_text);
        return CBlitzDialog(_inline->SelectFirstNode("BlitzDialog"));
    }

    static UserBlitzResult Rival(const char* name, std::uint32_t wins, int score)
    {
        UserBlitzResult entry;
        entry.user_id.name = name;
        entry.n_wins = wins;
        entry.score = score;
        return entry;
    }
    // A run of the difficulty in progress at the level with the score.
    static void Playing(int difficulty, std::uint32_t level, int score)
    {
        // The wins of a run are one less than its level: a run at level 5 shows 4 in the chart,
        // and one at level 1 shows 0. The score is written straight into the run's resources once
        // the level has been started.
        data::user->SetLevel(level, GM_BLITZ, difficulty);
        data::user->StartLevel(GM_BLITZ, difficulty);
        data::user->_blz_data[difficulty].resources[RT_SCORE] = score;
    }
    std::shared_ptr<quarn::CGuiDialog> ChartPage(const char* id) const
    {
        const auto chart = _dialog->GetWidget<quarn::CGuiPageControl>(id);
        return chart ? chart->GetCurrentPage() : nullptr;
    }
    // A missing label gives a question mark, so the comparison fails with a readable message
    // instead of a crash.
    static std::string Text(const std::shared_ptr<quarn::CGuiDialog>& page, const std::string& id)
    {
        const auto label = page->GetWidget<quarn::CGuiLabel>(id);
        if (!label)
            return "?";
        label->GetLabel().UpdateBound();
        return label->GetLabel().GetFormattedText().str();
    }
    // Gives the id of the page on show, or a question mark when the control or its current page is
    // missing.
    std::string CupPage(const char* id) const
    {
        const auto cups = _dialog->GetWidget<quarn::CGuiPageControl>(id);
        return cups && cups->GetCurrentPage() ? cups->GetCurrentPage()->GetId() : "?";
    }
    static std::uint32_t Alpha(const CBlitzDialog::ColumnLabel& entry)
    {
        // The alpha is the top byte of the 32-bit colour, so 0x80FFFFFF gives 128.
        return entry.first->GetLabel().GetColor() >> 24;
    }

    quarn::xml_file_handle _file;
    std::string _xml;
    std::unique_ptr<quarn::CXmlFile> _inline;
    std::shared_ptr<CBlitzDialog> _dialog;
};

TEST_F(BlitzDialog, ShortensScoresToTheirDigitsWithTheRightSuffix)
{
    // The score is divided by 1000 until its whole part fits the digit count, and each division
    // moves the suffix on by one. With 4 digits, 2147483647 becomes 2147483 and then 2147, which
    // fits, so the suffix is M. Digits left over go to decimals, so 5 digits give 2147.4. Values
    // are cut and not rounded: 999999 shows as 999 K. An exact 1000 has no decimals, while 1500
    // keeps its closing zero as 1.50.
    const struct {
        const char* n_digits;
        int score;
        const char* text;
        const char* suffix;
    } cases[] = {
        { "3", 0, "0", "" },
        { "3", 999, "999", "" },
        { "3", 1000, "1", "K" },
        { "3", 1050, "1.05", "K" },
        { "3", 1500, "1.50", "K" },
        { "3", 1200, "1.20", "K" },
        { "3", 12345, "12.3", "K" },
        { "3", 999999, "999", "K" },
        { "3", 1234567, "1.23", "M" },
        { "3", 2147483647, "2.14", "B" },
        { "1", 0, "0", "" },
        { "1", 9, "9", "" },
        { "1", 1500, "1", "K" },
        { "1", 2147483647, "2", "B" },
        { "2", 1234, "1.2", "K" },
        { "2", 12345, "12", "K" },
        { "4", 2147483647, "2147", "M" },
        { "5", 0, "0", "" },
        { "5", 2147483647, "2147.4", "M" },
        { "6", 2147483647, "2147.48", "M" },
        { "7", 2147483647, "2147483", "K" },
        { "8", 2147483647, "2147483.6", "K" },
        { "9", 0, "0", "" },
        { "9", 999999999, "999999999", "" },
        { "9", 2147483647, "2147483.64", "K" },
        // Outside 1..9 the nearest end counts: no fourth suffix, no overflow of 10^N.
        { "0", 2147483647, "2", "B" },
        { "-4", 1500, "1", "K" },
        { "12", 2147483647, "2147483.64", "K" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.n_digits) + " " + std::to_string(c.score));
        const CBlitzDialog dialog = Digits(c.n_digits);
        EXPECT_EQ(dialog.ConvertScoreToString(c.score), c.text);
        EXPECT_EQ(dialog.GetScoreValueAbbreviation(c.score), c.suffix);
    }
}

TEST_F(BlitzDialog, AnOutOfRangeDigitCountIsLogged)
{
    // Starting the engine may already have logged problems, so the test compares with the count at
    // this point. A valid count adds none and 10 adds exactly one.
    const unsigned before = Problems();
    EXPECT_EQ(Digits("3").GetDigits(), 3u);
    EXPECT_EQ(Problems(), before);
    EXPECT_EQ(Digits("10").GetDigits(), 9u);
    EXPECT_EQ(Problems(), before + 1);
}

TEST_F(BlitzDialog, TheChartsRankThePlayersRunAmongTheRecords)
{
    struct Row {
        const char* name;
        const char* levels;
        const char* score;
        const char* suffix;
    };
    // Entries are ordered by wins and then by score: Cid leads with 9 wins, and Dan stands before
    // Bea because 2500 beats 2000 at 4 wins each. The player's run appears under the name Ann.
    const struct {
        const char* title;
        std::vector<UserBlitzResult> records;
        std::uint32_t run_level; // 0: no run in progress
        int run_score;
        std::vector<Row> rows;
        int own_row; // -1: none
    } cases[] = {
        { "records only", { Rival("Bea", 4, 2000), Rival("Cid", 9, 150000), Rival("Dan", 4, 2500) }, 0, 0,
            { { "Cid", "9", "150", "K" }, { "Dan", "4", "2.50", "K" }, { "Bea", "4", "2", "K" } }, -1 },
        { "a run equal to an entry goes ahead of it", { Rival("Bea", 4, 2000), Rival("Cid", 9, 150000) }, 5,
            2000, { { "Cid", "9", "150", "K" }, { "Ann", "4", "2", "K" }, { "Bea", "4", "2", "K" } }, 1 },
        { "a run below every entry", { Rival("Bea", 4, 2000) }, 1, 300,
            { { "Bea", "4", "2", "K" }, { "Ann", "0", "300", "" } }, 1 },
        { "no records, no run", {}, 0, 0, {}, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        data::hiscores->_blitz[BD_EASY] = c.records;
        // Ends the run left by the case before, so that a run level of 0 really means no run.
        data::user->FinishLevel(GM_BLITZ, BD_EASY);
        if (c.run_level)
            Playing(BD_EASY, c.run_level, c.run_score);
        Shipped()->InstantOpen();
        const auto page = ChartPage("ID_RECORDS_EASY");
        ASSERT_NE(page, nullptr);
        // Walks the rows until the page has no name label for the number, so the shipped page
        // decides how many are checked. Numbers below ten are padded, as in ID_NAME_03.
        for (int r = 0; page->FindWidget("ID_NAME_" + std::string(r < 10 ? "0" : "") + std::to_string(r));
             ++r) {
            SCOPED_TRACE(r);
            const std::string n = (r < 10 ? "0" : "") + std::to_string(r);
            // Rows past the expected entries must be hidden completely, with all four of their
            // labels closed.
            const bool filled = static_cast<std::size_t>(r) < c.rows.size();
            for (const char* prefix : { "ID_NAME_", "ID_LEVELS_", "ID_SCORE_", "ID_SCORE_ABBR_" })
                EXPECT_EQ(page->FindWidget(prefix + n)->IsClosed(), !filled) << prefix;
            // The marker belongs to the player's row alone. An own_row of -1 matches no row, so
            // then each marker must be closed.
            EXPECT_EQ(page->FindWidget("ID_CUR_USER_IMAGE_" + n)->IsClosed(), r != c.own_row);
            if (!filled)
                continue;
            EXPECT_EQ(Text(page, "ID_NAME_" + n), c.rows[r].name);
            EXPECT_EQ(Text(page, "ID_LEVELS_" + n), c.rows[r].levels);
            EXPECT_EQ(Text(page, "ID_SCORE_" + n), c.rows[r].score);
            EXPECT_EQ(Text(page, "ID_SCORE_ABBR_" + n), c.rows[r].suffix);
        }
        // The stored charts stay as they were.
        EXPECT_EQ(data::hiscores->GetBlitzRecords(BD_EASY).size(), c.records.size());
    }
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(BlitzDialog, APlayButtonReportsItsCodeAndCaptionFollowsTheRunInProgress)
{
    // The run has to exist before the dialog opens, since opening picks the captions.
    Playing(BD_NORMAL, 3, 500);
    data::user->_blz_difficulty = BD_NORMAL;
    Shipped()->InstantOpen();
    // Each difficulty shows exactly one of its two captions, and only the medium one has a run
    // here.
    const struct {
        const char* play;
        const char* go_on;
        const char* highlight;
        bool playing;
    } rows[] = {
        { "ID_PLAY_LOW_LBL", "ID_CONTINUE_LOW_LBL", "ID_HIGHLIGHT_LOW", false },
        { "ID_PLAY_MEDIUM_LBL", "ID_CONTINUE_MEDIUM_LBL", "ID_HIGHLIGHT_MEDIUM", true },
        { "ID_PLAY_HIGH_LBL", "ID_CONTINUE_HIGH_LBL", "ID_HIGHLIGHT_HIGH", false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.play);
        EXPECT_EQ(_dialog->FindWidget(row.play)->IsOpen(), !row.playing);
        EXPECT_EQ(_dialog->FindWidget(row.go_on)->IsOpen(), row.playing);
        // Only the current difficulty's highlight pulses, and only with a game in progress.
        EXPECT_EQ(_dialog->FindWidget(row.highlight)->IsOpen(), row.playing);
    }
    data::user->FinishLevel(GM_BLITZ, BD_NORMAL);
    // Ending the run changes only the player's data. The open dialog takes it over when the
    // buttons are updated, without being reopened.
    _dialog->UpdateButtons();
    EXPECT_TRUE(_dialog->FindWidget("ID_PLAY_MEDIUM_LBL")->IsOpen());
    EXPECT_TRUE(_dialog->FindWidget("ID_HIGHLIGHT_MEDIUM")->IsClosed());
}

TEST_F(BlitzDialog, ABetterCupShowsWithItsBurstOnlyInTheCurrentDifficulty)
{
    // Bronze needs 5 wins, silver 10.
    data::hiscores->_blitz[BD_EASY] = { Rival("Bea", 2, 100) };
    Playing(BD_EASY, 7, 900); // six wins: bronze
    data::hiscores->_blitz[BD_NORMAL] = { Rival("Bea", 2, 100) };
    Playing(BD_NORMAL, 12, 900); // eleven wins: silver
    // The three difficulties cover three cases: a better cup in the current one, a better cup in
    // another one, and a stored cup that the chart no longer supports.
    data::user->SetBlitzShownCupId("", BD_EASY);
    data::user->SetBlitzShownCupId("", BD_NORMAL);
    data::user->SetBlitzShownCupId("CUP_SILVER", BD_HARD); // more than the hard chart earns now

    Shipped()->InstantOpen();
    // Another difficulty shows its better cup at once and keeps its stored cup.
    EXPECT_EQ(CupPage("ID_CUPS_NORMAL"), "CUP_SILVER");
    EXPECT_EQ(data::user->GetBlitzShownCupId(BD_NORMAL), "");
    // A stored cup better than the chart's is brought down to it.
    EXPECT_EQ(CupPage("ID_CUPS_HARD"), "NONE");
    EXPECT_EQ(data::user->GetBlitzShownCupId(BD_HARD), "");
    // The current one shows the old cup until the upgrade runs.
    EXPECT_EQ(CupPage("ID_CUPS_EASY"), "NONE");
    EXPECT_TRUE(_dialog->IsCupPending());

    const auto emitter = _dialog->GetWidget<quarn::CGuiEmitter>("ID_CUP_UPGRADING_EASY");
    ASSERT_NE(emitter, nullptr);
    // Opening only marks the upgrade as pending, and the burst waits for the first Update.
    EXPECT_FALSE(emitter->IsAlive());
    // The first Update at 1000 starts the upgrade and the page turns 1200 ms later, so 2199 still
    // shows the old page and 2200 the new one. The later step checks that nothing happens twice.
    const struct {
        std::uint32_t at;
        const char* page;
        bool appearing;
    } steps[] = {
        { 1000, "NONE", true },
        { 2199, "NONE", true },
        { 2200, "CUP_BRONZE", false },
        { 5000, "CUP_BRONZE", false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        quarn::app_time::set(step.at);
        _dialog->Update(0.0f);
        EXPECT_EQ(CupPage("ID_CUPS_EASY"), step.page);
        EXPECT_EQ(_dialog->IsCupAppearing(), step.appearing);
        // The new cup is the player's from the start of the upgrade.
        EXPECT_EQ(data::user->GetBlitzShownCupId(BD_EASY), "CUP_BRONZE");
    }
    EXPECT_TRUE(emitter->IsAlive());

    // The stored cup now equals the one the chart earns, so reopening finds nothing to upgrade. It
    // also ends the burst that was still running.
    _dialog->InstantClose();
    _dialog->InstantOpen();
    EXPECT_FALSE(_dialog->IsCupPending());
    EXPECT_EQ(CupPage("ID_CUPS_EASY"), "CUP_BRONZE");
    EXPECT_FALSE(emitter->IsAlive());
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(BlitzDialog, TheUpgradeWaitsForTheDialogToBeOpen)
{
    data::hiscores->_blitz[BD_EASY] = { Rival("Bea", 2, 100) };
    Playing(BD_EASY, 7, 900);
    Shipped();
    _dialog->InstantOpen();
    _dialog->InstantClose();
    // Changing the stored cup while the dialog is closed and then resetting the results leaves an
    // upgrade pending on a closed dialog.
    data::user->SetBlitzShownCupId("", BD_EASY);
    _dialog->ResetResults(BD_EASY);
    ASSERT_TRUE(_dialog->IsCupPending());
    // An Update on the closed dialog must not use up the upgrade or store the new cup, or the
    // player would never see the change.
    _dialog->Update(0.0f);
    EXPECT_TRUE(_dialog->IsCupPending());
    EXPECT_EQ(data::user->GetBlitzShownCupId(BD_EASY), "");
}

TEST_F(BlitzDialog, TheDebugKeyReplaysEveryCupBurstWhileOpen)
{
    quarn::test::ScriptedKeyboard keyboard;
    // Declared after the keyboard, so it is destroyed first, while the keyboard it points to still
    // exists.
    quarn::test::LentSlot<quarn::kernel::layer, quarn::IKeyboard> lent(quarn::kernel::keyboard, &keyboard);
    Shipped();
    const char* const ids[] = { "ID_CUP_UPGRADING_EASY", "ID_CUP_UPGRADING_NORMAL", "ID_CUP_UPGRADING_HARD" };
    // Both conditions are needed: key 62 does nothing on a closed dialog, and key 61 does nothing
    // on an open one.
    const struct {
        bool open;
        int key;
        bool alive;
    } cases[] = { { false, 62, false }, { true, 61, false }, { true, 62, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.open ? " open" : " closed"));
        // The case before may have left the dialog open, so it is closed first to make the opening
        // a real one.
        _dialog->InstantClose();
        _dialog->InstantOpen(); // kills the bursts
        if (!c.open)
            _dialog->InstantClose();
        keyboard.Next();
        keyboard.Press(c.key);
        // The event carries empty parameters, so the dialog has to find the key on the keyboard
        // itself.
        _dialog->OnEvent(1001, {}, {});
        for (const char* id : ids)
            EXPECT_EQ(_dialog->GetWidget<quarn::CGuiEmitter>(id)->IsAlive(), c.alive) << id;
    }
}

TEST_F(BlitzDialog, TheColumnsTakeTurnsAfterALongerFirstHold)
{
    // The shipped chart holds a column 5 s and fades for 1 s.
    data::hiscores->_blitz[BD_EASY] = { Rival("Bea", 2, 100) };
    Shipped()->InstantOpen();
    // With empty lists the loops below would check nothing and still pass.
    ASSERT_FALSE(_dialog->GetLevelLabels().empty());
    ASSERT_FALSE(_dialog->GetScoreLabels().empty());
    // Phase 0 holds the levels, 1 fades to the scores, 2 holds the scores and 3 fades back. The
    // first hold lasts 5 + 1 = 6 s and ends at 7000, and the fade ends at 8000. The next hold runs
    // 5 s to 13000 and its fade to 14000, and the hold after that ends at 19000. Halfway through a
    // fade the two alphas are 128 and 127, so together they still make 255.
    const struct {
        std::uint32_t at;
        int phase;
        std::uint32_t levels;
        std::uint32_t scores;
    } steps[] = {
        { 1000, 0, 255, 0 },
        { 6999, 0, 255, 0 },
        { 7000, 1, 255, 0 },
        { 7500, 1, 128, 127 },
        { 8000, 2, 0, 255 },
        { 12999, 2, 0, 255 },
        { 13000, 3, 0, 255 },
        { 13500, 3, 127, 128 },
        { 14000, 0, 255, 0 },
        // From now on a column holds for the period alone.
        { 18999, 0, 255, 0 },
        { 19000, 1, 255, 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        quarn::app_time::set(step.at);
        // The elapsed time is zero, so the phase can only follow from the clock set just before.
        _dialog->Update(0.0f);
        EXPECT_EQ(_dialog->GetColumnPhase(), step.phase);
        for (const auto& label : _dialog->GetLevelLabels())
            EXPECT_EQ(Alpha(label), step.levels);
        for (const auto& label : _dialog->GetScoreLabels())
            EXPECT_EQ(Alpha(label), step.scores);
    }
    // Closing leaves both columns whole; opening starts over on the levels.
    _dialog->InstantClose();
    for (const auto& label : _dialog->GetScoreLabels())
        EXPECT_EQ(Alpha(label), 255u);
    // The clock still stands at 19000, where a fade had begun, so phase 0 shows that opening
    // restarts the cycle. The score labels are already hidden before any Update.
    _dialog->InstantOpen();
    EXPECT_EQ(_dialog->GetColumnPhase(), 0);
    for (const auto& label : _dialog->GetScoreLabels())
        EXPECT_EQ(Alpha(label), 0u);
}

} // namespace
