// The tourney menu and its start-level dialog on the real engine over the
// built pak: the medals and the page's cup per slot, the upgrades of the level
// last played, the hover panel, the records table, the time texts and the
// bonus buttons that latch one at a time.
#include "menu_engine.h"
#include "quarn/core/app_time.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/xml/xml_file.h"
#include "recording_ios.h"
#include "scripted_keyboard.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/scenes/menu/tourney_start_level_dialog.h"
#include "velmora/scenes/menu/tourney_time_text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One settings file holds the nodes of both dialogs under "TourneyDialogs"; Node() picks the one
// to build from.
const char* const k_file = "settings/scenes/menu/menu_tourney_gui.xml";

// Widget ids carry the slot as two digits, so 5 gives "05" and 12 gives "12". Only numbers from 0
// up are passed here.
std::string TwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Sets up the user, the particle script, the clock and the settings file, then gives the tests
// short ways to write charts and to read back what the dialog shows. Charts and user data are
// filled in first and the dialog is made and opened after, since the checks straight after opening
// already expect the medals, cups and locks those data lead to.
class TourneyDialog : public quarn::test::MenuEngine {
protected:
    TourneyDialog()
        : MenuEngine(true)
    {
    }
    void SetUp() override
    {
        // The base goes first, because the lines below already use the user data, the particles
        // and the resource cache.
        MenuEngine::SetUp();
        // Twelve covers both shipped pages, so every level is open unless a test lowers it.
        data::user->_trn_max_avail_level = 12;
        ASSERT_TRUE(quarn::engine::particles::magic.available());
        quarn::engine::particles::magic->UseScript("settings/particles_tourney.xml");
        // The tests count their clock steps from this start: 1800 is 800 after it and 2200 is 1200
        // after it.
        quarn::app_time::set(1000);
        _file = quarn::engine::rm::xml_cache->Get(k_file);
        ASSERT_TRUE(_file);
    }
    void TearDown() override
    {
        // The dialogs and the settings file are let go before the base takes the engine down, and
        // the clock goes back to 0 so that the next test does not start from this one's time.
        _dialog.reset();
        _start.reset();
        _file.reset();
        quarn::app_time::set(0);
        MenuEngine::TearDown();
    }

    quarn::CXmlNode Node(const char* name) const
    {
        return _file->SelectFirstNode("TourneyDialogs").SelectFirstNode(name);
    }
    std::shared_ptr<CTourneyDialog> Make()
    {
        // Each call replaces the dialog kept in the fixture, so a loop over cases starts every
        // pass with a new one, and the helpers below read whichever was made last.
        _dialog = std::make_shared<CTourneyDialog>(Node("TourneyDialog"));
        return _dialog;
    }
    static UserTime Time(const char* name, float seconds)
    {
        // "Ann" stands for the current player: her entry takes the user's own uuid, while any
        // other name keeps the uuid a new entry has. The tests for the player's own row and own
        // record rest on this.
        UserTime entry;
        entry.user_id.name = name;
        if (std::string(name) == "Ann")
            entry.user_id.uuid = data::user->_uuid;
        entry.time = seconds;
        return entry;
    }
    // The player's time on each of the levels, best first in each chart.
    static void PlayersTimes(const std::map<std::uint32_t, float>& times)
    {
        // Replaces the whole chart of each level named and leaves the other levels' charts alone.
        // Tests that run several cases therefore clear the charts before each one.
        for (const auto& [level, seconds] : times)
            data::hiscores->_tourney[level] = { Time("Ann", seconds) };
    }
    // The level just played and the player's best time on it before.
    static void Played(std::uint32_t level, float before)
    {
        // The dialog compares the chart with this earlier time to find an upgrade. A time of -1
        // means that the level had none before.
        data::user->SetLevel(level, GM_TOURNEY, 0);
        data::user->_trn_best_time = before;
    }
    std::string CupPage() const
    {
        // A missing control or page gives "?", which matches no expected cup, so the check fails
        // with a readable value instead of following a null pointer.
        const auto cup = _dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGE_CUP");
        return cup && cup->GetCurrentPage() ? cup->GetCurrentPage()->GetId() : "?";
    }
    // The slot's shown medal: "gold", "silver", "bronze", "" for none, "+" for more than one.
    std::string Medal(int slot) const
    {
        // Looks at the three medal widgets of the slot and keeps the kind of the one that is not
        // closed. A second one turns the result into "+", and a third leaves it so, which makes
        // two medals in one slot fail any comparison. A widget still opening or closing counts as
        // shown.
        std::string shown;
        for (const char* kind : { "GOLD", "SILVER", "BRONZE" }) {
            if (_dialog->FindWidget(std::string("ID_") + kind + "_" + TwoDigits(slot))->IsClosed())
                continue;
            shown = shown.empty() ? kind : "+";
        }
        std::transform(shown.begin(), shown.end(), shown.begin(), ::tolower);
        return shown;
    }
    std::shared_ptr<quarn::AWidget> Glyph(int page, int slot) const
    {
        // The glyphs live on the pages of "ID_LEVELS" and carry both page and slot, as in
        // "TOURNEY_LEVEL_0_01". The areas over locked slots belong to the dialog and carry the
        // slot alone, as in "TOURNEY_LEVEL_01". The result is null when the page or the glyph does
        // not exist, which the test of the shipped pages relies on.
        const auto levels = _dialog->GetWidget<quarn::CGuiPageControl>("ID_LEVELS");
        const auto shown = levels ? levels->GetPage(static_cast<unsigned long>(page)) : nullptr;
        return shown ? shown->FindWidget("TOURNEY_LEVEL_" + std::to_string(page) + "_" + TwoDigits(slot))
                     : nullptr;
    }
    static std::string Text(const std::shared_ptr<quarn::AWidget>& widget)
    {
        // The cast also yields null for a null widget, so a missing widget and one that is not a
        // label both read as "?".
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(widget);
        if (!label)
            return "?";
        label->GetLabel().UpdateBound();
        return label->GetLabel().GetFormattedText().str();
    }
    std::shared_ptr<quarn::CGuiDialog> InfoPage(const char* group) const
    {
        // Gives the page the group shows at the moment, or null when the dialog has no such group.
        const auto control = _dialog->GetWidget<quarn::CGuiPageControl>(group);
        return control ? control->GetCurrentPage() : nullptr;
    }

