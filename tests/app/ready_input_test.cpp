// Input right after a dialog or an animation ends: once the picture a player
// looks at reads again (the board whole, the menu or shop under no more than a
// lifting shade), their swap, click or Escape in the next frames is taken. Each
// row opens something over the picture, leaves it as the player does, and acts
// in the frames right after the picture under it reads as it did before.
#include "frame_shot.h"
#include "game_stepper.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "sdl_events.h"
#include "shop_run.h"
#include "shown_widget.h"
#include "velmora/board/gamefield/available_move_hint.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/city/common_city.h"
#include "velmora/city/constructions.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/exit_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "velmora/widgets/screen_fader.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::test::Drawn;
using quarn::test::FrameShot;
using quarn::test::Middle;
using quarn::test::Shown;

using Region = quarn::core::rect2<int>;

Region RegionOf(const quarn::AWidget& widget)
{
    return { static_cast<int>(widget.GetLeft()), static_cast<int>(widget.GetTop()),
        static_cast<int>(widget.GetLeft() + widget.GetWidth()),
        static_cast<int>(widget.GetTop() + widget.GetHeight()) };
}

// The region of the frame is the earlier picture's under one even shade no
// darker than a dialog's dim: what was over it is gone, and nothing in it moves.
bool ReadsAsBefore(const FrameShot& now, const FrameShot& before, const Region& region)
{
    const int left = std::max(region.left, 0);
    const int top = std::max(region.top, 0);
    const int right = std::min(region.right, now.width);
    const int bottom = std::min(region.bottom, now.height);
    const auto at = [&](int x, int y) { return (static_cast<std::size_t>(y) * now.width + x) * 3; };
    double lit_now = 0.0;
    double lit_before = 0.0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            for (int c = 0; c < 3; ++c) {
                lit_now += now.rgb[at(x, y) + c];
                lit_before += before.rgb[at(x, y) + c];
            }
        }
    }
    if (lit_before <= 0.0)
        return false;
    const double shade = lit_now / lit_before;
    if (shade < 1.0 - CScreenFader::k_dim / 255.0 || shade > 1.02)
        return false;
    int off = 0;
    int total = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            ++total;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(now.rgb[at(x, y) + c] - shade * before.rgb[at(x, y) + c]) > 6.0) {
                    ++off;
                    break;
                }
            }
        }
    }
    // A pixel in three hundred may differ: the edge of a chip that sparkles.
    return total > 0 && off * 300 <= total;
}

// The player's hand on the stepper: clicks on widgets, the pointer put down
// where it covers nothing, and the frames until a region reads as it did.
template <class Base> class Hand : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // Only the pictures looked at are drawn, and whole.
        this->draw_every = 0;
        this->draw_damage = false;
    }
    bool ClickOn(const quarn::AWidget* widget)
    {
        if (!widget)
            return false;
        const auto middle = Middle(*widget);
        return this->Click(middle.x, middle.y);
    }
    bool Rest() { return this->Frame({ quarn::test::Motion(k_rest.x, k_rest.y) }) && this->Frame(); }
    // The picture as it stands, drawn without moving anything on.
    FrameShot Picture()
    {
        this->Draw(0.0f);
        return quarn::test::GrabFrame("ready_input");
    }
    // Frames until the region reads as in the picture before; -1 when it never
    // does. Two frames more pass, as a hand takes longer to move than the engine
    // to see that a dialog faded out to nothing has closed.
    int FramesUntilItReads(const FrameShot& before, const Region& region)
    {
        for (int frame = 1; frame <= 600; ++frame) {
            if (!this->Frame())
                return -1;
            if (ReadsAsBefore(Picture(), before, region))
                return this->Frame() && this->Frame() ? frame : -1;
        }
        return -1;
    }

    // Over the background, away from the board, the panels and the dialogs.
    static constexpr quarn::core::point2<int> k_rest { 40, 420 };
};

using BoardHand = Hand<quarn::test::GameStepper>;

