// The main menu on the headless frame stepper: the first player, the crossings
// from state to state (the state each ends in or the exit code it leaves with,
// in bounded frames), the entry by parameter and mode, the main state's order
// of reading, and the hint and debug-key events.
#include "game_stepper.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/observers.h"
#include "velmora/city/common_city.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/delete_user_dialog.h"
#include "velmora/scenes/menu/exit_dialog.h"
#include "velmora/scenes/menu/extras_dialog.h"
#include "velmora/scenes/menu/extras_play_denied_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/user_exists_dialog.h"
#include "velmora/scenes/menu/user_select_dialog.h"
#include "velmora/widgets/screen_fader.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::test::GameStepper;
using quarn::test::MenuDriver;

// Long enough for any fade and transformation of a crossing at 60 frames a second.
constexpr int k_crossing_frames = 600;

class MenuSceneRun : public GameStepper {
public:
    // The real menu takes the stand-in's place once the start-up has built the
    // shared dialogs and city.
    bool StartToMenu()
    {
        if (!GameStepper::StartToMenu())
            return false;
        std::shared_ptr<quarn::AScene> menu(
            CMenuScene::Create(game->GetCommonDialogs(), game->GetCommonCity(), &game->GetMenuScene()));
        game->RegisterState(CGame::state_menu, menu);
        return MenuDriver::Menu(*game) != nullptr;
    }
    CMenuScene& Menu() { return *MenuDriver::Menu(*game); }
    CCommonDialogs& Dialogs() { return *game->GetCommonDialogs(); }
    // Frames until the menu rests outside a crossing, or the game left it; the
    // number of frames taken, -1 when it never does.
    int Settle()
    {
        for (int i = 0; i <= k_crossing_frames; ++i) {
            if (game->GetState() != CGame::state_menu || Menu().GetState() != CMenuScene::mss_cross)
                return i;
            if (!Frame())
                return i;
        }
        return -1;
    }
    bool ToMain()
    {
        return MenuDriver::ToMain(*game, [this] { return Frame(); });
    }
};

TEST_F(MenuSceneRun, AnEmptySaveAsksForTheFirstPlayerWhoBecomesCurrent)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_EQ(data::profiles->GetUsersCount(), 0u);
    ASSERT_TRUE(
        RunUntil([this] { return Menu().GetState() == CMenuScene::mss_new_user; }, k_crossing_frames));
    EXPECT_TRUE(Menu().GetNewUserDialog()->IsOpen());
    const std::string name = Menu().GetNewUserDialog()->GetUserName().str();
    EXPECT_FALSE(name.empty()) << "the dialog offers a name";
    Menu().GetNewUserDialog()->SetResult(2);
    ASSERT_TRUE(Frame());
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
    EXPECT_EQ(data::profiles->GetUsersCount(), 1u);
    EXPECT_EQ(data::profiles->GetCurUser(), name);
    EXPECT_TRUE(Menu().GetNewUserDialog()->IsClosed());
    EXPECT_TRUE(Menu().GetDimmer()->IsIdle());
}