    quarn::test::RecordingIos _ios;
    quarn::xml_file_handle _file;
    std::shared_ptr<CTourneyDialog> _dialog;
    std::shared_ptr<CTourneyStartLevelDialog> _start;
};

// Levels 1..8 are page 1's slots 0..7. Gold is at most 60 + 5 x level seconds,
// silver about half as much again.
TEST_F(TourneyDialog, EachSlotShowsItsMedalAndThePageItsWorstAsCup)
{
    // A time of 60 is gold on every level, because the strictest limit, that of level 1, is 65.
    // Each case below changes this chart in one place, or lowers the highest open level.
    const std::map<std::uint32_t, float> all_gold
        = { { 1, 60 }, { 2, 60 }, { 3, 60 }, { 4, 60 }, { 5, 60 }, { 6, 60 }, { 7, 60 }, { 8, 60 } };
    // Works on a copy, so the cases do not affect one another. Level 5 has its gold limit at 85
    // and silver near 127, so 100 is silver; level 2 has 70 and about 105, so 130 is bronze.
    auto with = [&](std::uint32_t level, float seconds) {
        auto times = all_gold;
        times[level] = seconds;
        return times;
    };
    // Leaves the level open but without any time, which is not the same as a locked level: there
    // is no medal, yet the glyph stays enabled.
    auto without = [&](std::uint32_t level) {
        auto times = all_gold;
        times.erase(level);
        return times;
    };
    const struct {
        const char* title;
        std::map<std::uint32_t, float> times;
        std::uint32_t max_level;
        std::vector<const char*> medals; // by slot
        const char* cup;
    } cases[] = {
        { "every level gold", all_gold, 12,
            { "gold", "gold", "gold", "gold", "gold", "gold", "gold", "gold" }, "GOLD" },
        { "one silver", with(5, 100), 12,
            { "gold", "gold", "gold", "gold", "silver", "gold", "gold", "gold" }, "SILVER" },
        { "one bronze", with(2, 130), 12,
            { "gold", "bronze", "gold", "gold", "gold", "gold", "gold", "gold" }, "BRONZE" },
        { "an open level without a time", without(3), 12,
            { "gold", "gold", "", "gold", "gold", "gold", "gold", "gold" }, "NONE" },
        { "a time too slow for a medal", with(1, 500), 12,
            { "", "gold", "gold", "gold", "gold", "gold", "gold", "gold" }, "NONE" },
        { "one locked", all_gold, 7, { "gold", "gold", "gold", "gold", "gold", "gold", "gold", "" }, "NONE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Times from the case before would otherwise stay in the charts, for instance on the level
        // that this case leaves out.
        data::hiscores->_tourney.clear();
        PlayersTimes(c.times);
        data::user->_trn_max_avail_level = c.max_level;
        Make()->InstantOpen();
        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE(slot);
            // Page 0 holds level slot + 1. With a highest level of 7, slot 7 holds level 8 and is
            // locked; it then shows no medal although its chart has a gold time, and the page
            // loses its cup.
            const bool locked = static_cast<std::uint32_t>(slot + 1) > c.max_level;
            EXPECT_EQ(Medal(slot), c.medals[slot]);
            EXPECT_EQ(Glyph(0, slot)->IsEnabled(), !locked);
            // A locked slot swaps its glyph for two widgets of the dialog: the lock, and an area
            // that takes the mouse in place of the disabled glyph.
            EXPECT_EQ(_dialog->FindWidget("ID_LOCK_" + TwoDigits(slot))->IsOpen(), locked);
            EXPECT_EQ(_dialog->FindWidget("TOURNEY_LEVEL_" + TwoDigits(slot))->IsOpen(), locked);
        }
        EXPECT_EQ(CupPage(), c.cup);
        // No level was recorded as just played, so even a page full of gold is shown at once with
        // nothing left to play out.
        EXPECT_FALSE(_dialog->IsMedalUpgradePending());
        EXPECT_FALSE(_dialog->IsCupUpgradePending());
    }
    EXPECT_EQ(Problems(), _engine_problems);
}

