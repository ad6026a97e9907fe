// The main menu on the headless frame stepper: the first player, the crossings
// from state to state (the state each ends in or the exit code it leaves with,
// in bounded frames), the entry by parameter and mode, the main state's order
// of reading, and the hint and debug-key events.
#include "address_recording_run.h"
#include "frame_shot.h"
#include "game_stepper.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/audio.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/values.h"
#include "recording_ios.h"
#include "sdl_events.h"
#include "shown_widget.h"
#include "unsaved_progress.h"
#include "velmora/city/common_city.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/delete_user_dialog.h"
#include "velmora/scenes/menu/download_next_game_dialog.h"
#include "velmora/scenes/menu/exit_dialog.h"
#include "velmora/scenes/menu/extras_dialog.h"
#include "velmora/scenes/menu/extras_play_denied_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/user_exists_dialog.h"
#include "velmora/scenes/menu/user_select_dialog.h"
#include "velmora/widgets/picture.h"
#include "velmora/widgets/screen_fader.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::test::GameStepper;
using quarn::test::MenuDriver;

// Long enough for any fade and transformation of a crossing at 60 frames a second.
constexpr int k_crossing_frames = 600;

using quarn::test::AddressRecordingRun;

class MenuSceneRun : public GameStepper {
public:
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
    // The middle of what a press on the widget reaches, in screen points.
    static quarn::core::point2<int> Centre(const quarn::AWidget& widget)
    {
        long x = 0;
        long y = 0;
        long count = 0;
        for (int py = 0; py < 768; py += 2) {
            for (int px = 0; px < 1024; px += 2) {
                if (widget.Contains(static_cast<float>(px), static_cast<float>(py))) {
                    x += px;
                    y += py;
                    ++count;
                }
            }
        }
        return count ? quarn::core::point2<int> { static_cast<int>(x / count), static_cast<int>(y / count) }
                     : quarn::core::point2<int> { -1, -1 };
    }
    // The dimmer shows and takes the pointer itself: whatever it dims the menu
    // for cannot be pressed.
    bool PointerStopsAtTheDimmer()
    {
        return Menu().GetDimmer()->IsOpen() && Menu().GetModalWidget() == Menu().GetDimmer().get();
    }
    bool ToMain()
    {
        return MenuDriver::ToMain(*game, [this] { return Frame(); });
    }
};

TEST_F(MenuSceneRun, AnEmptySaveAsksForTheFirstPlayerWhoBecomesCurrent)
{
    ASSERT_TRUE(EnterMenu());
    ASSERT_NE(MenuDriver::Menu(*game), nullptr);
    ASSERT_EQ(data::profiles->GetUsersCount(), 0u);
    ASSERT_TRUE(
        RunUntil([this] { return Menu().GetState() == CMenuScene::mss_new_user; }, k_crossing_frames));
    EXPECT_TRUE(Menu().GetNewUserDialog()->IsOpen());
    const auto greeting = [this] {
        const auto label = MenuDriver::FindDeep(*Menu().GetTopPanel(), "ID_WELCOME");
        const auto* control = dynamic_cast<quarn::CGuiLabel*>(label.get());
        return control ? control->GetLabel().GetFormattedText().str() : std::string("no label");
    };
    EXPECT_EQ(greeting(), "Welcome!") << "no name to greet yet";
    EXPECT_EQ(Menu().GetModalWidget(), Menu().GetNewUserDialog().get())
        << "the dialog takes the pointer and keys";
    const std::string name = Menu().GetNewUserDialog()->GetUserName().str();
    EXPECT_FALSE(name.empty()) << "the dialog offers a name";
    const auto caption
        = std::dynamic_pointer_cast<quarn::CGuiLabel>(Menu().GetNewUserDialog()->FindWidget("ID_CAPTION"));
    ASSERT_NE(caption, nullptr) << "it asks for a name";
    EXPECT_TRUE(caption->IsOpen());
    EXPECT_EQ(caption->GetLabel().GetFormattedText().str(), "Type your name:");
    Menu().GetNewUserDialog()->SetResult(2);
    ASSERT_TRUE(Frame());
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
    EXPECT_EQ(data::profiles->GetUsersCount(), 1u);
    EXPECT_EQ(data::profiles->GetCurUser(), name);
    EXPECT_EQ(greeting(), "Welcome, " + name + "!");
    EXPECT_TRUE(Menu().GetNewUserDialog()->IsClosed());
    EXPECT_TRUE(Menu().GetDimmer()->Uncovers());
    EXPECT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
}