// Each row acts as the player does (a code stored by a panel or dialog, a key)
// and names the state the menu rests in next, or the game state it left for.
TEST_F(MenuSceneRun, EachCrossingEndsInItsStateInBoundedFrames)
{
    using Run = MenuSceneRun;
    using Holder = quarn::AResultable* (*)(Run&);
    const auto code = [](Holder holder, int value) {
        return [holder, value](Run& run) { holder(run)->SetResult(value); };
    };
    const Holder bottom = [](Run& run) -> quarn::AResultable* { return run.Menu().GetBottomPanel().get(); };
    const Holder top = [](Run& run) -> quarn::AResultable* { return run.Menu().GetTopPanel().get(); };
    const Holder options
        = [](Run& run) -> quarn::AResultable* { return run.Menu().GetOptionsDialog().get(); };
    const Holder help = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._help_dialog.get(); };
    const Holder room = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._trophy_room.get(); };
    const Holder select
        = [](Run& run) -> quarn::AResultable* { return run.Menu().GetUserSelectDialog().get(); };
    const Holder add = [](Run& run) -> quarn::AResultable* { return run.Menu().GetAddUserDialog().get(); };
    const Holder exists
        = [](Run& run) -> quarn::AResultable* { return run.Menu().GetUserExistsDialog().get(); };
    const Holder remove
        = [](Run& run) -> quarn::AResultable* { return run.Menu().GetDeleteUserDialog().get(); };
    const Holder exit = [](Run& run) -> quarn::AResultable* { return run.Menu().GetExitDialog().get(); };
    const Holder tourney
        = [](Run& run) -> quarn::AResultable* { return run.Menu().GetTourneyDialog().get(); };
    const Holder blitz = [](Run& run) -> quarn::AResultable* { return run.Menu().GetBlitzDialog().get(); };
    const Holder extras = [](Run& run) -> quarn::AResultable* { return run.Menu().GetExtrasDialog().get(); };
    const Holder denied
        = [](Run& run) -> quarn::AResultable* { return run.Menu().GetExtrasDeniedDialog().get(); };
    const Holder selector
        = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._epoch_selector.get(); };
    const struct {
        const char* name;
        std::function<void(Run&)> act;
        CMenuScene::StateType state; // mss_cross: still crossing (the crossing waits for a dialog)
    } steps[] = {
        { "options", code(bottom, 7), CMenuScene::mss_options },
        { "options back", code(options, 1), CMenuScene::mss_main },
        { "options again", code(bottom, 7), CMenuScene::mss_options },
        { "help from the options", code(options, 4), CMenuScene::mss_cross },
        { "help back to the main menu", code(help, 4), CMenuScene::mss_main },
        { "trophy room", code(top, 6), CMenuScene::mss_trophy_room },
        { "trophy room back", code(room, 1), CMenuScene::mss_main },
        { "players", code(top, 5), CMenuScene::mss_user_select },
        { "add a player", code(select, 5), CMenuScene::mss_user_add },
        { "the offered name is taken", code(add, 2), CMenuScene::mss_user_exists },
        { "back to the name", code(exists, 2), CMenuScene::mss_user_add },
        { "add cancelled", code(add, 3), CMenuScene::mss_user_select },
        { "delete asked", code(select, 4), CMenuScene::mss_user_delete },
        { "delete cancelled", code(remove, 3), CMenuScene::mss_user_select },
        { "players confirmed", code(select, 2), CMenuScene::mss_main },
        { "Escape asks to leave", [](Run& run) { run.Menu().AskToLeave(); }, CMenuScene::mss_exit },
        { "stay", code(exit, 1), CMenuScene::mss_main },
        { "tourney", code(bottom, 5), CMenuScene::mss_tourney },
        { "tourney back", code(tourney, 1), CMenuScene::mss_main },
        { "blitz", code(bottom, 6), CMenuScene::mss_blitz },
        { "blitz back", code(blitz, 1), CMenuScene::mss_main },
        { "extras", code(top, 7), CMenuScene::mss_extras },
        { "extras play denied", code(extras, 6), CMenuScene::mss_cross },
        { "denied back", code(denied, 1), CMenuScene::mss_extras },
        { "extras back", code(extras, 1), CMenuScene::mss_main },
        { "adventure (intro skipped)",
            [](Run& run) {
                run.Menu().GetBottomPanel()->SetResult(4);
                run.RunUntil([&run] {
                    auto& intro = run.Dialogs()._intro_dialog;
                    if (intro && intro->IsOpen())
                        intro->InstantClose();
                    return run.Menu().GetState() == CMenuScene::mss_adventure;
                });
            },
            CMenuScene::mss_adventure },
        { "adventure back", code(selector, 4), CMenuScene::mss_main },
    };
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(ToMain());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*this);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(game->GetState(), CGame::state_menu);
        if (step.state == CMenuScene::mss_cross) {
            // It waits for the player in the dialog it has opened.
            for (int i = 0; i < 120; ++i)
                ASSERT_TRUE(Frame());
            EXPECT_TRUE(Menu().GetStateRecord().IsCrossing());
            continue;
        }
        ASSERT_GE(Settle(), 0) << "the crossing ends";
        EXPECT_EQ(Menu().GetState(), step.state);
        if (step.state == CMenuScene::mss_main) {
            EXPECT_TRUE(Menu().GetDimmer()->IsIdle());
            EXPECT_EQ(Menu().GetDimmer()->GetFade(), 0);
            EXPECT_EQ(Menu().GetTourneyDialog(), nullptr) << "the mode menus are released";
            EXPECT_EQ(Menu().GetBlitzDialog(), nullptr);
            EXPECT_FALSE(Menu().AreExtrasBuilt());
        }
    }
    EXPECT_EQ(data::profiles->GetUsersCount(), 1u) << "nothing added or deleted";
}

TEST_F(MenuSceneRun, EachWayOutLeavesWithItsExitCode)
{
    const struct {
        const char* way;
        CGame::StateType next;
        std::int32_t entry;
    } ways[] = {
        { "ID_CITY", CGame::state_city, 1 },
        { "ID_BEST_CITY", CGame::state_city, 3 },
        { "ID_PLAY", CGame::state_game, 0 },
        { "ID_PLAY_TOURNEY", CGame::state_game, 0 },
        { "ID_PLAY_BLITZ", CGame::state_game, 0 },
        { "ID_PLAY_EXTRAS", CGame::state_game, 0 },
        { "ID_SHOP", CGame::state_shop, 0 },
    };
    ASSERT_TRUE(StartToMenu());
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (game->GetState() != CGame::state_menu) {
            data::user->SetGameMode(GM_NONE, BD_NONE);
            ASSERT_TRUE(game->SwitchToState(CGame::state_menu, 1));
        }
        ASSERT_TRUE(LeaveMenu(way.way));
        EXPECT_EQ(game->GetState(), way.next);
        EXPECT_EQ(game->GetCurrentScene()->GetEntryParameter(), way.entry);
        EXPECT_EQ(Menu().GetState() == CMenuScene::mss_cross, false) << "no crossing left running";
    }
}