// After the pause's "Resume", after its "Help" and the help's "Back", and after
// a hint's "OK", a swap made in the frames right after the board shows whole
// again plays, and Escape pauses the game. The board the player comes back to
// shows whole within a second.
TEST_F(BoardHand, TheBoardTakesASwapAndEscapeOnceItShowsWhole)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    // The tutorial's steps would stand over the board.
    data::user_events->SkipTutorial();
    CGameScene& scene = *GameScene();
    CGameField& field = *scene.GetField();
    const CCommonDialogs& dialogs = *game->GetCommonDialogs();
    const auto paused = [&] {
        return RunUntil([&] { return scene.GetState() == gss_pause && scene.GetDimFader()->IsIdle(); }, 300);
    };
    const auto pause = [&] { return PressKey(SDL_SCANCODE_ESCAPE) && paused(); };
    const struct {
        const char* name;
        std::function<bool()> cover; // something over the board
        std::function<bool()> leave; // and the player's way back to it
    } ways[] = {
        { "Resume", pause, [&] { return ClickOn(Shown(*dialogs._pause_dialog, "ID_BACK")); } },
        { "Help, then Back", pause,
            [&] {
                return ClickOn(Shown(*dialogs._pause_dialog, "ID_HELP"))
                    && RunUntil([&] { return scene.GetState() == gss_help; }, 300)
                    && ClickOn(Shown(*dialogs._help_dialog, "ID_BACK"));
            } },
        { "a hint's OK",
            [&] {
                // The rule whose hint stands over the board when the time runs low,
                // from its loaded state for each row.
                const char* const rule = "HINT_TIME_RUNS_OUT";
                for (const UserEventData& loaded : data::user_events->GetDefaultEvents()) {
                    if (loaded.id == rule)
                        *data::user_events->FindEvent(rule) = loaded;
                }
                data::user_events->CheatStartEvent(rule);
                return RunUntil(
                    [&] { return scene.GetState() == gss_hint && scene.GetDimFader()->IsIdle(); }, 600);
            },
            [&] { return ClickOn(Shown(*scene.GetHintDialog(), "ID_OK")); } },
    };
    // No move hint comes up over the board while it is looked at.
    struct HintDelay {
        float was = CAvailableMoveHint::_s_delay[GM_ADVENTURE];
        ~HintDelay() { CAvailableMoveHint::_s_delay[GM_ADVENTURE] = was; }
    } const held;
    CAvailableMoveHint::_s_delay[GM_ADVENTURE] = 1000.0f;
    // A trophy's box that a move wins (a chain reaction) is read and closed
    // between the looks; the looks themselves keep what comes.
    bool close_hints = true;
    struct Unhook {
        std::function<void()>& hook;
        ~Unhook() { hook = nullptr; }
    } const unhook { on_frame };
    on_frame = [&] {
        if (close_hints && scene.GetState() == gss_hint && scene.GetHintDialog())
            scene.GetHintDialog()->SetResult(2);
    };
    // The board looked at first stands as the player left it, with nothing due
    // over it: the dim of what covered it before has lifted (a picture under a
    // lifting dim reads only while the next lift passes its shade), and the box
    // of a trophy a move won, which comes a second after the board stands
    // still, has come and gone.
    const auto settled = [&] {
        return Idle() && RunUntil([&] {
            return scene.GetState() == gss_game && scene._hints_to_show.empty()
                && scene.GetDimFader()->GetFade() == 0;
        }) && Idle();
    };
    ASSERT_TRUE(ClickAMove());
    for (const auto& way : ways) {
        for (const bool swap : { false, true }) {
            SCOPED_TRACE(std::string(way.name) + (swap ? ", a swap" : ", Escape"));
            close_hints = true;
            ASSERT_TRUE(settled());
            close_hints = false;
            ASSERT_TRUE(Rest());
            const FrameShot before = Picture();
            const auto box = field.DesignModeGetRect();
            const Region board { static_cast<int>(box.left), static_cast<int>(box.top),
                static_cast<int>(box.right), static_cast<int>(box.bottom) };
            ASSERT_TRUE(way.cover());
            ASSERT_TRUE(way.leave());
            ASSERT_TRUE(Rest());
            const int frames = FramesUntilItReads(before, board);
            ASSERT_GE(frames, 0);
            EXPECT_LE(frames, 60);
            if (swap) {
                std::uint32_t a = 0;
                std::uint32_t b = 0;
                ASSERT_TRUE(field.GetFirstAvailableMove(a, b));
                const std::uint32_t moves = field.GetMovesReported();
                ASSERT_TRUE(ClickCell(a) && ClickCell(b));
                EXPECT_TRUE(RunUntil([&] { return field.GetMovesReported() > moves; }, 120));
            } else {
                ASSERT_TRUE(PressKey(SDL_SCANCODE_ESCAPE));
                EXPECT_TRUE(paused());
                ASSERT_TRUE(ClickOn(Shown(*dialogs._pause_dialog, "ID_BACK")));
            }
            close_hints = true;
            ASSERT_TRUE(RunUntil([&] { return scene.GetState() == gss_game; }, 600));
        }
    }
}