TEST_F(TourneyDialog, OnlyTheLevelLastPlayedShowsAnUpgrade)
{
    // In the first case level 2 goes from 100, silver, to 60, gold. The slot opens empty rather
    // than with the old silver, while the cup opens as the silver the page had before. In the
    // second, -1 means no earlier time, and 140 on level 3 earns a bronze, but the page still
    // lacks medals and so has no cup. The last case checks slot 1 although level 4 was the one
    // played.
    const struct {
        const char* title;
        std::map<std::uint32_t, float> times;
        std::uint32_t played;
        float before;
        int slot;
        const char* shown_at_open; // the slot's medal before the upgrade
        const char* shown_after;
        const char* cup_at_open;
        const char* cup_after;
        bool medal_upgrade;
        bool cup_upgrade;
    } cases[] = {
        { "silver to gold, and the page's cup with it",
            { { 1, 60 }, { 2, 60 }, { 3, 60 }, { 4, 60 }, { 5, 60 }, { 6, 60 }, { 7, 60 }, { 8, 60 } }, 2,
            100.0f, 1, "", "gold", "SILVER", "GOLD", true, true },
        { "a first time earning bronze", { { 3, 140 } }, 3, -1.0f, 2, "", "bronze", "NONE", "NONE", true,
            false },
        { "no better than before", { { 2, 60 } }, 2, 60.0f, 1, "gold", "gold", "NONE", "NONE", false, false },
        { "a level not played keeps its medal", { { 2, 60 } }, 4, 100.0f, 1, "gold", "gold", "NONE", "NONE",
            false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Puts the recorder into the engine's ios slot before the dialog opens, so that the event
        // sent for a won cup can be counted in its calls.
        quarn::test::LentSlot<quarn::os::layer, quarn::IOsIOS> ios(quarn::os::ios, &_ios);
        _ios.calls.clear();
        data::hiscores->_tourney.clear();
        PlayersTimes(c.times);
        Played(c.played, c.before);
        // The case before left the clock at 2200; the steps below are measured from 1000.
        quarn::app_time::set(1000);
        Make()->InstantOpen();
        EXPECT_EQ(Medal(c.slot), c.shown_at_open);
        EXPECT_EQ(CupPage(), c.cup_at_open);
        EXPECT_EQ(_dialog->IsMedalUpgradePending(), c.medal_upgrade);
        EXPECT_EQ(_dialog->IsCupUpgradePending(), c.cup_upgrade);
        // The event goes out while the dialog opens, before any effect starts, and only for a
        // better cup: a medal upgrade alone, as in the bronze case, sends none.
        EXPECT_EQ(
            std::count(_ios.calls.begin(), _ios.calls.end(), "event TourneyWinner"), c.cup_upgrade ? 1 : 0);
        // The next opening measures against nothing.
        EXPECT_EQ(data::user->GetLevel(GM_TOURNEY, 0), k_none);
        // Opening uses up the level and the earlier time. Were they kept, the next opening would
        // find the same upgrade and play it again.
        EXPECT_EQ(data::user->_trn_best_time, -1.0f);

        // Called in every case, also with nothing pending, where the medal and the cup must then
        // stay as they opened.
        _dialog->StartUpgradingEffects();
        // The upgrades in the table end in gold or bronze, so two emitters are enough here; a case
        // ending in silver would need its own id.
        if (c.medal_upgrade) {
            const char* emitter_id = std::string(c.shown_after) == "gold" ? "ID_MEDAL_GOLD_UPGRADING"
                                                                          : "ID_MEDAL_BRONZE_UPGRADING";
            const auto emitter = _dialog->GetWidget<quarn::CGuiEmitter>(emitter_id);
            ASSERT_NE(emitter, nullptr);
            EXPECT_TRUE(emitter->IsAlive());
            // At the glyph plus the shipped offset.
            EXPECT_EQ(emitter->GetLeft(), Glyph(0, c.slot)->GetLeft() + 176.0f);
            EXPECT_EQ(emitter->GetTop(), Glyph(0, c.slot)->GetTop() + 28.0f);
        }
        // The medal is due 800 after the effects start at 1000, so 1799 must still show the old
        // state and 1800 the new one. The frame time is 0 in these updates, so the clock alone
        // brings the change.
        quarn::app_time::set(1799);
        _dialog->Update(0.0f);
        EXPECT_EQ(Medal(c.slot), c.shown_at_open);
        quarn::app_time::set(1800);
        _dialog->Update(0.0f);
        EXPECT_EQ(Medal(c.slot), c.shown_after);
        // The cup follows the medal and does not change with it: it is still the old one at 1800
        // and the new one by 2200.
        EXPECT_EQ(CupPage(), c.cup_at_open);
        quarn::app_time::set(2200);
        _dialog->Update(0.0f);
        EXPECT_EQ(CupPage(), c.cup_after);

        // Back again: everything at once.
        _dialog->InstantClose();
        // The clock is not moved here, so the medal and the cup must be right from the opening
        // itself and not from a later update.
        _dialog->InstantOpen();
        EXPECT_FALSE(_dialog->IsMedalUpgradePending());
        EXPECT_EQ(Medal(c.slot), c.shown_after);
        EXPECT_EQ(CupPage(), c.cup_after);
    }
}

TEST_F(TourneyDialog, ChangingPageWhileTheMedalAppearsShowsItAtOnceOnReturn)
{
    // Level 2 rises from silver at 100 to gold at 60. It is in slot 1 of the first page, which is
    // why Medal(1) is read at the end.
    PlayersTimes({ { 2, 60 } });
    Played(2, 100.0f);
    Make()->InstantOpen();
    _dialog->StartUpgradingEffects();
    ASSERT_TRUE(_dialog->IsMedalAppearing());
    const auto emitter = _dialog->GetWidget<quarn::CGuiEmitter>("ID_MEDAL_GOLD_UPGRADING");
    ASSERT_TRUE(emitter->IsAlive());
    // Turning the page ends both the waiting medal and its emitter. The clock stays at 1000
    // throughout, so the gold seen on return comes from filling the page again and not from the
    // delay running out.
    _dialog->OnControlClick(_dialog->GetWidget<quarn::CGuiControl>("ID_NEXT_PAGE").get());
    EXPECT_FALSE(_dialog->IsMedalAppearing());
    EXPECT_FALSE(emitter->IsAlive());
    _dialog->OnControlClick(_dialog->GetWidget<quarn::CGuiControl>("ID_PREV_PAGE").get());
    EXPECT_EQ(Medal(1), "gold");
}

TEST_F(TourneyDialog, TheShippedPagesHoldEveryTourneyLevelOnceAtMostEightAPage)
{
    Make();
    const auto levels = _dialog->GetWidget<quarn::CGuiPageControl>("ID_LEVELS");
    ASSERT_NE(levels, nullptr);
    std::vector<int> found;
    for (int page = 0; page < static_cast<int>(levels->GetPageCount()); ++page) {
        int on_page = 0;
        // Runs to the dialog's own limit and not just to eight, so a glyph placed in a higher slot
        // within that limit is found and reported. Slots without a glyph are skipped, as a page
        // may hold fewer.
        for (int slot = 0; slot < static_cast<int>(CTourneyDialog::MaxLevelsPerPage); ++slot) {
            const auto glyph = Glyph(page, slot);
            if (!glyph)
                continue;
            ++on_page;
            EXPECT_LT(slot, 8) << glyph->GetId();
            found.push_back(data::game::tourney->GetLevelIndex(glyph->GetId()));
        }
        EXPECT_LE(on_page, 8) << page;
    }
    // Both lists are sorted and compared whole, so a level missing from the pages, one placed
    // twice and one unknown to the table each make them differ.
    std::sort(found.begin(), found.end());
    std::vector<int> table;
    for (const auto& [id, desc] : data::game::tourney->_levels)
        table.push_back(desc.level);
    std::sort(table.begin(), table.end());
    EXPECT_EQ(found, table);
}

TEST_F(TourneyDialog, ASlotWithoutALevelOnThePageShowsNothing)
{
    // Page 2 holds levels 9 to 12 in slots 0 to 3; slots 4 to 7 are empty there.
    PlayersTimes({ { 5, 60 }, { 9, 60 } });
    // With five levels open, slot 4 of the first page has level 5 with its gold, and slot 5 has
    // level 6 with its lock. Both slots are empty on the second page, so the page change must take
    // away a medal and a lock that were on show.
    data::user->_trn_max_avail_level = 5;
    Make()->InstantOpen();
    ASSERT_EQ(Medal(4), "gold");
    ASSERT_TRUE(_dialog->FindWidget("ID_LOCK_05")->IsOpen());
    _dialog->OnControlClick(_dialog->GetWidget<quarn::CGuiControl>("ID_NEXT_PAGE").get());
    for (int slot = 4; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Medal(slot), "");
        EXPECT_TRUE(_dialog->FindWidget("ID_LOCK_" + TwoDigits(slot))->IsClosed());
        EXPECT_TRUE(_dialog->FindWidget("TOURNEY_LEVEL_" + TwoDigits(slot))->IsClosed());
    }
    // The empty slots take no part in the page's cup.
    EXPECT_EQ(CupPage(), "NONE");
    // Going back must bring the medal and the lock again, so clearing a slot may not lose what
    // belongs to the other page.
    _dialog->OnControlClick(_dialog->GetWidget<quarn::CGuiControl>("ID_PREV_PAGE").get());
    EXPECT_EQ(Medal(4), "gold");
    EXPECT_TRUE(_dialog->FindWidget("ID_LOCK_05")->IsOpen());
}

