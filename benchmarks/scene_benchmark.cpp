// The game scene's frame on the whole engine and the real game object, headless
// on the software rasteriser at 1024x768: the player's first adventure level,
// kept busy (a move whenever the board is still, a random chip hit every tenth
// frame), with the scene's panels, faders, flying chips and emitters. Each
// iteration times, finished with glFinish:
//   scene  the game's update and its whole drawing (the frame the player sees);
//   board  the same board alone: the background and the board drawn, the
//          board's own update (the board-only frame of the board benchmark);
//   tally  the level won: the level-complete dialog counting over the dimmed
//          board, its winders, bars, samples and emitters (compared with the
//          board-alone frame of the first run).
// The argument draws the frames whole (0) or as the engine's loop draws them (1:
// a probe, then only where the picture changed, over the picture kept from the
// frame before). The medians are reported with their ratio; the scene's panels,
// dialogs and emitters should add at most a quarter to the board-only frame.
// The software rasteriser runs with the thread count the game's shell chooses (its
// main thread alone) unless LP_NUM_THREADS names one: with a thread a core, the
// frame waits on threads that a loaded machine keeps off the cores.
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder, in a Release build.
#include "collecting_reporter.h"
#include "frame_benchmarks.h"
#include "frame_clock.h"
#include "game_rig.h"
#include "graphics/impl/ogl_graphics.h"
#include "median.h"
#include "renderer_threads.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double k_share = 1.25;

std::unique_ptr<GameRig> g_game;
double g_board_ms[2] = {}; // the board-alone median of the scene frame, whole and damage-drawn
double g_board_cpu_ms[2] = {}; // and its process CPU

void BM_SceneFrame(benchmark::State& state)
{
    if (!g_game)
        g_game = std::make_unique<GameRig>();
    GameRig& game = *g_game;
    if (!game.Playing()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    const auto damage = state.range(0);
    game.draw_damage = damage != 0;
    FrameClock scene_clock;
    FrameClock board_clock;
    // The share of the screen each timed frame redrew (0 when its probe matched).
    std::vector<double> scene_area;
    std::vector<double> board_area;
    auto* ogl = quarn::kernel_impl::COglGraphics::instance();
    const double screen = static_cast<double>(ogl->GetWorldWidth()) * ogl->GetWorldHeight();
    std::uint32_t frame = 0;
    // Drawn as the loop draws, a frame is drawn where it differs from the one
    // before: each kind runs a block of frames, the first one untimed.
    const int block = game.draw_damage ? 30 : 1;
    const auto run = [&](FrameClock& clock, std::vector<double>& area, void (GameRig::*draw)()) {
        for (int i = 0; i < block; ++i) {
            game.Play(++frame % 10 == 0);
            const bool timed = i > 0 || block == 1;
            if (timed)
                clock.Start();
            (game.*draw)();
            if (timed) {
                clock.Stop();
                area.push_back(game.drawn ? ogl->GetDrawnArea() / screen : 0.0);
            }
        }
    };
    for (auto _ : state) {
        run(scene_clock, scene_area, &GameRig::GameFrame);
        run(board_clock, board_area, &GameRig::BoardFrame);
    }
    const double scene = scene_clock.Median();
    const double board = board_clock.Median();
    g_board_ms[damage] = board;
    state.counters["scene ms"] = scene;
    state.counters["board ms"] = board;
    state.counters["ratio"] = board > 0.0 ? scene / board : 0.0;
    state.counters["within"] = board > 0.0 && scene <= board * k_share ? 1.0 : 0.0;
    // The process's CPU over the same frames: a loaded machine stretches wall time
    // far more than the work done.
    const double board_cpu = board_clock.CpuMedian();
    g_board_cpu_ms[damage] = board_cpu;
    state.counters["scene area"] = Median(scene_area);
    state.counters["board area"] = Median(board_area);
    state.counters["cpu ratio"] = board_cpu > 0.0 ? scene_clock.CpuMedian() / board_cpu : 0.0;
}

// The tally counts for some seconds; frames outside its counting (the win,
// the dialog opening, the start delay, a reopening once it has ended) run
// untimed.
void BM_TallyFrame(benchmark::State& state)
{
    if (!g_game)
        g_game = std::make_unique<GameRig>();
    GameRig& game = *g_game;
    CGameScene* scene = game.Scene();
    if (game.game->GetState() != CGame::state_game || !scene->GetAdventureLevelCompleteDialog()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    const auto damage = state.range(0);
    game.draw_damage = damage != 0;
    CAdventureLevelCompleteDialog& tally = *scene->GetAdventureLevelCompleteDialog();
    const auto counting = [&] { return tally.IsOpen() && tally.IsStarted() && !tally.IsFinished(); };
    const auto render = [&] {
        GameRig::BeginFrame();
        game.game->Render();
        quarn::kernel::graphics->EndScene();
    };
    // Won by the debug key, on until the tally counts.
    scene->OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
    FrameClock clock;
    for (auto _ : state) {
        for (int i = 0; i < 3000 && !counting(); ++i) {
            if (tally.IsOpen() && tally.IsFinished()) {
                tally.InstantClose();
                tally.Open(scene->GetField()->Statistics());
            }
            game.Update();
            render();
        }
        if (!counting()) {
            state.SkipWithError("the tally did not count");
            return;
        }
        clock.Start();
        game.Update();
        game.Draw(render);
        clock.Stop();
    }
    const double tally_ms = clock.Median();
    const double board = g_board_ms[damage];
    state.counters["scene ms"] = tally_ms;
    state.counters["board ms"] = board;
    state.counters["ratio"] = board > 0.0 ? tally_ms / board : 0.0;
    state.counters["within"] = board > 0.0 && tally_ms <= board * k_share ? 1.0 : 0.0;
    state.counters["cpu ratio"]
        = g_board_cpu_ms[damage] > 0.0 ? clock.CpuMedian() / g_board_cpu_ms[damage] : 0.0;
}

class SceneReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("\nGame scene, adventure level 1, 1024x768, frames finished with glFinish (medians),\n"
                    "rasteriser threads %s; a scene frame may cost at most %.2f times the board alone drawn\n"
                    "the same way\n",
            threads ? threads : "the driver's", k_share);
        for (const Run& run : runs) {
            const double board = Counter(run, "board ms");
            std::printf(
                "%-12s scene %7.3f ms  board alone %7.3f ms  ratio %5.2f (CPU %5.2f)  at most %.2f: %s\n",
                run.run_name.str().c_str(), Counter(run, "scene ms"), board, Counter(run, "ratio"),
                Counter(run, "cpu ratio"), k_share,
                board <= 0.0                       ? "not measured (the board alone did not run)"
                    : Counter(run, "within") > 0.0 ? "yes"
                                                   : "no");
            if (run.counters.count("scene area"))
                std::printf("%-12s redrawn a frame: scene %.1f%%, board alone %.1f%% of the screen\n", "",
                    100.0 * Counter(run, "scene area"), 100.0 * Counter(run, "board area"));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Before the GL library loads; a count the environment names is kept, as the game keeps it.
    setenv("LP_NUM_THREADS", quarn::desktop::CRendererThreads::k_count, 0);
    FrameBenchmarks::Timed(
        benchmark::RegisterBenchmark("scene_frame", BM_SceneFrame)->Arg(0)->Arg(1), 0.5, 3.0);
    FrameBenchmarks::Timed(
        benchmark::RegisterBenchmark("tally_frame", BM_TallyFrame)->Arg(0)->Arg(1), 0.5, 3.0);
    return FrameBenchmarks::Run<SceneReporter>(argc, argv, g_game);
}