// Each row acts as the player does (a code stored by a panel or dialog, a key)
// and names the state the menu rests in next, or the game state it left for.
// A new player's locked modes take no press; the pointer on either button, on
// its padlock or anywhere else along it, shows what opens the mode, and so does
// a click. Elsewhere nothing shows.
TEST_F(MenuSceneRun, ALockedModeSaysWhatOpensItUnderThePointer)
{
    ASSERT_TRUE(StartToMenu());
    CBottomMenuPanel& panel = *Menu().GetBottomPanel();
    const auto hint_text = [&panel] {
        const auto& hint = panel.GetHinter().GetHint();
        const auto label
            = hint ? std::dynamic_pointer_cast<quarn::CGuiLabel>(hint->FindWidget("ID_HINT")) : nullptr;
        return hint && hint->IsOpen() && label ? label->GetLabel().GetFormattedText().str() : std::string();
    };
    const auto settle = [this] {
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(Frame());
    };
    const struct {
        const char* what;
        const char* widget;
        int dx; // from the widget's middle
        bool click;
        const char* lock; // null: no hint
        const char* text;
    } steps[] = {
        { "over the tourney's caption", "ID_TOURNEY", 50, false, "ID_TOURNEY_LOCK_IMG",
            "The tourney opens once you have won" },
        { "over its padlock", "ID_TOURNEY_LOCK_IMG", 0, false, "ID_TOURNEY_LOCK_IMG", "Won so far: 0" },
        { "away", "ID_OPTIONS", 0, false, nullptr, "" },
        { "a click on blitz", "ID_BLITZ", 40, true, "ID_BLITZ_LOCK_IMG", "Blitz opens once you have won" },
        { "over the adventure", "ID_PLAY", 0, false, nullptr, "" },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const auto widget = panel.FindWidget(s.widget);
        ASSERT_NE(widget, nullptr);
        const quarn::core::point2<int> at = Centre(*widget);
        if (s.click)
            ASSERT_TRUE(Click(at.x + s.dx, at.y));
        else
            ASSERT_TRUE(Frame({ quarn::test::Motion(at.x + s.dx, at.y) }));
        settle();
        EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main) << "a locked button takes no press";
        const quarn::AWidget* lock = s.lock ? panel.FindWidget(s.lock).get() : nullptr;
        EXPECT_EQ(static_cast<const quarn::AWidget*>(panel.GetHintedLock()), lock);
        const std::string text = hint_text();
        EXPECT_EQ(text.empty(), s.lock == nullptr) << text;
        EXPECT_NE(text.find(s.text), std::string::npos) << text;
    }
}