TEST_F(TourneyDialog, EveryControlReportsItsCodeAndThePagesCycle)
{
    PlayersTimes({ { 2, 75.5f } });
    Make()->InstantOpen();
    const auto levels = _dialog->GetWidget<quarn::CGuiPageControl>("ID_LEVELS");
    ASSERT_EQ(levels->GetPageCount(), 2u);
    // The rows share one dialog and their order matters, because the page reached by one row is
    // where the next starts. From page 0, "ID_PREV_PAGE" wraps to 1 and then returns to 0;
    // "ID_NEXT_PAGE" goes to 1 and then wraps to 0.
    const struct {
        const char* id;
        int page; // the control's page of "ID_LEVELS"; -1 for the dialog's own
        std::int32_t code; // 0: the result stays
        std::uint32_t level;
        float best_time;
        unsigned long page_after;
    } rows[] = {
        { "TOURNEY_LEVEL_0_01", 0, 4, 2, 75.5f, 0 },
        { "TOURNEY_LEVEL_0_00", 0, 4, 1, -1.0f, 0 },
        { "TOURNEY_LEVEL_1_03", 1, 4, 12, -1.0f, 0 },
        { "ID_BACK", -1, 1, k_none, -1.0f, 0 },
        { "ID_PREV_PAGE", -1, 0, k_none, -1.0f, 1 },
        { "ID_PREV_PAGE", -1, 0, k_none, -1.0f, 0 },
        { "ID_NEXT_PAGE", -1, 0, k_none, -1.0f, 1 },
        { "ID_NEXT_PAGE", -1, 0, k_none, -1.0f, 0 },
        { "ID_GOLD_00", -1, 0, k_none, -1.0f, 0 },
        { "ID_RECORDS_TABLE", -1, 0, k_none, -1.0f, 0 },
    };
    // No row has -7 as its code, so finding it afterwards shows that the click did not set a
    // result.
    constexpr std::int32_t k_untouched = -7;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        _dialog->SetResult(k_untouched);
        // A glyph is fetched from its own page even when that page is not the one shown. The row
        // for "TOURNEY_LEVEL_1_03" thus picks level 12 while page 0 stays current.
        const auto control = std::dynamic_pointer_cast<quarn::CGuiControl>(
            row.page < 0 ? _dialog->FindWidget(row.id) : levels->GetPage(row.page)->FindWidget(row.id));
        ASSERT_NE(control, nullptr);
        _dialog->OnControlClick(control.get());
        EXPECT_EQ(_dialog->GetResult(), row.code ? row.code : k_untouched);
        // "ID_BACK" comes after a row that chose level 12 and must report k_none, so going back
        // drops the earlier choice.
        if (row.code) {
            EXPECT_EQ(_dialog->GetSelectedLevel(), row.level);
        }
        if (row.code == 4) {
            EXPECT_EQ(_dialog->GetSelectedLevelBestTime(), row.best_time);
        }
        EXPECT_EQ(levels->GetPageIndex(), row.page_after);
    }
}