using MenuHand = Hand<quarn::test::GameStepper>;

// After the leave question's "Back" and the options' "Back", a click on
// "Options" in the frames right after the dialog has gone from the picture
// opens the options.
TEST_F(MenuHand, TheMenuTakesAClickOnceTheDialogHasGone)
{
    ASSERT_TRUE(StartToMenu());
    CMenuScene& menu = *quarn::test::MenuDriver::Menu(*game);
    const auto options_button = [&] { return Shown(*menu.GetBottomPanel(), "ID_OPTIONS"); };
    const auto settled = [&](CMenuScene::StateType state) {
        return RunUntil([&] { return menu.GetState() == state && menu.GetDimmer()->IsIdle(); }, 600);
    };
    const struct {
        const char* name;
        std::function<bool()> open;
        CMenuScene::StateType state;
        const quarn::CGuiDialog* dialog;
    } ways[] = {
        { "the leave question", [&] { return PressKey(SDL_SCANCODE_ESCAPE); }, CMenuScene::mss_exit,
            menu.GetExitDialog().get() },
        { "the options", [&] { return ClickOn(options_button()); }, CMenuScene::mss_options,
            menu.GetOptionsDialog().get() },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(settled(CMenuScene::mss_main));
        ASSERT_TRUE(Rest());
        const FrameShot before = Picture();
        ASSERT_TRUE(way.open());
        ASSERT_TRUE(settled(way.state));
        const quarn::AWidget* frame = Shown(*way.dialog, "ID_FRAME");
        ASSERT_NE(frame, nullptr);
        const Region where = RegionOf(*frame);
        ASSERT_TRUE(ClickOn(Shown(*way.dialog, "ID_BACK")));
        ASSERT_TRUE(Rest());
        ASSERT_GE(FramesUntilItReads(before, where), 0);
        ASSERT_TRUE(ClickOn(options_button()));
        EXPECT_TRUE(RunUntil([&] { return menu.GetState() == CMenuScene::mss_options; }, 120));
        ASSERT_TRUE(settled(CMenuScene::mss_options));
        ASSERT_TRUE(ClickOn(Shown(*menu.GetOptionsDialog(), "ID_BACK")));
    }
}

// The tourney opened in play (the rule of the fifth level won): the next time
// the menu comes up, after a restart or from the game, its lock fades as the
// menu appears, gone within a second and a half, not first standing shut.
TEST_F(MenuHand, AModeOpenedInPlayUnlocksAsTheMenuComesUp)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    data::user_events->CheatStartEvent("UNLOCK_TOURNEY");
    ASSERT_TRUE(data::user->_trn_is_enabled);
    ASSERT_TRUE(PressKey(SDL_SCANCODE_ESCAPE));
    ASSERT_TRUE(RunUntil([&] { return GameScene()->GetState() == gss_pause; }, 300));
    ASSERT_TRUE(ClickOn(Shown(*game->GetCommonDialogs()->_pause_dialog, "ID_MENU")));
    ASSERT_TRUE(RunUntilState(CGame::state_menu));
    const CMenuScene& menu = *quarn::test::MenuDriver::Menu(*game);
    const auto lock = menu.GetBottomPanel()->FindWidget("ID_TOURNEY_LOCK_IMG");
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(RunUntil([&] { return lock->IsClosed(); }, 90));
    EXPECT_TRUE(menu.GetBottomPanel()->FindWidget("ID_TOURNEY")->IsEnabled());
}

