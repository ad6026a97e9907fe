// The game scene on the headless frame stepper: its entry, the common
// crossings each reaching its end state in bounded frames with the faders and
// view states they leave, the chips key, the application going inactive, the
// mode slots, and a level played to its result in each mode.
#include "frame_shot.h"
#include "game_stepper.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "scripted_social_wall.h"
#include "shown_widget.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/gamefield/available_move_hint.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/city/city_scene.h"
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/extras_top_panel.h"
#include "velmora/scenes/common/panels/tourney_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_cancel_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/time_game_panel.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "velmora/widgets/picture.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using quarn::test::GameStepper;
using quarn::test::MenuDriver;

// Long enough for any fade and transformation of a crossing at 60 frames a second.
constexpr int k_crossing_frames = 600;
// A won level also waits for its sample, which the audio device plays in real
// time however fast the frames go.
constexpr int k_result_frames = 6000;

class GameSceneRun : public GameStepper {
public:
    void SetUp() override
    {
        GameStepper::SetUp();
        // The rules' hints (the first levels' tutorial) are read and closed as
        // they come, unless a test looks at them.
        on_frame = [this] {
            CGameScene* scene = GameScene();
            if (close_hints && scene && scene->GetState() == gss_hint && scene->GetHintDialog()) {
                ++hints_closed;
                scene->GetHintDialog()->SetResult(2);
            }
        };
    }
    CGameScene& Scene() { return *GameScene(); }
    CCommonDialogs& Dialogs() { return *game->GetCommonDialogs(); }
    CGameField& Field() { return *Scene().GetField(); }
    bool Settled(GameSceneState state, int frames = k_crossing_frames)
    {
        return RunUntil([&] { return Scene().GetState() == state; }, frames);
    }
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    // The hammer made available by hand, as a building brings it, and its button.
    std::shared_ptr<quarn::AWidget> OfferHammer()
    {
        data::user->SetResourceAvailable(RT_BONUS_FIRST);
        const CBonusGamePanel& panel = *Scene().GetBonusPanel();
        return panel.FindWidget(std::string("ID_BTN_0") + std::to_string(panel.GetSlotOfBonus(0) + 1));
    }
    // Charged to full by hand, only to reach a ready hammer.
    static void ChargeHammer()
    {
        int low = 0;
        int full = 0;
        data::user->GetResourceRange(RT_BONUS_FIRST, low, full);
        data::user->IncreaseResource(RT_BONUS_FIRST, full - data::user->GetResource(RT_BONUS_FIRST));
    }

    bool close_hints = true;
    int hints_closed = 0;
};

TEST_F(GameSceneRun, TheEntryFadesInOpensTheBoardAndThenThePanels)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PressMenuButton("ID_PLAY"));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(game->GetState(), CGame::state_game);
    EXPECT_TRUE(Scene().IsRunningCross(&CGameScene::CrossEnter));
    EXPECT_GT(Scene().GetScreenFader()->GetFade(), 200) << "the entry starts black";
    bool board_before_panels = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Field().GetViewState() == quarn::view_closed && Scene().GetBonusPanel()->IsOpen())
                board_before_panels = false;
            return Scene().GetState() == gss_game;
        },
        k_crossing_frames));
    EXPECT_TRUE(board_before_panels);
    EXPECT_EQ(Scene().GetScreenFader()->GetFade(), 0);
    EXPECT_EQ(Scene().GetDimFader()->GetFade(), 0);
    EXPECT_TRUE(Field().IsOpen());
    EXPECT_TRUE(Scene().GetTopPanel()->IsOpen());
    EXPECT_TRUE(Scene().GetTimePanel()->IsOpen());
    EXPECT_TRUE(Scene().GetBonusPanel()->IsOpen());
    EXPECT_TRUE(data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE));
    EXPECT_EQ(Errors(), _engine_problems);
}

// One step of a walk through the crossings: what the player does, then the
// state it must reach and what the screen shows there.
struct Step {
    const char* name;
    std::function<bool(GameSceneRun&)> act;
    GameSceneState state; // 0: the scene has ended
    CGame::StateType game_state;
    int dim_alpha; // -1: not looked at
    bool pause_open;
    bool board_open;
};

TEST_F(GameSceneRun, EachCommonCrossingReachesItsEndStateInBoundedFrames)
{
    using Run = GameSceneRun;
    const auto set_code = [](quarn::AResultable* (*holder)(Run&), int code) {
        return [holder, code](Run& run) {
            holder(run)->SetResult(code);
            return run.Frame();
        };
    };
    const auto pause = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._pause_dialog.get(); };
    const auto help = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._help_dialog.get(); };
    const auto top = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._top_panel.get(); };
    const auto time = [](Run& run) -> quarn::AResultable* { return run.Scene().GetTimePanel().get(); };
    const auto room = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._trophy_room.get(); };
    const auto city_back = [](Run& run) {
        auto& city = dynamic_cast<CCityScene&>(*run.game->GetRegisteredScene(CGame::state_city));
        // A press while the city fades in starts nothing.
        if (!run.RunUntil([&] { return city.GetState() == CCityScene::cs_viewing; }, k_crossing_frames))
            return false;
        city.OnEvent(CCityScene::k_event_press, {}, {});
        return run.RunUntilState(CGame::state_game, k_crossing_frames);
    };
    const auto play = [](Run& run) { return run.PlayFromMenu("ID_PLAY"); };
    const Step steps[] = {
        { "Escape pauses", [](Run& run) { return run.PressKey(SDL_SCANCODE_ESCAPE); }, gss_pause,
            CGame::state_game, 135, true, false },
        { "resume", set_code(pause, 9), gss_game, CGame::state_game, 0, false, true },
        { "the top panel's menu pauses", set_code(top, 4), gss_pause, CGame::state_game, 135, true, false },
        { "restart does nothing in the adventure", set_code(pause, 8), gss_pause, CGame::state_game, 135,
            true, false },
        { "help from the pause", set_code(pause, 7), gss_help, CGame::state_game, 135, false, false },
        { "help back to the game", set_code(help, 4), gss_game, CGame::state_game, 0, false, true },
        { "the time panel's menu pauses", set_code(time, 5), gss_pause, CGame::state_game, 135, true, false },
        { "an unknown pause code waits", set_code(pause, 3), gss_pause, CGame::state_game, 135, true, false },
        { "resume again", set_code(pause, 9), gss_game, CGame::state_game, 0, false, true },
        { "the trophy room", set_code(top, 6), gss_trophy_room, CGame::state_game, -1, false, false },
        { "back from the trophy room", set_code(room, 1), gss_game, CGame::state_game, 0, false, true },
        { "the city view", set_code(top, 5), GameSceneState(0), CGame::state_city, -1, false, false },
        { "back from the city", city_back, gss_game, CGame::state_game, 0, false, true },
        { "pause to leave", set_code(top, 4), gss_pause, CGame::state_game, 135, true, false },
        { "the menu", set_code(pause, 4), GameSceneState(0), CGame::state_menu, -1, false, false },
        { "play again", play, gss_game, CGame::state_game, 0, false, true },
        { "pause for the blitz menu code", set_code(top, 4), gss_pause, CGame::state_game, 135, true, false },
        { "code 6 leaves like 4", set_code(pause, 6), GameSceneState(0), CGame::state_menu, -1, false,
            false },
    };
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act(*this));
        if (step.state == 0) {
            ASSERT_TRUE(RunUntilState(step.game_state, k_crossing_frames));
            EXPECT_EQ(Scene().GetScreenFader()->GetFade(), 255) << "left through black";
            continue;
        }
        ASSERT_TRUE(Settled(step.state));
        ASSERT_EQ(game->GetState(), step.game_state);
        ASSERT_TRUE(RunUntil([&] { return Scene().GetDimFader()->IsIdle(); }, k_crossing_frames));
        if (step.dim_alpha >= 0) {
            EXPECT_EQ(Scene().GetDimFader()->GetFade(), step.dim_alpha);
        }
        EXPECT_EQ(Dialogs()._pause_dialog->IsOpen(), step.pause_open);
        EXPECT_EQ(Field().IsOpen(), step.board_open);
    }
    EXPECT_EQ(Errors(), _engine_problems);
}