TEST_F(TourneyDialog, APressLightsItsSlotAndAnyReleaseClearsThem)
{
    // With two levels open, slot 1 is reached through its glyph, while slot 5 holds the locked
    // level 6 and is reached through the area over it.
    data::user->_trn_max_avail_level = 2;
    Make()->InstantOpen();
    auto pressed
        = [&](int slot) { return !_dialog->FindWidget("ID_PRESSED_" + TwoDigits(slot))->IsClosed(); };
    const auto glyph = std::dynamic_pointer_cast<quarn::CGuiControl>(Glyph(0, 1));
    const auto area = _dialog->GetWidget<quarn::CGuiControl>("TOURNEY_LEVEL_05");
    _dialog->OnControlDown(glyph.get());
    EXPECT_TRUE(pressed(1));
    // The area over a locked slot lights its slot too.
    _dialog->OnControlDown(area.get());
    EXPECT_TRUE(pressed(5));
    EXPECT_FALSE(pressed(0));
    // The release comes from a control that was never pressed and has no slot, yet it must clear
    // every slot. This covers a press on one control that ends over another.
    _dialog->OnControlUp(_dialog->GetWidget<quarn::CGuiControl>("ID_BACK").get());
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_FALSE(pressed(slot)) << slot;
}

TEST_F(TourneyDialog, TheRecordsTableRanksPlayersByMedals)
{
    // Level 1: gold 65, silver 96, bronze 128.
    data::hiscores->_tourney[1] = { Time("Bea", 60), Time("Ann", 90), Time("Cid", 120) };
    // Medals go by time and not by place in the chart: gold on level 2 reaches to 70, so 60 and 65
    // both earn it. Bea ends with two golds, Ann with a gold and a silver, Cid with a bronze.
    data::hiscores->_tourney[2] = { Time("Ann", 60), Time("Bea", 65) };
    Make()->InstantOpen();
    const auto table = _dialog->GetWidget<quarn::CGuiPageControl>("ID_RECORDS_TABLE");
    ASSERT_NE(table, nullptr);
    const auto page = table->GetCurrentPage();
    const struct {
        const char* name;
        const char* gold;
        const char* silver;
        const char* bronze;
        bool mine;
    } rows[] = {
        { "Bea", "2", "0", "0", false },
        { "Ann", "1", "1", "0", true },
        { "Cid", "0", "0", "1", false },
    };
    int row = 0;
    // Runs until the page has no further name widget, so the test does not fix the number of rows.
    // The check after the loop makes sure that at least one empty row was seen.
    for (; page->FindWidget("ID_NAME_" + TwoDigits(row)); ++row) {
        SCOPED_TRACE(row);
        const std::string n = TwoDigits(row);
        const bool filled = row < 3;
        EXPECT_EQ(page->FindWidget("ID_NAME_" + n)->IsClosed(), !filled);
        for (const char* kind : { "ID_GOLD_", "ID_SILVER_", "ID_BRONZE_" })
            EXPECT_EQ(page->FindWidget(kind + n)->IsClosed(), !filled) << kind;
        // The test of filled comes first and keeps rows[row] from being read past its three
        // entries.
        EXPECT_EQ(page->FindWidget("ID_CUR_USER_IMAGE_" + n)->IsOpen(), filled && rows[row].mine);
        if (!filled)
            continue;
        EXPECT_EQ(Text(page->FindWidget("ID_NAME_" + n)), rows[row].name);
        EXPECT_EQ(Text(page->FindWidget("ID_GOLD_" + n)), rows[row].gold);
        EXPECT_EQ(Text(page->FindWidget("ID_SILVER_" + n)), rows[row].silver);
        EXPECT_EQ(Text(page->FindWidget("ID_BRONZE_" + n)), rows[row].bronze);
    }
    EXPECT_GT(row, 3);
}