// The entry parameter and the player's mode pick the state the menu opens in.
TEST_F(MenuSceneRun, TheEntryFollowsTheParameterAndTheMode)
{
    const struct {
        std::int32_t entry;
        int mode;
        CMenuScene::StateType state;
    } cases[] = {
        { 1, GM_NONE, CMenuScene::mss_main },
        { 2, GM_NONE, CMenuScene::mss_main },
        { 2, GM_ADVENTURE, CMenuScene::mss_main },
        { 2, GM_TOURNEY, CMenuScene::mss_tourney },
        { 2, GM_BLITZ, CMenuScene::mss_blitz },
        { 2, GM_EXTRAS, CMenuScene::mss_extras },
        { 1, GM_EXTRAS, CMenuScene::mss_extras },
        { 3, GM_NONE, CMenuScene::mss_main },
        { 4, GM_NONE, CMenuScene::mss_main },
    };
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(ToMain());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << " mode " << c.mode);
        ASSERT_TRUE(LeaveMenu("ID_CITY"));
        data::user->SetGameMode(c.mode, BD_EASY);
        ASSERT_TRUE(game->SwitchToState(CGame::state_menu, c.entry));
        ASSERT_GE(Settle(), 0);
        EXPECT_EQ(Menu().GetState(), c.state);
        EXPECT_EQ(Menu().GetTourneyDialog() != nullptr, c.state == CMenuScene::mss_tourney);
        EXPECT_EQ(Menu().GetBlitzDialog() != nullptr, c.state == CMenuScene::mss_blitz);
        EXPECT_EQ(Menu().AreExtrasBuilt(), c.state == CMenuScene::mss_extras);
        // Back to the main menu for the next case.
        if (c.state == CMenuScene::mss_tourney)
            Menu().GetTourneyDialog()->SetResult(1);
        if (c.state == CMenuScene::mss_blitz)
            Menu().GetBlitzDialog()->SetResult(1);
        if (c.state == CMenuScene::mss_extras)
            Menu().GetExtrasDialog()->SetResult(1);
        ASSERT_TRUE(ToMain());
    }
}

TEST_F(MenuSceneRun, APendingHintIsReadFirstAndTheBottomPanelRefusesTheTopPanel)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(ToMain());
    // A hint for another scene is not queued.
    quarn::engine::observers->Broadcast(
        CMenuScene::k_event_hint, quarn::core::param(3), quarn::core::param("Game"));
    EXPECT_TRUE(Menu().GetPendingHints().empty());

    // A free slot: the hint has no dialog and is dropped; the panels wait.
    quarn::engine::observers->Broadcast(
        CMenuScene::k_event_hint, quarn::core::param(40), quarn::core::param(""));
    ASSERT_EQ(Menu().GetPendingHints().size(), 1u);
    Menu().GetBottomPanel()->SetResult(7);
    Menu().GetTopPanel()->SetResult(6);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Menu().GetPendingHints().empty());
    EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
    EXPECT_EQ(Menu().GetBottomPanel()->GetResult(), 7);
    EXPECT_EQ(Menu().GetTopPanel()->GetResult(), 6);

    // Next frame: the bottom panel's crossing runs; the top panel's is refused, both cleared.
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Menu().IsRunningCross(&CMenuScene::CrossMainToOptions));
    EXPECT_EQ(Menu().GetBottomPanel()->GetResult(), 0);
    EXPECT_EQ(Menu().GetTopPanel()->GetResult(), 0);
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(Menu().GetState(), CMenuScene::mss_options);
}

TEST_F(MenuSceneRun, DebugKeysOpenTheLockedModesOnlyWhileTheMenuRuns)
{
    const struct {
        int key;
        bool CUser::*enabled;
        bool CUser::*shown;
    } keys[] = {
        { 61, &CUser::_trn_is_enabled, &CUser::_was_menu_tourney_button_shown },
        { 62, &CUser::_blz_is_enabled, &CUser::_was_menu_blitz_button_shown },
    };
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(ToMain());
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        CUser& user = *data::user;
        user.*k.enabled = false;
        user.*k.shown = false;
        ASSERT_TRUE(LeaveMenu("ID_CITY"));
        quarn::engine::observers->Broadcast(CMenuScene::k_event_debug_key, quarn::core::param(k.key));
        EXPECT_FALSE(user.*k.enabled) << "not while the menu is away";
        ASSERT_TRUE(game->SwitchToState(CGame::state_menu, 3));
        ASSERT_TRUE(ToMain());
        quarn::engine::observers->Broadcast(CMenuScene::k_event_debug_key, quarn::core::param(k.key));
        EXPECT_TRUE(user.*k.enabled);
        EXPECT_TRUE(user.*k.shown);
    }
}

} // namespace