using ShopHand = Hand<quarn::test::ShopRun>;

// After a plan's "Back" (the curtain the plan came and went behind) and after
// the pause's "Back", a click on "Research plan" in the frames right after the
// shop's buttons read again opens the plan.
TEST_F(ShopHand, TheShopTakesAClickOnceItShowsAgain)
{
    ASSERT_TRUE(EnterShop());
    CShopScene& shop = Shop();
    const auto research = [&] { return Shown(*shop.GetBottomPanel(), "ID_GET_PLAN_0"); };
    const struct {
        const char* name;
        std::function<bool()> open;
        CShopScene::StateType state;
        std::function<const quarn::AWidget*()> back;
    } ways[] = {
        { "a plan", [&] { return ClickOn(research()); }, CShopScene::ss_plan_build,
            [&] { return Shown(*shop.GetPlanBuildDialog(), "ID_BACK"); } },
        { "the pause", [&] { return ClickOn(Shown(*Dialogs()._top_panel, "ID_MENU")); }, CShopScene::ss_pause,
            [&] { return Shown(*Dialogs()._pause_dialog, "ID_BACK"); } },
    };
    const auto settled = [&](CShopScene::StateType state) {
        return RunUntil(
            [&] {
                return shop.GetState() == state && shop.GetCurtain()->IsIdle() && shop.GetDimmer()->IsIdle();
            },
            600);
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(settled(CShopScene::ss_main));
        ASSERT_NE(research(), nullptr);
        ASSERT_TRUE(Rest());
        const FrameShot before = Picture();
        const Region buttons = RegionOf(*Shown(*shop.GetBottomPanel(), "ID_FRAME"));
        ASSERT_TRUE(way.open());
        ASSERT_TRUE(settled(way.state));
        ASSERT_TRUE(ClickOn(way.back()));
        ASSERT_TRUE(Rest());
        ASSERT_GE(FramesUntilItReads(before, buttons), 0);
        ASSERT_TRUE(ClickOn(research()));
        EXPECT_TRUE(RunUntil([&] { return shop.GetState() == CShopScene::ss_plan_build; }, 120));
        ASSERT_TRUE(settled(CShopScene::ss_plan_build));
        ASSERT_TRUE(ClickOn(Shown(*shop.GetPlanBuildDialog(), "ID_BACK")));
    }
}