// The epoch selector of a new adventure: a locked epoch under the pointer names
// the epoch whose buildings open it; the pointer elsewhere brings the line back.
TEST_F(MenuSceneRun, ALockedEpochSaysWhichEpochOpensIt)
{
    ASSERT_TRUE(StartToMenu());
    Menu().GetBottomPanel()->SetResult(4);
    const auto& selector = Dialogs()._epoch_selector;
    ASSERT_TRUE(RunUntil([&] {
        if (Dialogs()._intro_dialog && Dialogs()._intro_dialog->IsOpen())
            Dialogs()._intro_dialog->InstantClose();
        return Menu().GetState() == CMenuScene::mss_adventure && selector->IsOpen();
    }));
    const auto line = [&] {
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(selector->FindWidget("ID_HINT"));
        return label ? label->GetLabel().GetFormattedText().str() : std::string();
    };
    const std::string own = line();
    const struct {
        const char* what;
        const char* widget;
        const char* text; // null: the line's own
    } steps[] = {
        { "the second epoch", "ID_EPOCH_1_D", "every building of The Founding" },
        { "the fourth", "ID_EPOCH_3_D", "every building of The Market Town" },
        { "the one being played", "ID_EPOCH_0_B", nullptr },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const auto widget = selector->FindWidget(s.widget);
        ASSERT_NE(widget, nullptr);
        const quarn::core::point2<int> at = Centre(*widget);
        ASSERT_TRUE(Frame({ quarn::test::Motion(at.x, at.y) }));
        ASSERT_TRUE(Frame());
        if (s.text)
            EXPECT_NE(line().find(s.text), std::string::npos) << line();
        else
            EXPECT_EQ(line(), own);
    }
}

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
                    if (intro && intro->IsOpen()) {
                        // The intro shows over the curtain the menu went dark with.
                        EXPECT_GT(intro->GetOrder(), run.Menu().GetCurtain()->GetOrder());
                        intro->InstantClose();
                    }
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
            EXPECT_FALSE(PointerStopsAtTheDimmer());
            continue;
        }
        ASSERT_GE(Settle(), 0) << "the crossing ends";
        EXPECT_EQ(Menu().GetState(), step.state);
        EXPECT_FALSE(PointerStopsAtTheDimmer());
        if (step.state == CMenuScene::mss_adventure || step.state == CMenuScene::mss_extras) {
            // The epoch selector and the extras page stand over the dimmed city, never over black.
            ASSERT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
            EXPECT_EQ(Menu().GetDimmer()->GetFade(), 135);
            EXPECT_TRUE(game->GetCommonCity()->GetBackground()->IsOpen());
        }
        if (step.state == CMenuScene::mss_main) {
            // The menu takes input once it reads; the dim lifts away on its own.
            EXPECT_TRUE(Menu().GetDimmer()->Uncovers());
            ASSERT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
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

// Escape as the player presses it asks whether to leave, over the dimmed menu
// (the city darker on screen, not only its dimmer's alpha):
// "back" returns to the menu; "exit" fades to black and ends the run, which
// then saves as a closed window does.
TEST_F(MenuSceneRun, EscapeAsksToLeaveAndTheAnswerStaysOrEndsTheRun)
{
    const struct {
        const char* button;
        bool runs_on;
    } answers[] = { { "ID_BACK", true }, { "ID_OK", false } };
    ASSERT_TRUE(StartToMenu());
    const std::string player = data::profiles->GetCurUser();
    quarn::kernel::audio->SetGlobalMusicVolume(31);
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.button);
        ASSERT_GE(Settle(), 0);
        ASSERT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
        const quarn::test::FrameShot before = quarn::test::GrabFrame("menu_before_exit");
        ASSERT_TRUE(PressKey(SDL_SCANCODE_ESCAPE));
        ASSERT_GE(Settle(), 0);
        ASSERT_EQ(Menu().GetState(), CMenuScene::mss_exit);
        const CExitDialog& dialog = *Menu().GetExitDialog();
        EXPECT_TRUE(dialog.IsOpen());
        ASSERT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
        EXPECT_EQ(Menu().GetDimmer()->GetFade(), 135);
        ASSERT_TRUE(Frame());
        const quarn::test::FrameShot dimmed = quarn::test::GrabFrame("menu_exit_dimmed");
        // As the player sees it, darker under the dimmer: the sky above the
        // dialog and the panels' buttons, which lie above the city.
        ASSERT_EQ(dimmed.rgb.size(), before.rgb.size());
        const float scale = static_cast<float>(before.width) / 1024.0f;
        const struct {
            const char* name;
            quarn::core::point2<int> at;
        } places[] = {
            { "sky", { 51, 96 } },
            { "play button", Centre(*MenuDriver::FindDeep(*Menu().GetBottomPanel(), "ID_PLAY")) },
            { "player button", Centre(*MenuDriver::FindDeep(*Menu().GetTopPanel(), "ID_CHANGE_USER")) },
        };
        // A patch about each place, so that a letter's edge decides nothing.
        const auto brightness = [&](const quarn::test::FrameShot& shot, quarn::core::point2<int> at) {
            double sum = 0.0;
            int count = 0;
            for (int y = at.y - 4; y <= at.y + 4; ++y) {
                for (int x = at.x - 24; x <= at.x + 24; ++x) {
                    const int px = static_cast<int>(static_cast<float>(x) * scale);
                    const int py = static_cast<int>(static_cast<float>(y) * scale);
                    if (px < 0 || px >= shot.width || py < 0 || py >= shot.height)
                        continue;
                    const std::size_t pixel = (static_cast<std::size_t>(py) * shot.width + px) * 3;
                    sum += shot.rgb[pixel] + shot.rgb[pixel + 1] + shot.rgb[pixel + 2];
                    ++count;
                }
            }
            return count > 0 ? sum / count : 0.0;
        };
        for (const auto& place : places) {
            SCOPED_TRACE(place.name);
            EXPECT_LT(brightness(dimmed, place.at) + 30.0, brightness(before, place.at)) << "dimmed";
        }

        const auto button = dialog.FindWidget(answer.button);
        ASSERT_NE(button, nullptr);
        const quarn::core::point2<int> at = Centre(*button);
        bool running = Click(at.x, at.y);
        for (int i = 0; running && i < k_crossing_frames && Menu().GetState() != CMenuScene::mss_main; ++i)
            running = Frame();
        ASSERT_EQ(running, answer.runs_on);
        if (running) {
            ASSERT_GE(Settle(), 0);
            EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
            EXPECT_TRUE(Menu().GetDimmer()->Uncovers());
            ASSERT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
            EXPECT_EQ(Menu().GetDimmer()->GetFade(), 0);
            EXPECT_TRUE(dialog.IsClosed());
        } else {
            EXPECT_EQ(Menu().GetCurtain()->GetFade(), 255) << "left through black";
        }
    }
    // The loop ends the run as when the window closes: every file is written.
    game->PostRun();
    game.reset();
    EXPECT_NE(quarn::test::ReadDiskFile(SaveFolder() + "profiles.xml").find(player), std::string::npos);
    EXPECT_NE(
        quarn::test::ReadDiskFile(SaveFolder() + "config.xml").find("mus_vol=\"31\""), std::string::npos);
}

