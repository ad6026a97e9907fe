// The game modes' dialogs as the game scene uses them: built closed from their
// nodes, each button's code, taps, and what their owners hand them.
#include "fake_mouse.h"
#include "quarn/kernel/mouse.h"
#include "quarn/registry/kernel.h"
#include "scoped_slot.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"
#include "velmora/scenes/game/dialogs/extras_game_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_cancel_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"
#include "xml_dialog_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// Every button any of them knows, and one none knows.
const char* const k_dialog = R"(<Dialog id="ID_DIALOG">
    <Control type="BUTTON" id="ID_OK" kind="0" left="0" top="0"/>
    <Control type="BUTTON" id="ID_CANCEL" kind="0" left="0" top="60"/>
    <Control type="BUTTON" id="ID_MENU" kind="0" left="0" top="120"/>
    <Control type="BUTTON" id="ID_PLAY" kind="0" left="0" top="180"/>
    <Control type="BUTTON" id="ID_REPLAY" kind="0" left="0" top="240"/>
    <Control type="BUTTON" id="ID_YES" kind="0" left="0" top="300"/>
    <Control type="BUTTON" id="ID_NO" kind="0" left="0" top="360"/>
    <Control type="BUTTON" id="ID_RESTART" kind="0" left="0" top="420"/>
    <Control type="BUTTON" id="ID_CONTINUE" kind="0" left="0" top="480"/>
    <Control type="BUTTON" id="ID_OTHER" kind="0" left="0" top="540"/>
</Dialog>)";

// Kept in step with the ids in k_dialog by hand: a button added only to the markup would never be
// clicked. The order matters too, because the reported codes are joined in it, so each expected
// string must list its ids in this order.
const char* const k_buttons[] = { "ID_OK", "ID_CANCEL", "ID_MENU", "ID_PLAY", "ID_REPLAY", "ID_YES", "ID_NO",
    "ID_RESTART", "ID_CONTINUE", "ID_OTHER" };

// A tap released on a dialog, as the input gives it.
template <class T> class Tapped : public T {
public:
    using T::T;
    // Calls the release handler directly, with no mouse or hit test involved. The this-> is
    // required because the handler comes from a base that depends on T.
    void Tap() { this->DoReleaseMainButton(); }
};

class ModeDialogs : public quarn::test::XmlDialogRig {
public:
    // Returns the common base so that builders for different dialogs fit one function type in the
    // table. Tests that need a dialog's own members call Make with the concrete type instead.
    template <class T> std::shared_ptr<quarn::CGuiDialogEx> Build() { return Make<T>(k_dialog, "Dialog"); }
};