TEST_F(TourneyDialog, TheTimeTextTakesMinutesAndSecondsOnly)
{
    // A format may hold up to two whole-number conversions, with flags and width, and "%%";
    // minutes go in first, then seconds. Anything else falls back to "2:05" and logs one problem.
    // The refused ones would misuse the two int arguments: "%s" and "%f" expect other types, a
    // third "%d" and the "*" width want more arguments, "%n" writes through a pointer, and a lone
    // "%" is incomplete.
    const struct {
        const char* format;
        int minutes;
        int seconds;
        const char* text;
        bool logged;
    } cases[] = {
        { "%d:%02d", 2, 5, "2:05", false },
        { "%d min %d s", 2, 5, "2 min 5 s", false },
        { "%i'%-3i\" 100%%", 2, 5, "2'5  \" 100%", false },
        { "%d minutes", 2, 5, "2 minutes", false },
        { "%s:%f", 2, 5, "2:05", true },
        { "%d:%d:%d", 2, 5, "2:05", true },
        { "%n%d", 2, 5, "2:05", true },
        { "%d:%*d", 2, 5, "2:05", true },
        { "%", 2, 5, "2:05", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const unsigned before = Problems();
        EXPECT_EQ(FormatMinutesSeconds(c.format, c.minutes, c.seconds), c.text);
        EXPECT_EQ(Problems(), before + (c.logged ? 1 : 0));
    }
    // The shipped texts.
    const struct {
        float seconds;
        const char* text;
    } times[] = { { 125.0f, "2:05" }, { 125.9f, "2:05" }, { 0.0f, "0:00" }, { 59.99f, "0:59" },
        { 3600.0f, "60:00" }, { -1.0f, "--:--" }, { -0.01f, "--:--" },
        // A chart's time may be any finite number; past a million minutes it stops growing.
        { 1.0e30f, "1000000:00" } };
    // Parts of a second are dropped, not rounded: 125.9 gives 2:05 and 59.99 gives 0:59. The sign
    // has to be looked at before that, since -0.01 cut to a whole number would be 0 and read as
    // "0:00" in place of "--:--".
    for (const auto& t : times) {
        SCOPED_TRACE(t.seconds);
        EXPECT_EQ(TourneyTimeText(t.seconds), t.text);
    }
}

TEST_F(TourneyDialog, HoveringASlotFadesInItsLevelsTimes)
{
    // Ann leads level 1 with 125 s, or 2:05, and is second on level 2 behind Bea's 70 s, or 1:10.
    // Level 3 has no chart, and slot 4 holds level 5, which is beyond the three open levels.
    data::hiscores->_tourney[1] = { Time("Ann", 125), Time("Bea", 130) };
    data::hiscores->_tourney[2] = { Time("Bea", 70), Time("Ann", 125) };
    data::user->_trn_max_avail_level = 3;
    Make()->InstantOpen();
    const struct {
        const char* title;
        int slot;
        bool locked;
        const char* yours;
        bool winner;
        const char* best;
        const char* best_name; // "": hidden, "nobody" line shown
    } cases[] = {
        { "the player's record", 0, false, "", true, "Best time: 2:05", "Held by Ann" },
        { "another's record", 1, false, "Your best time: 2:05", false, "Best time: 1:10", "Held by Bea" },
        { "nobody has played", 2, false, "Your best time: --:--", false, "Best time: --:--", "" },
        { "a locked level", 4, true, "", false, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto control = std::dynamic_pointer_cast<quarn::CGuiControl>(
            c.locked ? _dialog->FindWidget("TOURNEY_LEVEL_" + TwoDigits(c.slot)) : Glyph(0, c.slot));
        ASSERT_NE(control, nullptr);
        _dialog->OnControlMouseEnter(control.get());
        const char* group = c.locked ? "ID_LEVEL_NOT_AVAILABLE" : nullptr;
        // Kept outside the block below because group goes on pointing into this string until the
        // end of the pass.
        const std::string stat = "ID_LEVEL_STAT_" + TwoDigits(c.slot);
        if (!c.locked) {
            const auto page = InfoPage(stat.c_str());
            ASSERT_NE(page, nullptr);
            // The line with the player's own time and the winner line exclude each other: whoever
            // holds the record sees only the second.
            EXPECT_EQ(page->FindWidget("ID_YOUR_BEST_TIME")->IsOpen(), !c.winner);
            if (!c.winner) {
                EXPECT_EQ(Text(page->FindWidget("ID_YOUR_BEST_TIME")), c.yours);
            }
            EXPECT_EQ(page->FindWidget("ID_YOU_ARE_WINNER")->IsOpen(), c.winner);
            EXPECT_EQ(Text(page->FindWidget("ID_BEST_TIME")), c.best);
            EXPECT_EQ(page->FindWidget("ID_BEST_PLAYER_NAME")->IsOpen(), *c.best_name != 0);
            EXPECT_EQ(page->FindWidget("ID_NO_PLAYER_NAME")->IsOpen(), *c.best_name == 0);
            if (*c.best_name) {
                EXPECT_EQ(Text(page->FindWidget("ID_BEST_PLAYER_NAME")), c.best_name);
            }
            group = stat.c_str();
        }
        // The shipped fade: 0.1 s delay, 0.3 s in; the prompt 0.2 s out.
        for (std::uint32_t at = 1000; at <= 1500; at += 100) {
            // The clock and the frame time advance together by 0.1 s. The fade in needs 0.4 s with
            // its delay, so the steps up to 1500 leave room for it to finish.
            quarn::app_time::set(at);
            _dialog->Update(0.1f);
        }
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(
            InfoPage(group)->FindWidget(c.locked ? "ID_TEXT" : "ID_BEST_TIME"));
        // The top byte of the colour is its alpha: 255 is fully shown and 0 is invisible.
        EXPECT_EQ(label->GetLabel().GetColor() >> 24, 255u);
        const auto prompt
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(InfoPage("ID_SELECT_LEVEL")->FindWidget("ID_TEXT"));
        EXPECT_EQ(prompt->GetLabel().GetColor() >> 24, 0u);
        // A finished fade must leave the list, or it would pile up with every slot the mouse
        // crosses.
        EXPECT_TRUE(_dialog->GetLabelEffects().empty());

        // Leaving runs the exchange backwards: the slot's text fades out and the prompt returns.
        // The next case then starts from the same state.
        _dialog->OnControlMouseLeave(control.get());
        for (std::uint32_t at = 2000; at <= 2500; at += 100) {
            quarn::app_time::set(at);
            _dialog->Update(0.1f);
        }
        EXPECT_EQ(label->GetLabel().GetColor() >> 24, 0u);
        EXPECT_EQ(prompt->GetLabel().GetColor() >> 24, 255u);
    }
}

TEST_F(TourneyDialog, LeavingBeforeTheFadeEndsTurnsThatFade)
{
    data::user->_trn_max_avail_level = 3;
    Make()->InstantOpen();
    const auto glyph = std::dynamic_pointer_cast<quarn::CGuiControl>(Glyph(0, 0));
    _dialog->OnControlMouseEnter(glyph.get());
    quarn::app_time::set(1100);
    _dialog->Update(0.15f); // halfway in
    // The number of fades is noted before the mouse leaves. If it stays the same, the running fade
    // was turned round in place; a second fade on the same labels would compete with it for their
    // alpha.
    const std::size_t fades = _dialog->GetLabelEffects().size();
    _dialog->OnControlMouseLeave(glyph.get());
    EXPECT_EQ(_dialog->GetLabelEffects().size(), fades);
    const auto& level_fade = _dialog->GetLabelEffects().front();
    EXPECT_EQ(level_fade._tag, 1u);
    // A negative speed means that the fade now runs outwards, and the alpha strictly between 0 and
    // 255 shows that it goes on from where it was without a jump to either end.
    EXPECT_LT(level_fade._speed, 0.0f);
    EXPECT_GT(level_fade._alpha, 0.0f);
    EXPECT_LT(level_fade._alpha, 255.0f);
}

TEST_F(TourneyDialog, TheDebugKeysOpenEveryLevelAndReplayTheUpgrades)
{
    quarn::test::ScriptedKeyboard keyboard;
    quarn::test::LentSlot<quarn::kernel::layer, quarn::IKeyboard> lent(quarn::kernel::keyboard, &keyboard);
    PlayersTimes({ { 1, 60 } });
    data::user->_trn_max_avail_level = 1;
    Make()->InstantOpen();
    // The key is put on the keyboard before the event is sent. The event's other two arguments are
    // empty, so the dialog has to learn from the keyboard which key is down.
    auto press = [&](int key) {
        keyboard.Next();
        keyboard.Press(key);
        _dialog->OnEvent(1001, {}, {});
    };
    // The steps build on one another. Key 61 is a switch: its first press opens level 2 and its
    // second locks it again. Key 30 in between leaves the locks as they are.
    const struct {
        int key;
        bool slot_1_open; // level 2, beyond the player's reach
    } steps[] = { { 61, true }, { 30, true }, { 61, false } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        press(step.key);
        EXPECT_EQ(Glyph(0, 1)->IsEnabled(), step.slot_1_open);
        EXPECT_EQ(_dialog->FindWidget("ID_LOCK_01")->IsOpen(), !step.slot_1_open);
        EXPECT_EQ(_dialog->FindWidget("TOURNEY_LEVEL_01")->IsOpen(), !step.slot_1_open);
        EXPECT_EQ(Medal(0), "gold");
    }
    // A closed dialog hears no keys.
    _dialog->InstantClose();
    // The last step left level 2 locked, so a key that was heard would open it; the glyph staying
    // disabled shows that the press was ignored.
    press(61);
    EXPECT_FALSE(Glyph(0, 1)->IsEnabled());
}

TEST_F(TourneyDialog, AFadeWithoutATimeEndsAtItsFirstStepAfterTheDelay)
{
    // An infinite speed stands for a fade that takes no time. Multiplied by a frame time of 0 it
    // gives not-a-number, so the first case asks that such a frame leave the alpha at 0 and the
    // fade running. With 0.016 the product is infinite and has to be held at 255, or at 0 on the
    // way out.
    const float unbounded = std::numeric_limits<float>::infinity();
    const struct {
        const char* title;
        bool appear;
        float delay;
        std::vector<std::pair<std::uint32_t, float>> steps; // clock, frame time
        float alpha;
        bool running;
    } cases[] = {
        { "in, no frame time yet", true, 0.0f, { { 1000, 0.0f } }, 0.0f, true },
        { "in, one frame", true, 0.0f, { { 1000, 0.0f }, { 1016, 0.016f } }, 255.0f, false },
        { "out, one frame", false, 0.0f, { { 1016, 0.016f } }, 0.0f, false },
        { "in, waiting for the delay", true, 0.1f, { { 1050, 0.05f } }, 0.0f, true },
        { "in, after the delay", true, 0.1f, { { 1050, 0.05f }, { 1100, 0.05f } }, 255.0f, false },
    };
    auto labels = std::make_shared<CTourneyDialog::Labels>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Set before Start, so that the delay counts from 1000: with 0.1 s the fade still waits at
        // 1050 and ends at 1100.
        quarn::app_time::set(1000);
        CTourneyDialog::LabelGroupAlphaEffect fade;
        fade.Start(c.delay, unbounded, c.appear, labels, 1);
        for (const auto& [at, dt] : c.steps) {
            quarn::app_time::set(at);
            fade.Update(dt);
        }
        // Not-a-number equals nothing, itself included, so this comparison also catches an alpha
        // spoiled that way.
        EXPECT_EQ(fade._alpha, c.alpha);
        EXPECT_EQ(fade._timer.is_running(), c.running);
    }
}

class TourneyStartLevel : public TourneyDialog {
protected:
    std::shared_ptr<CTourneyStartLevelDialog> MakeStart()
    {
        _start = std::make_shared<CTourneyStartLevelDialog>(Node("TourneyStartLevelDialog"), nullptr);
        return _start;
    }
    std::shared_ptr<quarn::CGuiButton> Button(const char* id) const
    {
        return _start->GetWidget<quarn::CGuiButton>(id);
    }
    // A click as a latching button gives it: down on the first, up on the second.
    void Click(const char* id) const
    {
        // The button's state is changed before the dialog is told, as the dialog is to find it
        // already latched or released. A pressed button goes to hover, any other state to pressed,
        // so two clicks on the same button cancel out.
        const auto button = Button(id);
        button->SetBtnState(
            button->GetBtnState() == quarn::button_pressed ? quarn::button_hover : quarn::button_pressed);
        _start->OnControlClick(button.get());
    }
    static void HadBonuses(std::vector<ResourceType> types)
    {
        // Taken by reference to clear the user's own array. Every type is reset first, so only the
        // listed ones count as having been available.
        for (std::uint32_t& level : data::user->_was_resource_avail_levels)
            level = k_none;
        for (ResourceType type : types)
            data::user->_was_resource_avail_levels[type] = 1;
    }
};

// The enabled columns of the next test follow this order. Types 13 and 18 have no button here.
const char* const k_bonus_ids[]
    = { "ID_HAMMER", "ID_BOMB", "ID_FIREBALL", "ID_LIGHTNING", "ID_SUPERBOMB", "ID_MIXER", "ID_STAR" };

TEST_F(TourneyStartLevel, OnlyBonusesThePlayerHasHadCanBeChosen)
{
    const struct {
        const char* title;
        std::vector<ResourceType> had;
        std::vector<bool> enabled; // by button
        bool any;
    } cases[] = {
        { "none yet", {}, { false, false, false, false, false, false, false }, false },
        { "only the hammer", { 10 }, { true, false, false, false, false, false, false }, true },
        { "the time and last-chance bonuses are not offered", { 13, 18 },
            { false, false, false, false, false, false, false }, false },
        { "bomb, lightning and star", { 11, 14, 17 }, { false, true, false, true, false, false, true },
            true },
    };
    // One dialog serves all the cases, so TuneBonuses must also disable what an earlier call
    // enabled: the hammer, on in the second case, has to be off in the third.
    MakeStart();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        HadBonuses(c.had);
        // The return value tells whether any offered bonus can be chosen. Having had only types 13
        // and 18 therefore still gives false.
        EXPECT_EQ(_start->TuneBonuses(), c.any);
        for (std::size_t i = 0; i < std::size(k_bonus_ids); ++i)
            EXPECT_EQ(Button(k_bonus_ids[i])->IsEnabled(), c.enabled[i]) << k_bonus_ids[i];
        EXPECT_EQ(_start->GetSelectedBonus(), RT_NONE);
    }
}