// Back from a plan the curtain lifts off the shop; the buttons take the player's
// input once the shop reads under it. A click on "Research plan" whose press
// lands on the lifting curtain, just before it lets go, and whose release comes
// after, opens the plan: the press goes down on the button once the curtain has
// let go. A click that ends while the curtain still holds, or whose press came
// before the curtain began to lift, stays with the curtain.
TEST_F(ShopHand, AClickPressedAsTheCurtainLiftsAndReleasedAfterItLetsGoIsTaken)
{
    using quarn::test::Button;
    using quarn::test::Motion;
    ASSERT_TRUE(EnterShop());
    CShopScene& shop = Shop();
    const CScreenFader& curtain = *shop.GetCurtain();
    const auto research = [&] { return Shown(*shop.GetBottomPanel(), "ID_GET_PLAN_0"); };
    const auto settled = [&](CShopScene::StateType state) {
        return RunUntil(
            [&] { return shop.GetState() == state && curtain.IsIdle() && shop.GetDimmer()->IsIdle(); }, 600);
    };
    constexpr int k_darkening = -1; // pressed while the curtain still darkens
    constexpr int k_held = -1; // released while the curtain still holds
    constexpr int k_quick = -2; // pressed and released between two frames
    const struct {
        const char* name;
        int press_at; // the curtain's alpha as it lifts, or k_darkening
        int release_after; // frames after the curtain let go, k_held or k_quick
        bool opens;
    } cases[] = {
        // Slow frames: a whole click in the frame the curtain lets go.
        { "a quick click as it lets go", CScreenFader::k_dim + 4, k_quick, true },
        { "pressed just above the dim, released in the next frame", CScreenFader::k_dim + 12, 1, true },
        { "pressed just above the dim, released a tenth of a second on", CScreenFader::k_dim + 12, 6, true },
        { "pressed a frame or two before it lets go", CScreenFader::k_dim + 5, 2, true },
        { "pressed well above the dim, held on", CScreenFader::k_dim + 60, 3, true },
        { "released while the curtain holds", CScreenFader::k_dim + 40, k_held, false },
        { "pressed while the curtain darkens", k_darkening, 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settled(CShopScene::ss_main));
        ASSERT_TRUE(ClickOn(research()));
        ASSERT_TRUE(settled(CShopScene::ss_plan_build));
        ASSERT_TRUE(ClickOn(Shown(*shop.GetPlanBuildDialog(), "ID_BACK")));
        const auto at = Middle(*research());
        ASSERT_TRUE(Frame({ Motion(at.x, at.y) }));
        if (c.press_at == k_darkening) {
            ASSERT_TRUE(RunUntil([&] { return curtain.GetFadeMode() == CScreenFader::fade_darkening; }, 60));
        } else {
            ASSERT_TRUE(
                RunUntil([&] { return curtain.IsLifting() && curtain.GetFade() <= c.press_at; }, 600));
            ASSERT_FALSE(curtain.Uncovers());
        }
        const SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y);
        const SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y);
        if (c.release_after == k_quick) {
            ASSERT_TRUE(Frame({ down, up }));
            ASSERT_TRUE(curtain.Uncovers()) << "the curtain let go in a later frame";
        } else {
            ASSERT_TRUE(Frame({ down }));
            if (c.release_after == k_held) {
                ASSERT_FALSE(curtain.Uncovers());
                ASSERT_TRUE(Frame());
                ASSERT_FALSE(curtain.Uncovers()) << "the curtain let go before the release";
            } else {
                ASSERT_TRUE(RunUntil([&] { return curtain.Uncovers(); }, 600));
                for (int frame = 1; frame < c.release_after; ++frame)
                    ASSERT_TRUE(Frame());
            }
            ASSERT_TRUE(Frame({ up }));
        }
        const bool opened = settled(CShopScene::ss_plan_build);
        EXPECT_EQ(opened, c.opens);
        if (opened) {
            ASSERT_TRUE(ClickOn(Shown(*shop.GetPlanBuildDialog(), "ID_BACK")));
        }
    }
}

// Whether the pause may be on the screen as a frame's input is taken: the
// frame drawn last shows it, or the one before, which stays on the screen
// until the last one has been drawn and presented (a click taken at the start
// of a frame may have been given while it showed).
class PauseOnScreen {
public:
    explicit PauseOnScreen(const quarn::CGuiDialogEx& pause)
        : _pause(pause)
    {
    }
    // After each frame.
    void Drawn()
    {
        _before = _last;
        _last = quarn::test::Drawn(_pause);
    }
    bool Now() const { return _last || _before; }

private:
    const quarn::CGuiDialogEx& _pause;
    bool _last = false;
    bool _before = false;
};