TEST_F(GameSceneRun, TheFirstLevelsTutorialHintsShowOverTheBoardAndCloseBackToPlay)
{
    ASSERT_TRUE(StartToMenu());
    close_hints = false;
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    int shown = 0;
    while (RunUntil([&] { return Scene().GetState() == gss_hint; }, 300)) {
        ASSERT_NE(Scene().GetHintDialog(), nullptr);
        EXPECT_TRUE(Scene().GetHintDialog()->IsOpen());
        EXPECT_FALSE(Field().AreMovesEnabled()) << "no moves while a hint shows";
        Scene().GetHintDialog()->SetResult(2);
        ASSERT_TRUE(Settled(gss_game));
        EXPECT_EQ(Scene().GetHintDialog(), nullptr);
        // Play goes on once the board reads; the dim lifts away on its own.
        EXPECT_TRUE(Scene().GetDimFader()->Uncovers());
        ASSERT_TRUE(RunUntil([&] { return Scene().GetDimFader()->IsIdle(); }, k_crossing_frames));
        EXPECT_EQ(Scene().GetDimFader()->GetFade(), 0);
        ++shown;
        ASSERT_LT(shown, 20);
    }
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(Scene()._hints_to_show.empty());
    EXPECT_TRUE(Field().AreMovesEnabled());
}

// While an arrow's box is up (the first level's first one), the panels'
// buttons it stops show as blocked: no hover light under the pointer, and a
// click on one does nothing, neither then nor once the player has pressed the
// box's "Continue". The board stays in sight (no dim), and once the box has
// gone the buttons light and work again.
struct BlockedButtonCase {
    const char* name;
    bool top_panel; // else the time panel
    const char* id;
    int code; // what a click on it reports
};

class ButtonUnderAnArrowBox : public GameSceneRun,
                              public ::testing::WithParamInterface<BlockedButtonCase> { };

TEST_P(ButtonUnderAnArrowBox, ShowsBlockedAndItsClickIsDropped)
{
    using quarn::test::Middle;
    using quarn::test::Motion;
    using quarn::test::Shown;
    const BlockedButtonCase& c = GetParam();
    ASSERT_TRUE(StartToMenu());
    close_hints = false;
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    ASSERT_TRUE(RunUntil(
        [&] { return Scene().GetState() == gss_hint && Scene().GetHintDialog() == Dialogs()._arrow_hint; }));
    quarn::CGuiDialog& panel
        = c.top_panel ? static_cast<quarn::CGuiDialog&>(*Scene().GetTopPanel()) : *Scene().GetTimePanel();
    const quarn::AWidget* button = Shown(panel, c.id);
    ASSERT_NE(button, nullptr);
    const auto at = Middle(*button);
    const auto lit = [&] {
        return dynamic_cast<const quarn::AGuiBaseButton&>(*button).GetBtnState() == quarn::button_hover;
    };
    ASSERT_TRUE(Frame({ Motion(at.x, at.y) }) && Frame() && Frame());
    EXPECT_FALSE(button->IsEnabled()) << "shown as blocked";
    EXPECT_FALSE(lit()) << "lit under the pointer";
    EXPECT_EQ(Scene().GetDimFader()->GetFade(), 0) << "the board is dimmed";
    ASSERT_TRUE(Click(at.x, at.y) && Frame() && Frame());
    EXPECT_EQ(Scene().GetState(), gss_hint);
    // A click that came in the very frame the box did, before the block: the
    // panel holds it as the box shows.
    panel.SetResult(c.code);
    const quarn::AWidget* next = Shown(*Dialogs()._arrow_hint, "ID_CONTINUE");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(Click(Middle(*next).x, Middle(*next).y));
    ASSERT_TRUE(Settled(gss_game));
    // Over the board and back onto the button, the box gone.
    ASSERT_TRUE(
        Frame({ Motion(k_splash_tap_x, k_splash_tap_y) }) && Frame({ Motion(at.x, at.y) }) && Frame());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_TRUE(lit()) << "the pointer lights it again";
    // Long enough for any crossing the click could have left behind: no help,
    // pause or city.
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(Frame());
        ASSERT_EQ(game->GetState(), CGame::state_game) << "frame " << frame;
        ASSERT_TRUE(Dialogs()._help_dialog->IsClosed()) << "frame " << frame;
        ASSERT_TRUE(Dialogs()._pause_dialog->IsClosed()) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(GameSceneRun, ButtonUnderAnArrowBox,
    ::testing::Values(BlockedButtonCase { "Help", false, "ID_HELP", CTimeGamePanel::k_code_help },
        BlockedButtonCase { "Menu", false, "ID_MENU", CTimeGamePanel::k_code_menu },
        BlockedButtonCase { "City", true, "ID_SHOW_CITY", CAdventureTopPanel::k_code_city }),
    [](const ::testing::TestParamInfo<BlockedButtonCase>& param) { return std::string(param.param.name); });

// A box goes as the player leaves it (the pause's Resume, the help's Back, a
// tutorial arrow's Continue, a trophy's OK), on a normal machine's frames and
// on slower ones. While it is still drawn the time panel's Menu shows blocked;
// a click on Menu in the first frame the screen shows without the box is
// taken, though the scene is still on its way back to play: the pause opens.
TEST_F(GameSceneRun, APanelClickIsTakenFromTheFirstFrameWithoutTheBox)
{
    using quarn::test::Middle;
    using quarn::test::Shown;
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    // No move's hint comes up over the still board.
    struct HintDelay {
        float was = CAvailableMoveHint::_s_delay[GM_ADVENTURE];
        ~HintDelay() { CAvailableMoveHint::_s_delay[GM_ADVENTURE] = was; }
    } const held;
    CAvailableMoveHint::_s_delay[GM_ADVENTURE] = 1000.0f;
    // The hammer in its slot and ready, for its arrow to point at.
    ASSERT_NE(OfferHammer(), nullptr);
    ChargeHammer();
    // A rule from its loaded state, its hint shown again.
    const auto show_again = [](const char* rule) {
        for (const UserEventData& loaded : data::user_events->GetDefaultEvents()) {
            if (loaded.id == rule)
                *data::user_events->FindEvent(rule) = loaded;
        }
        data::user_events->CheatStartEvent(rule);
    };
    const auto boxed = [&](GameSceneState state, const quarn::CGuiDialogEx* box) {
        return RunUntil(
            [&] {
                return Scene().GetState() == state && (!box || Scene().GetHintDialog().get() == box)
                    && Scene().GetDimFader()->IsIdle();
            },
            k_crossing_frames);
    };
    const struct {
        const char* name;
        std::function<bool()> raise; // until the box stands over the board
        quarn::CGuiDialogEx* box;
        const char* leave; // its button
    } ways[] = {
        { "the pause's Resume", [&] { return PressKey(SDL_SCANCODE_ESCAPE) && boxed(gss_pause, nullptr); },
            Dialogs()._pause_dialog.get(), "ID_BACK" },
        { "the help's Back",
            [&] {
                return ClickInOneFrame(Middle(*Shown(*Scene().GetTimePanel(), "ID_HELP")))
                    && boxed(gss_help, nullptr);
            },
            Dialogs()._help_dialog.get(), "ID_BACK" },
        { "a tutorial arrow's Continue",
            [&] {
                show_again("HINT_HAMMER_READY");
                return boxed(gss_hint, Dialogs()._arrow_hint.get());
            },
            Dialogs()._arrow_hint.get(), "ID_CONTINUE" },
        { "a trophy's OK",
            [&] {
                show_again("TROPHY_CHAIN_REACTION");
                return boxed(gss_hint, Dialogs()._info_hint.get());
            },
            Dialogs()._info_hint.get(), "ID_OK" },
    };
    for (const auto& way : ways) {
        for (const std::uint32_t ms : { 16u, 33u, 50u, 100u }) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(ms) + " ms a frame");
            frame_ms = k_frame_ms;
            ASSERT_TRUE(
                RunUntil([&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); },
                    k_crossing_frames));
            close_hints = false;
            ASSERT_TRUE(way.raise());
            ASSERT_TRUE(way.box->IsOpen());
            frame_ms = ms;
            ASSERT_TRUE(ClickInOneFrame(Middle(*Shown(*way.box, way.leave))));
            const quarn::AWidget* menu = nullptr;
            for (int frame = 0; quarn::test::Drawn(*way.box); ++frame) {
                menu = Shown(*Scene().GetTimePanel(), "ID_MENU");
                if (menu) {
                    EXPECT_FALSE(menu->IsEnabled()) << "live under the box, frame " << frame;
                }
                ASSERT_LT(frame, 60);
                ASSERT_TRUE(Frame());
            }
            // The first frame drawn without the box: play has not yet come back.
            ASSERT_EQ(Scene().GetState(), gss_cross);
            menu = Shown(*Scene().GetTimePanel(), "ID_MENU");
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(ClickInOneFrame(Middle(*menu)));
            // Within two seconds of play's time: the rest of the way back, then the pause.
            const bool paused
                = RunUntil([&] { return Scene().GetState() == gss_pause; }, static_cast<int>(2000 / ms));
            EXPECT_TRUE(paused) << "the click on Menu was lost";
            frame_ms = k_frame_ms;
            close_hints = true;
            if (paused) {
                ASSERT_TRUE(RunUntil([&] { return Dialogs()._pause_dialog->IsOpen(); }, k_crossing_frames));
                Dialogs()._pause_dialog->SetResult(9);
            }
        }
    }
}

