#pragma once

// The real game object on the real engine over the built pak, headless under
// SDL's offscreen video and dummy audio, stepped frame by frame by the test:
// each frame pumps the platform's events through the input layer, advances
// the loop clock (a loop the test moves stands in for the engine's, so
// transformations, stopwatches and named values see frames pass) by one
// fixed step, updates and draws the game. Presses,
// clicks and keys go in as SDL events, so they take the player's path.
#include "app_engine.h"
#include "clock_pace.h"
#include "fake_loop.h"
#include "loop_drawing.h"
#include "menu_driver.h"
#include "quarn/core/app_time.h"
#include "quarn/core/frame_due.h"
#include "quarn/core/sys_time.h"
#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/input.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "rest_watch.h"
#include "scoped_env.h"
#include "sdl_events.h"
#include "velmora/app/game.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/splash/splash_dialog.h"
#include "velmora/scenes/splash/splash_scene.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <thread>

namespace quarn::test {

class GameStepper : public AppEngine {
public:
    explicit GameStepper(const std::string& work_dir = "")
        : AppEngine(work_dir)
    {
    }

    static constexpr float k_frame = 1.0f / 60.0f;
    static constexpr std::uint32_t k_frame_ms = 16;

    void SetUp() override
    {
        if (silent)
            _no_sound_device.emplace("SDL_AUDIODRIVER", "no_such_audio_driver");
        AppEngine::SetUp();
        _engine_loop = engine::loop.handle();
        core::unique_interface<engine::layer, ILoop>::fill({ &loop, &_loop_available });
        // What runs on the system's clock (the environment sounds' waits, which
        // draw the game's random numbers) keeps the frames' time, not the
        // machine's: the frames then go one way whatever the machine's load.
        core::sys_time::stand_in([] { return app_time {}(); });
        game = std::make_unique<CGame>();
        _pace.Start(clock_ms, ClockPace::Wall::now());
    }
    void TearDown() override
    {
        // The game data live until the end of the run, which a test may not reach.
        if (game)
            game->Done();
        game.reset();
        core::sys_time::stand_in(nullptr);
        app_time::set(0);
        core::unique_interface<engine::layer, ILoop>::fill(_engine_loop);
        AppEngine::TearDown();
        _no_sound_device.reset();
    }