// A box leaving for the main menu as the player leaves it (the options' Back,
// the OK of the box that tells of a new mode) holds no input as it goes: a
// click on "Change player" while it is still drawn, as it starts to leave or
// 150 ms after the click that left it, on a normal machine's frames and on a
// slow one's, opens the player list once the box has gone.
TEST_F(MenuSceneRun, AClickOnAPanelWhileABoxLeavesForTheMainMenuIsTaken)
{
    using quarn::test::Middle;
    using quarn::test::Shown;
    ASSERT_TRUE(StartToMenu());
    const struct {
        const char* name;
        std::function<bool()> open;
        CMenuScene::StateType state;
        const char* leave; // its button
    } boxes[] = {
        { "the options",
            [&] {
                Menu().GetBottomPanel()->SetResult(7);
                return Frame();
            },
            CMenuScene::mss_options, "ID_BACK" },
        { "the new mode's box",
            [&] {
                // The rule from its loaded state, its box shown again.
                for (const UserEventData& loaded : data::user_events->GetDefaultEvents()) {
                    if (loaded.id == "UNLOCK_TOURNEY")
                        *data::user_events->FindEvent(loaded.id) = loaded;
                }
                data::user_events->CheatStartEvent("UNLOCK_TOURNEY");
                return Frame();
            },
            CMenuScene::mss_hint, "ID_OK" },
    };
    const auto change_player = Middle(*Shown(*Menu().GetTopPanel(), "ID_CHANGE_USER"));
    for (const auto& box : boxes) {
        for (const std::uint32_t ms : { k_frame_ms, 50u }) {
            for (const std::uint32_t after : { 0u, 150u }) { // 0: as it starts to leave
                SCOPED_TRACE(std::string(box.name) + ", " + std::to_string(ms) + " ms a frame, "
                    + (after ? std::to_string(after) + " ms after the click that left it" : "as it leaves"));
                frame_ms = k_frame_ms;
                ASSERT_TRUE(RunUntil(
                    [&] { return Menu().GetState() == CMenuScene::mss_main && Menu().GetDimmer()->IsIdle(); },
                    k_crossing_frames));
                ASSERT_TRUE(box.open());
                ASSERT_TRUE(
                    RunUntil([&] { return Menu().GetState() == box.state && Menu().GetDimmer()->IsIdle(); },
                        k_crossing_frames));
                const quarn::CGuiDialogEx& shown = box.state == CMenuScene::mss_hint
                    ? *Menu().GetHintDialog()
                    : static_cast<const quarn::CGuiDialogEx&>(*Menu().GetOptionsDialog());
                frame_ms = ms;
                ASSERT_TRUE(ClickInOneFrame(Middle(*Shown(shown, box.leave))));
                const std::uint32_t left = clock_ms;
                while (shown.IsOpen() || clock_ms + frame_ms <= left + after)
                    ASSERT_TRUE(Frame());
                ASSERT_EQ(shown.GetViewState(), quarn::view_closing);
                ASSERT_TRUE(quarn::test::Drawn(shown)) << "the box had gone";
                ASSERT_TRUE(ClickInOneFrame(change_player));
                frame_ms = k_frame_ms;
                EXPECT_TRUE(RunUntil(
                    [&] { return Menu().GetState() == CMenuScene::mss_user_select; }, k_crossing_frames))
                    << "the click on Change player was lost";
                if (Menu().GetState() == CMenuScene::mss_user_select)
                    Menu().GetUserSelectDialog()->SetResult(2);
            }
        }
    }
    frame_ms = k_frame_ms;
}