// A click on a live panel button is taken when no box has stood over play:
// made as the level's start brings the panels in while the board still comes,
// it opens the pause once play begins; made in the frame a rule's hint comes
// due, it opens the pause first, and the hint shows once play is back.
TEST_F(GameSceneRun, APanelClickIsTakenAsTheLevelStartsAndAheadOfAHintDueThen)
{
    using quarn::test::Button;
    using quarn::test::Middle;
    using quarn::test::Motion;
    using quarn::test::Shown;
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(LeaveMenu("ID_PLAY"));
    ASSERT_TRUE(
        RunUntil([&] { return game->GetState() == CGame::state_game && !Scene().GetTimePanel()->IsClosed(); },
            k_crossing_frames));
    ASSERT_EQ(Scene().GetState(), gss_cross) << "the board has come already";
    const auto menu = [&] { return Middle(*Shown(*Scene().GetTimePanel(), "ID_MENU")); };
    auto at = menu();
    ASSERT_TRUE(ClickInOneFrame(at));
    EXPECT_TRUE(RunUntil([&] { return Scene().GetState() == gss_pause; }, k_crossing_frames))
        << "the click as the level started was lost";

    // Back in play with no hint waiting, a trophy's hint is set to come at once.
    Dialogs()._pause_dialog->SetResult(9);
    ASSERT_TRUE(RunUntil(
        [&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); }, k_crossing_frames));
    close_hints = false;
    const std::string rule = "TROPHY_CHAIN_REACTION";
    for (const UserEventData& loaded : data::user_events->GetDefaultEvents()) {
        if (loaded.id == rule)
            *data::user_events->FindEvent(rule) = loaded;
    }
    for (UserEventThenData& then : data::user_events->FindEvent(rule)->then_data)
        then.delay = 0.0f;
    at = menu();
    ASSERT_TRUE(Frame({ Motion(at.x, at.y), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y) }));
    data::user_events->CheatStartEvent(rule);
    ASSERT_TRUE(Frame({ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y) }));
    ASSERT_TRUE(RunUntil([&] { return Scene().GetState() != gss_game && Scene().GetState() != gss_cross; },
        k_crossing_frames));
    EXPECT_EQ(Scene().GetState(), gss_pause) << "the hint came first and the click was lost";
    if (Scene().GetState() == gss_pause) {
        Dialogs()._pause_dialog->SetResult(9);
        EXPECT_TRUE(RunUntil(
            [&] { return Scene().GetState() == gss_hint && Scene().GetHintDialog() == Dialogs()._info_hint; },
            k_crossing_frames))
            << "the hint was lost";
    }
    close_hints = true;
}

// The level's time runs out. From then until the box that follows has opened
// ("A Life Lost" or "Game Over"), whether the offer of time was turned down or
// could not be made, the board goes away and nothing on the panels can act:
// City, Help and Menu show blocked, Menu takes no hover light under the pointer
// and a click on it does nothing. Once "A Life Lost" has been answered and gone
// from the picture, a click on Menu is taken: the pause opens as play is back.
TEST_F(GameSceneRun, ThePanelsShowBlockedFromTheLevelLostToTheBoxThatFollows)
{
    using quarn::test::Middle;
    using quarn::test::Motion;
    using quarn::test::Shown;
    RunForTheLogic();
    const struct {
        const char* name;
        int money; // else nothing to pay for time with
        int lives;
    } rows[] = {
        { "the offer of time turned down, lives left", 5000, 3 },
        { "the offer of time turned down on the last life", 5000, 1 },
        { "nothing to pay for time with, lives left", 0, 2 },
        { "nothing to pay for time with, on the last life", 0, 1 },
    };
    ASSERT_TRUE(StartToMenu());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
        ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); },
            k_crossing_frames));
        for (const ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD, RT_LIVES }) {
            const int amount = type == RT_LIVES ? row.lives : type == RT_MONEY ? row.money : 0;
            data::user->IncreaseResource(type, amount - data::user->GetResource(type));
        }
        data::user->ClearBonus(RT_LAST_CHANCE - RT_BONUS_FIRST);
        Scene()._cur_level->play_timer._time_left = 0.2f;
        ASSERT_TRUE(RunUntil([&] { return Scene().GetState() != gss_game; }, k_crossing_frames));
        const std::shared_ptr<CAdventureBuyExtraTimeDialog>& offer = Scene().GetAdventureBuyExtraTimeDialog();
        if (row.money > 0) {
            ASSERT_TRUE(RunUntil([&] { return offer->IsOpen(); }, k_crossing_frames));
            ASSERT_TRUE(ClickInOneFrame(Middle(*Shown(*offer, "ID_CANCEL"))));
        }
        quarn::CGuiDialogEx& next = row.lives > 1
            ? static_cast<quarn::CGuiDialogEx&>(*Scene().GetAdventureLivesLeftDialog())
            : *Scene().GetAdventureGameOverDialog();
        const auto* menu = Shown(*Scene().GetTimePanel(), "ID_MENU");
        ASSERT_NE(menu, nullptr);
        const auto at = Middle(*menu);
        const quarn::AWidget* const buttons[] = { Shown(*Scene().GetTopPanel(), "ID_SHOW_CITY"),
            Shown(*Scene().GetTimePanel(), "ID_HELP"), menu };
        for (const quarn::AWidget* button : buttons)
            ASSERT_NE(button, nullptr);
        bool clicked = false;
        int live = 0; // frames with a button live
        int lit = 0; // frames with Menu lit
        for (int frame = 0; next.IsClosed(); ++frame) {
            ASSERT_LT(frame, k_crossing_frames);
            live += std::any_of(std::begin(buttons), std::end(buttons),
                [](const quarn::AWidget* button) { return button->IsEnabled(); });
            lit += dynamic_cast<const quarn::AGuiBaseButton&>(*menu).GetBtnState() == quarn::button_hover;
            // Once the offer has gone, Menu clicked while the board goes.
            if (!clicked && offer->IsClosed() && Field().GetViewState() == quarn::view_closing) {
                clicked = true;
                ASSERT_TRUE(ClickInOneFrame(at));
            } else {
                ASSERT_TRUE(Frame({ Motion(at.x, at.y) }));
            }
        }
        EXPECT_TRUE(clicked) << "the board had gone with the offer";
        EXPECT_EQ(live, 0) << "frames with City, Help or Menu live";
        EXPECT_EQ(lit, 0) << "frames with Menu lit under the pointer";
        ASSERT_TRUE(RunUntil([&] { return next.IsOpen(); }, k_crossing_frames));
        EXPECT_TRUE(Dialogs()._pause_dialog->IsClosed()) << "the click on Menu was taken";
        next.SetResult(2);
        if (row.lives == 1) {
            ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return !quarn::test::Drawn(next); }, k_crossing_frames));
        ASSERT_TRUE(ClickInOneFrame(at));
        ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_pause; }, k_crossing_frames))
            << "the click on Menu once the box had gone was lost";
        ASSERT_TRUE(RunUntil([&] { return Dialogs()._pause_dialog->IsOpen(); }, k_crossing_frames));
        Dialogs()._pause_dialog->SetResult(4);
        ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
    }
}

// A level ends, in each mode and each way: its time runs out as the player's
// last move still falls, or it is won. From the frame the board knows the
// level has ended until the box that follows has come (the mode's result, a
// lost life) or the next board comes, on a normal machine's frames and on a
// slow one's, nothing on the panels can act: every button that was live in
// play shows blocked, Menu takes no hover light under the pointer, and clicks
// on it then open nothing, neither then nor once play is back. Once the box
// has been answered and play is back, a click on Menu is taken.
struct LevelEndCase {
    const char* name;
    const char* button; // the menu's way into the mode
    bool won; // else the time runs out
    int answer; // the box's answer that plays on; 0 to stop at the box
};