// Clicks all ten buttons on each dialog and gathers the non-zero results into one string. The
// dialogs are never opened here, so the codes are expected from closed ones.
TEST_F(ModeDialogs, EachButtonReportsItsCodeAndOthersNone)
{
    const struct {
        const char* name;
        // Takes the fixture as an argument, so the lambdas capture nothing, and each dialog is
        // built only when its own row runs.
        std::function<std::shared_ptr<quarn::CGuiDialogEx>(ModeDialogs&)> build;
        // Pairs are separated by one space; an empty string means that none of the ten clicks may
        // leave a result.
        std::string codes; // "ID_X=n" for each button that reports
    } cases[] = {
        // Its "ID_OK" reports only once its tally is over (its own tests).
        { "adventure level complete", [](ModeDialogs& t) { return t.Build<CAdventureLevelCompleteDialog>(); },
            "" },
        { "adventure lives left", [](ModeDialogs& t) { return t.Build<CAdventureLivesLeftDialog>(); }, "" },
        { "adventure extra time", [](ModeDialogs& t) { return t.Build<CAdventureBuyExtraTimeDialog>(); },
            "ID_OK=2 ID_CANCEL=3" },
        { "adventure misericorde", [](ModeDialogs& t) { return t.Build<CAdventureMisericordeDialog>(); },
            "ID_OK=2 ID_CANCEL=3" },
        { "adventure game over", [](ModeDialogs& t) { return t.Build<CAdventureGameOverDialog>(); },
            "ID_OK=2" },
        { "tourney level fail", [](ModeDialogs& t) { return t.Build<CTourneyLevelFailDialog>(); },
            "ID_MENU=4 ID_PLAY=5" },
        { "tourney level complete", [](ModeDialogs& t) { return t.Build<CTourneyLevelCompleteDialog>(); },
            "ID_MENU=4 ID_REPLAY=5" },
        { "tourney cancel", [](ModeDialogs& t) { return t.Build<CTourneyCancelDialog>(); },
            "ID_YES=2 ID_NO=3" },
        { "blitz game over", [](ModeDialogs& t) { return t.Build<CBlitzGameOverDialog>(); },
            "ID_MENU=4 ID_PLAY=5" },
        { "blitz restart", [](ModeDialogs& t) { return t.Build<CBlitzRestartDialog>(); },
            "ID_RESTART=4 ID_CONTINUE=5" },
        { "blitz cup gain", [](ModeDialogs& t) { return t.Build<CBlitzCupGainDialog>(); }, "ID_OK=2" },
        { "extras try again", [](ModeDialogs& t) { return t.Build<CExtrasTryAgainDialog>(); }, "" },
        { "extras level complete", [](ModeDialogs& t) { return t.Build<CExtrasLevelCompleteDialog>(); },
            "ID_OK=2" },
        { "extras game complete", [](ModeDialogs& t) { return t.Build<CExtrasGameCompleteDialog>(); },
            "ID_OK=2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = c.build(*this);
        EXPECT_TRUE(dialog->IsClosed()) << "built closed";
        std::string codes;
        for (const char* id : k_buttons) {
            // A result stays until cleared. Without this, a dialog whose ID_OK gives 2 would seem
            // to report 2 for the silent buttons after it as well.
            dialog->ClearResult();
            Click(*dialog, id);
            // Zero stands for no result, so a silent button adds nothing. For the tourney cancel
            // dialog, ID_YES makes the string "ID_YES=2", then ID_NO appends " ID_NO=3".
            if (dialog->GetResult() != 0)
                codes += (codes.empty() ? "" : " ") + std::string(id) + "="
                    + std::to_string(dialog->GetResult());
        }
        // Comparing the whole string catches a missing code, a wrong one and an unexpected extra
        // button in a single check.
        EXPECT_EQ(codes, c.codes);
        EXPECT_TRUE(dialog->IsClosed()) << "none closes itself";
    }
}

TEST_F(ModeDialogs, ATapReportsTwoOnlyOnAnOpenDialog)
{
    const auto lives = Make<Tapped<CAdventureLivesLeftDialog>>(k_dialog, "Dialog");
    const auto extras = Make<Tapped<CExtrasTryAgainDialog>>(k_dialog, "Dialog");
    // Tap exists only on the Tapped types, so each base pointer travels with a lambda that knows
    // the concrete one. The pointers do not own and the lambdas capture by reference; both rely on
    // lives and extras outliving the table.
    const std::pair<quarn::CGuiDialogEx*, std::function<void()>> cases[]
        = { { lives.get(), [&] { lives->Tap(); } }, { extras.get(), [&] { extras->Tap(); } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first == lives.get() ? "lives left" : "try again");
        // The closed tap has to come first: its result of 0 shows that the 2 read later came from
        // the second tap, as nothing clears the result in between.
        c.second();
        EXPECT_EQ(c.first->GetResult(), 0) << "closed";
        c.first->InstantOpen();
        c.second();
        EXPECT_EQ(c.first->GetResult(), 2);
    }
}

// As the game lays them out: a frame and texts that take no mouse over most of them.
const char* const k_framed = R"(<Dialog id="ID_DIALOG" modal="true">
    <Control type="PANEL" id="ID_FRAME" left="288" top="256" width="448" height="256"/>
    <Control type="LABEL" id="ID_TEXT" string="indicator_count" style="text" left="320" top="360" width="384" height="60"/>
</Dialog>)";