// While a box stands over the main menu (the options, the help reached from
// them, the player list, the question whether to leave), the menu stays
// dimmed from the click that brings the box to the click that leaves it: the
// dim never lifts on the way from one box to the next, and "Change player",
// clicked while the box stands, does nothing. Once the box is left the dim
// lifts.
TEST_F(MenuSceneRun, TheMenuStaysDimmedWhileABoxStandsOverIt)
{
    using quarn::test::Middle;
    using quarn::test::Shown;
    ASSERT_TRUE(StartToMenu());
    const auto press = [&](const quarn::AWidgetContainer& in, const char* id) {
        const quarn::AWidget* button = Shown(in, id);
        return button && ClickInOneFrame(Middle(*button));
    };
    const auto stands = [&](const quarn::CGuiDialogEx& box) {
        return RunUntil([&] { return box.IsOpen() && Menu().GetDimmer()->IsIdle(); }, k_crossing_frames);
    };
    const struct {
        const char* name;
        std::function<bool()> open; // the player's way to the box
        std::function<const quarn::CGuiDialogEx&()> box;
        const char* leave; // its button
    } boxes[] = {
        { "the options", [&] { return press(*Menu().GetBottomPanel(), "ID_OPTIONS"); },
            [&]() -> const quarn::CGuiDialogEx& { return *Menu().GetOptionsDialog(); }, "ID_BACK" },
        { "the help from the options",
            [&] {
                return press(*Menu().GetBottomPanel(), "ID_OPTIONS") && stands(*Menu().GetOptionsDialog())
                    && press(*Menu().GetOptionsDialog(), "ID_HELP");
            },
            [&]() -> const quarn::CGuiDialogEx& { return *Dialogs()._help_dialog; }, "ID_BACK" },
        { "the players", [&] { return press(*Menu().GetTopPanel(), "ID_CHANGE_USER"); },
            [&]() -> const quarn::CGuiDialogEx& { return *Menu().GetUserSelectDialog(); }, "ID_OK" },
        { "the question whether to leave", [&] { return PressKey(SDL_SCANCODE_ESCAPE); },
            [&]() -> const quarn::CGuiDialogEx& { return *Menu().GetExitDialog(); }, "ID_BACK" },
    };
    const auto change_player = Middle(*Shown(*Menu().GetTopPanel(), "ID_CHANGE_USER"));
    for (const auto& row : boxes) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(RunUntil(
            [&] { return Menu().GetState() == CMenuScene::mss_main && Menu().GetDimmer()->IsIdle(); },
            k_crossing_frames));
        int lifting = 0; // frames with the dim lifting
        on_frame = [&] { lifting += Menu().GetDimmer()->GetFadeMode() == CScreenFader::fade_clearing; };
        ASSERT_TRUE(row.open());
        const quarn::CGuiDialogEx& box = row.box();
        ASSERT_TRUE(stands(box));
        EXPECT_GT(box.GetOrder(), Menu().GetDimmer()->GetOrder()) << "the box stands under the dim";
        EXPECT_EQ(Menu().GetDimmer()->GetFade(), CScreenFader::k_dim);
        const CMenuScene::StateType state = Menu().GetState();
        ASSERT_TRUE(ClickInOneFrame(change_player));
        for (int frame = 0; frame < 30; ++frame)
            ASSERT_TRUE(Frame());
        EXPECT_TRUE(box.IsOpen());
        EXPECT_EQ(Menu().GetState(), state) << "the click on Change player was taken";
        EXPECT_EQ(Menu().GetDimmer()->GetFade(), CScreenFader::k_dim);
        EXPECT_EQ(lifting, 0) << "frames with the dim lifting";
        on_frame = nullptr;
        ASSERT_TRUE(press(box, row.leave));
        ASSERT_TRUE(RunUntil(
            [&] { return Menu().GetState() == CMenuScene::mss_main && Menu().GetDimmer()->IsIdle(); },
            k_crossing_frames));
        EXPECT_EQ(Menu().GetDimmer()->GetFade(), 0);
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

// The shipped rules that open the tourney and the blitz after the adventure's
// fifth and tenth won levels queue their hint for the menu. The main menu shows
// it over the dimmed city before a panel's press of the same frame, which
// waits for the hint to close and then runs.
TEST_F(MenuSceneRun, TheRulesHintsForTheMenuComeBeforeAPressOfTheSameFrame)
{
    const struct {
        int levels_won;
        unsigned long page;
        bool CUser::*opened;
    } rules[] = { { 5, 0, &CUser::_trn_is_enabled }, { 10, 1, &CUser::_blz_is_enabled } };
    ASSERT_TRUE(StartToMenu());
    int won = 0;
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.levels_won);
        EXPECT_FALSE((*data::user).*rule.opened);
        // Won on the board in the adventure.
        data::user->SetGameMode(GM_ADVENTURE, BD_NONE);
        for (; won < rule.levels_won; ++won)
            data::user_events->ProcessFinishLevel(LevelPlayStatistics());
        data::user->SetGameMode(GM_NONE, BD_NONE);
        EXPECT_TRUE((*data::user).*rule.opened);
        ASSERT_EQ(Menu().GetPendingHints().size(), 1u) << "only the menu's hint";

        Menu().GetBottomPanel()->SetResult(7);
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(Menu().IsRunningCross(&CMenuScene::CrossMainToHint));
        EXPECT_EQ(Menu().GetBottomPanel()->GetResult(), 7) << "the press waits";
        ASSERT_GE(Settle(), 0);
        ASSERT_EQ(Menu().GetState(), CMenuScene::mss_hint);
        const auto hint = Menu().GetHintDialog();
        ASSERT_EQ(hint, Dialogs()._game_mode_hint);
        EXPECT_TRUE(hint->IsOpen());
        const auto pages
            = std::dynamic_pointer_cast<quarn::CGuiPageControl>(MenuDriver::FindDeep(*hint, "ID_HINTS"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->GetPageIndex(), rule.page);
        ASSERT_TRUE(RunUntil([this] { return Menu().GetDimmer()->IsIdle(); }, k_crossing_frames));
        EXPECT_EQ(Menu().GetDimmer()->GetFade(), 135);

        hint->SetResult(2);
        ASSERT_TRUE(Frame());
        ASSERT_GE(Settle(), 0);
        EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
        EXPECT_TRUE(hint->IsClosed());
        EXPECT_TRUE(Menu().GetPendingHints().empty());
        // Then the press that waited.
        ASSERT_TRUE(Frame());
        ASSERT_GE(Settle(), 0);
        EXPECT_EQ(Menu().GetState(), CMenuScene::mss_options);
        Menu().GetOptionsDialog()->SetResult(1);
        ASSERT_TRUE(ToMain());
    }
}