void PrintTo(const LevelEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class PanelsAtALevelsEnd : public GameSceneRun,
                           public ::testing::WithParamInterface<std::tuple<LevelEndCase, std::uint32_t>> {
public:
    // The boxes that may follow a level's end.
    std::vector<quarn::CGuiDialogEx*> Boxes()
    {
        CGameScene& scene = Scene();
        return { scene.GetAdventureLevelCompleteDialog().get(), scene.GetAdventureLivesLeftDialog().get(),
            scene.GetAdventureBuyExtraTimeDialog().get(), scene.GetAdventureGameOverDialog().get(),
            scene.GetTourneyLevelCompleteDialog().get(), scene.GetTourneyLevelFailDialog().get(),
            scene.GetBlitzCupGainDialog().get(), scene.GetBlitzGameOverDialog().get(),
            scene.GetExtrasLevelCompleteDialog().get(), scene.GetExtrasTryAgainDialog().get() };
    }
    bool BoxDrawn()
    {
        const std::vector<quarn::CGuiDialogEx*> boxes = Boxes();
        return std::any_of(boxes.begin(), boxes.end(),
            [](const quarn::CGuiDialogEx* box) { return box && quarn::test::Drawn(*box); });
    }
    // The push buttons a player sees live on a panel.
    static void CollectLive(const quarn::AWidgetContainer& in, std::vector<const quarn::AWidget*>& buttons)
    {
        for (const std::shared_ptr<quarn::AWidget>& child : in.GetWidgets()) {
            if (child->IsClosed())
                continue;
            if (const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(child)) {
                if (pages->GetCurrentPage())
                    CollectLive(*pages->GetCurrentPage(), buttons);
            } else if (const auto inner = std::dynamic_pointer_cast<quarn::AWidgetContainer>(child)) {
                CollectLive(*inner, buttons);
            } else if (dynamic_cast<const quarn::CGuiButton*>(child.get()) && child->IsEnabled()) {
                buttons.push_back(child.get());
            }
        }
    }
};

TEST_P(PanelsAtALevelsEnd, ShowBlockedUntilTheBoxOrTheNextBoardAndDropTheirClicks)
{
    using quarn::test::Middle;
    using quarn::test::Motion;
    using quarn::test::Shown;
    const auto& [c, ms] = GetParam();
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu(c.button));
    ASSERT_TRUE(RunUntil(
        [&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); }, k_crossing_frames));
    // No last chance to save the blitz run; in the adventure nothing to pay
    // for time with, and lives to lose.
    data::user->ClearBonus(RT_LAST_CHANCE - RT_BONUS_FIRST);
    for (const ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD })
        data::user->IncreaseResource(type, -data::user->GetResource(type));
    data::user->IncreaseResource(RT_LIVES, 3 - data::user->GetResource(RT_LIVES));
    const quarn::CGuiDialog* const panels[] = { Scene().GetTopPanel().get(), Scene().GetTimePanel().get() };
    std::vector<std::vector<const quarn::AWidget*>> live_in_play;
    for (const quarn::CGuiDialog* panel : panels)
        CollectLive(*panel, live_in_play.emplace_back());
    const quarn::CGuiDialog& time = *Scene().GetTimePanel();
    const quarn::AWidget* menu = Shown(time, "ID_MENU");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsEnabled());
    const auto at = Middle(*menu);
    // The player's last move, its chips still falling as the level ends.
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    ASSERT_TRUE(Idle() && Field().GetFirstAvailableMove(a, b));
    ASSERT_TRUE(ClickCell(a) && ClickCell(b));
    if (c.won)
        // The debug key the top panels' buttons send, as the last goal breaks.
        Scene().OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
    else
        Scene()._cur_level->play_timer._time_left = 0.05f;
    // Seen from the frame that follows on.
    ASSERT_TRUE(Frame() && RunUntil([&] { return Field().HasLevelEnded(); }, k_crossing_frames));
    frame_ms = ms;
    int frames = 0;
    int live = 0; // frames with a button drawn live
    int lit = 0; // frames with Menu drawn lit under the pointer
    int clicks = 0;
    for (; !BoxDrawn() && Field().GetViewState() != quarn::view_opening; ++frames) {
        ASSERT_LT(frames, k_result_frames);
        for (std::size_t p = 0; p < std::size(panels); ++p) {
            if (panels[p]->IsClosed())
                continue;
            const std::vector<const quarn::AWidget*>& buttons = live_in_play[p];
            live += std::any_of(buttons.begin(), buttons.end(),
                [](const quarn::AWidget* button) { return button->IsEnabled(); });
        }
        lit += !time.IsClosed()
            && dynamic_cast<const quarn::AGuiBaseButton&>(*menu).GetBtnState() == quarn::button_hover;
        if (frames % 6 == 0 && !time.IsClosed()) {
            ++clicks;
            ASSERT_TRUE(ClickInOneFrame(at));
        } else {
            ASSERT_TRUE(Frame({ Motion(at.x, at.y) }));
        }
        ASSERT_NE(Scene().GetState(), gss_pause) << "a click on Menu was taken, frame " << frames;
    }
    frame_ms = k_frame_ms;
    EXPECT_GT(clicks, 0) << "the panels had gone with the level";
    EXPECT_EQ(live, 0) << "frames with a panel's button live, of " << frames;
    EXPECT_EQ(lit, 0) << "frames with Menu lit under the pointer, of " << frames;
    if (c.answer == 0)
        return;
    // Answered as it opens; play comes back and the clicks stay dropped.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (quarn::CGuiDialogEx* box : Boxes()) {
                if (box && box->IsOpen() && box->GetResult() == 0)
                    box->SetResult(c.answer);
            }
            return Scene().GetState() == gss_game;
        },
        k_result_frames));
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(Frame());
        ASSERT_NE(Scene().GetState(), gss_pause) << "a dropped click was taken late, frame " << frame;
    }
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(ClickInOneFrame(Middle(*Shown(time, "ID_MENU"))));
    EXPECT_TRUE(RunUntil([&] { return Scene().GetState() == gss_pause; }, k_crossing_frames))
        << "the click on Menu in play was lost";
}

INSTANTIATE_TEST_SUITE_P(GameSceneRun, PanelsAtALevelsEnd,
    ::testing::Combine(::testing::Values(LevelEndCase { "AdventureTimeUp", "ID_PLAY", false, 2 },
                           LevelEndCase { "AdventureWon", "ID_PLAY", true, 0 },
                           LevelEndCase { "TourneyTimeUp", "ID_PLAY_TOURNEY", false, 5 },
                           LevelEndCase { "TourneyWon", "ID_PLAY_TOURNEY", true, 5 },
                           LevelEndCase { "BlitzTimeUp", "ID_PLAY_BLITZ", false, 5 },
                           LevelEndCase { "BlitzWon", "ID_PLAY_BLITZ", true, 2 },
                           LevelEndCase { "ExtrasTimeUp", "ID_PLAY_EXTRAS", false, 2 },
                           LevelEndCase { "ExtrasWon", "ID_PLAY_EXTRAS", true, 2 }),
        ::testing::Values(GameSceneRun::k_frame_ms, 50u)),
    [](const ::testing::TestParamInfo<std::tuple<LevelEndCase, std::uint32_t>>& param) {
        return std::string(std::get<0>(param.param).name) + "_" + std::to_string(std::get<1>(param.param))
            + "ms";
    });

// A trophy's hint offers the post; the social network's answers decide. Only
// a confirmed post opens the reward (credited once); a refusal, a failure or
// no answer within the wait leave the hint open for another choice.
struct PostCase {
    const char* name;
    std::vector<int> states;
    bool rewarded;
};

class TrophyPost : public GameSceneRun, public ::testing::WithParamInterface<PostCase> { };