    // One frame after the events, if any, that the platform delivered; false
    // once the run has ended.
    bool Frame(std::initializer_list<SDL_Event> events = {})
    {
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        kernel_impl::PumpEvents();
        kernel::input_internal->Update();
        clock_ms += frame_ms;
        loop.time_ms = clock_ms;
        loop.delta = FrameSeconds();
        ++loop.frame;
        app_time::set(clock_ms);
        game->ProcessInput(FrameSeconds());
        const bool running = game->Update(FrameSeconds());
        engine::media_internal->Update();
        const bool drawn = FrameDrawn();
        const bool changed = drawn && Draw(FrameSeconds());
        if (!drawn)
            Probe();
        // Taken every frame, as the loop takes it: a frame left undrawn must not
        // hand its due time to the next one.
        const std::uint32_t due = frame_due::take();
        if (rest_watch && drawn)
            rest_watch->Frame(clock_ms, events.size() != 0, changed, due,
                [this] { return rest_where ? rest_where() : std::string(); });
        kernel::input_internal->Clear();
        KeepPace();
        if (on_frame)
            on_frame();
        return running;
    }
    // The frame now stepped is drawn, not only probed.
    bool FrameDrawn() const { return draw_every != 0 && loop.frame % draw_every == 0; }
    // Frames until the condition holds; false when the run ends first or the
    // frames run out.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            if (!Frame())
                return false;
        }
        return done();
    }
    bool RunUntilState(CGame::StateType state, int frames = 3000)
    {
        return RunUntil([this, state] { return game->GetState() == state; }, frames);
    }
    // The run started through the splash into the menu, which has not yet
    // entered its first state. The splash entries are tapped away as a player
    // can once they take a tap (skip_splash), rather than waited out.
    bool EnterMenu()
    {
        game->PreRun();
        return (!skip_splash || SkipSplash()) && RunUntilState(CGame::state_menu);
    }
    // Taps the splash entries while they show, until the loading follows. A tap
    // before an entry's threshold does nothing; the next one comes a few
    // frames later.
    bool SkipSplash()
    {
        for (int i = 0; i < 3000; ++i) {
            const auto* splash = dynamic_cast<const CSplashScene*>(game->GetCurrentScene().get());
            if (!splash || splash->GetSplashPhase() == CSplashScene::phase_loading)
                return true;
            const bool tappable = splash->GetSplashDialog() && splash->GetSplashDialog()->IsOpen();
            if (!(tappable ? Click(k_splash_tap_x, k_splash_tap_y) : Frame()))
                return false;
        }
        return false;
    }
    // The run started into the main menu waiting for a press; the first player,
    // when the save has none, made on the way. The way is not drawn, only
    // probed, unless skip_splash is off (a test of the start looks at its
    // frames): it decides nothing from pixels.
    bool StartToMenu()
    {
        const std::uint32_t drawn = draw_every;
        if (skip_splash)
            draw_every = 0;
        const bool started = EnterMenu() && MenuDriver::ToMain(*game, [this] { return Frame(); });
        // The menu's picture as it stands, for a test that looks at it next: the
        // moment the frame's probe saw, so that nothing moves on a second time.
        if (started && !FrameDrawn())
            Draw(0.0f);
        draw_every = drawn;
        return started;
    }
    // A click as the player makes it: the pointer moves there, the main button
    // goes down and comes up, a frame each.
    bool Click(int x, int y)
    {
        return Frame({ Motion(x, y) }) && Frame({ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y) })
            && Frame({ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y) });
    }
    // A whole click there in one frame: the pointer's move, the press and the
    // release all come between two frames, as a quick hand's may.
    bool ClickInOneFrame(const core::point2<int>& at)
    {
        return Frame({ Motion(at.x, at.y), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y),
            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y) });
    }
    // A click on the middle of a cell of the board.
    bool ClickCell(std::uint32_t cell)
    {
        const auto at = data::game::level->CellToScrCenter(cell);
        return Click(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // The second button pressed and released there.
    bool ClickOther(const core::point2<float>& at)
    {
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(at.y);
        return Frame({ Motion(x, y) }) && Frame({ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x, y) })
            && Frame({ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, y) });
    }
    bool PressKey(SDL_Scancode key)
    {
        return Frame({ Key(SDL_KEYDOWN, key) }) && Frame({ Key(SDL_KEYUP, key) });
    }
    // The main menu's buttons while the menu runs (null elsewhere): a press
    // leaves the menu that way, as LeaveMenu does.
    class MenuButtons {
    public:
        explicit MenuButtons(GameStepper& stepper)
            : _stepper(stepper)
        {
        }
        bool PressButton(const char* id) const { return _stepper.LeaveMenu(id); }

    private:
        GameStepper& _stepper;
    };
    const MenuButtons* Current() const
    {
        return game->GetState() == CGame::state_menu ? &_menu_buttons : nullptr;
    }
    // The same press by name.
    bool PressMenuButton(const char* id) { return LeaveMenu(id); }
    // The game scene; null before the start-up built it.
    CGameScene* GameScene() const
    {
        return dynamic_cast<CGameScene*>(game->GetRegisteredScene(CGame::state_game).get());
    }
    // Out of the menu one of MenuDriver's ways, on until the game has left it.
    bool LeaveMenu(const char* way)
    {
        return game->GetState() == CGame::state_menu
            && MenuDriver::Leave(*game, way, [this] { return Frame(); });
    }
    // From the menu into the game scene in the mode of the menu's play button,
    // on until the scene plays (state 2, the entry done).
    bool PlayFromMenu(const char* button)
    {
        return LeaveMenu(button) && RunUntil([this] {
            return game->GetState() == CGame::state_game && GameScene()->GetState() == gss_game;
        });
    }

    // A still board that takes moves, the scene in play: no crossing, hint or
    // dialog over it.
    bool Idle()
    {
        return RunUntil([this] {
            const CGameScene& scene = *GameScene();
            const CGameField& field = *scene.GetField();
            return scene.GetState() == gss_game && field.IsFieldStable() && field.AreMovesEnabled()
                && !field.IsNoMovesTimerRunning();
        });
    }
    // The first move the board offers, played as two clicks on its cells. A
    // hint of the rules can come up over a still board at any frame and take
    // the clicks; the player then drops the cell left selected (the second
    // button) and plays the move again once the hint has closed.
    bool ClickAMove()
    {
        CGameField& field = *GameScene()->GetField();
        const std::uint32_t moves = field.GetMovesReported();
        const auto played = [&] { return field.GetMovesReported() > moves; };
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            if (!Idle() || !field.GetFirstAvailableMove(a, b))
                return false;
            const std::uint32_t selected = field.GetSelectedCell();
            if (selected != ::k_none && !ClickOther(data::game::level->CellToScrCenter(selected)))
                return false;
            bool interrupted = false;
            for (const std::uint32_t cell : { a, b }) {
                const auto at = data::game::level->CellToScrCenter(cell);
                const int x = static_cast<int>(at.x);
                const int y = static_cast<int>(at.y);
                for (const SDL_Event event :
                    { Motion(x, y), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y),
                        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y) }) {
                    if (!Frame({ event }))
                        return false;
                    interrupted = interrupted || GameScene()->GetState() != gss_game;
                }
            }
            if (!interrupted)
                return RunUntil(played, 600);
            if (!Idle())
                return false;
            if (played())
                return true;
        }
        return false;
    }

    // Whole, or with draw_damage as the engine's loop draws: the drawing code
    // runs first as a probe, and a frame that differs is drawn only where it
    // differs, step seconds on from the frame before. False when a probe found
    // the picture unchanged.
    bool Draw(float step = k_frame)
    {
        loop.delta = step;
        if (draw_damage)
            return DrawAsTheLoop([this] { DrawScene(); }, loop.delta);
        DrawScene();
        return true;
    }
    // The moment now drawn whole on the screen, no time passing: what a
    // player reads the screen by, whatever the frames before drew.
    void DrawWhole()
    {
        IFrameDamage* damage = kernel::graphics_internal.available()
            ? dynamic_cast<IFrameDamage*>(kernel::graphics_internal.get())
            : nullptr;
        if (damage)
            damage->SetFullRedraw(true);
        const float step = loop.delta;
        loop.delta = 0.0f;
        DrawScene();
        loop.delta = step;
        if (damage)
            damage->SetFullRedraw(false);
    }
    // A frame left undrawn still runs the drawing code, as a probe that puts
    // nothing on the screen: the loop runs it every frame, and what advances as
    // the game draws (a dialog's opening move) must not wait for a drawn frame.
    void Probe()
    {
        loop.delta = FrameSeconds();
        if (!kernel::graphics_internal.available())
            return;
        kernel::graphics_internal->BeginProbe();
        DrawScene();
        kernel::graphics_internal->EndProbe();
    }
    // The frame's length in seconds; a sixtieth at the usual frame time.
    float FrameSeconds() const
    {
        return frame_ms == k_frame_ms ? k_frame : static_cast<float>(frame_ms) / 1000.0f;
    }

    FakeLoop loop;
    std::unique_ptr<CGame> game;
    // How long a frame lasts, as the loop measures it: a slow machine's frames
    // take longer, and the game's time passes by as much each.
    std::uint32_t frame_ms = k_frame_ms;
    // One frame in this many is drawn (0: none), the others only probed: a long
    // run that only plays may draw less, since drawing costs most of a frame on
    // the software renderer.
    std::uint32_t draw_every = 1;
    // The clock runs at most this many times as fast as the wall clock (see
    // ClockPace).
    std::uint32_t pace = 4;
    // Frames drawn as the loop draws them, only where they changed, rather than
    // whole: a probe first, then a frame that differs drawn only where it differs.
    // Off for a test that needs every frame drawn whole.
    bool draw_damage = true;
    // The splash entries tapped away on the way to the menu; off for a test of
    // the start itself.
    bool skip_splash = true;
    // Set before SetUp: the program starts without a sound device, as on a
    // machine that has none. Sounds play on the device in wall time, and a
    // scene that waits for one to end waits as long as the machine is slow;
    // without one, a run seeded alike goes alike frame for frame.
    bool silent = false;
    // Where the splash is tapped: the middle of the screen, over its picture.
    static constexpr int k_splash_tap_x = 512;
    static constexpr int k_splash_tap_y = 384;
    // A long run that decides from the game's state, not its pixels: most
    // frames go undrawn, and its waits are long enough for any sound at a
    // looser pace.
    void RunForTheLogic()
    {
        draw_every = 6;
        pace = 12;
    }
    std::uint32_t clock_ms = 0;
    std::function<void()> on_frame;
    // When set, every drawn frame is shown to it: what the loop's rest would
    // show late (draw_every 1 and draw_damage on, so that a still picture is
    // seen), with rest_where saying where the run was.
    RestWatch* rest_watch = nullptr;
    std::function<std::string()> rest_where;

private:
    // A frame that only probes a still picture costs little: without a bound a
    // scene that waits for a sound's end would wait for ever in frames.
    void KeepPace()
    {
        const auto now = ClockPace::Wall::now();
        const auto due = _pace.Due(clock_ms, pace, now);
        if (due > now)
            std::this_thread::sleep_until(due);
    }
    void DrawScene()
    {
        kernel::graphics->BeginScene({});
        kernel::graphics->Clear(0xFF000000u, 3);
        game->Render();
        kernel::graphics->EndScene();
    }

    ClockPace _pace;
    std::optional<ScopedEnv> _no_sound_device;
    core::static_interface<ILoop> _engine_loop;
    bool _loop_available = true;
    MenuButtons _menu_buttons { *this };
};

} // namespace quarn::test