// A trophy's box in the menu comes up with the game on disk, the trophy with
// it. No shipped rule sends one there: here the combo master's hint is sent.
TEST_F(MenuSceneRun, ATrophysBoxComesUpWithTheTrophyOnDisk)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(ToMain());
    const char* const rule = "TROPHY_COMBO_MASTER";
    for (UserEventThenData& action : data::user_events->FindEvent(rule)->then_data) {
        if (action.type == THEN_SHOW_HINT)
            action.scene = "Menu";
    }
    data::user_events->CheatStartEvent(rule);
    ASSERT_TRUE(data::user->HasTrophy(rule));
    ASSERT_TRUE(RunUntil([this] {
        const auto& box = Menu().GetHintDialog();
        return box && box->GetViewState() != quarn::view_closed;
    }));
    EXPECT_EQ(quarn::test::UnsavedProgress(), "");
}

// Once the adventure is complete the menu offers the next part of the game, but
// only where an address leads to it: "Get it" must open something.
TEST_F(MenuSceneRun, TheNextPartIsOfferedOnlyWhereAnAddressLeadsToIt)
{
    const struct {
        const char* name;
        const char* address;
        bool offered;
    } cases[] = {
        { "no address, as shipped", "", false },
        { "an address", "https://next.example/velmora-2", true },
    };
    AddressRecordingRun run;
    const quarn::test::LentSlot<quarn::os::layer, quarn::IOsRun> lent(quarn::os::run, &run);
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(ToMain());
    quarn::CGameValue* address = quarn::engine::values->Find("download_next_game_url");
    ASSERT_NE(address, nullptr);
    const auto& offer = Menu().GetDownloadNextGameDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        address->_value = quarn::core::param(std::string(c.address));
        run.opened.clear();
        // The adventure completed by the menu's debug button, which enters the main menu again.
        Menu().GetTopPanel()->SetResult(9);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(RunUntil(
            [&] { return offer->IsOpen() || Menu().GetState() == CMenuScene::mss_main; }, k_crossing_frames));
        ASSERT_TRUE(data::user->_adv_is_completed);
        EXPECT_EQ(offer->IsOpen(), c.offered);
        if (offer->IsOpen()) {
            offer->OnControlClick(offer->GetWidget<quarn::CGuiControl>("ID_DOWNLOAD").get());
            ASSERT_GE(Settle(), 0);
        }
        EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
        EXPECT_EQ(
            run.opened, c.offered ? std::vector<std::string> { c.address } : std::vector<std::string> {});
    }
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