TEST_P(TrophyPost, IsRewardedOnlyWhenTheNetworkConfirmsIt)
{
    const PostCase& c = GetParam();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    quarn::test::ScriptedWall wall;
    wall.states = c.states;
    Scene().SetSocialWall(&wall);
    ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); }));
    close_hints = false;
    data::user_events->CheatStartEvent("TROPHY_COMBO_MASTER");
    ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_hint; }));
    // The reward fills a bonus the player has, else pays a resource.
    const auto held = [] {
        int sum = 0;
        for (ResourceType type = RT_MONEY; type < RT_LAST_CHANCE; ++type)
            sum += type == RT_LIVES ? 0 : data::user->GetResource(type);
        return sum;
    };
    const int before = held();
    Scene().GetHintDialog()->SetResult(4);
    ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_cross; }));
    CFacebookRewardDialog& reward = *Dialogs()._facebook_reward;
    if (c.rewarded) {
        ASSERT_TRUE(RunUntil([&] { return reward.IsOpen(); }, k_crossing_frames));
        EXPECT_EQ(Scene().GetHintDialog(), nullptr);
        reward.SetResult(2);
    } else {
        ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_hint; }, 40 * 60));
        EXPECT_TRUE(Scene().GetHintDialog()->IsOpen()) << "the hint stays for another choice";
        EXPECT_FALSE(reward.IsOpen());
        Scene().GetHintDialog()->SetResult(2);
    }
    ASSERT_TRUE(Settled(gss_game));
    EXPECT_EQ(held() > before, c.rewarded);
    EXPECT_EQ(wall.posted.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(GameSceneRun, TrophyPost,
    ::testing::Values(PostCase { "posted", { 0, 3, 3, 5 }, true },
        PostCase { "login_failed", { 0, 1 }, false }, PostCase { "cancelled", { 3, 4 }, false },
        PostCase { "logged_in_never_posted", { 2 }, false }),
    [](const ::testing::TestParamInfo<PostCase>& row) { return std::string(row.param.name); });

// A hint still waiting when a level is won shows before the level's result; one
// that brings no dialog (here the trophy's dialog is missing) is passed over,
// and the level completes all the same.
TEST_F(GameSceneRun, AWonLevelWhoseWaitingHintBringsNoDialogStillCompletes)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); }));
    const auto info = Dialogs()._info_hint;
    Dialogs()._info_hint.reset();
    data::user_events->CheatStartEvent("TROPHY_COMBO_MASTER"); // its hint waits a second
    ASSERT_FALSE(Scene()._hints_to_show.empty());
    Scene().OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
    const bool completed
        = RunUntil([&] { return Scene().IsRunningCross(&CGameScene::CrossGameToAdventureLevelComplete); },
            k_result_frames);
    Dialogs()._info_hint = info;
    EXPECT_TRUE(completed);
    EXPECT_TRUE(Scene()._hints_to_show.empty());
}

// The texts of every shown label and button under the widget, pages included.
void CollectTexts(const std::shared_ptr<quarn::AWidget>& widget, std::vector<std::string>& texts)
{
    if (!widget || widget->IsClosed())
        return;
    if (const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(widget))
        texts.push_back(label->GetLabel().GetFormattedText().str());
    if (const auto button = std::dynamic_pointer_cast<quarn::CGuiButton>(widget);
        button && button->GetCaption())
        texts.push_back(button->GetCaption()->GetFormattedText().str());
    if (const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(widget)) {
        for (unsigned long i = 0; i < pages->GetPageCount(); ++i)
            CollectTexts(pages->GetPage(i), texts);
    }
    if (const auto container = std::dynamic_pointer_cast<quarn::AWidgetContainer>(widget))
        container->ForEach(
            [&texts](const std::shared_ptr<quarn::AWidget>& child) { CollectTexts(child, texts); });
}

TEST_F(GameSceneRun, EveryTextOnTheGameScreenIsARealStringAfterMoves)
{
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    const std::string stand_in = quarn::engine::rm::locale_cache->GetString("").str();
    for (int move = 0; move < 3; ++move) {
        SCOPED_TRACE(move);
        ASSERT_TRUE(ClickAMove());
        ASSERT_TRUE(Idle());
        std::vector<std::string> texts;
        CollectTexts(game->GetCurrentScene(), texts);
        EXPECT_FALSE(texts.empty());
        for (const std::string& text : texts)
            EXPECT_EQ(text.find(stand_in), std::string::npos) << text;
    }
}

// While a bonus is selected a touch goes to the board alone: on a cell the
// bonus cannot act on, or with the second button, it cancels the bonus.
TEST_F(GameSceneRun, ASelectedBonusTakesTouchesOnItsCellsAndIsCancelledElsewhere)
{
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    ASSERT_TRUE(Idle());
    CUser& user = *data::user;
    const auto button = OfferHammer();
    ASSERT_NE(button, nullptr);
    // Charged by hand only to reach a ready hammer, then chosen as its hint says:
    // the pointer brought to its button and a click, whose release keeps it for
    // the next click.
    const auto select = [&] {
        ChargeHammer();
        return RunUntil([&] { return button->IsOpen(); }) && Frame({ quarn::test::Motion(300, 600) })
            && Click(static_cast<int>(button->GetLeft() + button->GetWidth() / 2.0f),
                static_cast<int>(button->GetTop() + button->GetHeight() / 2.0f))
            && Frame();
    };
    std::uint32_t cell = 0;
    while (cell < Field().Chips().GetCellCount() && !Field().HasStableChip(cell))
        ++cell;
    const auto chip = data::game::level->CellToScrCenter(cell);
    const struct {
        const char* name;
        std::function<bool()> touch;
        bool acted;
    } cases[] = {
        { "a click off the board", [&] { return Click(150, 700); }, false },
        { "the second button",
            [&] {
                return Frame({ quarn::test::Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300) })
                    && Frame({ quarn::test::Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 600, 300) });
            },
            false },
        { "a click on a chip", [&] { return Click(static_cast<int>(chip.x), static_cast<int>(chip.y)); },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(select());
        ASSERT_TRUE(Field().Bonuses().HasSelectedBonus());
        const std::size_t uses = Field().Statistics().bonus_uses.size();
        ASSERT_TRUE(c.touch());
        EXPECT_FALSE(Field().Bonuses().HasSelectedBonus());
        EXPECT_EQ(Field().Statistics().bonus_uses.size(), uses + (c.acted ? 1u : 0u));
        EXPECT_EQ(user.IsBonusReady(0), !c.acted) << "a cancelled bonus keeps its charge";
    }
}

// The pointer rests on the hammer's button through its choice and its cancel
// by the second button: once the hammer is back in its slot, a click there,
// the pointer not moved, chooses it again.
TEST_F(GameSceneRun, ABonusCancelledOverItsButtonIsPickedAgainByAClickThere)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    ASSERT_TRUE(Idle());
    const auto button = OfferHammer();
    ASSERT_NE(button, nullptr);
    ChargeHammer();
    ASSERT_TRUE(RunUntil([&] { return button->IsOpen(); }));
    ASSERT_TRUE(Idle());
    const quarn::core::point2<float> at { button->GetLeft() + button->GetWidth() / 2.0f,
        button->GetTop() + button->GetHeight() / 2.0f };
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    ASSERT_TRUE(Click(x, y) && Frame());
    ASSERT_TRUE(Field().Bonuses().HasSelectedBonus()) << "the click on the button chooses the hammer";
    ASSERT_TRUE(ClickOther(at) && Frame());
    ASSERT_FALSE(Field().Bonuses().HasSelectedBonus()) << "the second button cancels it";
    // The hammer flies back to its slot before its button shows again.
    ASSERT_TRUE(RunUntil([&] { return button->IsOpen(); }, 60));
    ASSERT_TRUE(Click(x, y) && Frame());
    EXPECT_TRUE(Field().Bonuses().HasSelectedBonus());
}

// A box over the board (the pause, a tutorial's or a trophy's box, a level's
// result) dims the panels with the board: in every mode the dim lies over the
// mode's top strip, the bonus and the time panels, and under the dialogs.
TEST_F(GameSceneRun, TheDimUnderABoxLiesOverEveryPanelOfEachMode)
{
    RunForTheLogic();
    const char* const buttons[] = { "ID_PLAY", "ID_PLAY_TOURNEY", "ID_PLAY_BLITZ", "ID_PLAY_EXTRAS" };
    ASSERT_TRUE(StartToMenu());
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        if (game->GetState() == CGame::state_game) {
            Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu);
            ASSERT_TRUE(Settled(gss_pause));
            Dialogs()._pause_dialog->SetResult(4);
            ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
        }
        ASSERT_TRUE(PlayFromMenu(button));
        const std::int32_t dim = Scene().GetDimFader()->GetOrder();
        const std::pair<const char*, const quarn::AWidget*> panels[] = {
            { "top strip", Scene().GetTopPanel().get() },
            { "bonus panel", Scene().GetBonusPanel().get() },
            { "time panel", Scene().GetTimePanel().get() },
        };
        for (const auto& [name, panel] : panels) {
            ASSERT_NE(panel, nullptr) << name;
            EXPECT_GT(dim, panel->GetOrder()) << name;
        }
        EXPECT_LT(dim, Dialogs()._pause_dialog->GetOrder());
    }
}