// A double click on the pause's "Resume", as a person makes it: each click's
// press and release come together, between two frames, and the second one a
// wall-clock time after the first whatever the frame rate. While the pause may
// still be on the screen, shrinking and fading away over the shop, the second
// click meets it and not the city under it (whose tap leaves for the city
// view), however far it has shrunk from the pointer; the shop stays. Once a
// frame drawn without it has been shown, the same click is the player's tap on
// the city and is taken.
TEST_F(ShopHand, ADoubleClickOnResumeLeavesThePlayerInTheShop)
{
    using quarn::test::Button;
    using quarn::test::Motion;
    ASSERT_TRUE(EnterShop());
    CShopScene& shop = Shop();
    const CPauseDialog& pause = *Dialogs()._pause_dialog;
    PauseOnScreen seen(pause);
    const auto settled = [&] {
        return RunUntil(
            [&] {
                return InShop() && shop.GetState() == CShopScene::ss_main && shop.GetDimmer()->IsClosed()
                    && pause.IsClosed();
            },
            600);
    };
    // From the city view a tap comes back.
    const auto back = [&] {
        return InShop()
            || (RunUntilState(CGame::state_city, 600) && Click(k_rest.x, k_rest.y)
                && RunUntilState(CGame::state_shop, 600));
    };
    const auto frame = [&](std::initializer_list<SDL_Event> events) {
        const bool running = Frame(events);
        seen.Drawn();
        return running;
    };
    // A frame after a whole click there.
    const auto click = [&](const quarn::core::point2<int>& at) {
        return frame({ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y),
            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y) });
    };
    // A normal machine's frames, a slow one's (30 to 60 ms) and longer ones, up
    // to the longest the loop passes on as it comes; the second click from 100
    // to 450 ms after the first.
    const struct {
        std::uint32_t frame_ms;
        std::vector<std::uint32_t> delays_ms;
    } rows[] = {
        { k_frame_ms, { 100, 150, 200, 250, 300, 350 } },
        { 33, { 150, 200, 250, 300, 400 } },
        { 50, { 150, 200, 250, 300, 450 } },
        { 100, { 150, 200, 300 } },
        { 200, { 150, 200, 300 } },
    };
    for (const auto& row : rows) {
        for (const std::uint32_t delay : row.delays_ms) {
            SCOPED_TRACE(std::to_string(row.frame_ms) + " ms a frame, the second click "
                + std::to_string(delay) + " ms after the first");
            frame_ms = k_frame_ms;
            ASSERT_TRUE(back() && settled());
            ASSERT_TRUE(ClickOn(Shown(*Dialogs()._top_panel, "ID_MENU")));
            ASSERT_TRUE(
                RunUntil([&] { return shop.GetState() == CShopScene::ss_pause && pause.IsOpen(); }, 600));
            const auto at = Middle(*Shown(pause, "ID_BACK"));
            ASSERT_TRUE(frame({ Motion(at.x, at.y) }));
            frame_ms = row.frame_ms;
            ASSERT_TRUE(click(at));
            const std::uint32_t first = clock_ms;
            int between = 0;
            while (clock_ms + frame_ms < first + delay) {
                ASSERT_TRUE(frame({}));
                ++between;
            }
            // The frame after the first press sees its release; a second click
            // that comes with it goes down a frame later.
            bool drawn = false;
            if (between == 0) {
                ASSERT_TRUE(click(at));
                drawn = seen.Now();
                ASSERT_TRUE(frame({}));
            } else {
                drawn = seen.Now();
                ASSERT_TRUE(click(at));
            }
            ASSERT_FALSE(pause.IsOpen()) << "the first click did not resume";
            // The pause takes 300 ms to go: the clicks before that meet it.
            if (delay <= 200) {
                EXPECT_TRUE(drawn) << "the pause went early";
            }
            frame_ms = k_frame_ms;
            if (drawn) {
                EXPECT_TRUE(settled()) << "the click through the pause left the shop";
                continue;
            }
            EXPECT_TRUE(RunUntilState(CGame::state_city, 600))
                << "the tap on the city, the pause gone, was lost";
        }
    }
    frame_ms = k_frame_ms;
}