TEST_F(TourneyStartLevel, TheBonusButtonsLatchOneAtATimeAndCanBeEmptied)
{
    HadBonuses({ 10, 11, 12, 14, 15, 16, 17 });
    MakeStart()->TuneBonuses();
    // Each step starts from the buttons as the last one left them. The second click on "ID_STAR"
    // releases it and empties the choice, and "ID_LIGHTNING" takes over from "ID_SUPERBOMB", which
    // must come up by itself.
    const struct {
        const char* click;
        ResourceType chosen;
        const char* down; // the one button left pressed, or none
    } steps[] = {
        { "ID_BOMB", 11, "ID_BOMB" },
        { "ID_STAR", 17, "ID_STAR" },
        { "ID_STAR", RT_NONE, nullptr },
        { "ID_SUPERBOMB", 15, "ID_SUPERBOMB" },
        { "ID_LIGHTNING", 14, "ID_LIGHTNING" },
        { "ID_OK", 14, "ID_LIGHTNING" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.click);
        // "ID_OK" is not a bonus button and gets a plain click without any change of state; it
        // must leave the chosen bonus in place for whoever reads it next.
        if (std::string(step.click) == "ID_OK")
            _start->OnControlClick(_start->GetWidget<quarn::CGuiControl>("ID_OK").get());
        else
            Click(step.click);
        EXPECT_EQ(_start->GetSelectedBonus(), step.chosen);
        for (const char* id : k_bonus_ids)
            EXPECT_EQ(
                Button(id)->GetBtnState() == quarn::button_pressed, step.down && std::string(id) == step.down)
                << id;
    }
    // The next visit starts with nothing chosen.
    EXPECT_TRUE(_start->TuneBonuses());
    // Lightning was still chosen and pressed before this second call, so both the choice and the
    // button have to be reset by it. The bonuses remain available, hence the true above.
    EXPECT_EQ(_start->GetSelectedBonus(), RT_NONE);
    for (const char* id : k_bonus_ids)
        EXPECT_NE(Button(id)->GetBtnState(), quarn::button_pressed) << id;
}

TEST_F(TourneyStartLevel, EveryControlReportsItsCode)
{
    // Only the hammer can be chosen, so the rows hold an enabled bonus button, a disabled one and
    // a plain text. None of the three may set a result, and only "ID_OK" and "ID_BACK" do.
    HadBonuses({ 10 });
    MakeStart()->TuneBonuses();
    const struct {
        const char* id;
        std::int32_t code;
    } rows[] = { { "ID_OK", 2 }, { "ID_BACK", 4 }, { "ID_HAMMER", 0 }, { "ID_STAR", 0 }, { "ID_TEXT", 0 } };
    constexpr std::int32_t k_untouched = -7;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        _start->SetResult(k_untouched);
        _start->OnControlClick(_start->GetWidget<quarn::CGuiControl>(row.id).get());
        EXPECT_EQ(_start->GetResult(), row.code ? row.code : k_untouched);
    }
    EXPECT_EQ(Problems(), _engine_problems);
}

} // namespace