// A background's effects play once as it comes in and end: none hangs over the
// board for the whole level.
TEST_F(GameSceneRun, EveryBackgroundsEffectsEndOnTheirOwn)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    const quarn::CXmlFile file("settings/scenes/game/game_backs.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList backgrounds = file.SelectNodes("//Backgrounds/Background");
    ASSERT_GE(backgrounds.GetLength(), 2u);
    for (std::size_t i = 0; i < backgrounds.GetLength(); ++i) {
        SCOPED_TRACE("background " + std::to_string(i));
        quarn::CPicture picture(backgrounds[i], nullptr);
        // Ten seconds of frames, far past any burst or twinkle that ends.
        for (int frame = 0; frame < 600; ++frame)
            picture.Update(1.0f / 60.0f);
        for (const auto& layer : picture.GetLayers()) {
            for (const auto& item : layer->GetObjects()) {
                if (const auto* emitter = dynamic_cast<const quarn::AEmitter*>(item.get())) {
                    EXPECT_FALSE(emitter->IsAlive()) << emitter->GetName();
                }
            }
        }
    }
}

TEST_F(GameSceneRun, TheTourneyRestartsFromThePauseOnAFreshBoardOfTheSameLevel)
{
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY_TOURNEY"));
    const std::uint32_t level = data::user->GetLevel(GM_TOURNEY, BD_NONE);
    ASSERT_TRUE(ClickAMove());
    ASSERT_TRUE(Idle());
    ASSERT_GT(Field().Statistics().n_matches, 0u);
    Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu); // the menu button of every mode
    ASSERT_TRUE(Settled(gss_pause));
    Dialogs()._pause_dialog->SetResult(8);
    ASSERT_TRUE(RunUntil([&] { return Scene().GetState() == gss_cross; }));
    ASSERT_TRUE(Settled(gss_game));
    EXPECT_EQ(data::user->GetLevel(GM_TOURNEY, BD_NONE), level);
    EXPECT_EQ(Field().Statistics().n_matches, 0u) << "a fresh board";
    EXPECT_TRUE(Field().IsOpen());
    EXPECT_FALSE(Dialogs()._pause_dialog->IsOpen());
    EXPECT_EQ(Scene().GetDimFader()->GetFade(), 0);
    EXPECT_EQ(Scene().GetScreenFader()->GetFade(), 0);
}

// The pause's tourney-menu button asks first; "play on" keeps the level under
// way, "leave" gives it up for the tourney menu. Each answer is a click.
TEST_F(GameSceneRun, TheTourneyAsksBeforeItsLevelIsLeftFromThePause)
{
    const auto click_on = [this](const quarn::AWidget& widget) {
        const auto at = widget.GetPos();
        return Click(
            static_cast<int>(at.x + widget.GetWidth() / 2), static_cast<int>(at.y + widget.GetHeight() / 2));
    };
    const struct {
        const char* answer;
        bool leaves;
    } rows[] = { { "ID_NO", false }, { "ID_YES", true } };
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY_TOURNEY"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        // Pressed while the game takes it: a box coming up would drop the press.
        ASSERT_TRUE(
            RunUntil([&] { return Scene().GetState() == gss_game && Scene()._hints_to_show.empty(); }));
        Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu);
        ASSERT_TRUE(Settled(gss_pause));
        ASSERT_TRUE(RunUntil([&] { return Dialogs()._pause_dialog->IsOpen(); }, k_crossing_frames));
        ASSERT_TRUE(click_on(*Dialogs()._pause_dialog->FindWidget("ID_TOURNEY")));
        const auto& question = Scene().GetTourneyCancelDialog();
        ASSERT_NE(question, nullptr) << "the shipped game has the question";
        ASSERT_TRUE(RunUntil([&] { return question->IsOpen(); }, k_crossing_frames));
        ASSERT_TRUE(click_on(*question->FindWidget(row.answer)));
        if (row.leaves) {
            ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
            EXPECT_FALSE(data::user->HasPlayingLevel(GM_TOURNEY, BD_NONE));
        } else {
            ASSERT_TRUE(RunUntil(
                [&] { return question->IsClosed() && Scene().GetState() == gss_pause; }, k_crossing_frames));
            EXPECT_TRUE(Dialogs()._pause_dialog->IsOpen());
            EXPECT_TRUE(data::user->HasPlayingLevel(GM_TOURNEY, BD_NONE));
            Dialogs()._pause_dialog->SetResult(9); // resume
            ASSERT_TRUE(Settled(gss_game));
        }
    }
}

TEST_F(GameSceneRun, ControlHidesTheChipsUntilItIsReleased)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    ASSERT_TRUE(Frame({ quarn::test::Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL) }));
    EXPECT_EQ(Scene().GetState(), gss_chips_hidden);
    EXPECT_TRUE(Field().AreChipsHidden());
    const float time = Field().Statistics().time;
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Scene().GetState(), gss_chips_hidden);
    EXPECT_EQ(Field().Statistics().time, time) << "the level clock stands while the chips are hidden";
    ASSERT_TRUE(Frame({ quarn::test::Key(SDL_KEYUP, SDL_SCANCODE_LCTRL) }));
    EXPECT_EQ(Scene().GetState(), gss_game);
    EXPECT_FALSE(Field().AreChipsHidden());
}

TEST_F(GameSceneRun, GoingInactiveDuringPlayPausesAtOnceAndElsewhereChangesNothing)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    game->Hibernate();
    EXPECT_EQ(Scene().GetState(), gss_pause);
    EXPECT_TRUE(Dialogs()._pause_dialog->IsOpen());
    EXPECT_TRUE(Field().IsClosed());
    EXPECT_TRUE(Scene().GetBonusPanel()->IsClosed());
    EXPECT_EQ(Scene().GetDimFader()->GetFade(), 135);
    game->Restore();
    game->Awake();
    // Paused already: nothing more happens.
    game->Hibernate();
    EXPECT_EQ(Scene().GetState(), gss_pause);
    Dialogs()._pause_dialog->SetResult(9);
    ASSERT_TRUE(Settled(gss_game));
    EXPECT_TRUE(Field().IsOpen());
}

TEST_F(GameSceneRun, EachModeKeepsItsOwnBoardAcrossVisits)
{
    RunForTheLogic();
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    // A board loaded back with fewer moves than a level starts with gets chips
    // recoloured until it has them, so moves are played until the board left
    // offers enough to come back unchanged.
    std::string adventure;
    LevelPlayStatistics statistics;
    for (int played = 0;
         adventure.empty() || Field().GetAvailableMovesCount() < CGameField::_s_min_moves_at_start;
         ++played) {
        ASSERT_LT(played, 20) << "the board never offers moves enough";
        ASSERT_TRUE(ClickAMove());
        // The board can stand still between two falls: it is left once its text
        // stays the same for a second of frames.
        adventure.clear();
        int looks = 0;
        for (std::string before; adventure.empty() || adventure != before; ++looks) {
            ASSERT_LT(looks, 20) << "the board never stands still";
            before = adventure;
            ASSERT_TRUE(Idle());
            for (int frame = 0; frame < 60; ++frame)
                ASSERT_TRUE(Frame());
            ASSERT_TRUE(Idle());
            ASSERT_TRUE(Field().SaveLevel(adventure, statistics));
        }
    }
    const std::uint32_t matches = Field().Statistics().n_matches;
    ASSERT_GT(matches, 0u);

    const struct {
        const char* button;
        int mode;
        CGameScene::LevelSlot slot;
        const char* music; // where the player's own has none
    } modes[] = {
        { "ID_PLAY_EXTRAS", GM_EXTRAS, CGameScene::ls_extras, "extras_music" },
        { "ID_PLAY_TOURNEY", GM_TOURNEY, CGameScene::ls_tourney, "tourney_music" },
        { "ID_PLAY_BLITZ", GM_BLITZ, CGameScene::ls_blitz_easy, "blitz_music" },
        { "ID_PLAY", GM_ADVENTURE, CGameScene::ls_adventure, "adventure_music" },
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.button);
        Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu); // the menu button of every mode
        ASSERT_TRUE(Settled(gss_pause));
        Dialogs()._pause_dialog->SetResult(4);
        ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
        ASSERT_TRUE(PlayFromMenu(mode.button));
        EXPECT_EQ(data::user->GetGameMode(), mode.mode);
        EXPECT_EQ(Scene()._cur_level, &Scene()._levels[mode.slot]);
        EXPECT_TRUE(data::user->HasPlayingLevel(mode.mode, BD_NONE));
        const std::string own = data::user->GetMusic(mode.mode);
        EXPECT_EQ(Scene().GetSoundTheme().GetMusicAlias(), own.empty() ? mode.music : own);
    }
    // Back in the adventure: its board and statistics as they were left.
    EXPECT_EQ(Field().Statistics().n_matches, matches);
    std::string again;
    ASSERT_TRUE(Field().SaveLevel(again, statistics));
    EXPECT_EQ(again, adventure);

    // A blitz level resumed starts slow: its clock at first runs at 1 / K of real time.
    Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu); // the menu button of every mode
    ASSERT_TRUE(Settled(gss_pause));
    Dialogs()._pause_dialog->SetResult(4);
    ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
    ASSERT_TRUE(PressMenuButton("ID_PLAY_BLITZ"));
    ASSERT_TRUE(Frame());
    const CPlayTimer& timer = Scene()._cur_level->play_timer;
    const float slow = data::game::blitz->GetSlowTime(BD_EASY);
    const float coefficient = data::game::blitz->GetSlowTimeCoeff(BD_EASY);
    ASSERT_GT(slow, 0.0f);
    EXPECT_FLOAT_EQ(timer._slow_coefficient, (coefficient - 1.0f) / slow);
    EXPECT_GT(timer._slow_time_left, 0.0f);
    EXPECT_EQ(Errors(), _engine_problems);
}