// The second click of a double click on "Resume" comes in the frame after the
// one that drew the pause away: the screen may still show the pause's last
// faint frame then, so the click meets the pause and the shop stays. A frame
// later the frame without it has been shown, and the click is the player's tap
// on the city.
TEST_F(ShopHand, TheClosingPauseIsMetUntilTheFrameWithoutItHasBeenShown)
{
    using quarn::test::Button;
    ASSERT_TRUE(EnterShop());
    CShopScene& shop = Shop();
    const CPauseDialog& pause = *Dialogs()._pause_dialog;
    const struct {
        std::uint32_t frame_ms;
        int frames_after; // from the first frame drawn without the pause to the second click
        bool to_city;
    } rows[] = {
        { k_frame_ms, 1, false },
        { k_frame_ms, 2, true },
        { 33, 1, false },
        { 33, 2, true },
        { 50, 1, false },
        { 50, 2, true },
        { 100, 1, false },
        { 100, 2, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.frame_ms) + " ms a frame, the second click "
            + std::to_string(row.frames_after) + " frames after the pause was drawn away");
        frame_ms = k_frame_ms;
        if (!InShop()) {
            ASSERT_TRUE(RunUntilState(CGame::state_city, 600) && Click(k_rest.x, k_rest.y)
                && RunUntilState(CGame::state_shop, 600));
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                return shop.GetState() == CShopScene::ss_main && shop.GetDimmer()->IsClosed()
                    && pause.IsClosed();
            },
            600));
        ASSERT_TRUE(ClickOn(Shown(*Dialogs()._top_panel, "ID_MENU")));
        ASSERT_TRUE(RunUntil([&] { return shop.GetState() == CShopScene::ss_pause && pause.IsOpen(); }, 600));
        const auto at = Middle(*Shown(pause, "ID_BACK"));
        ASSERT_TRUE(Frame({ quarn::test::Motion(at.x, at.y) }));
        frame_ms = row.frame_ms;
        const SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y);
        const SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y);
        ASSERT_TRUE(Frame({ down, up }));
        ASSERT_TRUE(RunUntil([&] { return !Drawn(pause); }, 60));
        for (int frame = 1; frame < row.frames_after; ++frame)
            ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame({ down, up }));
        frame_ms = k_frame_ms;
        EXPECT_EQ(RunUntilState(CGame::state_city, 120), row.to_city);
    }
    frame_ms = k_frame_ms;
}

// With a construction's box shown by a press on it in the city, a press on a
// shop button closes the box and does what the button does: the player's next
// step, not only the box's dismissal. A press elsewhere in the city only
// closes the box.
TEST_F(ShopHand, APressOnAButtonWhileAConstructionsBoxShowsReachesTheButton)
{
    ASSERT_TRUE(EnterShop());
    CShopScene& shop = Shop();
    CCommonCity& city = *game->GetCommonCity();
    // The hut bought as a player buys it, its plan researched and paid for.
    const std::string hut = Epochs().GetConstructionId(0);
    User().MarkConstructionPlanReseached(hut);
    SetResources(100000);
    shop.GetBottomPanel()->UpdateButtons();
    ASSERT_TRUE(ClickOn(Shown(*shop.GetBottomPanel(), "ID_BUY_0")));
    ASSERT_TRUE(User().IsConstructionBought(hut));
    ASSERT_TRUE(RunUntil([&] { return !city.IsConstructionUpgrading(hut); }, 600));
    const auto building = city.GetConstructions()->GetConstruction(hut);
    ASSERT_NE(building, nullptr);
    const struct {
        const char* name;
        const quarn::AWidget* pressed; // null: the city, away from the building
        bool goes_on;
    } cases[] = {
        { "the city elsewhere", nullptr, false },
        { "the next-level button", Shown(*shop.GetBottomPanel(), "ID_NEXT_LEVEL"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Settled(CShopScene::ss_main));
        ASSERT_TRUE(ClickOn(building.get()));
        ASSERT_TRUE(RunUntil([&] { return city.IsContructionInfoVisible(); }, 60));
        ASSERT_TRUE(c.pressed ? ClickOn(c.pressed) : Click(k_rest.x, k_rest.y));
        EXPECT_FALSE(city.IsContructionInfoVisible());
        EXPECT_EQ(RunUntil([&] { return shop.GetState() != CShopScene::ss_main; }, 30), c.goes_on);
    }
}

} // namespace
