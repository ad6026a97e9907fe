// The game scene's frame on the whole engine and the real game object, headless
// on the software rasteriser at 1024x768: the player's first adventure level,
// kept busy (a move whenever the board is still, a random chip hit every tenth
// frame), with the scene's panels, faders, flying chips and emitters. Each
// iteration times, finished with glFinish:
//   scene  the game's update and its whole drawing (the frame the player sees);
//   board  the same board alone: the background and the board drawn, the
//          board's own update (the board-only frame of the board benchmark).
// The medians are reported with their ratio; the scene's panels, dialogs and
// emitters should add at most a quarter to the board-only frame.
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder, in a Release build.
#include "collecting_reporter.h"
#include "fake_loop.h"
#include "frame_clock.h"
#include "menu_driver.h"
#include "quarn/core/app_time.h"
#include "quarn/core/random.h"
#include "quarn/engine/engine.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "velmora/app/app_init.h"
#include "velmora/app/game.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/scenes/game/game_scene.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quarn;

constexpr float k_frame_seconds = 1.0f / 60.0f;
constexpr std::uint32_t k_frame_ms = 16;
constexpr double k_share = 1.25;

// The engine as the program starts it, a loop clock moved here, and the game
// in its game scene.
struct Game {
    engine::ini ini;
    test::FakeLoop loop;
    bool loop_available = true;
    core::static_interface<ILoop> engine_loop;
    std::unique_ptr<CGame> game;
    std::shared_ptr<CSprite> background;
    std::uint32_t app_ms = 0;

    Game()
    {
        iosInitApp(ini);
        kernel_impl::OnActivating(true);
        engine_loop = engine::loop.handle();
        core::unique_interface<engine::layer, ILoop>::fill({ &loop, &loop_available });
        core::random_seed(12345);
        game = std::make_unique<CGame>();
        game->PreRun();
        for (int i = 0; i < 3000 && game->GetState() != CGame::state_menu; ++i)
            Update();
        test::MenuDriver::Leave(*game, "ID_PLAY", [this] {
            Update();
            return true;
        });
        for (int i = 0;
             i < 3000 && !(game->GetState() == CGame::state_game && Scene()->GetState() == gss_game); ++i)
            Update();
        background = std::make_shared<CSprite>(engine::rm::sprite_cache->Get("background"), 0.0f, 0.0f);
    }
    ~Game()
    {
        background.reset();
        game->PostRun();
        game.reset();
        core::unique_interface<engine::layer, ILoop>::fill(engine_loop);
        engine::Destroy();
    }
    CGameScene* Scene() const
    {
        return dynamic_cast<CGameScene*>(game->GetRegisteredScene(CGame::state_game).get());
    }
    CGameField& field() const { return *Scene()->GetField(); }

    void Tick()
    {
        app_ms += k_frame_ms;
        loop.time_ms = app_ms;
        loop.delta = k_frame_seconds;
        ++loop.frame;
        app_time::set(app_ms);
    }
    void Update()
    {
        Tick();
        game->Update(k_frame_seconds);
        engine::media_internal->Update();
        // Hints close as they come: the frame measured is the board's.
        CGameScene* scene = Scene();
        if (scene && scene->GetState() == gss_hint && scene->GetHintDialog())
            scene->GetHintDialog()->SetResult(2);
    }
    // A move when the board is still, a hit when asked.
    void Play(bool hit)
    {
        CGameField& board = field();
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (board.IsFieldStable() && board.AreMovesEnabled() && board.GetFirstAvailableMove(a, b)) {
            for (const std::uint32_t cell : { a, b }) {
                board.PressMainButton(data::game::level->CellToScrCenter(cell));
                board.ReleaseMainButton(data::game::level->CellToScrCenter(cell));
            }
        }
        if (hit) {
            const auto cells = static_cast<int>(board.Chips().GetCellCount());
            const auto cell = static_cast<std::uint32_t>(core::random_int(0, cells - 1));
            if (board.HasStableChip(cell))
                board.HitCell(cell, 1);
        }
        // The clock never runs out while measured.
        Scene()->_cur_level->play_timer._time_left = Scene()->_cur_level->play_timer._time_max;
    }
};

std::unique_ptr<Game> g_game;

void BM_SceneFrame(benchmark::State& state)
{
    if (!g_game)
        g_game = std::make_unique<Game>();
    Game& game = *g_game;
    if (game.game->GetState() != CGame::state_game || game.Scene()->GetState() != gss_game) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    IGraphics* graphics = kernel::graphics.get();
    FrameClock scene_clock;
    FrameClock board_clock;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        game.Play(++frame % 10 == 0);
        scene_clock.Start();
        game.Update();
        graphics->BeginScene({});
        graphics->Clear(0, clear_color | clear_depth);
        game.game->Render();
        graphics->EndScene();
        glFinish();
        scene_clock.Stop();

        game.Play(++frame % 10 == 0);
        board_clock.Start();
        game.Tick();
        game.field().Update(k_frame_seconds);
        graphics->BeginScene({});
        graphics->Clear(0, clear_color | clear_depth);
        game.background->Render();
        game.field().Render();
        graphics->EndScene();
        glFinish();
        board_clock.Stop();
    }
    const double scene = scene_clock.Median();
    const double board = board_clock.Median();
    state.counters["scene ms"] = scene;
    state.counters["board ms"] = board;
    state.counters["ratio"] = board > 0.0 ? scene / board : 0.0;
    state.counters["within"] = board > 0.0 && scene <= board * k_share ? 1.0 : 0.0;
}

class SceneReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf("\nGame scene, adventure level 1, 1024x768, frames finished with glFinish (medians)\n");
        for (const Run& run : runs) {
            std::printf("%-12s scene %7.3f ms  board alone %7.3f ms  ratio %5.2f  within a quarter: %s\n",
                run.run_name.str().c_str(), Counter(run, "scene ms"), Counter(run, "board ms"),
                Counter(run, "ratio"), Counter(run, "within") > 0.0 ? "yes" : "no");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    FrameClock::FixAllocatorThresholds();
    benchmark::RegisterBenchmark("scene_frame", BM_SceneFrame)
        ->MinWarmUpTime(0.5)
        ->MinTime(3.0)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    SceneReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_game.reset();
    benchmark::Shutdown();
    return 0;
}