TEST_F(GameSceneRun, ADamagedProfilesModeOrLevelIsLoggedAndSentToTheMenu)
{
    const struct {
        const char* name;
        std::function<void(CUser&)> damage;
    } cases[] = {
        { "mode", [](CUser& user) { user._game_mode = 7; } },
        { "blitz difficulty",
            [](CUser& user) {
                user._game_mode = GM_BLITZ;
                user._blz_difficulty = 5;
            } },
        { "adventure level", [](CUser& user) { user._adv_level = 999; } },
    };
    ASSERT_TRUE(StartToMenu());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned errors = Errors();
        data::user->SetGameMode(GM_ADVENTURE, BD_NONE);
        data::user->_adv_level = 1;
        c.damage(*data::user);
        ASSERT_TRUE(PressMenuButton("ID_BEST_CITY")); // any way out of the menu that does not set the mode
        ASSERT_TRUE(RunUntilState(CGame::state_city));
        ASSERT_TRUE(game->SwitchToState(CGame::state_game, 0));
        ASSERT_TRUE(RunUntilState(CGame::state_menu, 10));
        EXPECT_EQ(Errors(), errors + 1);
    }
}

// Played to its result by clicks on cells: the time runs out (a lost level
// is played again) and then a won one goes on to the mode's next level (the
// adventure's through the shop, the tourney's played again). The mode's
// result dialogs are answered as they open, each with its way to play on.
TEST_F(GameSceneRun, ALevelIsPlayedToItsResultInEachMode)
{
    RunForTheLogic();
    const struct {
        const char* button;
        int mode;
        std::function<bool(AGameTopPanel*)> own_top_panel;
    } modes[] = {
        { "ID_PLAY", GM_ADVENTURE, [](AGameTopPanel* p) { return dynamic_cast<CAdventureTopPanel*>(p); } },
        { "ID_PLAY_TOURNEY", GM_TOURNEY,
            [](AGameTopPanel* p) { return dynamic_cast<CTourneyTopPanel*>(p); } },
        { "ID_PLAY_BLITZ", GM_BLITZ, [](AGameTopPanel* p) { return dynamic_cast<CBlitzTopPanel*>(p); } },
        { "ID_PLAY_EXTRAS", GM_EXTRAS, [](AGameTopPanel* p) { return dynamic_cast<CExtrasTopPanel*>(p); } },
    };
    const auto play_on = [this] {
        const std::pair<quarn::CGuiDialogEx*, int> answers[] = {
            { Scene().GetAdventureLevelCompleteDialog().get(), 2 },
            { Scene().GetAdventureLivesLeftDialog().get(), 2 },
            { Scene().GetAdventureBuyExtraTimeDialog().get(), 3 },
            { Scene().GetTourneyLevelCompleteDialog().get(), 5 },
            { Scene().GetTourneyLevelFailDialog().get(), 5 },
            { Scene().GetBlitzCupGainDialog().get(), 2 },
            { Scene().GetBlitzGameOverDialog().get(), 5 },
            { Scene().GetExtrasLevelCompleteDialog().get(), 2 },
            { Scene().GetExtrasTryAgainDialog().get(), 2 },
        };
        for (const auto& [dialog, code] : answers) {
            if (dialog && dialog->GetViewState() == quarn::view_open && dialog->GetResult() == 0)
                dialog->SetResult(code);
        }
    };
    const std::function<void()> close_hints_only = on_frame;
    on_frame = [&] {
        close_hints_only();
        if (game->GetState() == CGame::state_game && GameScene())
            play_on();
    };
    ASSERT_TRUE(StartToMenu());
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.button);
        if (game->GetState() == CGame::state_game) {
            Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu); // the menu button of every mode
            ASSERT_TRUE(Settled(gss_pause));
            Dialogs()._pause_dialog->SetResult(4);
            ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
        }
        ASSERT_TRUE(PlayFromMenu(mode.button));
        // The mode's own strip across the top, the only one open.
        EXPECT_TRUE(mode.own_top_panel(Scene().GetTopPanel().get()));
        EXPECT_TRUE(Scene().GetTopPanel()->IsOpen());
        EXPECT_EQ(Dialogs()._top_panel->IsOpen(), mode.mode == GM_ADVENTURE);
        const std::uint32_t level = data::user->GetLevel(mode.mode, BD_NONE);
        // A few seconds left, moves until they run out; no last chance in blitz.
        data::user->ClearBonus(RT_LAST_CHANCE - RT_BONUS_FIRST);
        Scene()._cur_level->play_timer._time_left = 3.0f;
        ASSERT_TRUE(ClickAMove());
        ASSERT_TRUE(RunUntil([&] {
            return Scene().IsRunningCross(&CGameScene::CrossAdventureLifeLost)
                || Scene().IsRunningCross(&CGameScene::CrossGameToAdventureBuyExtraTime)
                || Scene().IsRunningCross(&CGameScene::CrossGameToTourneyLevelFail)
                || Scene().IsRunningCross(&CGameScene::CrossGameToBlitzOver)
                || Scene().IsRunningCross(&CGameScene::CrossGameToExtrasTryAgain);
        }));
        ASSERT_TRUE(Settled(gss_game));
        EXPECT_EQ(data::user->GetLevel(mode.mode, BD_NONE), level) << "a lost level is played again";
        EXPECT_GT(Scene()._cur_level->play_timer._time_left, 3.0f) << "on a fresh clock";

        // Won: the debug key the top panels' buttons send.
        ASSERT_TRUE(ClickAMove());
        Scene().OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
        // A hint already due shows first, and the scene is back in play for
        // a frame before the won board is read.
        ASSERT_TRUE(RunUntil([&] {
            return Scene().IsRunningCross(&CGameScene::CrossGameToAdventureLevelComplete)
                || Scene().IsRunningCross(&CGameScene::CrossGameToTourneyLevelComplete)
                || Scene().IsRunningCross(&CGameScene::CrossGameToBlitzNextLevel)
                || Scene().IsRunningCross(&CGameScene::CrossGameToExtrasLevelComplete);
        }));
        if (mode.mode == GM_ADVENTURE) {
            // A won adventure level goes through the shop.
            ASSERT_TRUE(RunUntil(
                [&] {
                    const auto* shop = dynamic_cast<CShopScene*>(game->GetCurrentScene().get());
                    if (shop && shop->GetState() == CShopScene::ss_hint && shop->GetHintDialog())
                        shop->GetHintDialog()->SetResult(2); // the shop's first-visit tutorial
                    return shop && shop->GetState() == CShopScene::ss_main && shop->GetPendingHints().empty();
                },
                k_result_frames));
            dynamic_cast<CShopScene&>(*game->GetCurrentScene())
                .GetBottomPanel()
                ->SetResult(CBottomShopPanel::k_result_next_level);
            // The shop's first-visit tutorial is closed as it comes.
            ASSERT_TRUE(RunUntil(
                [&] {
                    const auto* shop = dynamic_cast<CShopScene*>(game->GetCurrentScene().get());
                    if (shop && shop->GetState() == CShopScene::ss_hint && shop->GetHintDialog())
                        shop->GetHintDialog()->SetResult(2);
                    return game->GetState() == CGame::state_game;
                },
                k_crossing_frames));
        }
        ASSERT_TRUE(Settled(gss_game, k_result_frames));
        EXPECT_EQ(data::user->GetLevel(mode.mode, BD_NONE), mode.mode == GM_TOURNEY ? level : level + 1);
        EXPECT_TRUE(data::user->HasPlayingLevel(mode.mode, BD_NONE));
    }
    EXPECT_EQ(Errors(), _engine_problems);
}