// Unlike the direct handler call in the test before, this sends a press and a release through
// ProcessMouse, so controls lying under the pointer get their chance to swallow the tap.
TEST_F(ModeDialogs, ATapAnywhereOnTheOpenDialogGoesOn)
{
    quarn::test::FakeMouse mouse;
    // Declared after the mouse, so it is destroyed first and the slot never outlives the object it
    // points to.
    const quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IMouse> slot(quarn::kernel::mouse, &mouse);
    // By the markup, the frame spans x 288 to 736 and y 256 to 512, and the text x 320 to 704 and
    // y 360 to 420. So (640, 480) hits the frame below the text, (400, 380) hits both, and (100,
    // 100) misses both.
    const struct {
        const char* name;
        int x;
        int y;
    } points[] = {
        { "on the frame", 640, 480 },
        { "on a text", 400, 380 },
        { "beside the frame", 100, 100 },
    };
    for (const auto& p : points) {
        // Built anew for each point, so no result from an earlier tap can satisfy the checks.
        const auto lives = Make<CAdventureLivesLeftDialog>(k_framed, "Dialog");
        const auto extras = Make<CExtrasTryAgainDialog>(k_framed, "Dialog");
        // Both are converted to the base pointer because a braced list in a range-for needs one
        // element type.
        for (const auto& dialog :
            { std::shared_ptr<quarn::CGuiDialogEx>(lives), std::shared_ptr<quarn::CGuiDialogEx>(extras) }) {
            SCOPED_TRACE(std::string(p.name) + (dialog == lives ? ", lives left" : ", try again"));
            dialog->InstantOpen();
            // One fake mouse serves all six runs, so the button state left by the previous one is
            // dropped before the pointer moves.
            mouse.Reset();
            mouse.MoveTo(p.x, p.y);
            mouse.Press();
            dialog->ProcessMouse(0.02f);
            EXPECT_EQ(dialog->GetResult(), 0) << "a press alone";
            // Moves the fake on between the two events, so the dialog meets the press and the
            // release in separate ProcessMouse calls.
            mouse.Next();
            mouse.Release();
            dialog->ProcessMouse(0.02f);
            EXPECT_EQ(dialog->GetResult(), 2);
        }
    }
}

TEST_F(ModeDialogs, OwnersHandThemWhatTheyShow)
{
    // Declared before the dialogs so that it outlives them. The checks compare addresses: the
    // dialogs hand back the caller's own object, not a copy, so an owner must keep its statistics
    // alive while the dialog uses them.
    const LevelPlayStatistics statistics;
    const auto adventure = Make<CAdventureLevelCompleteDialog>(k_dialog, "Dialog");
    adventure->Open(statistics);
    EXPECT_EQ(adventure->GetStatistics(), &statistics);
    EXPECT_FALSE(adventure->IsClosed());
    const auto tourney = Make<CTourneyLevelCompleteDialog>(k_dialog, "Dialog");
    tourney->Open(statistics);
    EXPECT_EQ(tourney->GetStatistics(), &statistics);
    const auto extras = Make<CExtrasLevelCompleteDialog>(k_dialog, "Dialog");
    extras->Open(statistics);
    EXPECT_EQ(extras->GetStatistics(), &statistics);

    const auto cup = Make<CBlitzCupGainDialog>(k_dialog, "Dialog");
    cup->Open("CUP_SILVER");
    EXPECT_EQ(cup->GetCup(), "CUP_SILVER");
    EXPECT_FALSE(cup->IsClosed());

    const auto time = Make<CAdventureBuyExtraTimeDialog>(k_dialog, "Dialog");
    // Time, price and resource type go in that order. The two numbers differ, so mixing them up
    // would fail the checks below.
    time->Init(30.0f, 250, RT_FOOD);
    EXPECT_FLOAT_EQ(time->_time, 30.0f);
    EXPECT_EQ(time->_price, 250);
    EXPECT_EQ(time->_resource_type, RT_FOOD);
}

} // namespace