// The bonus column as the player meets it in each mode from the menu: open,
// on screen, and the slot of a bonus the player holds drawn there (the pixels
// of its slot change when the panel is taken away). The adventure shows
// the hammer once a building has brought it; the tourney's bonus is chosen in
// its start dialog by a click; blitz and the extras follow the adventure's bonuses.
TEST_F(GameSceneRun, TheBonusPanelShowsTheBonusesThePlayerHoldsInEveryMode)
{
    const struct {
        const char* button;
        int mode;
    } modes[] = {
        { "ID_PLAY", GM_ADVENTURE },
        { "ID_PLAY_TOURNEY", GM_TOURNEY },
        { "ID_PLAY_BLITZ", GM_BLITZ },
        { "ID_PLAY_EXTRAS", GM_EXTRAS },
    };
    bool clicked_hammer = false;
    ASSERT_TRUE(StartToMenu());
    // The state after the building that brings the hammer, reached without playing there.
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    data::user->SetResourceAvailable(RT_BONUS_FIRST);
    const auto pixels_of = [](const quarn::AWidget& widget) {
        const quarn::test::FrameShot shot = quarn::test::GrabFrame("bonus_panel");
        const float scale = static_cast<float>(shot.width) / 1024.0f;
        std::vector<std::uint8_t> area;
        for (int y = static_cast<int>(widget.GetTop() * scale);
             y < static_cast<int>((widget.GetTop() + widget.GetHeight()) * scale); ++y) {
            for (int x = static_cast<int>(widget.GetLeft() * scale);
                 x < static_cast<int>((widget.GetLeft() + widget.GetWidth()) * scale); ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
                area.insert(area.end(), shot.rgb.begin() + static_cast<long>(at),
                    shot.rgb.begin() + static_cast<long>(at) + 3);
            }
        }
        return area;
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.button);
        if (game->GetState() == CGame::state_game) {
            Scene().GetTimePanel()->SetResult(CTimeGamePanel::k_code_menu);
            ASSERT_TRUE(Settled(gss_pause));
            Dialogs()._pause_dialog->SetResult(4);
            ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
        }
        if (mode.mode == GM_TOURNEY) {
            // Its start dialog: the hammer chosen by a click, then the level started.
            ASSERT_TRUE(MenuDriver::ToMain(*game, [this] { return Frame(); }));
            CMenuScene& menu = *MenuDriver::Menu(*game);
            menu.GetBottomPanel()->SetResult(5);
            ASSERT_TRUE(RunUntil([&] {
                const auto start = menu.GetTourneyStartLevelDialog();
                // The tourney's first level, as the menu's player picks it.
                const auto tourney = menu.GetTourneyDialog();
                const auto level = tourney ? MenuDriver::FindDeep(*tourney, "TOURNEY_LEVEL_0_00") : nullptr;
                if (menu.GetState() == CMenuScene::mss_tourney && level)
                    menu.GetTourneyDialog()->OnControlClick(dynamic_cast<quarn::CGuiControl*>(level.get()));
                return start && start->IsOpen();
            }));
            const auto hammer = MenuDriver::FindDeep(*menu.GetTourneyStartLevelDialog(), "ID_HAMMER");
            ASSERT_NE(hammer, nullptr);
            ASSERT_TRUE(hammer->IsEnabled()) << "a bonus the adventure has given";
            const int x = static_cast<int>(hammer->GetLeft() + hammer->GetWidth() / 2.0f);
            const int y = static_cast<int>(hammer->GetTop() + hammer->GetHeight() / 2.0f);
            ASSERT_TRUE(Click(x, y));
            clicked_hammer = menu.GetTourneyStartLevelDialog()->GetSelectedBonus() == RT_BONUS_FIRST;
            ASSERT_TRUE(clicked_hammer);
            menu.GetTourneyStartLevelDialog()->SetResult(2);
            ASSERT_TRUE(RunUntil([this] {
                return game->GetState() == CGame::state_game && GameScene()->GetState() == gss_game;
            }));
        } else {
            ASSERT_TRUE(PlayFromMenu(mode.button));
        }
        ASSERT_TRUE(Idle());
        CBonusGamePanel& panel = *Scene().GetBonusPanel();
        EXPECT_TRUE(panel.IsOpen());
        ASSERT_TRUE(data::user->IsResourceAvailable(RT_BONUS_FIRST)) << "the hammer, once brought";
        EXPECT_TRUE(panel.IsBonusOnScreen(0));
        int shown = 0;
        for (std::uint32_t bonus = 0; bonus < BgpBonusesCount; ++bonus) {
            const auto back = panel.FindWidget(
                std::string("ID_BACK_0") + std::to_string(panel.GetSlotOfBonus(bonus) + 1));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->IsOpen(), data::user->IsResourceAvailable(RT_BONUS_FIRST + bonus)) << bonus;
            if (!back->IsOpen())
                continue;
            ++shown;
            EXPECT_GE(back->GetLeft(), 0.0f);
            EXPECT_GE(back->GetTop(), 0.0f);
            EXPECT_LE(back->GetLeft() + back->GetWidth(), 1024.0f);
            EXPECT_LE(back->GetTop() + back->GetHeight(), 768.0f);
        }
        EXPECT_GE(shown, 1);
        const auto hammer_back
            = panel.FindWidget(std::string("ID_BACK_0") + std::to_string(panel.GetSlotOfBonus(0) + 1));
        ASSERT_TRUE(Frame());
        const std::vector<std::uint8_t> with = pixels_of(*hammer_back);
        panel.InstantClose();
        ASSERT_TRUE(Frame());
        const std::vector<std::uint8_t> without = pixels_of(*hammer_back);
        panel.InstantOpen();
        ASSERT_TRUE(Frame());
        ASSERT_EQ(with.size(), without.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < with.size(); i += 3)
            differing
                += with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
        EXPECT_GT(differing, with.size() / 3 / 4) << "the slot is drawn";
    }
    EXPECT_TRUE(clicked_hammer);
    EXPECT_EQ(Errors(), _engine_problems);
}

// The hammer's hint points at its button: it never opens while the hammer has
// no slot on screen, and opens once it has, with the button shown.
TEST_F(GameSceneRun, TheHammersHintOpensOnlyOverItsButton)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    bool hammer_hint = false;
    bool button_shown = false;
    bool arrow_at_button = false;
    close_hints = false;
    on_frame = [&] {
        CGameScene* scene = GameScene();
        if (!scene || scene->GetState() != gss_hint || !scene->GetHintDialog())
            return;
        std::vector<std::string> texts;
        CollectTexts(scene->GetHintDialog(), texts);
        const bool hammer = std::any_of(texts.begin(), texts.end(),
            [](const std::string& t) { return t.find("hammer") != std::string::npos; });
        if (hammer) {
            hammer_hint = true;
            const auto& panel = *scene->GetBonusPanel();
            const auto button
                = panel.FindWidget(std::string("ID_BTN_0") + std::to_string(panel.GetSlotOfBonus(0) + 1));
            button_shown = panel.IsOpen() && button && button->IsOpen();
            // Its arrow's tip just under the button.
            for (const char* id : CArrowHintDialog::k_anchors) {
                const auto arrow = scene->GetHintDialog()->FindWidget(id);
                if (!arrow || !arrow->IsOpen() || !button)
                    continue;
                arrow_at_button = arrow->GetLeft() >= button->GetLeft()
                    && arrow->GetLeft() <= button->GetLeft() + button->GetWidth()
                    && std::abs(arrow->GetTop() - (button->GetTop() + button->GetHeight())) <= 8.0f;
            }
        }
        scene->GetHintDialog()->SetResult(2);
    };
    UserEventData* rule = data::user_events->FindEvent("HINT_HAMMER_READY");
    ASSERT_NE(rule, nullptr);
    ASSERT_FALSE(rule->is_acquired);

    // A profile from before the hammer had its slot at the start: charged full,
    // it has nothing on screen, and nothing points at it.
    data::user->_adv_resource_avails[RT_BONUS_FIRST] = false;
    data::user->IncreaseResource(RT_BONUS_FIRST, 1000000);
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_FALSE(hammer_hint);
    EXPECT_FALSE(rule->is_acquired) << "the rule waits for a hammer the player can see";

    data::user->SetResourceAvailable(RT_BONUS_FIRST);
    ASSERT_TRUE(RunUntil([&] { return hammer_hint; }, 600));
    EXPECT_TRUE(button_shown);
    EXPECT_TRUE(arrow_at_button);
    EXPECT_TRUE(rule->is_acquired);
}

} // namespace
